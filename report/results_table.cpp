#include "report/results_table.h"

#include "report/format.h"

namespace hcapair {

const char results_file_name[] = "results.txt";

const char results_header[] =
    "FILE.ALN\t Align length\tIdentities\tHydrophobic A\tLength A\t"
    "Hydrophobic B\tLength B\tCommon Hydrophobic\tHCA score\tProline score\t"
    "Charged aa score\t -log P\xB4 \tLength (no gaps)\tLength\tThreshold\n";

std::string format_results_row(const char* path, const AlignmentRecord& first,
                               const AlignmentRecord& second,
                               const CommonWindow& window,
                               const ColumnCounts& counts,
                               const PairScores& scores,
                               double significance_score, double threshold,
                               Verdict verdict) {
  std::string row;
  row.reserve(256);
  auto cell = [&row](long value, const char* after) {
    append_int(row, value);
    row += after;
  };
  auto real = [&row](double value, int decimals, const char* after) {
    append_fixed(row, value, decimals);
    row += after;
  };
  row += path;
  row += " \t ";
  cell(second.stored_length, "  \t ");
  cell(counts.identities, " \t ");
  cell(counts.hydrophobic_a, " \t ");
  cell(first.residue_count, " \t ");
  cell(counts.hydrophobic_b, " \t ");
  cell(second.residue_count, "  \t ");
  cell(counts.shared_hydrophobic, " \t ");
  real(scores.hca_score, 2, "  \t ");
  real(scores.proline_score, 6, "\t ");
  real(scores.charged_score, 6, " \t ");
  real(significance_score, 2, " \t ");
  cell(counts.ungapped_columns, " \t ");
  cell(window.length, "\t ");
  row += verdict_text(verdict);
  row += ": ";
  real(threshold, 2, " \n");
  return row;
}

}  // namespace hcapair
