// The judge: one alignment file's bytes (or one pair of rows) in, one
// Judgement out. It runs the reader, the column walk, the scores, the
// significance, the threshold and the verdict, and does no I/O of its own:
// report/ turns a Judgement into console text and a results row.
//
// Thread-safe: any number of threads may judge at once, each with its own
// Judgement; the only shared state is the read-only log-factorial table.
#pragma once

#include <string_view>

#include "alignment/reader.h"
#include "pairs/pairs.h"
#include "stats/column_counts.h"
#include "stats/pair_scores.h"
#include "stats/significance.h"

namespace hcapair {

// Why judging stopped before the statistics.
enum class Stop {
  none,                 // both records usable; the whole judgement is filled
  ended_before_header,  // input ended before the record's '>'
  ended_in_header,      // input ended inside the record's header line
  ended_in_body,        // input ended before the record's closing '*'
  too_long,             // the record's body holds more than 2799 characters
  no_residue,           // the record is complete but holds no capital letter
};

struct Judgement {
  // records[0] is the first record, records[1] the second. Only the records
  // up to stopped_record were read; a later one is left empty.
  RecordRead records[2];
  Stop stop;           // Stop::none when both records were usable
  int stopped_record;  // 1 or 2, the record that stopped judging; 0 for none
  // The rest is filled only when stop is Stop::none.
  ColumnSummary columns;
  PairScores scores;
  Significance significance;
  // ungapped_columns / length in double precision, as the console shows it;
  // the verdict tests the single-precision scores.ungapped_fraction.
  double share;
  double threshold;  // significance_threshold of the window length
  Verdict verdict;
};

// The stop's name in the programs' records ("ended_in_body", ...); null for
// Stop::none.
const char* stop_name(Stop stop);

// Judges the alignment file whose bytes `source` delivers. Stops pulling
// bytes once the second record's '*' is read.
void judge_alignment(ByteSource source, Judgement& out);

// The same over bytes in memory.
void judge_bytes(std::string_view bytes, Judgement& out);

// Judges a pair as hcapair judges the two-record file of it: an own format
// pair from its bytes, any other from its projected rows, which give the
// records that file would, without writing it out and reading it back.
void judge_pair(const Pair& pair, Judgement& out);

}  // namespace hcapair
