#include "apps/hcabatch/run.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "apps/hcabatch/progress.h"
#include "batch/held_rows.h"
#include "batch/input_files.h"
#include "batch/judge_pair.h"
#include "batch/path_list.h"
#include "batch/pipeline.h"
#include "cli/messages.h"
#include "judge/judge.h"
#include "platform/platform.h"
#include "report/console.h"
#include "report/results_table.h"

namespace hcapair {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto redraw_interval = std::chrono::milliseconds(250);

struct Progress {
  bool shown = false;  // standard error is a terminal and --quiet was not given
  Clock::time_point start;
  Clock::time_point drawn;  // when the line was last drawn
  std::size_t width = 0;    // characters of the line on screen; 0 when clear
};

struct Batch {
  const BatchOptions* options;
  std::FILE* console;
  std::FILE* errors;
  // Where paths come from: options->files first, then the list.
  std::size_t next_file = 0;
  ListFile* list = nullptr;
  std::unique_ptr<PathListReader> list_reader;
  std::size_t total = 0;  // files in the batch; 0 while not known
  std::size_t taken = 0;  // paths handed to the pipeline so far

  TableFile* table = nullptr;  // opened at the first file that needs it
  // Rows not yet appended, under their names: appended once they fill a
  // write or the pipeline has nothing more ready.
  HeldRows pending;
  std::size_t done = 0;  // files whose every item has been written
  std::size_t judged = 0, failed = 0, rows_written = 0;  // items
  bool several = false;  // some file held several pairs
  Progress progress;
  std::vector<std::unique_ptr<Judgement>> scratch;  // one per worker
  InputPairs inputs;
  std::string json;                         // the JSON Lines written so far
  std::unordered_set<std::string> written;  // --write-pairs names so far
};

void clear_progress(Progress& progress, std::FILE* errors) {
  if (progress.width == 0) return;
  std::string blank = "\r" + std::string(progress.width, ' ') + "\r";
  std::fputs(blank.c_str(), errors);
  std::fflush(errors);
  progress.width = 0;
}

void draw_progress(Batch& batch) {
  Progress& progress = batch.progress;
  if (!progress.shown) return;
  Clock::time_point now = Clock::now();
  if (progress.width > 0 && now - progress.drawn < redraw_interval) return;
  progress.drawn = now;
  double seconds = std::chrono::duration<double>(now - progress.start).count();
  std::string line = progress_line(batch.done, batch.total, seconds);
  std::size_t width = line.size();
  if (width < progress.width) line.append(progress.width - width, ' ');
  std::fputs(("\r" + line).c_str(), batch.errors);
  std::fflush(batch.errors);
  progress.width = width;
}

void report(Batch& batch, const std::string& path, const std::string& message) {
  clear_progress(batch.progress, batch.errors);
  write_message(batch.errors,
                "hcabatch: " + shown_path(path) + ": " + message + "\n");
}

bool take_path(Batch& batch, std::string& path) {
  const std::vector<std::string>& files = batch.options->files;
  if (batch.next_file < files.size()) {
    path = files[batch.next_file++];
  } else if (!batch.list_reader || !next_path(*batch.list_reader, path)) {
    // Every path is known now, and so is their number.
    batch.total = batch.taken;
    return false;
  }
  ++batch.taken;
  return true;
}

// A row's name as a file name: what a file system could take for a folder,
// a device or a wildcard, blanks and '#' become '_'; so does a leading '.'.
std::string file_name_of(const std::string& name) {
  std::string safe;
  for (char c : name) {
    bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' ||
                c == '+' || c == ',' || c == '=' || c == '@' ||
                static_cast<unsigned char>(c) >= 0x80;
    safe += kept ? c : '_';
  }
  if (safe.empty() || safe[0] == '.') safe.insert(safe.begin(), '_');
  if (safe.size() > 200) safe.resize(200);
  return safe;
}

// Writes the pair as a file of the own format under --write-pairs; a name
// taken already in this run gets a number.
bool write_pair_file(Batch& batch, const PairItem& item) {
  std::string base = file_name_of(item.name);
  std::string name = base;
  for (int n = 2; !batch.written.insert(name).second; ++n)
    name = base + "-" + std::to_string(n);
  std::string path = batch.options->write_pairs + "/" + name + ".aln";
  std::string error;
  if (write_whole_file(path.c_str(), item.pair.text, error)) return true;
  report(batch, path, error);
  return false;
}

// Appends the rows held back; on failure names every file whose row was in
// that append, since none of them is known to be whole in the table.
bool append_pending(Batch& batch) {
  bool written = append_held_rows(batch.table, batch.pending);
  if (written)
    batch.rows_written += batch.pending.count;
  else
    for_each_held_name(batch.pending, [&](std::string_view name) {
      report(batch, std::string(name), results_not_written);
    });
  clear_held_rows(batch.pending);
  return written;
}

bool write_result(Batch& batch, PairItem& item) {
  if (item.last) ++batch.done;
  if (item.name != item.path) batch.several = true;  // named PATH#N
  // The table is opened when hcapair would first have opened it, before it
  // judges the first file that opens: a batch whose files all fail to open
  // leaves the directory as hcapair runs would.
  if (!batch.table && item.opened) {
    batch.table = open_table(batch.options->table.c_str(), results_header);
    if (!batch.table) {
      report(batch, batch.options->table, results_failed_to_open);
      return false;
    }
  }
  if (batch.options->trace)
    std::fwrite(item.console.data(), 1, item.console.size(), batch.console);
  if (!batch.options->jsonl.empty()) batch.json += item.json;
  if (item.read && !batch.options->write_pairs.empty() &&
      !write_pair_file(batch, item)) {
    ++batch.failed;
    return true;
  }
  if (item.status != FileStatus::judged) {
    ++batch.failed;
    report(batch, item.name, item.message);
    return true;
  }
  ++batch.judged;
  return !hold_row(batch.pending, item.row, item.name) || append_pending(batch);
}

// The number of paths in the list, read once ahead for the progress display;
// 0 when the list cannot be read twice (a pipe: reading ahead would take the
// paths away from the batch) or fails.
std::size_t count_list(const BatchOptions& options, ListFile* opened) {
  if (options.files_from == "-" || !list_is_regular_file(opened)) return 0;
  std::string error, path;
  ListFile* list = open_list(options.files_from.c_str(), error);
  if (!list) return 0;
  std::size_t count = 0;
  {
    auto reader =
        std::make_unique<PathListReader>(list_source(list), options.separator);
    while (next_path(*reader, path)) ++count;
  }
  bool failed = list_failed(list, error);
  close_list(list);
  return failed ? 0 : count;
}

}  // namespace

int run_batch(const BatchOptions& options, std::FILE* console,
              std::FILE* errors) {
  Batch batch;
  batch.options = &options;
  batch.console = console;
  batch.errors = errors;
  batch.progress.shown = !options.quiet && standard_error_is_terminal();
  batch.progress.start = Clock::now();
  std::string error;
  if (!options.files_from.empty()) {
    batch.list = open_list(options.files_from.c_str(), error);
    if (!batch.list) {
      write_message(errors, "hcabatch: " + shown_path(options.files_from) +
                                ": " + error + "\n");
      return 2;
    }
    batch.list_reader = std::make_unique<PathListReader>(
        list_source(batch.list), options.separator);
    if (batch.progress.shown) {
      std::size_t listed = count_list(options, batch.list);
      if (listed > 0) batch.total = options.files.size() + listed;
    }
  } else {
    batch.total = options.files.size();
  }
  for (std::size_t i = 0; i < options.jobs; ++i)
    batch.scratch.push_back(std::make_unique<Judgement>());

  batch.inputs.options = options.pairs;
  open_as_files(batch.inputs);
  batch.inputs.next_path = [&](std::string& path) {
    return take_path(batch, path);
  };
  JudgeWants wants;
  wants.console = options.trace;
  wants.json = !options.jsonl.empty();
  PipelineCalls calls;
  calls.next = [&](PairItem& item) {
    return next_input_pair(batch.inputs, item);
  };
  calls.judge = [&](std::size_t worker, PairItem& item) {
    judge_pair_item(item, wants, *batch.scratch[worker]);
  };
  calls.write = [&](PairItem& item) { return write_result(batch, item); };
  calls.flush = [&] { return append_pending(batch); };
  calls.tick = [&] { draw_progress(batch); };
  draw_progress(batch);
  bool completed = run_pipeline(options.jobs, calls);
  close_table(batch.table);
  std::fflush(console);

  bool list_broken = batch.list && list_failed(batch.list, error);
  close_list(batch.list);
  clear_progress(batch.progress, errors);
  if (list_broken)
    write_message(errors, "hcabatch: " + shown_path(options.files_from) + ": " +
                              error + "\n");
  bool json_failed = false;
  if (!options.jsonl.empty() &&
      !write_whole_file(options.jsonl.c_str(), batch.json, error)) {
    write_message(
        errors, "hcabatch: " + shown_path(options.jsonl) + ": " + error + "\n");
    json_failed = true;
  }
  if (!options.quiet)
    std::fprintf(errors,
                 "hcabatch: %zu %s judged, %zu failed, %zu rows "
                 "written\n",
                 batch.judged, batch.several ? "pairs" : "files", batch.failed,
                 batch.rows_written);
  if (!completed || list_broken || json_failed) return 2;
  return batch.failed > 0 ? 1 : 0;
}

}  // namespace hcapair
