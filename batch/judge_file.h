// One file of a batch, judged as hcapair judges it, without touching the
// table: the path check, the open, the judgement, the console text and the
// row. Runs on any worker thread with that worker's own Judgement; the table
// and the console belong to the thread that writes results in order.
#pragma once

#include <string>

#include "step/file_step.h"

namespace hcapair {

struct FileResult {
  FileStatus status;
  bool opened;  // the file was opened: hcapair would have opened the table
  // What hcapair prints on its console for the file, message included; only
  // filled when asked for.
  std::string console;
  std::string row;      // the results row, line feed included; empty unless
                        // judged
  std::string message;  // hcapair's message for a file not judged, without
                        // its line feed; empty when judged
};

// Judges the file at `path` into `out`, reusing `out`'s storage; `scratch` is
// the calling thread's own.
void judge_file(const std::string& path, bool keep_console, Judgement& scratch,
                FileResult& out);

}  // namespace hcapair
