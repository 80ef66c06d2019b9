#include "apps/hcaplot/matrix.h"

#include <memory>
#include <vector>

#include "batch/input_files.h"
#include "batch/pipeline.h"
#include "cli/messages.h"
#include "family/matrix.h"

namespace hcapair {

int draw_matrix(const MatrixRequest& request, std::string& svg,
                std::FILE* err) {
  svg.clear();
  MatrixGathering g;
  InputPairs inputs;
  start_matrix_inputs(inputs, request.pairs, request.first);
  inputs.options.defer_rows = request.jobs > 1;
  if (inputs.options.defer_rows) inputs.run_pairs = pairs_in_a_run;
  open_as_files(inputs);
  give_one_path(inputs, request.path);
  std::vector<std::unique_ptr<Judgement>> scratch;
  for (std::size_t i = 0; i < request.jobs; ++i)
    scratch.push_back(std::make_unique<Judgement>());
  const JudgeWants wants = matrix_judge_wants();
  // Items are read ahead of the one taken last; once the first alignment
  // is over, no more are read.
  bool over = false;
  PipelineCalls calls;
  calls.next = [&](PairItem& item) {
    return !over && next_input_pair(inputs, item);
  };
  calls.judge = [&](std::size_t worker, PairItem& item) {
    judge_pair_item(item, wants, *scratch[worker]);
    if (item.run > 0) read_run_cells(item);
  };
  calls.write = [&](PairItem& item) {
    if (!take_matrix_item(g, item) ||
        (item.run > 0 && !take_matrix_run(g, item)))
      over = true;
    return !over;
  };
  calls.flush = [] { return true; };
  calls.tick = [] {};
  run_pipeline(request.jobs, calls);
  std::string damage;
  if (input_damaged(inputs, damage)) {  // no picture of a file cut short
    write_path_message(err, "hcaplot", request.path, damage);
    return 1;
  }

  MatrixPicture picture =
      finish_matrix(g, request.path, request.cluster, request.widest);
  for (const FamilyNote& note : picture.notes)
    write_path_message(err, "hcaplot", note.name, note.text);
  svg = std::move(picture.svg);
  return picture.status;
}

}  // namespace hcapair
