// The console text of one judgement, built as bytes: the header echoes, each
// record's first and last non-gap index, the significance trace and the
// gap-free share, or the message that says why judging stopped. Also how a
// program's files came out, and the fixed messages it prints about them.
// Line ends are line feeds; a program writing to a text stream lets the
// platform change them.
#pragma once

#include <string>
#include <string_view>

#include "judge/judge.h"

namespace hcapair {

// How a program's file, or a pair of it, came out.
enum class FileStatus {
  judged,      // both records read; the judgement is whole
  path_unfit,  // the path holds a tab or line break; nothing was opened
  not_opened,  // the file could not be opened
  stopped,     // opened, but judging stopped (truncated, too long, ...)
  malformed,   // opened, but its format's reader found the pair malformed
};

// The status's name in the programs' records: "judged", "stopped",
// "path_breaks_row", "not_opened", "malformed".
const char* file_status_name(FileStatus status);

// Messages about a run's files, without their line feed.
extern const char file_failed_to_open[];     // "File failed to open"
extern const char path_breaks_row[];         // the path holds a tab or CR/LF
extern const char results_failed_to_open[];  // "Results file failed to open"
extern const char results_not_written[];     // the row did not reach the disk

// `message` followed by the system's `reason` in brackets, as the programs
// add it to a fixed message: "File failed to open (Permission denied)";
// `message` alone when there is no reason.
std::string with_reason(std::string_view message, std::string_view reason);

// Appends exactly what the console shows for `judgement`. When judging
// stopped, the stop message ends it, on a line of its own: a line feed goes
// before it when the text so far ends mid-line.
void append_console_text(std::string& out, const Judgement& judgement);

inline std::string console_text(const Judgement& judgement) {
  std::string s;
  append_console_text(s, judgement);
  return s;
}

// Why judging stopped, without a line feed, e.g. "Record 2 holds no residue";
// empty for a judgement that did not stop.
std::string stop_message(const Judgement& judgement);

}  // namespace hcapair
