#include "apps/hcabatch/options.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "cli/messages.h"
#include "cli/options.h"
#include "report/results_table.h"

namespace hcapair {

const char usage_line[] =
    "usage: hcabatch [options] FILE...  (hcabatch --help for more)\n";

// The help up to --format's names, which come from the table of formats.
const char help_before_formats[] =
    "usage: hcabatch [options] FILE...\n"
    "       hcabatch [options] --files-from LIST\n"
    "\n"
    "Judges each alignment FILE as hcapair does and appends its row to\n"
    "results.txt, in the order given, on several threads at once. A FILE may\n"
    "be in hcapair's own format or in another tool's (detected from its\n"
    "content; gzip-compressed or not); - reads standard input.\n"
    "\n"
    "  -j, --jobs N         judge on N threads; 0, the default, is one per\n"
    "                       processor\n"
    "      --files-from LIST\n"
    "                       also judge the paths in LIST, one a line\n"
    "                       (- reads standard input)\n"
    "  -0, --null           paths in LIST end with a NUL byte, not a line end\n"
    "      --table FILE     append to FILE instead of results.txt; a FILE\n"
    "                       that is not empty must begin with the table's\n"
    "                       header; - writes the table to standard output\n"
    "      --trace          write each pair's trace to standard output, as\n"
    "                       hcapair does\n"
    "      --format NAME    ";

// The rest of the help, after --format's names.
const char help_after_formats[] =
    "      --pairs WHICH    of a multiple alignment, judge the first (or\n"
    "                       --query) sequence against each other one\n"
    "                       (first, the default) or every pair i<j (all)\n"
    "      --query ID       the reference sequence of a multiple alignment\n"
    "      --pair-range FIRST-LAST\n"
    "                       of each FILE, judge only the pairs numbered FIRST\n"
    "                       to LAST, as its rows number them (PATH#N); the\n"
    "                       others are read past, unjudged\n"
    "      --count-pairs    judge nothing: write each FILE's number of pairs,\n"
    "                       a tab and its path, one line per FILE\n"
    "      --fields LIST    the columns of a tabular file that names none\n"
    "                       (BLAST -outfmt 6 or 10, DIAMOND -f 6, MMseqs2\n"
    "                       without --format-mode 4), as the tool was given\n"
    "                       them: \"6 qseqid sseqid evalue qseq sseq\",\n"
    "                       \"query,target,evalue,qaln,taln\"; also\n"
    "                       --blast-fields\n"
    "      --jsonl FILE     also write one JSON object per pair to FILE: what\n"
    "                       its file says about it and every figure\n"
    "      --clusters FILE  also write one JSON object per judged pair to\n"
    "                       FILE: each sequence's hydrophobic clusters and\n"
    "                       which of them correspond\n"
    "      --summary FILE   write the totals to FILE as key=value lines\n"
    "      --write-pairs DIR\n"
    "                       write each pair to DIR, an existing folder, as a\n"
    "                       file of hcapair's own format, named after its row\n"
    "      --resume         skip each pair whose row the table holds, as\n"
    "                       after an interrupted run of the same command\n"
    "      --repair         with --resume: cut off a last row left torn by a\n"
    "                       full disk or a crash, and judge its pair again\n"
    "      --strict         a pair with warnings fails: no row, status 1\n"
    "  -q, --quiet          no progress display, no warnings and no summary\n"
    "  -h, --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "A FILE of --table, --jsonl, --clusters or --summary that is - is\n"
    "standard output;"
    " one of them, or --trace, may write there.\n"
    "\n"
    "Exit status: 0 when every file was judged and its row written; 1 when\n"
    "some files could not be judged (each is named on standard error); 2 for\n"
    "a usage error, a list or table that cannot be read or opened, or a row\n"
    "that could not be written; 130 when interrupted (Ctrl-C).\n";

namespace {

std::vector<std::string> split_text_words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace

std::string help_text() {
  std::string text = help_before_formats;
  // Wrapped as the rest of the help: at 72 columns, under the option's
  // description.
  const std::string indent(23, ' ');
  std::size_t line_start = text.rfind('\n') + 1;
  bool first = true;
  for (const std::string& word :
       split_text_words("read every FILE as NAME: " + format_name_list() +
                        " (default: detected)")) {
    if (!first && text.size() - line_start + 1 + word.size() > 72) {
      text += '\n';
      line_start = text.size();
      text += indent;
    } else if (!first) {
      text += ' ';
    }
    text += word;
    first = false;
  }
  return text + '\n' + help_after_formats;
}

namespace {

enum Key {
  jobs = 1,
  files_from,
  null,
  table,
  trace,
  quiet,
  help,
  version,
  format,
  pairs,
  query,
  fields,
  jsonl,
  write_pairs,
  strict,
  resume,
  summary,
  repair,
  range,
  count,
  clusters,
};

const std::vector<OptionRule> rules = {
    {"jobs", 'j', true, jobs},
    {"files-from", 0, true, files_from},
    {"null", '0', false, null},
    {"table", 0, true, table},
    {"trace", 0, false, trace},
    {"quiet", 'q', false, quiet},
    {"help", 'h', false, help},
    {"version", 0, false, version},
    {"format", 0, true, format},
    {"pairs", 0, true, pairs},
    {"query", 0, true, query},
    {"fields", 0, true, fields},
    {"blast-fields", 0, true, fields},
    {"jsonl", 0, true, jsonl},
    {"write-pairs", 0, true, write_pairs},
    {"strict", 0, false, strict},
    {"resume", 0, false, resume},
    {"summary", 0, true, summary},
    {"repair", 0, false, repair},
    {"pair-range", 0, true, range},
    {"count-pairs", 0, false, count},
    {"clusters", 0, true, clusters},
};

// Reads "FIRST-LAST": whole numbers from 1, FIRST at most LAST.
bool parse_pair_range(const std::string& text, PairRange& range) {
  const long most = std::numeric_limits<long>::max();
  std::size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  long first, last;
  if (!parse_whole_number(text.substr(0, dash), 1, most, &first) ||
      !parse_whole_number(text.substr(dash + 1), 1, most, &last) ||
      first > last)
    return false;
  range.first = first;
  range.last = last;
  return true;
}

}  // namespace

Parsed parse_options(const std::vector<std::string>& args,
                     BatchOptions& options, std::string& error) {
  options = BatchOptions{};
  options.table = results_file_name;
  options.jobs = default_jobs();
  CommandLine line = parse_command_line(args, rules);
  bool have_list = false;
  // The first option given that --count-pairs, judging nothing, refuses.
  std::string judging_option;
  for (const ParsedOption& option : line.options) {
    switch (option.key) {
      case table:
      case trace:
      case jsonl:
      case summary:
      case write_pairs:
      case resume:
      case repair:
      case strict:
      case range:
        if (judging_option.empty()) judging_option = option.name;
        break;
      default:
        break;
    }
    const std::string& value = option.value;
    switch (option.key) {
      case help:
        return Parsed::help;
      case version:
        return Parsed::version;
      case jobs: {
        long n;
        if (!parse_whole_number(value, 0, max_jobs, &n)) {
          error = "-j needs a whole number from 0 to " +
                  std::to_string(max_jobs) + ", not '" + shown_path(value) +
                  "'";
          return Parsed::usage_error;
        }
        options.jobs = n == 0 ? default_jobs() : static_cast<std::size_t>(n);
        break;
      }
      case files_from:
        if (have_list || value.empty()) {
          error = have_list ? "--files-from may be given once"
                            : "--files-from needs a list's path";
          return Parsed::usage_error;
        }
        have_list = true;
        options.files_from = value;
        break;
      case table:
        if (value.empty()) {
          error = "--table needs a file name";
          return Parsed::usage_error;
        }
        options.table = value;
        break;
      case null:
        options.separator = '\0';
        break;
      case trace:
        options.trace = true;
        break;
      case quiet:
        options.quiet = true;
        break;
      case format:
        if (!format_from_name(value, options.pairs.format) ||
            options.pairs.format == Format::unknown) {
          error = unknown_format_message(shown_path(value));
          return Parsed::usage_error;
        }
        break;
      case pairs:
        if (value != "first" && value != "all") {
          error = "--pairs takes first or all, not '" + shown_path(value) + "'";
          return Parsed::usage_error;
        }
        options.pairs.choice.all = value == "all";
        break;
      case query:
        if (value.empty()) {
          error = "--query needs a sequence's id";
          return Parsed::usage_error;
        }
        options.pairs.choice.query = value;
        break;
      case fields: {
        Fault fault;
        if (!parse_tabular_fields(value, options.pairs.fields, fault)) {
          error = option.name + ": " + fault.message;
          return Parsed::usage_error;
        }
        break;
      }
      case jsonl:
        if (value.empty()) {
          error = "--jsonl needs a file name";
          return Parsed::usage_error;
        }
        options.jsonl = value;
        break;
      case write_pairs:
        if (value.empty() || value == "-") {
          error = value.empty() ? "--write-pairs needs a folder"
                                : "--write-pairs needs a folder; standard "
                                  "output (-) holds no files (./- names a "
                                  "folder called -)";
          return Parsed::usage_error;
        }
        options.write_pairs = value;
        break;
      case clusters:
        if (value.empty()) {
          error = "--clusters needs a file name";
          return Parsed::usage_error;
        }
        options.clusters = value;
        break;
      case summary:
        if (value.empty()) {
          error = "--summary needs a file name";
          return Parsed::usage_error;
        }
        options.summary = value;
        break;
      case strict:
        options.strict = true;
        break;
      case resume:
        options.resume = true;
        break;
      case repair:
        options.repair = true;
        break;
      case range:
        if (!parse_pair_range(value, options.range)) {
          error =
              "--pair-range takes FIRST-LAST, whole numbers from 1 with FIRST "
              "at most LAST, not '" +
              shown_path(value) + "'";
          return Parsed::usage_error;
        }
        break;
      case count:
        options.count = true;
        break;
    }
  }
  if (line.fault != OptionFault::none) {
    error = option_fault_message(line.fault, line.fault_name);
    return Parsed::usage_error;
  }
  options.files = line.operands;
  if (options.files.empty() && !have_list) {
    error = "no alignment file given";
    return Parsed::usage_error;
  }
  // Two outputs on standard output would interleave into neither.
  const std::pair<bool, const char*> outputs[] = {
      {options.trace, "--trace"},
      {options.table == "-", "--table -"},
      {options.jsonl == "-", "--jsonl -"},
      {options.clusters == "-", "--clusters -"},
      {options.summary == "-", "--summary -"},
  };
  const char* on_output = nullptr;
  for (const auto& [writes, name] : outputs) {
    if (!writes) continue;
    if (on_output) {
      error = std::string(on_output) + " and " + name +
              " both write to standard output";
      return Parsed::usage_error;
    }
    on_output = name;
  }
  if (options.count && !judging_option.empty()) {
    error = judging_option +
            " does not apply with --count-pairs, which "
            "judges nothing";
    return Parsed::usage_error;
  }
  if (options.repair && !options.resume) {
    error = "--repair applies with --resume";
    return Parsed::usage_error;
  }
  if (options.separator == '\0' && !have_list) {
    error = "-0 applies to a list given with --files-from";
    return Parsed::usage_error;
  }
  return Parsed::run;
}

}  // namespace hcapair
