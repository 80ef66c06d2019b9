#include "report/console.h"

#include <algorithm>
#include <cstring>

#include "report/format.h"

namespace hcapair {

const char file_failed_to_open[] = "File failed to open";
const char path_breaks_row[] = "File name contains a tab or line break";
const char results_failed_to_open[] = "Results file failed to open";
const char results_not_written[] = "Results file could not be written";

std::string with_reason(std::string_view message, std::string_view reason) {
  std::string text(message);
  if (!reason.empty()) {
    text += " (";
    text += reason;
    text += ')';
  }
  return text;
}

namespace {

// Room past the last step for its fixed-size copy; see append_steps.
constexpr std::size_t step_slack = 4 + int_text_size;

// Characters that append_steps writes for `after` + 1 .. `last` with a
// prefix of `prefix_length` characters.
std::size_t steps_length(std::size_t prefix_length, int after, int last) {
  std::size_t total = 0;
  long long from = static_cast<long long>(after) + 1;
  char text[int_text_size];
  for (; from <= last && from < 0; ++from)  // no trace counts below zero
    total += prefix_length + 1 +
             static_cast<std::size_t>(write_int(text, static_cast<long>(from)) -
                                      text);
  for (long long digits = 1, band = 10; from <= last; ++digits, band *= 10) {
    if (from >= band) continue;
    long long to = std::min<long long>(last, band - 1);
    total += static_cast<std::size_t>(
        (to - from + 1) * (static_cast<long long>(prefix_length) + digits + 1));
    from = to + 1;
  }
  return total;
}

// Appends "<prefix><j> " for j = after + 1 .. last. The longest windows
// trace over a thousand steps, where writing each number afresh cost more
// than everything else those steps do: the step's text is kept and its
// number counted up in place, and each step is copied as one fixed-size
// block into room made beforehand.
void append_steps(std::string& out, const char* prefix, int after, int last) {
  if (last <= after) return;
  char step[step_slack];  // prefix (at most 3), number, blank
  std::size_t prefix_length = std::strlen(prefix);
  std::memcpy(step, prefix, prefix_length);
  char* const number = step + prefix_length;
  std::size_t at = out.size();
  out.resize(at + steps_length(prefix_length, after, last) + sizeof step);
  char* end = write_int(number, after + 1);
  *end++ = ' ';
  for (int j = after + 1;; ++j) {
    std::memcpy(&out[at], step, sizeof step);
    at += static_cast<std::size_t>(end - step);
    if (j == last) break;
    char* digit = end - 1;  // the blank; the number's digits end before it
    while (digit != number && digit[-1] == '9') *--digit = '0';
    if (j < 0 || digit == number || digit[-1] == '-') {
      end = write_int(number, j + 1);  // a new digit, or a negative number
      *end++ = ' ';
    } else {
      ++digit[-1];
    }
  }
  out.resize(at);
}

void append_indices(std::string& out, const AlignmentRecord& record) {
  append_int(out, record.first_non_gap);
  out += ' ';
  append_int(out, record.last_non_gap);
}

void append_trace(std::string& out, const Significance& sig, double share) {
  if (sig.traced) {
    // Room for the whole trace at once, and no more: the longest windows'
    // traces run to pages, and each page reserved is a fresh one touched.
    out.reserve(out.size() +
                steps_length(0, sig.observed_count, sig.observed_last) +
                steps_length(3, sig.expected_count, sig.expected_last) +
                step_slack + 64);
    append_steps(out, "", sig.observed_count, sig.observed_last);
    append_fixed(out, sig.observed_log, 6);
    out += " \n";
    append_steps(out, "oi ", sig.expected_count, sig.expected_last);
  }
  out += " \n\n ";
  append_fixed(out, share, 2, 6);
  out += "  \n\n";
}

}  // namespace

std::string stop_message(const Judgement& judgement) {
  std::string text;
  const char* number = judgement.stopped_record == 1 ? "1" : "2";
  switch (judgement.stop) {
    case Stop::none:
      break;
    case Stop::ended_before_header:
    case Stop::ended_in_header:
    case Stop::ended_in_body:
      text = "Alignment file ended before record ";
      text += number;
      text += " was complete";
      break;
    case Stop::too_long:
      text = "Record ";
      text += number;
      text += " is longer than ";
      append_int(text, max_stored_length);
      text += " characters";
      break;
    case Stop::no_residue:
      text = "Record ";
      text += number;
      text += " holds no residue";
      break;
  }
  return text;
}

void append_console_text(std::string& out, const Judgement& judgement) {
  std::size_t start = out.size();
  int records = judgement.stop == Stop::none ? 2 : judgement.stopped_record;
  for (int i = 0; i < records; ++i) {
    const RecordRead& read = judgement.records[i];
    out += read.header;
    if (i + 1 == judgement.stopped_record) break;
    append_indices(out, read.record);
  }
  if (judgement.stop != Stop::none) {
    if (out.size() > start && out.back() != '\n') out += '\n';
    out += stop_message(judgement);
    out += '\n';
    return;
  }
  append_trace(out, judgement.significance, judgement.share);
}

const char* file_status_name(FileStatus status) {
  switch (status) {
    case FileStatus::judged:
      return "judged";
    case FileStatus::path_unfit:
      return "path_breaks_row";
    case FileStatus::not_opened:
      return "not_opened";
    case FileStatus::stopped:
      return "stopped";
    case FileStatus::malformed:
      break;
  }
  return "malformed";
}

}  // namespace hcapair
