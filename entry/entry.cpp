/*
 * Gives out one input's pairs as finished results. Starting an entry copies its options into the
 * InputPairs that does the reading; each result is then read, renamed and judged, in that order,
 * because judging copies the name into the row and the JSON record. The entry keeps one Judgement
 * for all its results.
 */
#include "entry/entry.h"

#include <utility>

namespace hcapair {

namespace {

void judge_result(Entry& entry, PairResult& result) {
  if (!entry.options.judge) return;
  if (!entry.judgement) entry.judgement = std::make_unique<Judgement>();
  judge_pair_item(result, entry.options.wants, *entry.judgement);
}

// The name given in place of the path, as the reader names by the path.
void rename(const Entry& entry, PairResult& result) {
  const std::string& name = entry.options.name;
  if (name.empty()) return;
  if (result.several)
    make_pair_row_name(result.name, name, result.pair, result.read);
  else
    result.name = name;
}

}  // namespace

void start_entry(Entry& entry, std::string path, EntryOptions options) {
  // From here on the options are read from the entry, since the parameter has been moved from.
  entry.options = std::move(options);
  InputPairs& inputs = entry.inputs;
  inputs.options = entry.options.reading;
  inputs.range = entry.options.range;
  inputs.names_are_rows = entry.options.names_are_rows;
  give_one_path(inputs, std::move(path));
}

void open_bytes(Entry& entry, const char* bytes, std::size_t size,
                std::string path, EntryOptions options) {
  start_entry(entry, std::move(path), std::move(options));
  entry.readable = bytes != nullptr;
  entry.bytes = bytes ? std::string_view(bytes, size) : std::string_view();
  // The opener keeps this address, so the Entry must stay where it is once open_bytes has run.
  Entry* open = &entry;
  entry.inputs.open = [open](const std::string&, OpenedInput& opened) {
    if (!open->readable) return false;
    open->unread = open->bytes;
    opened.raw = memory_source(&open->unread);
    return true;
  };
  entry.inputs.close = nullptr;
}

bool next_result(Entry& entry, PairResult& result) {
  if (!next_input_pair(entry.inputs, result)) return false;
  rename(entry, result);
  judge_result(entry, result);
  return true;
}

long numbered_result(Entry& entry, long number, PairResult& result,
                     int block_width, PairPicture* picture) {
  const long count = take_numbered_pair(entry.inputs, number, result);
  if (count < number) return count;
  rename(entry, result);
  judge_result(entry, result);
  // With judging off, a pair that was read already has the status judged and no Judgement may
  // exist, so `judge` is tested before the pointer is followed.
  if (picture && entry.options.judge && result.status == FileStatus::judged &&
      block_width >= 1 && block_width <= max_stored_length)
    *picture = draw_pair_picture(*entry.judgement, result.pair, block_width,
                                 number, count);
  return count;
}

}  // namespace hcapair
