// The one list of a judgement's fields: their names, kinds and meanings, in
// the order the JSON Lines record writes them. The record's writer, the
// Python module's attributes (and their help) and the manuals' lists all
// follow it, so that a field cannot be written under one name and read
// under another. Values only; no text is formatted here.
#pragma once

#include <cstddef>

#include "judge/judge.h"

namespace hcapair {

// What a judgement whole decided, as plain values: read from a Judgement,
// or kept without its records' buffers (the module keeps many).
struct JudgedFigures {
  ColumnSummary columns;
  int align_length = 0;  // the second record's letters and gaps
  int length_a = 0;      // each record's capital letters
  int length_b = 0;
  PairScores scores{};
  Significance significance{};
  double share = 0;
  double threshold = 0;
  Verdict verdict = Verdict::below_threshold;
};

// The figures of `judgement`, which has not stopped.
JudgedFigures judged_figures(const Judgement& judgement);

enum class FieldKind {
  window,          // the CommonWindow: {"start", "end", "length"}
  integer,         // a whole number
  number,          // a double (a single-precision score widened)
  traced_number,   // a number; null when no column is hydrophobic in both
  traced_integer,  // a whole number; null as traced_number
  verdict,         // verdict_text
};

struct JudgementField {
  const char* name;  // the record's key and the module's attribute
  FieldKind kind;
  // The value, for the kinds that are numbers; null for the others.
  long long (*integer)(const JudgedFigures&);
  double (*number)(const JudgedFigures&);
  const char* help;  // one or two sentences, as the module's help gives it
};

constexpr std::size_t judgement_field_count = 27;
extern const JudgementField judgement_fields[judgement_field_count];

}  // namespace hcapair
