#include "family/matrix.h"

#include <cmath>

#include "plot/matrix_svg.h"
#include "report/console.h"
#include "report/results_reader.h"
#include "report/warnings.h"

namespace hcapair {

namespace {

// An item of the alignment's pairs, judged or not, names its two rows; an
// item about the file as a whole (no alignment, one sequence) names none.
bool is_pair_of_rows(const PairItem& item) { return !item.pair.a.id.empty(); }

// The cell of the row one pair was judged to (a line and its line feed),
// read as a results table reads its rows: not judged when it is none. One
// line read alone, with none of a table's bookkeeping, as this runs once a
// pair.
MatrixCell cell_of_row_text(std::string_view text) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  ResultsRow row;
  if (text.find('\n') != std::string_view::npos || !read_results_row(text, row))
    return MatrixCell{};
  return cell_of_row(row);
}

}  // namespace

void start_matrix_inputs(InputPairs& inputs, const PairOptions& reading,
                         long first) {
  inputs.options = reading;
  inputs.options.choice.all = true;
  inputs.options.choice.query.clear();
  // The sequences chosen bound the pairs, however many the file holds.
  if (first >= least_matrix_sequences)
    inputs.options.first_rows = static_cast<std::size_t>(first);
  else
    inputs.options.most_rows = static_cast<std::size_t>(most_matrix_sequences);
  inputs.names_are_rows = false;
}

JudgeWants matrix_judge_wants() {
  JudgeWants wants;
  wants.fasta_hint = fasta_format_hint;
  wants.run_ids = true;
  return wants;
}

bool take_matrix_item(MatrixGathering& g, const PairItem& item) {
  if (!is_pair_of_rows(item) ||
      (!g.matrix.cells.empty() && item.pair.line != g.line)) {
    if (g.matrix.cells.empty()) {
      g.failure = with_reason(item.message, item.reason);
    } else {
      g.rest_ignored = true;
    }
    return false;
  }
  if (!multiple_alignment_format(item.pair.format)) {
    g.failure = std::string("read as ") + format_name(item.pair.format) +
                ", which holds pairs; matrix takes a multiple alignment of "
                "two or more sequences";
    return false;
  }
  if (g.matrix.cells.empty()) {
    g.line = item.pair.line;
    g.matrix.names.push_back(item.pair.a.id);
  }
  // The first row's pairs come first, N - 1 of them; N is known only at
  // the end, so ids are kept while the pairs could still be the first row's.
  if (g.first_row && item.pair.a.id == g.matrix.names[0])
    g.later_ids.push_back(item.pair.b.id);
  else
    g.first_row = false;
  MatrixCell cell;
  if (item.status == FileStatus::judged) {
    cell = cell_of_row_text(item.row);
  } else {
    if (g.not_judged == 0) g.first_not_judged = item.name + ": " + item.message;
    ++g.not_judged;
  }
  for (const std::string& warning : item.warnings) g.warnings.insert(warning);
  g.matrix.cells.push_back(cell);
  return true;
}

void read_run_cells(PairItem& item) {
  RunResults& run = item.results;
  run.figures.clear();
  std::size_t row = 0;
  for (const RunPiece& piece : run.pieces) {
    if (piece.odd > 0) continue;
    const MatrixCell cell =
        cell_of_row_text(std::string_view(run.rows).substr(row, piece.row));
    run.figures.push_back(static_cast<double>(cell.kind));
    run.figures.push_back(cell.value);
    row += piece.row;
  }
}

bool take_matrix_run(MatrixGathering& g, const PairItem& item) {
  const RunResults& run = item.results;
  std::string_view ids = run.ids;
  std::size_t figure = 0;
  for (const RunPiece& piece : run.pieces) {
    if (piece.odd > 0) {
      if (!take_matrix_item(g, run.odd[piece.odd - 1])) return false;
      continue;
    }
    // A plain pair of the same alignment as the run's first, judged.
    std::size_t end_a = ids.find('\0');
    std::string_view a = ids.substr(0, end_a);
    ids.remove_prefix(end_a + 1);
    std::size_t end_b = ids.find('\0');
    std::string_view b = ids.substr(0, end_b);
    ids.remove_prefix(end_b + 1);
    if (g.first_row && a == g.matrix.names[0])
      g.later_ids.emplace_back(b);
    else
      g.first_row = false;
    MatrixCell cell;
    cell.kind = static_cast<CellKind>(static_cast<int>(run.figures[figure]));
    cell.value = run.figures[figure + 1];
    figure += 2;
    g.matrix.cells.push_back(cell);
  }
  return true;
}

MatrixPicture finish_matrix(MatrixGathering& g, const std::string& path,
                            bool cluster, int widest) {
  MatrixPicture picture;
  auto note = [&](std::string text) {
    picture.notes.push_back({path, std::move(text)});
  };
  if (!g.failure.empty() || g.matrix.cells.empty()) {
    note(g.failure.empty() ? "the file holds no alignment" : g.failure);
    picture.status = 1;
    return picture;
  }
  // P = N (N - 1) / 2 pairs give N.
  const std::size_t pairs = g.matrix.cells.size();
  std::size_t n = static_cast<std::size_t>(
      std::llround((1 + std::sqrt(1 + 8.0 * static_cast<double>(pairs))) / 2));
  if (n * (n - 1) / 2 != pairs || g.later_ids.size() < n - 1) {
    note("the alignment's pairs did not all read");
    picture.status = 1;
    return picture;
  }
  g.later_ids.resize(n - 1);
  for (std::string& id : g.later_ids) g.matrix.names.push_back(std::move(id));
  g.later_ids.clear();

  for (const std::string& warning : g.warnings) note("warning: " + warning);
  if (g.rest_ignored) note("warning: only the file's first alignment is drawn");
  if (g.not_judged > 0)
    note(std::to_string(g.not_judged) +
         (g.not_judged == 1 ? " pair was" : " pairs were") +
         " not judged and are marked; the first: " + g.first_not_judged);

  std::vector<int> order;
  Dendrogram tree;
  if (cluster) {
    tree = average_linkage(g.matrix);
    order = tree.leaves;
  } else {
    for (std::size_t i = 0; i < n; ++i) order.push_back(static_cast<int>(i));
  }
  MatrixLayout layout = matrix_layout(
      g.matrix, std::move(order), cluster,
      matrix_title_heading + path + matrix_title_count(static_cast<int>(n)),
      widest);
  picture.svg = matrix_svg(g.matrix, layout, cluster ? &tree : nullptr, path);
  picture.sequences = static_cast<int>(n);
  picture.status = g.not_judged > 0 ? 1 : 0;
  return picture;
}

}  // namespace hcapair
