#include "web/calls.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "alignment/byte_source.h"
#include "alignment/text_mode.h"
#include "batch/input_pairs.h"
#include "batch/judge_pair.h"
#include "judge/judge.h"
#include "pairs/pairs.h"
#include "plot/pair_geometry.h"
#include "plot/pair_svg.h"
#include "plot/table_plot.h"
#include "report/console.h"
#include "report/results_table.h"

namespace {

using namespace hcapair;

// The statuses are hcabatch's, in the same order.
static_assert(web_judged == static_cast<int>(FileStatus::judged));
static_assert(web_path_breaks_row == static_cast<int>(FileStatus::path_unfit));
static_assert(web_not_opened == static_cast<int>(FileStatus::not_opened));
static_assert(web_stopped == static_cast<int>(FileStatus::stopped));
static_assert(web_malformed == static_cast<int>(FileStatus::malformed));

std::string slots[web_slot_count];
std::string input;
// Large (two records of 2800 bytes and more), so kept rather than made per
// call.
std::unique_ptr<Judgement> judgement;

// The file whose pairs are being taken: its items are made as hcabatch's
// input reader makes a path's, over bytes in memory rather than a file.
struct OpenFile {
  std::string path;
  std::string_view rest;  // the bytes the reader has not taken yet
  // The one item of a path or file that gives no pair is still to come.
  bool refused = false;
  FileStatus refusal = FileStatus::not_opened;
  bool reading = false;  // the reader may give more
  PairReader reader;
  long handed = 0;  // items of the file taken so far
  // The pair read ahead: whether the file holds one pair or several is known
  // only once the next one has been asked for.
  Got next_got = Got::end;
  Pair next;
  Fault next_fault;
};
std::unique_ptr<OpenFile> file;
PairItem item;

std::string located(const Fault& fault) {
  if (fault.line <= 0) return fault.message;
  return "line " + std::to_string(fault.line) + ": " + fault.message;
}

void refuse(FileStatus status, const char* message) {
  item.name = file->path;
  item.opened = false;
  item.read = false;
  item.last = true;
  item.pair = Pair{};
  item.status = status;
  item.message = message;
}

// The open file's next item, read and named but not judged; false when the
// file has given them all.
bool take_item() {
  item.path = file->path;
  item.console.clear();
  item.row.clear();
  item.message.clear();
  item.json.clear();
  if (file->refused) {
    file->refused = false;
    refuse(file->refusal, file->refusal == FileStatus::path_unfit
                              ? path_breaks_row
                              : file_failed_to_open);
    return true;
  }
  if (!file->reading) return false;
  item.opened = true;
  if (file->next_got == Got::end) {
    file->reading = false;
    if (file->handed > 0) return false;
    item.name = file->path;
    item.last = true;
    item.read = false;
    item.pair = Pair{};
    item.pair.format = file->reader.format;
    item.status = FileStatus::malformed;
    item.message = "the file holds no alignment";
    return true;
  }
  Got got = file->next_got;
  Fault fault = std::move(file->next_fault);
  std::swap(item.pair, file->next);
  if (got == Got::fatal)
    file->next_got = Got::end;
  else
    file->next_got = next_pair(file->reader, file->next, file->next_fault);
  bool several = file->handed > 0 || file->next_got != Got::end;
  item.last = file->next_got == Got::end;
  if (item.last) file->reading = false;
  ++file->handed;
  item.name = several ? pair_row_name(file->path, item.pair, got == Got::item)
                      : file->path;
  item.read = got == Got::item;
  if (item.read) {
    item.status = FileStatus::judged;
  } else {
    item.status = FileStatus::malformed;
    item.message = located(fault);
  }
  return true;
}

// The slots every taken pair fills, and its status.
int show_item() {
  slots[web_name] = item.name;
  slots[web_format] = item.opened ? format_name(item.pair.format) : "";
  return static_cast<int>(item.status);
}

void clear_pair_slots() {
  for (int slot = 0; slot < web_rows; ++slot) slots[slot].clear();
  slots[web_name].clear();
  slots[web_format].clear();
}

int judge_next(bool console) {
  clear_pair_slots();
  if (!file || !take_item()) return web_done;
  if (!judgement) judgement = std::make_unique<Judgement>();
  JudgeWants wants;
  wants.console = console;
  judge_pair_item(item, wants, *judgement);
  slots[web_console] = std::move(item.console);
  slots[web_row] = std::move(item.row);
  slots[web_message] = item.message;
  return show_item();
}

}  // namespace

extern "C" {

void web_open(const char* bytes, std::size_t size, const char* path) {
  if (!file) file = std::make_unique<OpenFile>();
  file->path = path;
  file->handed = 0;
  file->reading = false;
  file->refused = false;
  // The same order of checks as hcabatch: the path before the file.
  if (!path_fits_row(path) || !bytes) {
    file->refused = true;
    file->refusal =
        path_fits_row(path) ? FileStatus::not_opened : FileStatus::path_unfit;
    return;
  }
  file->rest = std::string_view(bytes, size);
  start_pairs(file->reader, memory_source(&file->rest), PairOptions{});
  file->reading = true;
  file->next_got = next_pair(file->reader, file->next, file->next_fault);
}

int web_next(int keep_console, int block_width) {
  int status = judge_next(keep_console != 0);
  if (status == web_judged && block_width >= 1 &&
      block_width <= max_stored_length)
    slots[web_picture] =
        pair_svg(*judgement, pair_geometry(*judgement, block_width));
  return status;
}

int web_next_row() {
  int status = judge_next(false);
  slots[web_rows] += slots[web_row];
  append_text_mode_written(slots[web_rows_crlf], slots[web_row]);
  return status;
}

int web_skip() {
  clear_pair_slots();
  if (!file || !take_item()) return web_done;
  slots[web_message] = item.message;
  return show_item();
}

void web_clear_rows() {
  slots[web_rows].clear();
  slots[web_rows_crlf].clear();
}

char* web_input(std::size_t size) {
  if (input.size() < size) input.resize(size);
  return input.data();
}

int web_table_picture(const char* bytes, std::size_t size, const char* name) {
  ResultsTable table = read_results_table(std::string_view(bytes, size));
  slots[web_picture] = table_svg(table, table_geometry(table), name);
  return static_cast<int>(table.faults.size());
}

void web_crlf(const char* bytes, std::size_t size) {
  slots[web_converted].clear();
  append_text_mode_written(slots[web_converted], std::string_view(bytes, size));
}

void web_header() { slots[web_converted] = results_header; }

const char* web_text(int slot) { return slots[slot].data(); }

std::size_t web_text_size(int slot) { return slots[slot].size(); }

const char* web_constants() {
  static const std::string text = [] {
    const std::pair<const char*, int> named[] = {
        {"console", web_console},      {"row", web_row},
        {"message", web_message},      {"picture", web_picture},
        {"converted", web_converted},  {"rows", web_rows},
        {"rowsCrlf", web_rows_crlf},   {"name", web_name},
        {"format", web_format},        {"done", web_done},
        {"judged", web_judged},        {"pathBreaksRow", web_path_breaks_row},
        {"notOpened", web_not_opened}, {"stopped", web_stopped},
        {"malformed", web_malformed},
    };
    std::string json = "{";
    for (const auto& [name, value] : named) {
      if (json.size() > 1) json += ',';
      json += '"';
      json += name;
      json += "\":";
      json += std::to_string(value);
    }
    return json + '}';
  }();
  return text.c_str();
}
}
