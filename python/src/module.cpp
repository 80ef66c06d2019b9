// The compiled half of the Python module: judging bytes and files, reading
// the pairs of any format read, writing and reading the results table, all
// through the same core functions the programs call. Type checks, argument
// conversion and Biopython live in the Python half (hcapair/__init__.py);
// this file takes bytes and gives back plain records, and releases the
// interpreter lock around every judgement and every file operation.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "batch/held_rows.h"
#include "batch/input_files.h"
#include "batch/jobs.h"
#include "batch/pipeline.h"
#include "entry/entry.h"
#include "entry/judge_pair.h"
#include "family/sequence.h"
#include "judge/judge.h"
#include "pairs/pairs.h"
#include "platform/platform.h"
#include "report/clusters_json.h"
#include "report/console.h"
#include "report/judgement_fields.h"
#include "report/results_reader.h"
#include "report/results_table.h"
#include "report/warnings.h"

namespace py = pybind11;

namespace hcapair {
namespace {

// What a file says about the pair judged, as the JSON Lines record gives it.
struct Provenance {
  bool has_file = false;  // judged from a file (judge_files), not from bytes
  std::string file;       // that file's path as given
  const char* format = nullptr;  // format_name; null when nothing was read
  long number = 0;               // the pair's place in its file; 0: unknown
  bool ids_known = false;        // the reader gave both rows' ids
  std::string ids[2], descriptions[2];
  long starts[2] = {0, 0}, ends[2] = {0, 0};  // 1-based; 0 when not given
  std::vector<Figure> figures;                // the tool's own, in file order
};

// Takes what `pair` says about itself; null when no file was read.
void keep_provenance(const Pair* pair, Provenance& out) {
  out.format = pair ? format_name(pair->format) : nullptr;
  out.number = pair ? pair->number : 0;
  out.ids_known = pair && !pair->a.id.empty();
  const Row* rows[2] = {pair ? &pair->a : nullptr, pair ? &pair->b : nullptr};
  for (int i = 0; i < 2; ++i) {
    out.ids[i].clear();
    out.descriptions[i].clear();
    out.starts[i] = out.ends[i] = 0;
    if (!out.ids_known) continue;
    out.ids[i] = rows[i]->id;
    out.descriptions[i] = rows[i]->description;
    out.starts[i] = rows[i]->start;
    out.ends[i] = rows[i]->end;
  }
  if (pair)
    out.figures = pair->figures;
  else
    out.figures.clear();
}

// One judged alignment as Python sees it. Keeps what the judge decided and
// the bytes the programs write, not the records' 2,800-character buffers, so
// that a list of many stays small.
struct Result {
  std::string name;        // the row's first cell, as bytes
  bool opened;             // false for a file never opened (nor judged)
  const char* stop;        // why judging stopped; null when it did not
  int stopped_record;      // 1 or 2; 0 when judging did not stop
  std::string message;     // the program's message when not judged
  std::string console;     // hcapair's console text for this alignment
  std::string row;         // the results row; empty when not judged
  std::string headers[2];  // header lines as read, line end removed
  bool header_read[2];     // whether the record's header line was complete
  bool record_read[2];     // whether the record was read to its '*'
  int first_non_gap[2], last_non_gap[2], residue_count[2], stored_length[2];
  JudgedFigures judged;  // report/judgement_fields.h; only when judged
  Provenance from;
  std::vector<std::string> warnings;  // report/warnings.h, one a finding
  PairClusters clusters;  // both records' clusters; empty unless judged
  std::size_t index = 0;  // judge_files: the position of its path in the list
};

// Copies what `judgement` decided into `out`; console, row and message are
// the caller's.
void keep_figures(const Judgement& judgement, Result& out) {
  out.stop = stop_name(judgement.stop);
  out.stopped_record = judgement.stopped_record;
  out.clusters =
      judgement.stop == Stop::none ? pair_clusters(judgement) : PairClusters{};
  int records = judgement.stop == Stop::none ? 2 : judgement.stopped_record;
  for (int i = 0; i < 2; ++i) {
    const RecordRead& read = judgement.records[i];
    bool reached = i < records;
    out.header_read[i] = reached &&
                         read.status != ReadStatus::ended_in_header &&
                         read.status != ReadStatus::ended_before_header;
    out.headers[i].clear();
    if (out.header_read[i]) {
      std::string_view header = read.header;
      if (!header.empty() && header.back() == '\n') header.remove_suffix(1);
      if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
      out.headers[i] = header;
    }
    const AlignmentRecord& record = read.record;
    out.record_read[i] = reached && read.status == ReadStatus::complete;
    out.first_non_gap[i] = record.first_non_gap;
    out.last_non_gap[i] = record.last_non_gap;
    out.residue_count[i] = record.residue_count;
    out.stored_length[i] = record.stored_length;
  }
  if (judgement.stop != Stop::none) return;
  out.judged = judged_figures(judgement);
}

// For what is not judged: no figure, no header, no record.
void keep_no_figures(const char* stop, Result& out) {
  out.stop = stop;
  out.stopped_record = 0;
  out.header_read[0] = out.header_read[1] = false;
  out.record_read[0] = out.record_read[1] = false;
}

// judge(): bytes in memory, named `name` in the row. The caller has checked
// that the name fits a row. The ids and descriptions are the own format
// reader's, as judge_files gives them for the same bytes in a file. `notes`
// are the Python half's findings on how it made the bytes (judge_pair's),
// kept after the core's warnings.
Result judge_memory(const py::bytes& data, const py::bytes& name,
                    std::vector<std::string> notes) {
  std::string_view bytes = data;
  auto result = std::make_unique<Result>();
  result->name = std::string_view(name);
  result->opened = true;
  {
    py::gil_scoped_release unlocked;
    auto judgement = std::make_unique<Judgement>();
    judge_bytes(bytes, *judgement);
    keep_figures(*judgement, *result);
    find_warnings(*judgement, bytes, fasta_format_hint, result->warnings);
    for (std::string& note : notes) result->warnings.push_back(std::move(note));
    append_console_text(result->console, *judgement);
    if (judgement->stop == Stop::none)
      append_results_row(result->row, result->name.c_str(), *judgement);
    else
      result->message = stop_message(*judgement);
    std::string_view unread = bytes;
    PairReader reader;
    PairOptions own;
    own.format = Format::own;
    start_pairs(reader, memory_source(&unread), own);
    Pair pair;
    Fault fault;
    next_pair(reader, pair, fault);
    keep_provenance(&pair, result->from);
  }
  return std::move(*result);
}

// project_rows(): two aligned rows as the readers hand a pair of a multiple
// alignment to the judge (project_pair), so that from_biopython takes a
// pair of rows as hcabatch does and the Python half states no rule of its
// own. Raises ValueError with the readers' fault.
py::tuple project_rows(const py::bytes& a, const py::bytes& b) {
  Pair pair;
  pair.a.text = std::string_view(a);
  pair.b.text = std::string_view(b);
  Fault fault;
  bool projected;
  {
    py::gil_scoped_release unlocked;
    projected = project_pair(pair, fault);
  }
  if (!projected) throw py::value_error(fault_text(fault));
  return py::make_tuple(py::str(pair.a.text), py::str(pair.b.text));
}

// --- Options ----------------------------------------------------------------

// Raises ValueError for what the readers cannot take.
PairOptions pair_options(const std::optional<std::string>& format, bool all,
                         const std::optional<std::string>& query,
                         const std::optional<std::string>& blast_fields) {
  PairOptions options;
  if (format && (!format_from_name(*format, options.format) ||
                 options.format == Format::unknown))
    throw py::value_error(unknown_format_message(*format));
  options.choice.all = all;
  if (query) {
    if (query->empty()) throw py::value_error("query needs a sequence's id");
    options.choice.query = *query;
  }
  if (blast_fields) {
    Fault fault;
    if (!parse_tabular_fields(*blast_fields, options.fields, fault))
      throw py::value_error("fields: " + fault.message);
  }
  return options;
}

// --- read_pairs -------------------------------------------------------------

// One pair as a reader gives it, with the name a batch would give its row.
struct ReadPair {
  Pair pair;          // projected rows and own format text when `read`
  std::string name;   // the row's name: the source's, or "NAME#N A/B"
  bool read = false;  // a pair was read; else `fault` says why not
  std::string fault;  // "line N: what is wrong", or what ended the file
  Provenance from;    // what the file says about the pair, as a Judgement's
};

// The pairs of one file or block of bytes, one at a time, through the
// programs' entry (entry/entry.h), read and named but not judged: a source
// of one pair keeps its name, a source of several names each pair.
class PairStream {
 public:
  // Opens `path`; opened() tells whether it could be. `name` stands for the
  // path in the pairs' names.
  PairStream(const std::string& path, std::string name, PairOptions options)
      : has_file_(true), file_name_(path) {
    open_path(entry_, path, stream_options(std::move(name), options));
    py::gil_scoped_release unlocked;
    take();
  }

  // Reads `data`, which this keeps alive.
  PairStream(py::bytes data, std::string name, PairOptions options)
      : data_(std::move(data)) {
    std::string_view bytes = data_;
    open_bytes(entry_, bytes.data(), bytes.size(), name,
               stream_options(name, options));
    py::gil_scoped_release unlocked;
    take();
  }

  bool opened() const { return item_.status != FileStatus::not_opened; }

  // The next pair; false when the source has none left.
  bool next(ReadPair& out) {
    std::lock_guard<std::mutex> hold(busy_);
    if (!pending_ || !opened()) return false;
    out.from.has_file = has_file_;
    out.from.file = file_name_;
    std::swap(out.name, item_.name);
    out.read = item_.read;
    out.fault = item_.read ? std::string() : item_.message;
    std::swap(out.pair, item_.pair);
    keep_provenance(&out.pair, out.from);
    take();
    return true;
  }

 private:
  static EntryOptions stream_options(std::string name,
                                     const PairOptions& reading) {
    EntryOptions options;
    options.reading = reading;
    options.judge = false;
    options.names_are_rows = false;  // the caller has checked the name
    options.name = std::move(name);
    return options;
  }

  void take() { pending_ = next_result(entry_, item_); }

  std::mutex busy_;  // one reader at a time, whatever Python threads do
  const bool has_file_ = false;
  const std::string file_name_;
  py::bytes data_;  // the bytes read, when not a file
  Entry entry_;
  PairResult item_;       // the next pair, read ahead
  bool pending_ = false;  // item_ holds one
};

// --- judge_files ------------------------------------------------------------
//
// hcabatch's pipeline runs on a thread of its own; its ordered results wait
// in a short queue for the Python side, which takes them one at a time with
// the interpreter lock released while it waits. Abandoning the iterator stops
// the pipeline at its next result.

class FileBatch {
 public:
  FileBatch(std::vector<std::string> paths, std::size_t threads,
            PairOptions options)
      : paths_(std::move(paths)), threads_(threads), scratch_(threads) {
    for (auto& s : scratch_) s = std::make_unique<Judgement>();
    inputs_.options = std::move(options);
    driver_ = std::thread([this] { drive(); });
  }

  ~FileBatch() { stop(); }

  // Whether an item is at hand without waiting.
  bool has_item() const { return !taken_items_.empty(); }

  // Waits for the next run of items; false once every path has been handed
  // over (or the batch was stopped). Called by one consumer at a time.
  bool refill() {
    std::unique_lock<std::mutex> hold(lock_);
    waiting_ = true;
    taken_.wait(hold, [&] { return !ready_.empty() || finished_; });
    waiting_ = false;
    if (ready_.empty()) return false;
    taken_items_.swap(ready_);
    room_.notify_one();
    return true;
  }

  // The next item in input order; has_item() must be true.
  Result pop() {
    Result result = std::move(taken_items_.front());
    taken_items_.pop_front();
    return result;
  }

  py::object on_error;  // see the binding; touched with the GIL held only

  void stop() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      cancelled_ = true;
      room_.notify_all();
    }
    if (driver_.joinable()) driver_.join();
  }

 private:
  // The Result of the pipeline slot `item` lives in: a worker fills it, and
  // the pipeline does not reuse the slot before the result is written.
  Result& result_of(const PairItem& item) {
    std::lock_guard<std::mutex> hold(results_lock_);
    std::unique_ptr<Result>& result = results_[&item];
    if (!result) result = std::make_unique<Result>();
    return *result;
  }

  void drive() {
    std::size_t next_index = 0;
    // The position in `paths_` of each item read and not yet written: items
    // come from the latest path taken, and are written in the order read.
    std::deque<std::size_t> positions;
    inputs_.next_path = [&](std::string& path) {
      if (next_index == paths_.size()) return false;
      path = paths_[next_index++];
      return true;
    };
    open_as_files(inputs_);
    PipelineCalls calls;
    calls.next = [&](PairItem& item) {
      if (!next_input_pair(inputs_, item)) return false;
      positions.push_back(next_index - 1);
      return true;
    };
    JudgeWants wants;
    wants.console = true;
    wants.fasta_hint = fasta_format_hint;
    calls.judge = [&](std::size_t worker, PairItem& item) {
      Judgement& scratch = *scratch_[worker];
      judge_pair_item(item, wants, scratch);
      Result& result = result_of(item);
      result.name = item.name;
      result.console.swap(item.console);
      result.row.swap(item.row);
      result.message.swap(item.message);
      result.warnings.swap(item.warnings);
      result.opened = item.opened;
      if (item.read)
        keep_figures(scratch, result);
      else
        keep_no_figures(file_status_name(item.status), result);
      result.from.has_file = true;
      result.from.file = item.path;
      keep_provenance(item.opened ? &item.pair : nullptr, result.from);
    };
    // Results reach the consumer in the pipeline's runs: it is woken once
    // a run has been queued (or the queue is full), not for every item.
    const std::size_t queue_size = ring_slots(threads_);
    calls.write = [&](PairItem& item) {
      Result& result = result_of(item);
      result.index = positions.front();
      positions.pop_front();
      std::unique_lock<std::mutex> hold(lock_);
      if (ready_.size() >= queue_size) {
        taken_.notify_one();
        room_.wait(hold,
                   [&] { return cancelled_ || ready_.size() < queue_size; });
      }
      if (cancelled_) return false;
      ready_.push_back(std::move(result));
      return true;
    };
    calls.flush = [&] {
      std::lock_guard<std::mutex> hold(lock_);
      if (waiting_ && !ready_.empty()) taken_.notify_one();
      return !cancelled_;
    };
    run_pipeline(threads_, calls);
    std::lock_guard<std::mutex> hold(lock_);
    finished_ = true;
    taken_.notify_all();
  }

  const std::vector<std::string> paths_;
  const std::size_t threads_;
  InputPairs inputs_;  // read on the driver thread only
  std::vector<std::unique_ptr<Judgement>> scratch_;  // one per worker
  std::deque<Result> taken_items_;  // the consumer's own, in order

  std::mutex results_lock_;  // guards the map, not the Results in it
  std::unordered_map<const PairItem*, std::unique_ptr<Result>> results_;

  std::mutex lock_;                // guards what follows
  std::condition_variable taken_;  // an item is ready, or the batch ended
  std::condition_variable room_;   // the queue has room, or was cancelled
  std::deque<Result> ready_;       // written in order, not yet taken
  bool waiting_ = false;           // the consumer waits for items
  bool finished_ = false;
  bool cancelled_ = false;
  std::thread driver_;
};

// --- The table ------------------------------------------------------------

// write_table(): appends `rows` (whole rows, in order) to the table at `path`,
// creating it with its header row. `open_first` is false when no alignment
// was given at all, so that nothing is created. Returns the number of rows
// written; on failure, sets `error` to the message a program prints.
std::size_t append_rows(const std::string& path,
                        const std::vector<const std::string*>& rows,
                        bool open_first, std::string& error) {
  if (!open_first) return 0;
  TableFile* table = open_table(path.c_str(), results_header);
  if (!table) {
    error = results_failed_to_open;
    return 0;
  }
  // In runs of whole rows, as hcabatch appends them.
  std::size_t written = 0;
  HeldRows held;
  auto append = [&] {
    TableAppend appended = append_held_rows(table, held);
    written += appended.rows;  // rows that reached the table whole
    clear_held_rows(held);
    return appended.written;
  };
  bool ok = true;
  for (const std::string* row : rows)
    if (hold_row(held, *row, {}) && !(ok = append())) break;
  if (ok) ok = append();
  close_table(table);
  if (!ok) error = results_not_written;
  return written;
}

}  // namespace
}  // namespace hcapair

using hcapair::FileBatch;
using hcapair::PairStream;
using hcapair::Provenance;
using hcapair::ReadPair;
using hcapair::Result;

namespace {

py::str text_of(std::string_view bytes) {
  PyObject* s = PyUnicode_DecodeUTF8(
      bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (!s) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

// A getter for a figure that exists only when the alignment was judged; it
// reads None otherwise.
template <typename F>
auto when_judged(F value) {
  return [value](const Result& r) -> py::object {
    if (r.stop) return py::none();
    return py::cast(value(r));
  };
}

// A getter for a figure of record `i` that exists once the record was read
// to its end.
template <typename F>
auto when_read(int i, F value) {
  return [i, value](const Result& r) -> py::object {
    if (!r.record_read[i]) return py::none();
    return py::cast(value(r, i));
  };
}

py::object header_of(const Result& r, int i) {
  if (!r.header_read[i]) return py::none();
  return text_of(r.headers[i]);
}

// The table's cells of one row as Python values under `names`, the
// header's cell names with the last split into the verdict's and the
// threshold's.
py::dict row_values(const hcapair::ResultsRow& row, const py::tuple& names) {
  using hcapair::results_columns;
  py::dict d;
  d[names[0]] = text_of(row.file);
  for (int i = 1; i < hcapair::column_threshold; ++i) {
    if (results_columns[i].whole)
      d[names[i]] = py::int_(row.*results_columns[i].whole);
    else
      d[names[i]] = py::float_(row.*results_columns[i].real);
  }
  d[names[hcapair::column_threshold]] =
      py::str(hcapair::verdict_text(row.verdict));
  d[names[hcapair::column_threshold + 1]] = py::float_(row.threshold);
  return d;
}

// A number of the file's that is 0 when not given, as None then.
py::object given(long value) {
  if (value == 0) return py::none();
  return py::int_(value);
}

// The properties of what a file says about a pair, shared by Judgement and
// Pair; `number` names the pair's place in its file.
template <typename T>
void def_provenance(py::class_<T>& c, Provenance T::*from, const char* number) {
  c.def_property_readonly(
       "file",
       [from](const T& t) -> py::object {
         const Provenance& p = t.*from;
         if (!p.has_file) return py::none();
         return text_of(p.file);
       },
       "The path read, as given; None for bytes in memory.")
      .def_property_readonly(
          "format",
          [from](const T& t) -> py::object {
            const char* format = (t.*from).format;
            if (!format) return py::none();
            return py::str(format);
          },
          "The format the file was read as ('own', 'fasta', 'blast', ...; "
          "'unknown' for one in no format read); None when no file was "
          "read.")
      .def_property_readonly(
          number, [from](const T& t) { return given((t.*from).number); },
          "The pair's 1-based place among its file's pairs; None when not "
          "known.");
  static const char* const suffixes[] = {"_a", "_b"};
  for (int i = 0; i < 2; ++i) {
    std::string s = suffixes[i];
    c.def_property_readonly(
        ("id" + s).c_str(),
        [from, i](const T& t) -> py::object {
          const Provenance& p = t.*from;
          if (!p.ids_known) return py::none();
          return text_of(p.ids[i]);
        },
        "The sequence's id as its file gives it; None when not read.");
    c.def_property_readonly(
        ("description" + s).c_str(),
        [from, i](const T& t) -> py::object {
          const Provenance& p = t.*from;
          if (!p.ids_known) return py::none();
          return text_of(p.descriptions[i]);
        },
        "The rest of the sequence's name line ('' for none); None when the "
        "ids were not read.");
    c.def_property_readonly(
        ("start" + s).c_str(),
        [from, i](const T& t) { return given((t.*from).starts[i]); },
        "1-based number of the row's first residue in its sequence; None "
        "when the file does not say.");
    c.def_property_readonly(
        ("end" + s).c_str(),
        [from, i](const T& t) { return given((t.*from).ends[i]); },
        "1-based number of the row's last residue; None when the file does "
        "not say.");
  }
  c.def_property_readonly(
      "figures",
      [from](const T& t) {
        py::dict figures;
        for (const hcapair::Figure& figure : (t.*from).figures)
          figures[text_of(figure.name)] = text_of(figure.value);
        return figures;
      },
      "The search tool's own figures, name to value as written, in file "
      "order; {} for none.");
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The compiled half of hcapair; use the hcapair package.";
  using hcapair::CommonWindow;

  py::class_<CommonWindow>(m, "Window",
                           "Columns both records cover: 0-based, inclusive.")
      .def_readonly("start", &CommonWindow::start,
                    "First column: the larger of the two first_non_gap.")
      .def_readonly("end", &CommonWindow::end,
                    "Last column: the smaller of the two last_non_gap.")
      .def_readonly("length", &CommonWindow::length,
                    "end - start + 1; 0 or negative when the records' "
                    "stretches do not overlap.")
      .def("__repr__",
           [](const CommonWindow& w) {
             return "Window(start=" + std::to_string(w.start) +
                    ", end=" + std::to_string(w.end) +
                    ", length=" + std::to_string(w.length) + ")";
           })
      .def("__eq__", [](const CommonWindow& a, const CommonWindow& b) {
        return a.start == b.start && a.end == b.end && a.length == b.length;
      });

  py::class_<Result> j(m, "Judgement",
                       "One judged alignment; see help(hcapair.judge).");
  j.def_property_readonly(
       "name", [](const Result& r) { return text_of(r.name); },
       "The row's first cell: the name or path the alignment was judged "
       "under.")
      .def_property_readonly(
          "stop",
          [](const Result& r) -> py::object {
            if (!r.stop) return py::none();
            return py::str(r.stop);
          },
          "None when judged; else why not: 'ended_before_header', "
          "'ended_in_header', 'ended_in_body', 'too_long', 'no_residue'; "
          "from judge_files also 'malformed' (a pair its reader refused), "
          "and with errors='keep' 'not_opened' or 'path_breaks_row'.")
      .def_readonly("stopped_record", &Result::stopped_record,
                    "The record (1 or 2) that stopped judging; 0 otherwise.")
      .def_property_readonly(
          "message",
          [](const Result& r) -> py::object {
            if (!r.stop) return py::none();
            return text_of(r.message);
          },
          "None when judged; else the message hcapair prints, without its "
          "line feed.")
      .def_property_readonly(
          "warnings",
          [](const Result& r) {
            py::list list;
            for (const std::string& warning : r.warnings)
              list.append(text_of(warning));
            return list;
          },
          "What the judge read otherwise than the file most likely means, "
          "one finding a string, as hcabatch warns: letters and gaps the "
          "own format skips (lower case, digits, '.', '~') and records of "
          "different stored length; from judge_pair also columns that are a "
          "gap in both records; [] when nothing is amiss. The judgement "
          "stands as it is.")
      .def_property_readonly(
          "console", [](const Result& r) { return py::bytes(r.console); },
          "Exactly the bytes hcapair prints for this alignment.")
      .def_property_readonly(
          "row", [](const Result& r) { return py::bytes(r.row); },
          "Exactly the row hcapair appends to results.txt for `name`, line "
          "feed included; b'' when the alignment was not judged.")
      .def_property_readonly(
          "header_a", [](const Result& r) { return header_of(r, 0); },
          "First record's header line without '>' and line end; None when "
          "it was not read whole.")
      .def_property_readonly(
          "header_b", [](const Result& r) { return header_of(r, 1); },
          "Second record's header line, as header_a.");
  static const struct {
    const char* suffix;
    int which;
  } records[] = {{"_a", 0}, {"_b", 1}};
  for (const auto& rec : records) {
    std::string s = rec.suffix;
    const char* of =
        rec.which == 0 ? " of the first record" : " of the second record";
    j.def_property_readonly(
        ("first_non_gap" + s).c_str(),
        when_read(rec.which,
                  [](const Result& r, int i) { return r.first_non_gap[i]; }),
        ("0-based index of the first letter" + std::string(of) +
         "; -1 when it holds none; None when not read to its '*'.")
            .c_str());
    j.def_property_readonly(
        ("last_non_gap" + s).c_str(),
        when_read(rec.which,
                  [](const Result& r, int i) { return r.last_non_gap[i]; }),
        ("0-based index of the last letter" + std::string(of) +
         "; -1 when it holds none; None when not read to its '*'.")
            .c_str());
    j.def_property_readonly(
        ("residue_count" + s).c_str(),
        when_read(rec.which,
                  [](const Result& r, int i) { return r.residue_count[i]; }),
        ("Capital letters" + std::string(of) + " (the table's 'Length " +
         (rec.which == 0 ? "A" : "B") + "').")
            .c_str());
    j.def_property_readonly(
        ("stored_length" + s).c_str(),
        when_read(rec.which,
                  [](const Result& r, int i) { return r.stored_length[i]; }),
        ("Letters and gaps" + std::string(of) +
         (rec.which == 1 ? " (the table's 'Align length')." : "."))
            .c_str());
  }

  // The judgement's fields, each under the name the JSON Lines record
  // gives it; None when not judged.
  for (const hcapair::JudgementField& field : hcapair::judgement_fields) {
    using hcapair::FieldKind;
    const hcapair::JudgementField* f = &field;
    j.def_property_readonly(
        field.name,
        [f](const Result& r) -> py::object {
          if (r.stop) return py::none();
          const hcapair::JudgedFigures& v = r.judged;
          const bool given = v.significance.traced;
          switch (f->kind) {
            case FieldKind::window:
              return py::cast(v.columns.window);
            case FieldKind::integer:
              return py::int_(f->integer(v));
            case FieldKind::number:
              return py::float_(f->number(v));
            case FieldKind::traced_number:
              return given ? py::object(py::float_(f->number(v))) : py::none();
            case FieldKind::traced_integer:
              return given ? py::object(py::int_(f->integer(v))) : py::none();
            case FieldKind::verdict:
              break;
          }
          return py::str(hcapair::verdict_text(v.verdict));
        },
        field.help);
  }
  std::vector<std::string> field_names;
  for (const hcapair::JudgementField& field : hcapair::judgement_fields)
    field_names.push_back(field.name);
  m.attr("judgement_fields") = py::tuple(py::cast(field_names));
  j.def_property_readonly(
      "clusters",
      [](const Result& r) -> py::object {
        if (r.stop) return py::none();
        std::string line;
        append_clusters_line(line, r.name, r.clusters,
                             r.from.starts[0] > 0 ? r.from.starts[0] : 1,
                             r.from.starts[1] > 0 ? r.from.starts[1] : 1);
        return py::module_::import("json").attr("loads")(line);
      },
      "Both records' hydrophobic clusters as hcabatch --clusters writes "
      "them: {'name', 'a', 'b', 'pairs'}; each cluster {'first', 'last' "
      "(residue numbers from the file's start, else from 1), "
      "'first_column', 'last_column' (from 1), 'code'}; each pair [i, j, "
      "shared]: a[i] and b[j] share that many columns. None when not "
      "judged.");
  def_provenance(j, &Result::from, "pair");
  // Text from a file may be any bytes: the message is shown as the name is,
  // by repr, so that a repr is always printable.
  j.def("__repr__", [](const Result& r) {
    py::str name = py::repr(text_of(r.name));
    if (r.stop)
      return py::str("<Judgement {} stopped: {}>")
          .format(name, py::repr(text_of(r.message)));
    return py::str("<Judgement {}: {}>")
        .format(name, hcapair::verdict_text(r.judged.verdict));
  });

  m.def("judge", &hcapair::judge_memory, py::arg("data"), py::arg("name"),
        py::arg("notes") = std::vector<std::string>());
  m.def("project_rows", &hcapair::project_rows, py::arg("a"), py::arg("b"));
  // One sequence's plot of a file's bytes, as hcaplot seq draws it: (status,
  // SVG bytes, hcaplot's message or "").
  m.def(
      "sequence_svg",
      [](const py::bytes& data, const std::string& name,
         std::optional<std::string> format, const std::string& id, long pair,
         int width) {
        hcapair::SequenceOptions options;
        options.path = name;
        options.reading = hcapair::pair_options(format, false, {}, {});
        options.id = id;
        options.pair = pair;
        options.block_width = width;
        const std::string bytes = data;
        hcapair::SequencePicture picture;
        {
          py::gil_scoped_release unlocked;
          std::string_view unread = bytes;
          picture = hcapair::draw_sequence(hcapair::memory_source(&unread),
                                           false, options);
        }
        std::string message;
        for (const hcapair::FamilyNote& note : picture.notes)
          message += note.name + ": " + note.text;
        if (picture.status == 2)
          message = name + ": width=" + std::to_string(width) +
                    " makes a picture " +
                    hcapair::picture_size_fault(picture.size);
        return py::make_tuple(picture.status, py::bytes(picture.svg), message);
      },
      py::arg("data"), py::arg("name"), py::arg("format"), py::arg("id"),
      py::arg("pair"), py::arg("width"));
  m.def(
      "clusters",
      [](const std::string& sequence, long start) {
        for (char c : sequence)
          if (!(c >= 'A' && c <= 'Z') && c != '-')
            throw py::value_error(
                "clusters() takes capital letters and '-' gaps, as a record "
                "holds them");
        if (start < 1) throw py::value_error("start must be at least 1");
        hcapair::SequenceClusters found = hcapair::sequence_clusters(
            sequence.data(), static_cast<int>(sequence.size()));
        return py::module_::import("json").attr("loads")(
            hcapair::clusters_json(found, start));
      },
      py::arg("sequence"), py::arg("start") = 1,
      "The hydrophobic clusters of one aligned sequence (capital letters "
      "and '-'), as hcabatch --clusters lists them: [{'first', 'last', "
      "'first_column', 'last_column', 'code'}], residues numbered from "
      "`start`, columns from 1.");

  // Yields a Judgement per pair of the paths' files; for a file never
  // opened, `on_error`, when not None, is called with the path's index first
  // (it raises to stop).
  py::class_<FileBatch>(m, "FileBatch")
      .def(py::init([](std::vector<std::string> paths, py::int_ threads,
                       py::object on_error, std::optional<std::string> format,
                       bool all, std::optional<std::string> query,
                       std::optional<std::string> blast_fields) {
             // 0 asks for hcabatch's default; any int is taken, so that
             // the range is this message's to state.
             if (threads < py::int_(0) || threads > py::int_(hcapair::max_jobs))
               throw py::value_error("threads must be 0 to " +
                                     std::to_string(hcapair::max_jobs) +
                                     ", not " + std::string(py::str(threads)));
             std::size_t count = threads.cast<std::size_t>();
             auto batch = std::make_unique<FileBatch>(
                 std::move(paths), count == 0 ? hcapair::default_jobs() : count,
                 hcapair::pair_options(format, all, query, blast_fields));
             batch->on_error = std::move(on_error);
             return batch;
           }),
           py::arg("paths"), py::arg("threads"), py::arg("on_error"),
           py::arg("format"), py::arg("all"), py::arg("query"),
           py::arg("blast_fields"))
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__",
           [](FileBatch& batch) {
             if (!batch.has_item()) {
               bool more;
               {
                 py::gil_scoped_release unlocked;
                 more = batch.refill();
               }
               if (!more) throw py::stop_iteration();
             }
             Result result = batch.pop();
             if (!result.opened && !batch.on_error.is_none())
               batch.on_error(result.index, result.stop);
             return result;
           })
      .def("close", [](FileBatch& batch) {
        py::gil_scoped_release unlocked;
        batch.stop();
      });

  py::class_<ReadPair> pair(m, "Pair",
                            "One pair of aligned rows as its file gives it; "
                            "see help(hcapair.read_pairs).");
  pair.def_property_readonly(
          "name", [](const ReadPair& p) { return text_of(p.name); },
          "The row's name a batch gives the pair: the source's name for a "
          "source of one pair, else 'NAME#N A/B'.")
      .def_property_readonly(
          "line", [](const ReadPair& p) { return given(p.pair.line); },
          "The file's line where the pair (or its alignment) begins; None "
          "when not known.")
      .def_property_readonly(
          "fault",
          [](const ReadPair& p) -> py::object {
            if (p.read) return py::none();
            return text_of(p.fault);
          },
          "None for a pair read; else why not: 'line N: what is wrong', or "
          "what ended the file.")
      .def_property_readonly(
          "row_a",
          [](const ReadPair& p) -> py::object {
            if (!p.read) return py::none();
            return text_of(p.pair.a.text);
          },
          "The first row as the judge takes it: capitals and '-', columns "
          "where both rows hold a gap dropped (for the own format, the "
          "record as hcapair reads it); None for a fault.")
      .def_property_readonly(
          "row_b",
          [](const ReadPair& p) -> py::object {
            if (!p.read) return py::none();
            return text_of(p.pair.b.text);
          },
          "The second row, as row_a.")
      .def_property_readonly(
          "text",
          [](const ReadPair& p) -> py::object {
            if (!p.read) return py::none();
            return py::bytes(own_format_text(p.pair));
          },
          "The pair as hcapair's own two records, the bytes judge() takes; "
          "None for a fault.");
  def_provenance(pair, &ReadPair::from, "number");
  pair.def("__repr__", [](const ReadPair& p) {
    py::str name = py::repr(text_of(p.name));
    if (!p.read)
      return py::str("<Pair {} fault: {}>")
          .format(name, py::repr(text_of(p.fault)));
    return py::str("<Pair {} {}>")
        .format(name, hcapair::format_name(p.pair.format));
  });

  // Yields the pairs of a file (`path`) or of bytes (`data`), whichever is
  // not None.
  py::class_<PairStream>(m, "PairStream")
      .def(py::init([](py::object path, py::object data, std::string name,
                       std::optional<std::string> format, bool all,
                       std::optional<std::string> query,
                       std::optional<std::string> blast_fields) {
             hcapair::PairOptions options =
                 hcapair::pair_options(format, all, query, blast_fields);
             if (!path.is_none())
               return std::make_unique<PairStream>(path.cast<std::string>(),
                                                   std::move(name), options);
             return std::make_unique<PairStream>(data.cast<py::bytes>(),
                                                 std::move(name), options);
           }),
           py::arg("path"), py::arg("data"), py::arg("name"), py::arg("format"),
           py::arg("all"), py::arg("query"), py::arg("blast_fields"))
      .def("opened", &PairStream::opened)
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", [](PairStream& stream) {
        auto out = std::make_unique<ReadPair>();
        bool more;
        {
          py::gil_scoped_release unlocked;
          more = stream.next(*out);
        }
        if (!more) throw py::stop_iteration();
        return std::move(*out);
      });

  std::vector<std::string> formats = hcapair::format_names();
  m.attr("formats") = py::tuple(py::cast(formats));
  // The limits and messages the Python side states, so that it keeps no
  // copy of the programs' own.
  m.attr("max_threads") = py::int_(hcapair::max_jobs);
  m.def("default_threads", &hcapair::default_jobs);
  m.attr("path_breaks_row") = py::str(hcapair::path_breaks_row);
  m.attr("file_failed_to_open") = py::str(hcapair::file_failed_to_open);
  m.def("path_fits_row", [](const py::bytes& path) {
    return hcapair::path_fits_row(std::string(path).c_str());
  });

  // Appends the rows of the Judgements `judgements` yields; returns the rows
  // written, the rows given and the message of a failure (empty for none).
  m.def("write_table",
        [](const std::string& path, const py::iterable& judgements) {
          std::vector<py::object> kept;  // keeps the rows below alive
          std::vector<const std::string*> rows;
          bool opened = false;
          for (py::handle item : judgements) {
            if (!py::isinstance<Result>(item))
              throw py::type_error(
                  "write_table takes Judgements, not " +
                  std::string(py::str(item.get_type().attr("__name__"))));
            const Result& result = item.cast<const Result&>();
            if (!result.opened) continue;  // hcabatch opens no table for it
            opened = true;
            if (result.row.empty()) continue;
            kept.push_back(py::reinterpret_borrow<py::object>(item));
            rows.push_back(&result.row);
          }
          std::string error;
          std::size_t written;
          {
            py::gil_scoped_release unlocked;
            written = hcapair::append_rows(path, rows, opened, error);
          }
          return py::make_tuple(written, rows.size(), error);
        });

  m.attr("results_header") = py::bytes(hcapair::results_header);
  m.def("read_table", [](const py::bytes& data, const py::tuple& names) {
    hcapair::ResultsTable table = hcapair::read_results_table(data);
    if (!table.faults.empty()) {
      const hcapair::TableFault& fault = table.faults.front();
      return py::make_tuple(py::none(), "line " + std::to_string(fault.line) +
                                            ": " + fault.message);
    }
    py::list rows;
    for (const hcapair::ResultsRow& row : table.rows)
      rows.append(row_values(row, names));
    return py::make_tuple(rows, py::none());
  });
}
