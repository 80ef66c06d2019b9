// One file of a batch, judged as hcapair judges it, without touching the
// table: the path check, the open, the judgement, the console text and the
// row. Runs on any worker thread with that worker's own Judgement; the table
// and the console belong to the thread that writes results in order.
#pragma once

#include <string>

#include "judge/judge.h"

namespace hcapair {

enum class FileStatus {
  judged,           // row holds the file's results row
  path_breaks_row,  // the path holds a tab or line break; nothing was opened
  not_opened,       // the file could not be opened or read
  stopped,          // opened, but judging stopped (truncated, too long, ...)
};

struct FileResult {
  FileStatus status;
  // What hcapair prints on its console for the file, message included; only
  // filled when asked for.
  std::string console;
  std::string row;      // the results row, line feed included; empty unless
                        // judged
  std::string message;  // hcapair's message for a file not judged, without
                        // its line feed; empty when judged
};

// Whether hcapair would have opened the table for a file with this outcome:
// it does so once the alignment file is open, before judging it, so a new
// table gains its header even when judging then stops.
inline bool opens_table(FileStatus status) {
  return status == FileStatus::judged || status == FileStatus::stopped;
}

// Judges the file at `path` into `out`, reusing `out`'s storage; `scratch` is
// the calling thread's own.
void judge_file(const std::string& path, bool keep_console, Judgement& scratch,
                FileResult& out);

}  // namespace hcapair
