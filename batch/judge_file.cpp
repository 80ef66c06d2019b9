#include "batch/judge_file.h"

#include "platform/platform.h"
#include "report/console.h"
#include "report/results_table.h"

namespace hcapair {

namespace {

void refuse(FileStatus status, const char* message, bool keep_console,
            FileResult& out) {
  out.status = status;
  out.message = message;
  if (keep_console) {
    out.console = message;
    out.console += '\n';
  }
}

}  // namespace

void judge_file(const std::string& path, bool keep_console, Judgement& scratch,
                FileResult& out) {
  out.console.clear();
  out.row.clear();
  out.message.clear();
  if (!path_fits_row(path.c_str())) {
    refuse(FileStatus::path_breaks_row, path_breaks_row, keep_console, out);
    return;
  }
  InputFile* input = open_input(path.c_str());
  if (!input) {
    refuse(FileStatus::not_opened, file_failed_to_open, keep_console, out);
    return;
  }
  judge_alignment(input_source(input), scratch);
  close_input(input);
  if (keep_console) append_console_text(out.console, scratch);
  if (scratch.stop != Stop::none) {
    out.status = FileStatus::stopped;
    out.message = stop_message(scratch);
    return;
  }
  out.status = FileStatus::judged;
  append_results_row(out.row, path.c_str(), scratch);
}

}  // namespace hcapair
