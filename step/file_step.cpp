/*
 * Takes one alignment file from path check through opening and judging to closing, with FileStep
 * carrying the handle and status between calls; a successful open_file_step needs judge_file_step
 * or abandon_file_step to release the input.
 */
#include "step/file_step.h"

#include "report/console.h"
#include "report/results_table.h"

namespace hcapair {

bool open_file_step(const char* path, PathUse use, FileStep& step) {
  // Overwrites any handle still held, so an earlier file must be closed before its step is reused.
  step = FileStep{};
  if (use == PathUse::row && !path_fits_row(path)) {
    step.status = FileStatus::path_unfit;
    return false;
  }
  step.input = open_input(path);
  if (!step.input) {
    step.status = FileStatus::not_opened;
    return false;
  }
  step.opened = true;
  return true;
}

void judge_file_step(FileStep& step, Judgement& out) {
  judge_alignment(input_source(step.input), out);
  // Closes the input even when judging stopped; the status below depends on out alone.
  abandon_file_step(step);
  step.status =
      out.stop == Stop::none ? FileStatus::judged : FileStatus::stopped;
}

void abandon_file_step(FileStep& step) {
  close_input(step.input);
  step.input = nullptr;
}

std::string file_step_message(const FileStep& step, const Judgement& judged) {
  switch (step.status) {
    case FileStatus::judged:
      break;
    case FileStatus::path_unfit:
      return path_breaks_row;
    case FileStatus::not_opened:
      return file_failed_to_open;
    case FileStatus::stopped:
      return stop_message(judged);
    case FileStatus::malformed:
      break;
  }
  return std::string();
}

}  // namespace hcapair
