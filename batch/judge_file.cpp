/*
 * Takes one path through the open step and, only if that succeeds, the judging step, then fills a
 * reused result from what the two left in `step` and `scratch`.
 */
#include "batch/judge_file.h"

#include "report/console.h"
#include "report/results_table.h"

namespace hcapair {

void judge_file(const std::string& path, bool keep_console, Judgement& scratch,
                FileResult& out) {
  // The row and console text are set only in some cases below; uncleared, they would keep the
  // previous file's.
  out.console.clear();
  out.row.clear();
  out.message.clear();
  FileStep step;
  if (open_file_step(path.c_str(), PathUse::row, step))
    judge_file_step(step, scratch);
  out.status = step.status;
  out.opened = step.opened;
  out.message = file_step_message(step, scratch);
  if (keep_console) {
    if (step.opened) {
      append_console_text(out.console, scratch);
    } else {
      out.console = out.message;
      out.console += '\n';
    }
  }
  if (step.status == FileStatus::judged)
    append_results_row(out.row, path.c_str(), scratch);
}

}  // namespace hcapair
