#include "apps/hcabatch/run.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "apps/hcabatch/progress.h"
#include "apps/hcabatch/totals.h"
#include "batch/held_rows.h"
#include "batch/input_files.h"
#include "batch/path_list.h"
#include "batch/pipeline.h"
#include "cli/messages.h"
#include "entry/judge_pair.h"
#include "judge/judge.h"
#include "platform/platform.h"
#include "report/console.h"
#include "report/results_reader.h"
#include "report/results_table.h"
#include "report/warnings.h"

namespace hcapair {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto redraw_interval = std::chrono::milliseconds(250);

struct Progress {
  bool shown = false;  // standard error is a terminal and --quiet was not given
  // Shown, and standard output is a terminal too (most likely the same one):
  // what goes there must not land in the middle of the line.
  bool shares_console = false;
  Clock::time_point start;
  Clock::time_point drawn;  // when the line was last drawn
  std::size_t width = 0;    // characters of the line on screen; 0 when clear
};

// An output of one record a pair (--jsonl, --clusters): records on their way
// out, written once they fill a write and with each run of rows, to a private
// file renamed into place at the end (or, for -, to standard output), so that
// none waits in memory longer.
struct RecordOutput {
  std::string path;  // as given; empty when not asked for
  std::string held;
  // Records being written on the batch's writing thread: `writing`, then
  // `writing_after` (two writes, as add_records makes them).
  std::string writing, writing_after;
  WholeFile* file = nullptr;
  bool failed = false;  // a write failed, and was said; no more go out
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
  TableLock* lock = nullptr;   // held for the length of a resumed run
  bool table_open = false;     // the table (a file, or standard output) is
                               // open, its header written when new
  bool table_empty = false;    // the table file was there but empty: the
                               // header goes in first
  // Rows not yet appended, under their names: appended once they fill a
  // write or the pipeline has nothing more ready.
  HeldRows pending;
  std::size_t done = 0;  // files whose every item has been written
  std::size_t judged = 0, failed = 0, rows_written = 0;  // items
  bool several = false;  // some file held several pairs
  Progress progress;
  std::vector<std::unique_ptr<Judgement>> scratch;  // one per worker
  InputPairs inputs;
  RecordOutput json, clusters;              // --jsonl, --clusters
  std::unordered_set<std::string> written;  // --write-pairs names so far
  // With --resume: how many rows of each name the table held when the batch
  // began, less those a skipped pair has used up since.
  std::unordered_map<std::string, std::size_t> in_table;
  std::size_t skipped = 0;  // pairs skipped for their row in the table

  // A run's rows appended, and records written, on a thread of their own
  // while the next ones are gathered. Whatever can be seen outside waits for
  // it first (settle). If an append failed, the batch goes back to where it
  // stood when it began (undo) and stops there, as it would have had it
  // waited at once; a failed write of records is said then.
  BackgroundWrite writer;
  RecordOutput* recording = nullptr;  // the records being written, if any
  bool records_written = false;       // what became of them
  HeldRows appending;                 // else the rows being appended
  TableAppend appended;               // and what became of them
  struct Before {
    std::size_t judged = 0, failed = 0, done = 0, json_held = 0;
    bool several = false;
    std::string records;  // the run's records its failure still writes
  } before;
  TableAppend failed_append;   // how it failed
  bool append_failed = false;  // it failed: nothing more goes out
};

// Whether a row named `name` is in the table and not yet used up; uses it up.
bool take_row_in_table(Batch& batch, const std::string& name) {
  auto found = batch.in_table.find(name);
  if (found == batch.in_table.end() || found->second == 0) return false;
  --found->second;
  ++batch.skipped;
  return true;
}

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

bool settle(Batch& batch);

void report(Batch& batch, const std::string& path, const std::string& message) {
  if (!settle(batch)) return;
  clear_progress(batch.progress, batch.errors);
  write_path_message(batch.errors, "hcabatch", path, message);
}

// What is said of a table whose last row was torn (by a full disk, or a
// crash) at `line`: nothing is appended to it, as a row would be welded onto
// the fragment.
std::string torn_table_message(long line) {
  return "line " + std::to_string(line) +
         " is a row cut short (no line feed at its end); nothing appended; "
         "hcabatch --resume --repair cuts it off";
}

// Says that the table at `path` ends in a torn row, naming its line.
void report_torn_table(std::FILE* errors, const std::string& path) {
  std::string bytes, error;
  long line = read_whole_file(path.c_str(), bytes, error)
                  ? torn_last_line(bytes).line
                  : 0;
  write_path_message(errors, "hcabatch", path,
                     line > 0 ? torn_table_message(line)
                              : "ends in a row cut short; nothing appended");
}

// The names of the rows the table holds, for --resume, read as any reader
// of the table reads them; a table not made yet holds none. A torn last row
// is refused, or with --repair cut off, so that its pair is judged again.
// False with `error` set when the table cannot be read or is refused.
bool read_names_in_table(Batch& batch, std::string& error) {
  std::string bytes;
  const std::string& path = batch.options->table;
  if (!read_whole_file(path.c_str(), bytes, error))
    return path_is_missing(path.c_str());
  TornLine torn = torn_last_line(bytes);
  // Another run's row may have been caught in the middle of its writing.
  if (torn.line > 0 && !file_ends_torn(path.c_str())) {
    if (!read_whole_file(path.c_str(), bytes, error)) return false;
    torn = torn_last_line(bytes);
  }
  if (torn.line > 0 && !batch.options->repair) {
    error = torn_table_message(torn.line);
    return false;
  }
  if (torn.line > 0) {
    if (!cut_file(path.c_str(), static_cast<long long>(bytes.size()),
                  static_cast<long long>(torn.start), error))
      return false;
    bytes.resize(torn.start);
    report(batch, path,
           "line " + std::to_string(torn.line) +
               ", a row cut short (no line feed at its end), cut off; its "
               "pair is judged again");
  }
  ResultsTable table = read_results_table(bytes);
  for (const ResultsRow& row : table.rows)
    ++batch.in_table[std::string(row.file)];
  return true;
}

// Takes the lock that keeps a second resumed run of the table off it until
// this one ends, creating the table (with its header) when there is none;
// a run that finds the lock held says so and waits. False with `error` set
// when it cannot be taken.
bool lock_for_resume(Batch& batch, std::string& error) {
  const std::string& path = batch.options->table;
  if (path == "-") return true;
  if (path_is_missing(path.c_str())) {
    batch.table = open_table(path.c_str(), results_header);
    if (!batch.table) {
      error = results_failed_to_open;
      return false;
    }
    batch.table_open = true;
  }
  LockResult result;
  batch.lock = lock_table(path.c_str(), false, result, error);
  if (result == LockResult::busy) {
    report(batch, path,
           "another --resume run holds this table; waiting for it to end");
    batch.lock = lock_table(path.c_str(), true, result, error);
  }
  return batch.lock != nullptr;
}

// Writes `bytes` to standard output; with the progress line on the same
// terminal, the line is cleared first and drawn again once they are out.
bool write_console(Batch& batch, std::string_view bytes) {
  if (!settle(batch)) return false;
  if (!batch.progress.shares_console)
    return std::fwrite(bytes.data(), 1, bytes.size(), batch.console) ==
           bytes.size();
  clear_progress(batch.progress, batch.errors);
  bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), batch.console) == bytes.size();
  written = std::fflush(batch.console) == 0 && written;
  draw_progress(batch);
  return written;
}

bool take_path(Batch& batch, std::string& path) {
  const std::vector<std::string>& files = batch.options->files;
  for (;;) {
    if (batch.next_file < files.size()) {
      path = files[batch.next_file++];
    } else if (!batch.list_reader || !next_path(*batch.list_reader, path)) {
      // Every path is known now, and so is their number.
      batch.total = batch.taken;
      return false;
    }
    ++batch.taken;
    // A row named by the path alone is a file of one pair done: skipped
    // without opening it. A file of several pairs is read, and its pairs
    // are skipped one by one (next_item).
    if (!take_row_in_table(batch, path)) return true;
    ++batch.done;
  }
}

// The next item to judge: none once interrupted, since the item read as the
// interrupt came may have been cut short; with --resume, none whose row the
// table holds.
bool next_item(Batch& batch, PairItem& item) {
  for (;;) {
    if (!next_input_pair(batch.inputs, item) || interrupted()) return false;
    if (!take_row_in_table(batch, item.name)) return true;
    if (item.last) ++batch.done;
    if (item.several) batch.several = true;
  }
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
  if (write_whole_file(path.c_str(), own_format_text(item.pair), error))
    return true;
  report(batch, path, error);
  return false;
}

// Counts the rows of an append that reached the table; on failure names
// every file whose row is not whole in it (the append leaves none of them in
// part).
void tell_append(Batch& batch, const TableAppend& appended,
                 const HeldRows& held) {
  batch.rows_written += appended.rows;
  if (!appended.written) {
    const std::string& table = batch.options->table;
    if (appended.ended_torn) {
      clear_progress(batch.progress, batch.errors);
      report_torn_table(batch.errors, table);
    }
    if (appended.left_torn)
      report(batch, table,
             "a failed append could not be cut back: the table holds part of "
             "a row; hcabatch --resume --repair cuts a torn last row off");
    std::size_t at = 0;
    for_each_held_name(held, [&](std::string_view name) {
      if (at++ >= appended.rows)
        report(batch, std::string(name),
               with_reason(results_not_written, appended.error));
    });
  }
}

std::string output_name(const std::string& path);

// Waits for the write in progress, if any; false when it was an append that
// failed.
bool settle(Batch& batch) {
  if (batch.append_failed) return false;
  if (!batch.writer.in_progress()) return true;
  batch.writer.wait();
  if (batch.recording) {
    RecordOutput& output = *std::exchange(batch.recording, nullptr);
    if (!batch.records_written) {
      // Finishing a file whose write failed removes it and says why.
      std::string error = "could not be written";
      finish_whole_file(std::exchange(output.file, nullptr), error);
      output.failed = true;
      report(batch, output_name(output.path), error);
    }
    return true;
  }
  TableAppend& appended = batch.appended;
  if (appended.written) {
    batch.rows_written += appended.rows;
    return true;
  }
  batch.failed_append = std::move(appended);
  batch.append_failed = true;
  return false;
}

void add_records(Batch& batch, RecordOutput& output, std::string_view records);

// After an append in progress failed: goes back to where the batch stood
// when it began, and says and writes what its failure would have at once.
void undo(Batch& batch) {
  batch.append_failed = false;
  Batch::Before& before = batch.before;
  batch.judged = before.judged;
  batch.failed = before.failed;
  batch.done = before.done;
  batch.several = before.several;
  clear_held_rows(batch.pending);
  tell_append(batch, batch.failed_append, batch.appending);
  batch.json.held.resize(before.json_held);
  add_records(batch, batch.json, before.records);
}

// Appends the rows held back, saying what became of them. With `records`
// (the records a run holds for the rows), on the thread of the appends,
// `records` then being what is written should it fail.
bool append_pending(Batch& batch, const std::string_view* records = nullptr) {
  if (!settle(batch)) return false;
  if (batch.pending.count == 0) return true;
  TableAppend appended;
  if (batch.table && records) {
    Batch::Before& before = batch.before;
    before.judged = batch.judged;
    before.failed = batch.failed;
    before.done = batch.done;
    before.several = batch.several;
    before.json_held = batch.json.held.size();
    before.records.assign(records->data(), records->size());
    // The rows of the append before give their storage to the next.
    clear_held_rows(batch.appending);
    std::swap(batch.appending, batch.pending);
    TableFile* table = batch.table;
    batch.writer.start([&batch, table] {
      batch.appended = append_held_rows(table, batch.appending);
    });
    return true;
  }
  if (batch.table) {
    appended = append_held_rows(batch.table, batch.pending);
  } else {
    // Rows on standard output are flushed here, so that a failure to write
    // them is known, and told, as for a table file.
    appended.written = write_console(batch, batch.pending.bytes) &&
                       std::fflush(batch.console) == 0;
    appended.rows = appended.written ? batch.pending.count : 0;
  }
  tell_append(batch, appended, batch.pending);
  clear_held_rows(batch.pending);
  return appended.written;
}

// How an output's path is named in a message.
std::string output_name(const std::string& path) {
  return path == "-" ? "standard output" : path;
}

// Writes the records held. The first failure is said at once, and the file
// dropped, its target left as it was: a record lost from its middle would
// leave lines that look whole.
void write_record_bytes(Batch& batch, RecordOutput& output,
                        std::string_view bytes) {
  if (!settle(batch)) return;
  if (!output.failed && !bytes.empty()) {
    std::string error = "could not be written";
    bool written;
    if (output.file) {
      written = add_to_whole_file(output.file, bytes);
      // Finishing a file whose write failed removes it and says why.
      if (!written)
        finish_whole_file(std::exchange(output.file, nullptr), error);
    } else {
      written = write_console(batch, bytes) && std::fflush(batch.console) == 0;
    }
    if (!written) {
      output.failed = true;
      report(batch, output_name(output.path), error);
    }
  }
}

// Writes the records held, then `after`, as two writes; to a file, with
// threads judging, on the writing thread (with one, that thread would only
// wait for a core of its own on a busy machine).
void write_records(Batch& batch, RecordOutput& output,
                   std::string_view after = {}) {
  if (!settle(batch)) return;
  if (output.file && !output.failed && !output.held.empty() &&
      batch.options->jobs > 1) {
    std::swap(output.writing, output.held);
    output.held.clear();
    output.writing_after.assign(after.data(), after.size());
    batch.recording = &output;
    batch.writer.start([&batch, &output] {
      bool written = add_to_whole_file(output.file, output.writing);
      if (written && !output.writing_after.empty())
        written = add_to_whole_file(output.file, output.writing_after);
      batch.records_written = written;
    });
    return;
  }
  write_record_bytes(batch, output, output.held);
  output.held.clear();
  write_record_bytes(batch, output, after);
}

// Bytes of records held before they are written. Unlike the table's rows,
// which other runs may append to between two appends, they go to a file of
// their own: one write a megabyte costs a hundredth of what one write a
// run did, and a tenth of one every 64 KiB (under wine, a tenth of a
// second for the 450 MB of a thousand sequences' pairs).
constexpr std::size_t records_held = std::size_t{1} << 20;

// Records that go out after those held: held with them while they are few,
// else written where they lie, once those held are out.
void add_records(Batch& batch, RecordOutput& output, std::string_view records) {
  if (output.path.empty() || records.empty()) return;
  if (output.held.size() + records.size() < records_held) {
    output.held += records;
    return;
  }
  write_records(batch, output, records);
}

void hold_record(Batch& batch, RecordOutput& output,
                 const std::string& record) {
  if (output.path.empty()) return;
  output.held += record;
  if (output.held.size() >= records_held) write_records(batch, output);
}

// Starts the private file of an output that is not standard output; false
// once it is said that it cannot be.
bool start_records(RecordOutput& output, std::FILE* errors) {
  if (output.path.empty() || output.path == "-") return true;
  std::string error;
  output.file = start_whole_file(output.path.c_str(), error);
  if (output.file) return true;
  write_path_message(errors, "hcabatch", output.path, error);
  return false;
}

// Writes what is held and puts the file in place; false when any of it
// failed.
bool finish_records(Batch& batch, RecordOutput& output) {
  write_records(batch, output);
  settle(batch);
  std::string error;
  if (output.file && !finish_whole_file(output.file, error)) {
    write_path_message(batch.errors, "hcabatch", output.path, error);
    return false;
  }
  return !output.failed;
}

// Says what the judge read amiss in the pair; true when the pair fails for
// it (--strict), and then the lines are its error messages.
bool report_warnings(Batch& batch, const PairItem& item) {
  bool fails = batch.options->strict && item.status == FileStatus::judged &&
               !item.warnings.empty();
  if (!fails && batch.options->quiet) return false;
  for (const std::string& warning : item.warnings)
    report(batch, item.name, fails ? warning : "warning: " + warning);
  return fails;
}

bool write_result(Batch& batch, PairItem& item) {
  if (item.last) ++batch.done;
  if (item.several) batch.several = true;
  // The table is opened when hcapair would first have opened it, before it
  // judges the first file that opens: a batch whose files all fail to open
  // leaves the directory as hcapair runs would.
  if (!batch.table_open && item.opened) {
    if (batch.options->table == "-") {
      write_console(batch, results_header);
    } else {
      batch.table = open_table(batch.options->table.c_str(), results_header);
      if (!batch.table) {
        report(batch, batch.options->table, results_failed_to_open);
        return false;
      }
      if (batch.table_empty &&
          !append_to_table(batch.table, results_header).written) {
        report(batch, batch.options->table, results_not_written);
        return false;
      }
    }
    batch.table_open = true;
  }
  if (batch.options->trace) write_console(batch, item.console);
  hold_record(batch, batch.json, item.json);
  hold_record(batch, batch.clusters, item.clusters);
  if (item.read && !batch.options->write_pairs.empty() &&
      !write_pair_file(batch, item)) {
    ++batch.failed;
    return true;
  }
  bool refused = report_warnings(batch, item);
  if (item.status != FileStatus::judged || refused) {
    ++batch.failed;
    if (!refused)
      report(batch, item.name, with_reason(item.message, item.reason));
    return true;
  }
  ++batch.judged;
  // With runs, nothing is written for the pair once its row is held: should
  // the append fail, no records are to be written.
  std::string_view no_records;
  return !hold_row(batch.pending, item.row, item.name) ||
         append_pending(batch,
                        batch.inputs.run_pairs > 0 ? &no_records : nullptr);
}

// Writes a run's pairs after its first (written by write_result), as
// write_result would write each: the plain ones are bytes copied.
bool write_later_pairs(Batch& batch, PairItem& item) {
  const RunResults& run = item.results;
  std::size_t row = 0, name = 0, record = 0;
  // The plain pairs' records since the last odd pair, which go out together.
  std::size_t records_from = 0;
  auto add_plain_records = [&] {
    add_records(
        batch, batch.json,
        std::string_view(run.json).substr(records_from, record - records_from));
    records_from = record;
  };
  const std::vector<RunPiece>& pieces = run.pieces;
  for (std::size_t p = 0; p < pieces.size();) {
    if (pieces[p].odd > 0) {
      add_plain_records();
      if (!write_result(batch, item.results.odd[pieces[p++].odd - 1]))
        return false;
      continue;
    }
    // The plain pairs up to the next odd one, or up to the one whose row
    // fills the rows held, are held at once, as hold_row would hold each.
    std::size_t rows = 0, names = 0, count = 0;
    bool full = false;
    for (; p < pieces.size() && pieces[p].odd == 0 && !full; ++p, ++count) {
      rows += pieces[p].row;
      names += pieces[p].name + 1;  // its NUL
      record += pieces[p].json;
      full = batch.pending.bytes.size() + rows >= append_size;
    }
    batch.judged += count;
    hold_rows(batch.pending, std::string_view(run.rows).substr(row, rows),
              std::string_view(run.names).substr(name, names), count);
    row += rows;
    name += names;
    std::string_view records =
        std::string_view(run.json).substr(records_from, record - records_from);
    if (full && !append_pending(batch, &records)) {
      add_plain_records();  // as far as write_result would have held them
      return false;
    }
  }
  add_plain_records();
  if (run.last) ++batch.done;
  return true;
}

enum class TableStart {
  fit,    // missing, no regular file, unreadable (open_table knows what to
          // make of those), or a table
  empty,  // a file, but holding nothing yet
  other,  // not a table: it does not begin with the header
};

// Whether appending rows to the file `path` keeps it a results table: it
// begins with the header, with either line end, as either platform writes
// it. Only a regular file is read: a device (/dev/null) gives no table's
// bytes.
TableStart table_start(const std::string& path) {
  std::string error;
  ListFile* file = open_list(path.c_str(), error);
  if (!file) return TableStart::fit;
  std::string_view line(results_header);
  line.remove_suffix(1);  // its line feed
  std::string head;
  bool regular = list_is_regular_file(file);
  if (regular) {
    ByteSource source = list_source(file);
    char buffer[1 << 12];
    while (head.size() < line.size() + 2) {
      std::size_t n = source.read(source.context, buffer, sizeof buffer);
      if (n == 0) break;
      head.append(buffer, n);
    }
  }
  close_list(file);
  if (!regular) return TableStart::fit;
  if (head.empty()) return TableStart::empty;
  std::string_view start(head);
  if (start.substr(0, line.size()) != line) return TableStart::other;
  start.remove_prefix(line.size());
  return start.substr(0, 1) == "\n" || start.substr(0, 2) == "\r\n"
             ? TableStart::fit
             : TableStart::other;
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

// Writes the --summary record to `path`, whole, or to standard output.
bool write_summary(const std::string& path, const std::string& record,
                   std::FILE* console, std::FILE* errors) {
  std::string error = "could not be written";
  bool written = path == "-" ? std::fwrite(record.data(), 1, record.size(),
                                           console) == record.size() &&
                                   std::fflush(console) == 0
                             : write_whole_file(path.c_str(), record, error);
  if (!written)
    write_path_message(errors, "hcabatch", output_name(path), error);
  return written;
}

// Opens the --files-from list, if any; false, having said why, when it does
// not open.
bool open_path_list(Batch& batch) {
  const BatchOptions& options = *batch.options;
  if (options.files_from.empty()) return true;
  std::string error;
  batch.list = open_list(options.files_from.c_str(), error);
  if (!batch.list) {
    write_path_message(batch.errors, "hcabatch", options.files_from, error);
    return false;
  }
  batch.list_reader = std::make_unique<PathListReader>(list_source(batch.list),
                                                       options.separator);
  return true;
}

// --count-pairs: each file read through and its pairs counted, as a pair
// range numbers them, nothing judged. What stops a file's reading is said,
// and its count is then of the pairs up to there.
int count_pairs(Batch& batch) {
  InputPairs& inputs = batch.inputs;
  inputs.options = batch.options->pairs;
  // Only numbered: a multiple alignment's pairs are never made.
  inputs.options.defer_rows = true;
  open_as_files(inputs);
  inputs.next_path = [&](std::string& path) { return take_path(batch, path); };
  PairItem item;
  long count = 0;
  std::string lines;
  bool written = true;
  while (written && next_input_pair(inputs, item) && !interrupted()) {
    if (item.pair.number > count) count = item.pair.number;
    if (item.ends_reading) {
      report(batch, item.name, with_reason(item.message, item.reason));
      ++batch.failed;
    }
    if (!item.last) continue;
    if (item.opened) {
      lines = std::to_string(count) + '\t' + item.path + '\n';
      written = std::fwrite(lines.data(), 1, lines.size(), batch.console) ==
                lines.size();
    }
    count = 0;
  }
  written = std::fflush(batch.console) == 0 && written;
  std::string error;
  bool list_broken =
      batch.list && list_failed(batch.list, error) && !interrupted();
  close_list(batch.list);
  if (list_broken)
    write_path_message(batch.errors, "hcabatch", batch.options->files_from,
                       error);
  if (!written)
    write_path_message(batch.errors, "hcabatch", output_name("-"),
                       "could not be written");
  if (!written || list_broken) return 2;
  if (interrupted()) {
    write_program_message(batch.errors, "hcabatch", "interrupted");
    return 130;
  }
  return batch.failed > 0 ? 1 : 0;
}

}  // namespace

int run_batch(const BatchOptions& options, std::FILE* console,
              std::FILE* errors) {
  Batch batch;
  batch.options = &options;
  batch.console = console;
  batch.errors = errors;
  batch.progress.shown = !options.quiet && standard_error_is_terminal();
  batch.progress.shares_console = batch.progress.shown && is_terminal(console);
  batch.progress.start = Clock::now();
  // The records and totals as a file would hold them: on Windows standard
  // output would otherwise turn each LF into CR LF.
  if (options.jsonl == "-" || options.clusters == "-" || options.summary == "-")
    use_binary_mode(console);
  if (options.count) return open_path_list(batch) ? count_pairs(batch) : 2;
  // Rows appended to a file that is no table (an alignment named by mistake)
  // would spoil it; a fatal error before anything is judged. So is a FIFO,
  // whose opening to read it would wait for a writer for ever.
  bool to_file = options.table != "-";
  if (to_file && path_is_fifo(options.table.c_str())) {
    write_path_message(errors, "hcabatch", options.table,
                       "a FIFO (named pipe) cannot be a results table; "
                       "nothing appended");
    return 2;
  }
  TableStart table = to_file ? table_start(options.table) : TableStart::fit;
  if (table == TableStart::other) {
    write_path_message(errors, "hcabatch", options.table,
                       "not a results table (it does not begin with the "
                       "table's header); nothing appended");
    return 2;
  }
  // A resumed run finds a torn row once it holds the table's lock.
  if (to_file && !options.resume && file_ends_torn(options.table.c_str())) {
    report_torn_table(errors, options.table);
    return 2;
  }
  batch.table_empty = table == TableStart::empty;
  std::string error;
  // Checked once here rather than failing once for every pair.
  if (!options.write_pairs.empty() &&
      !folder_takes_files(options.write_pairs.c_str(), error)) {
    write_path_message(errors, "hcabatch", options.write_pairs,
                       with_reason("--write-pairs cannot write there", error));
    return 2;
  }
  if (!open_path_list(batch)) return 2;
  if (batch.list) {
    if (batch.progress.shown) {
      std::size_t listed = count_list(options, batch.list);
      if (listed > 0) batch.total = options.files.size() + listed;
    }
  } else {
    batch.total = options.files.size();
  }
  if (options.resume &&
      (!lock_for_resume(batch, error) || !read_names_in_table(batch, error))) {
    write_path_message(errors, "hcabatch", options.table, error);
    close_list(batch.list);
    close_table(batch.table);
    unlock_table(batch.lock);
    return 2;
  }
  batch.json.path = options.jsonl;
  batch.clusters.path = options.clusters;
  if (!start_records(batch.json, errors) ||
      !start_records(batch.clusters, errors)) {
    // The one started is dropped, its target left as it was.
    drop_whole_file(batch.json.file);
    close_list(batch.list);
    return 2;
  }
  for (std::size_t i = 0; i < options.jobs; ++i)
    batch.scratch.push_back(std::make_unique<Judgement>());

  batch.inputs.options = options.pairs;
  batch.inputs.options.defer_rows = options.jobs > 1;
  batch.inputs.range = options.range;
  // Runs of pairs judged as one item, unless each pair is looked up in the
  // table, written as a file, traced or has its clusters written, which only
  // whole items do.
  if (batch.inputs.options.defer_rows && !options.resume &&
      options.write_pairs.empty() && !options.trace && options.clusters.empty())
    batch.inputs.run_pairs = pairs_in_a_run;
  open_as_files(batch.inputs);
  batch.inputs.next_path = [&](std::string& path) {
    return take_path(batch, path);
  };
  JudgeWants wants;
  wants.console = options.trace;
  wants.json = !options.jsonl.empty();
  wants.clusters = !options.clusters.empty();
  wants.fasta_hint = fasta_format_hint;
  PipelineCalls calls;
  calls.next = [&](PairItem& item) { return next_item(batch, item); };
  calls.judge = [&](std::size_t worker, PairItem& item) {
    judge_pair_item(item, wants, *batch.scratch[worker]);
  };
  // An append that failed in the background stops the batch at the next
  // write that sees it, that write undone.
  auto stop_if_failed = [&] {
    if (!batch.append_failed) return true;
    undo(batch);
    return false;
  };
  calls.write = [&](PairItem& item) {
    bool written = write_result(batch, item) &&
                   (item.run == 0 || write_later_pairs(batch, item));
    return stop_if_failed() && written;
  };
  calls.flush = [&] {
    write_records(batch, batch.json);
    write_records(batch, batch.clusters);
    bool appended = append_pending(batch);
    return stop_if_failed() && appended;
  };
  calls.tick = [&] {
    if (settle(batch)) draw_progress(batch);
  };
  draw_progress(batch);
  bool completed = run_pipeline(options.jobs, calls);
  if (!settle(batch)) completed = stop_if_failed();
  close_table(batch.table);
  unlock_table(batch.lock);
  std::fflush(console);

  // An interrupt ends a list that waits on a pipe as a failed read.
  bool stopped = interrupted();
  bool list_broken = batch.list && list_failed(batch.list, error) && !stopped;
  // An entry past any path's length: a list that is no list, read no further.
  if (!list_broken && batch.list_reader && batch.list_reader->too_long) {
    list_broken = true;
    error = entry_too_long_message(*batch.list_reader);
  }
  close_list(batch.list);
  clear_progress(batch.progress, errors);
  if (list_broken)
    write_path_message(errors, "hcabatch", options.files_from, error);
  bool json_failed = !finish_records(batch, batch.json);
  json_failed = !finish_records(batch, batch.clusters) || json_failed;
  if (stopped)
    write_program_message(errors, "hcabatch",
                          "interrupted; the same command with --resume "
                          "judges the rest");
  const BatchTotals totals{batch.judged,  batch.failed,  batch.rows_written,
                           batch.skipped, batch.several, options.resume};
  if (!options.quiet)
    write_program_message(errors, "hcabatch", totals_line(totals));
  bool summary_failed =
      !options.summary.empty() &&
      !write_summary(options.summary, totals_record(totals), console, errors);
  if (!completed || list_broken || json_failed || summary_failed) return 2;
  if (stopped) return 130;
  return batch.failed > 0 ? 1 : 0;
}

}  // namespace hcapair
