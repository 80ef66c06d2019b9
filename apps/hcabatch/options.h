// The hcabatch command line: what it asks for, parsed without side effects,
// and the help text. main() prints what parsing asks it to and hands the
// options to run_batch().
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "batch/jobs.h"
#include "entry/input_pairs.h"
#include "pairs/pairs.h"

namespace hcapair {

struct BatchOptions {
  std::vector<std::string> files;  // alignment paths given as arguments, in
                                   // order; judged before those of the list
  std::string files_from;   // path of the list of paths, "-" for standard
                            // input; empty when there is none
  char separator = '\n';    // what ends a path in the list: '\n', or '\0'
                            // with -0
  std::string table;        // the table appended to; "results.txt" unless
                            // --table names another; "-" for standard
                            // output
  std::size_t jobs = 1;     // worker threads, 1 to max_jobs; the number of
                            // processors unless -j says otherwise (-j 0 is
                            // that number too)
  bool trace = false;       // write each pair's hcapair console text
  bool quiet = false;       // no progress display and no summary
  PairOptions pairs;        // format, the pairs of a multiple alignment,
                            // BLAST's tabular fields
  std::string write_pairs;  // folder that receives each pair as a file of
                            // the own format; empty for none
  std::string jsonl;        // the JSON Lines file written; empty for none;
                            // "-" for standard output
  std::string clusters;     // the clusters file written; empty for none;
                            // "-" for standard output
  std::string summary;      // the file that receives the totals as
                            // key=value lines; empty for none; "-" for
                            // standard output
  bool strict = false;      // a pair with warnings fails: no row, status 1
  bool resume = false;      // skip the pairs whose rows the table holds
  bool repair = false;      // with resume: cut off a torn last row first
  PairRange range;          // of each file, the pairs judged (--pair-range);
                            // first 0 for all
  bool count = false;       // judge nothing: count each file's pairs
};

enum class Parsed { run, help, version, usage_error };

// Fills `options` from the arguments (program name first). On usage_error,
// `error` says what is wrong, without a line feed.
Parsed parse_options(const std::vector<std::string>& args,
                     BatchOptions& options, std::string& error);

extern const char usage_line[];  // one line, for usage errors
std::string help_text();         // what --help prints

}  // namespace hcapair
