// One alignment file, the step every program takes for it: check its path,
// open it, judge it, close it, and say where it stopped. Split in two so that
// a program can act once the file is open and before a record is read:
// hcapair opens the results table there. hcapair, hcabatch and hcaplot all
// use it; the judging itself is judge/'s, the file calls platform/'s.
#pragma once

#include <string>

#include "judge/judge.h"
#include "platform/platform.h"
#include "report/console.h"  // FileStatus

namespace hcapair {

struct FileStep {
  InputFile* input = nullptr;  // open from open_file_step to judge_file_step
  FileStatus status = FileStatus::not_opened;
  // Whether the file was opened: hcapair opens the table exactly then, so a
  // new table gains its header even when judging stops.
  bool opened = false;
};

// Whether the path must fit in a results row: a picture has no row, so any
// path that opens will do.
enum class PathUse { row, picture };

// Checks the path (for PathUse::row) and opens the file. Returns false, with
// status path_unfit or not_opened, when it cannot go on.
bool open_file_step(const char* path, PathUse use, FileStep& step);

// Judges the opened file into `out` and closes it; status becomes judged or
// stopped.
void judge_file_step(FileStep& step, Judgement& out);

// Closes a file that will not be judged after all.
void abandon_file_step(FileStep& step);

// hcapair's message for a file that was not judged, without a line feed;
// empty when it was.
std::string file_step_message(const FileStep& step, const Judgement& judged);

}  // namespace hcapair
