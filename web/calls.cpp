#include "web/calls.h"

#include <memory>
#include <string>
#include <string_view>

#include "alignment/text_mode.h"
#include "judge/judge.h"
#include "plot/pair_geometry.h"
#include "plot/pair_svg.h"
#include "plot/table_plot.h"
#include "report/console.h"
#include "report/results_table.h"

namespace {

std::string slots[web_slot_count];
std::string input;
// Large (two records of 2800 bytes and more), so kept rather than made per
// call.
std::unique_ptr<hcapair::Judgement> judgement;

int refuse(WebStatus status, const char* message) {
  slots[web_message] = message;
  slots[web_console] = message;
  slots[web_console] += '\n';
  return status;
}

}  // namespace

extern "C" {

int web_judge(const char* bytes, std::size_t size, const char* path,
              int keep_console, int block_width) {
  using namespace hcapair;
  for (int slot = 0; slot < web_rows; ++slot) slots[slot].clear();
  // The same order of checks as hcabatch: the path before the file.
  if (!path_fits_row(path)) return refuse(web_path_breaks_row, path_breaks_row);
  if (!bytes) return refuse(web_not_opened, file_failed_to_open);
  if (!judgement) judgement = std::make_unique<Judgement>();
  judge_bytes(std::string_view(bytes, size), *judgement);
  if (keep_console) append_console_text(slots[web_console], *judgement);
  if (judgement->stop != Stop::none) {
    slots[web_message] = stop_message(*judgement);
    return web_stopped;
  }
  append_results_row(slots[web_row], path, *judgement);
  if (block_width >= 1 && block_width <= max_stored_length)
    slots[web_picture] =
        pair_svg(*judgement, pair_geometry(*judgement, block_width));
  return web_judged;
}

int web_judge_row(const char* bytes, std::size_t size, const char* path) {
  int status = web_judge(bytes, size, path, 0, 0);
  slots[web_rows] += slots[web_row];
  hcapair::append_text_mode_written(slots[web_rows_crlf], slots[web_row]);
  return status;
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
  using namespace hcapair;
  ResultsTable table = read_results_table(std::string_view(bytes, size));
  slots[web_picture] = table_svg(table, table_geometry(table), name);
  return static_cast<int>(table.faults.size());
}

void web_crlf(const char* bytes, std::size_t size) {
  slots[web_converted].clear();
  hcapair::append_text_mode_written(slots[web_converted],
                                    std::string_view(bytes, size));
}

void web_header() { slots[web_converted] = hcapair::results_header; }

const char* web_text(int slot) { return slots[slot].data(); }

std::size_t web_text_size(int slot) { return slots[slot].size(); }
}
