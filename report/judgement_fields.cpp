/*
 * Flattens a completed judgement into plain values and describes how each output field is read
 * back from them. A caller such as append_json_line takes one JudgedFigures from judged_figures,
 * then walks judgement_fields in order and lets each entry's kind decide which reader to call, or
 * that the value comes straight from the figures. The readers hold no state of their own, so one
 * constant table serves every judgement.
 */
#include "report/judgement_fields.h"

namespace hcapair {

// Does not test judgement.stop itself: the caller must, as append_json_line does by calling it
// only for Stop::none. Every value is copied as the judgement holds it and none is recomputed, so
// the record cannot disagree with the verdict.
JudgedFigures judged_figures(const Judgement& judgement) {
  JudgedFigures out;
  out.columns = judgement.columns;
  // Taken from the second record only, and gaps count here but not in residue_count: a second
  // record AC-D gives align_length 4 and length_b 3.
  out.align_length = judgement.records[1].record.stored_length;
  out.length_a = judgement.records[0].record.residue_count;
  out.length_b = judgement.records[1].record.residue_count;
  out.scores = judgement.scores;
  // Carries the traced flag along with the numbers; the record's writer needs it to decide whether
  // observed_log and expected_count are values or null.
  out.significance = judgement.significance;
  // Kept beside scores.ungapped_fraction because the precision differs: for 2 ungapped columns of
  // 3, share is 0.6666666666666666 while the single-precision quotient widens to
  // 0.6666666865348816.
  out.share = judgement.share;
  out.threshold = judgement.threshold;
  out.verdict = judgement.verdict;
  return out;
}

namespace {

using F = const JudgedFigures&;

// The lambdas passed in must capture nothing, or they would not convert to a function pointer.
// Their explicit long long return type matters too: a lambda returning int does not convert to
// this pointer type.
constexpr JudgementField count(const char* name, long long (*value)(F),
                               const char* help) {
  // The number reader stays null, so code walking the table must look at kind before calling
  // either pointer.
  return {name, FieldKind::integer, value, nullptr, help};
}

// Single-precision scores widen to double exactly on return, so the JSON record can show more
// digits than the score seems to have: 0.1f comes out as 0.10000000149011612.
constexpr JudgementField real(const char* name, double (*value)(F),
                              const char* help) {
  return {name, FieldKind::number, nullptr, value, help};
}

}  // namespace

// The array's order is the order of the record's keys. An added entry needs judgement_field_count
// raised with it: too many entries fail to compile, but too few leave trailing entries with a null
// name, which put_key would append. Entries that fit neither helper are written out in full:
// window and verdict have no reader, and the traced kinds become null when nothing was traced,
// whereas significance is a plain number and keeps its -9999.999000000002.
const JudgementField judgement_fields[judgement_field_count] = {
    {"window", FieldKind::window, nullptr, nullptr,
     "The Window both records cover; None when not judged."},
    count(
        "align_length", [](F f) -> long long { return f.align_length; },
        "Letters and gaps of the second record (table: 'Align length')."),
    count(
        "length_a", [](F f) -> long long { return f.length_a; },
        "Capital letters of the first record (table: 'Length A')."),
    count(
        "length_b", [](F f) -> long long { return f.length_b; },
        "Capital letters of the second record (table: 'Length B')."),
    count(
        "identities",
        [](F f) -> long long { return f.columns.counts.identities; },
        "Columns where both letters are equal and not X, two gaps "
        "included (table: 'Identities')."),
    count(
        "hydrophobic_a",
        [](F f) -> long long { return f.columns.counts.hydrophobic_a; },
        "Columns with a hydrophobic first letter against a letter; 0 "
        "raised to 1 (table: 'Hydrophobic A')."),
    count(
        "hydrophobic_b",
        [](F f) -> long long { return f.columns.counts.hydrophobic_b; },
        "Columns with a hydrophobic second letter against a letter; 0 "
        "raised to 1 (table: 'Hydrophobic B')."),
    count(
        "shared_hydrophobic",
        [](F f) -> long long { return f.columns.counts.shared_hydrophobic; },
        "Columns hydrophobic in both (table: 'Common Hydrophobic')."),
    count(
        "total_hydrophobic_a",
        [](F f) -> long long { return f.columns.counts.total_hydrophobic_a; },
        "Columns with a hydrophobic first letter, whatever the second."),
    count(
        "total_hydrophobic_b",
        [](F f) -> long long { return f.columns.counts.total_hydrophobic_b; },
        "Columns with a hydrophobic second letter, whatever the first."),
    count(
        "proline_a",
        [](F f) -> long long { return f.columns.counts.proline_a; },
        "Columns with P in the first record."),
    count(
        "proline_b",
        [](F f) -> long long { return f.columns.counts.proline_b; },
        "Columns with P in the second record."),
    count(
        "shared_proline",
        [](F f) -> long long { return f.columns.counts.shared_proline; },
        "Columns with P in both."),
    count(
        "charged_a",
        [](F f) -> long long { return f.columns.counts.charged_a; },
        "Columns with a charged first letter against a letter."),
    count(
        "charged_b",
        [](F f) -> long long { return f.columns.counts.charged_b; },
        "Columns with a charged second letter against a letter."),
    count(
        "shared_charged",
        [](F f) -> long long { return f.columns.counts.shared_charged; },
        "Columns charged in both."),
    count(
        "ungapped_columns",
        [](F f) -> long long { return f.columns.counts.ungapped_columns; },
        "Columns without a gap (table: 'Length (no gaps)')."),
    real(
        "hca_score", [](F f) -> double { return f.scores.hca_score; },
        "HCA score: single-precision value the table prints with 2 "
        "decimals."),
    real(
        "proline_score", [](F f) -> double { return f.scores.proline_score; },
        "Proline score: single-precision value the table prints with 6 "
        "decimals."),
    real(
        "charged_score", [](F f) -> double { return f.scores.charged_score; },
        "Charged aa score: single-precision value the table prints with 6 "
        "decimals."),
    real(
        "ungapped_fraction",
        [](F f) -> double { return f.scores.ungapped_fraction; },
        "ungapped_columns / window length in single precision, as the "
        "verdict tests it; nan for an empty window."),
    real(
        "share", [](F f) -> double { return f.share; },
        "ungapped_columns / window length in double precision, as the "
        "console prints it."),
    real(
        "significance", [](F f) -> double { return f.significance.score; },
        "-log P´: ln P(X >= e) - ln P(X >= k); -9999.999000000002 when "
        "no column is hydrophobic in both."),
    {"observed_log", FieldKind::traced_number, nullptr,
     [](F f) -> double { return f.significance.observed_log; },
     "ln P(X >= k), the value the console prints; None when no column is "
     "hydrophobic in both."},
    {"expected_count", FieldKind::traced_integer,
     [](F f) -> long long { return f.significance.expected_count; }, nullptr,
     "e, the expected count of shared hydrophobic columns; None when none is "
     "shared."},
    real(
        "threshold", [](F f) -> double { return f.threshold; },
        "window length * 0.0484 + 15.26."),
    {"verdict", FieldKind::verdict, nullptr, nullptr,
     "'Below threshold', 'Too many gaps, but still above threshold' or "
     "'Above threshold'; None when not judged."},
};

}  // namespace hcapair
