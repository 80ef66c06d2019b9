#include "apps/hcaplot/matrix.h"

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "batch/input_files.h"
#include "batch/input_pairs.h"
#include "batch/judge_pair.h"
#include "batch/pipeline.h"
#include "cli/messages.h"
#include "plot/matrix_svg.h"
#include "report/console.h"
#include "report/results_reader.h"
#include "report/warnings.h"

namespace hcapair {

namespace {

bool multiple_alignment(Format format) {
  return format == Format::pir || format == Format::fasta ||
         format == Format::a3m || format == Format::clustal ||
         format == Format::stockholm;
}

// What the items of the file, in order, have made of the matrix so far.
struct Gathering {
  std::FILE* err;
  std::string path;
  PairMatrix matrix;
  std::vector<std::string> later_ids;  // b's id of each pair of the first
                                       // row and maybe more (see below)
  bool first_row = true;  // the pairs so far may all be the first row's
  long line = 0;          // where the alignment begins
  bool rest_ignored = false;
  std::string failure;  // why the file gives no matrix
  long not_judged = 0;
  std::string first_not_judged;  // "NAME: why" of the first of them
  std::set<std::string> warnings;
};

// An item of the alignment's pairs, judged or not, names its two rows; an
// item about the file as a whole (no alignment, one sequence) names none.
bool is_pair_of_rows(const PairItem& item) { return !item.pair.a.id.empty(); }

// Taken on the calling thread, in file order: false once the first
// alignment is over, so that nothing past it is judged.
bool take(Gathering& g, PairItem& item) {
  if (!is_pair_of_rows(item) ||
      (!g.matrix.cells.empty() && item.pair.line != g.line)) {
    if (g.matrix.cells.empty()) {
      g.failure = with_reason(item.message, item.reason);
    } else {
      g.rest_ignored = true;
    }
    return false;
  }
  if (!multiple_alignment(item.pair.format)) {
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
    ResultsTable table = read_results_table(item.row);
    if (table.rows.size() == 1) cell = cell_of_row(table.rows[0]);
  } else {
    if (g.not_judged == 0) g.first_not_judged = item.name + ": " + item.message;
    ++g.not_judged;
  }
  for (const std::string& warning : item.warnings) g.warnings.insert(warning);
  g.matrix.cells.push_back(cell);
  return true;
}

void report(Gathering& g, const std::string& message) {
  write_path_message(g.err, "hcaplot", g.path, message);
}

}  // namespace

int draw_matrix(const MatrixRequest& request, std::string& svg,
                std::FILE* err) {
  svg.clear();
  Gathering g;
  g.err = err;
  g.path = request.path;
  InputPairs inputs;
  inputs.options = request.pairs;
  inputs.options.choice.all = true;
  inputs.options.choice.query.clear();
  inputs.names_are_rows = false;
  open_as_files(inputs);
  bool given = false;
  inputs.next_path = [&](std::string& next) {
    if (given) return false;
    given = true;
    next = request.path;
    return true;
  };
  std::vector<std::unique_ptr<Judgement>> scratch;
  for (std::size_t i = 0; i < request.jobs; ++i)
    scratch.push_back(std::make_unique<Judgement>());
  JudgeWants wants;
  wants.fasta_hint = fasta_format_hint;
  // Items are read ahead of the one taken last; once the first alignment
  // is over, no more are read.
  bool over = false;
  PipelineCalls calls;
  calls.next = [&](PairItem& item) {
    return !over && next_input_pair(inputs, item);
  };
  calls.judge = [&](std::size_t worker, PairItem& item) {
    judge_pair_item(item, wants, *scratch[worker]);
  };
  calls.write = [&](PairItem& item) {
    if (!take(g, item)) over = true;
    return !over;
  };
  calls.flush = [] { return true; };
  calls.tick = [] {};
  run_pipeline(request.jobs, calls);

  if (!g.failure.empty() || g.matrix.cells.empty()) {
    report(g, g.failure.empty() ? "the file holds no alignment" : g.failure);
    return 1;
  }
  // P = N (N - 1) / 2 pairs give N.
  const std::size_t pairs = g.matrix.cells.size();
  std::size_t n = static_cast<std::size_t>(
      std::llround((1 + std::sqrt(1 + 8.0 * static_cast<double>(pairs))) / 2));
  if (n * (n - 1) / 2 != pairs || g.later_ids.size() < n - 1) {
    report(g, "the alignment's pairs did not all read");
    return 1;
  }
  g.later_ids.resize(n - 1);
  for (std::string& id : g.later_ids) g.matrix.names.push_back(std::move(id));

  for (const std::string& warning : g.warnings)
    report(g, "warning: " + warning);
  if (g.rest_ignored)
    report(g, "warning: only the file's first alignment is drawn");
  if (g.not_judged > 0)
    report(g,
           std::to_string(g.not_judged) +
               (g.not_judged == 1 ? " pair was" : " pairs were") +
               " not judged and are marked; the first: " + g.first_not_judged);

  std::vector<int> order;
  Dendrogram tree;
  if (request.cluster) {
    tree = average_linkage(g.matrix);
    order = tree.leaves;
  } else {
    for (std::size_t i = 0; i < n; ++i) order.push_back(static_cast<int>(i));
  }
  MatrixLayout layout =
      matrix_layout(g.matrix, std::move(order), request.cluster,
                    matrix_title_heading + request.path +
                        matrix_title_count(static_cast<int>(n)));
  svg = matrix_svg(g.matrix, layout, request.cluster ? &tree : nullptr,
                   request.path);
  return g.not_judged > 0 ? 1 : 0;
}

}  // namespace hcapair
