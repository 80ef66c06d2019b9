#include "report/results_table.h"

#include <cstring>

#include "report/format.h"

namespace hcapair {

const char results_file_name[] = "results.txt";

const char results_header[] =
    "FILE.ALN\t Align length\tIdentities\tHydrophobic A\tLength A\t"
    "Hydrophobic B\tLength B\tCommon Hydrophobic\tHCA score\tProline score\t"
    "Charged aa score\t -log P\xB4 \tLength (no gaps)\tLength\tThreshold\n";

bool path_fits_row(const char* path) {
  return std::strpbrk(path, "\t\n\r") == nullptr;
}

void append_results_row(std::string& row, const char* path,
                        const Judgement& judgement) {
  const AlignmentRecord& first = judgement.records[0].record;
  const AlignmentRecord& second = judgement.records[1].record;
  const CommonWindow& window = judgement.columns.window;
  const ColumnCounts& counts = judgement.columns.counts;
  const PairScores& scores = judgement.scores;
  row.reserve(row.size() + 256);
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
  real(judgement.significance.score, 2, " \t ");
  cell(counts.ungapped_columns, " \t ");
  cell(window.length, "\t ");
  row += verdict_text(judgement.verdict);
  row += ": ";
  real(judgement.threshold, 2, " \n");
}

}  // namespace hcapair
