// The compiled half of the Python module: judging bytes and files, writing
// and reading the results table, all through the same core functions the
// programs call. Type checks, argument conversion and Biopython live in the
// Python half (hcapair/__init__.py); this file takes bytes and gives back
// plain records, and releases the interpreter lock around every judgement and
// every file operation.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch/judge_file.h"
#include "batch/pipeline.h"
#include "judge/judge.h"
#include "platform/platform.h"
#include "report/results_reader.h"
#include "report/console.h"
#include "report/results_table.h"

namespace py = pybind11;

namespace hcapair {
namespace {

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
  ColumnSummary columns;
  PairScores scores;
  Significance significance;
  double share, threshold;
  Verdict verdict;
};

// Copies what `judgement` decided into `out`; console, row and message are
// the caller's.
void keep_figures(const Judgement& judgement, Result& out) {
  out.stop = stop_name(judgement.stop);
  out.stopped_record = judgement.stopped_record;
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
  out.columns = judgement.columns;
  out.scores = judgement.scores;
  out.significance = judgement.significance;
  out.share = judgement.share;
  out.threshold = judgement.threshold;
  out.verdict = judgement.verdict;
}

// judge(): bytes in memory, named `name` in the row. The caller has checked
// that the name fits a row.
Result judge_memory(const py::bytes& data, const py::bytes& name) {
  std::string_view bytes = data;
  auto result = std::make_unique<Result>();
  result->name = std::string_view(name);
  result->opened = true;
  {
    py::gil_scoped_release unlocked;
    auto judgement = std::make_unique<Judgement>();
    judge_bytes(bytes, *judgement);
    keep_figures(*judgement, *result);
    append_console_text(result->console, *judgement);
    if (judgement->stop == Stop::none)
      append_results_row(result->row, result->name.c_str(), *judgement);
    else
      result->message = stop_message(*judgement);
  }
  return std::move(*result);
}

// --- judge_files ------------------------------------------------------------
//
// hcabatch's pipeline runs on a thread of its own; its ordered results wait
// in a short queue for the Python side, which takes them one at a time with
// the interpreter lock released while it waits. Abandoning the iterator stops
// the pipeline at its next result.

const char* status_name(FileStatus status) {
  switch (status) {
    case FileStatus::path_unfit:
      return "path_breaks_row";
    case FileStatus::not_opened:
      return "not_opened";
    case FileStatus::malformed:
      return "malformed";
    case FileStatus::judged:
    case FileStatus::stopped:
      break;
  }
  return nullptr;
}

class FileBatch {
 public:
  FileBatch(std::vector<std::string> paths, std::size_t threads)
      : paths_(std::move(paths)),
        threads_(threads),
        ring_(threads * slots_per_thread),
        scratch_(threads) {
    for (auto& s : scratch_) s = std::make_unique<Judgement>();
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
    ++popped_;
    return result;
  }

  // Items popped so far.
  std::size_t popped() const { return popped_; }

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
  void drive() {
    std::size_t next_index = 0, written = 0;
    PipelineCalls calls;
    // The pipeline carries each file's position in the list as its path; the
    // worker looks the real path up, and keeps the figures in the slot of
    // that position, which the pipeline does not reuse before it is written.
    calls.next_path = [&](std::string& path) {
      if (next_index == paths_.size()) return false;
      path = std::to_string(next_index++);
      return true;
    };
    calls.judge = [&](std::size_t worker, const std::string& position,
                      FileResult& out) {
      std::size_t index = std::stoul(position);
      Judgement& scratch = *scratch_[worker];
      judge_file(paths_[index], true, scratch, out);
      Result& result = ring_[index % ring_.size()];
      result.name = paths_[index];
      result.console.swap(out.console);
      result.row.swap(out.row);
      result.message.swap(out.message);
      result.opened = out.opened;
      if (result.opened) {
        keep_figures(scratch, result);
      } else {
        result.stop = status_name(out.status);
        result.stopped_record = 0;
        result.header_read[0] = result.header_read[1] = false;
        result.record_read[0] = result.record_read[1] = false;
      }
    };
    // Results reach the consumer in the pipeline's runs: it is woken once
    // a run has been queued (or the queue is full), not for every item.
    calls.write = [&](const std::string&, FileResult&) {
      Result& item = ring_[written++ % ring_.size()];
      std::unique_lock<std::mutex> hold(lock_);
      if (ready_.size() >= ring_.size()) {
        taken_.notify_one();
        room_.wait(hold,
                   [&] { return cancelled_ || ready_.size() < ring_.size(); });
      }
      if (cancelled_) return false;
      ready_.push_back(std::move(item));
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
  std::vector<Result> ring_;  // one entry per pipeline slot
  std::vector<std::unique_ptr<Judgement>> scratch_;  // one per worker
  std::deque<Result> taken_items_;  // the consumer's own, in order
  std::size_t popped_ = 0;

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

// Rows are appended in runs of whole rows, each run one write of at most
// this many bytes (or one row, when a row is longer): the same grain as
// hcabatch, so other writers' rows fall only between rows.
constexpr std::size_t append_size = 1 << 16;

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
  std::size_t written = 0, pending_rows = 0;
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return true;
    if (!append_to_table(table, pending)) return false;
    written += pending_rows;
    pending.clear();
    pending_rows = 0;
    return true;
  };
  bool ok = true;
  for (const std::string* row : rows) {
    if (!pending.empty() && pending.size() + row->size() > append_size &&
        !(ok = flush()))
      break;
    pending += *row;
    ++pending_rows;
  }
  if (ok) ok = flush();
  close_table(table);
  if (!ok) error = results_not_written;
  return written;
}

}  // namespace
}  // namespace hcapair

using hcapair::FileBatch;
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
          "'ended_in_header', 'ended_in_body', 'too_long', 'no_residue', "
          "and from judge_files(errors='keep') 'not_opened' or "
          "'path_breaks_row'.")
      .def_readonly("stopped_record", &Result::stopped_record,
                    "The record (1 or 2) that stopped judging; 0 otherwise.")
      .def_property_readonly(
          "message",
          [](const Result& r) -> py::object {
            if (!r.stop) return py::none();
            return py::str(r.message);
          },
          "None when judged; else the message hcapair prints, without its "
          "line feed.")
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

  j.def_property_readonly(
      "window", when_judged([](const Result& r) { return r.columns.window; }),
      "The Window both records cover; None when not judged.");
#define HCAPAIR_COUNT(field, doc)                                   \
  j.def_property_readonly(#field, when_judged([](const Result& r) { \
                            return r.columns.counts.field;          \
                          }),                                       \
                          doc)
  HCAPAIR_COUNT(identities,
                "Columns where both letters are equal and not X, two gaps "
                "included (table: 'Identities').");
  HCAPAIR_COUNT(hydrophobic_a,
                "Columns with a hydrophobic first letter against a letter; "
                "0 raised to 1 (table: 'Hydrophobic A').");
  HCAPAIR_COUNT(hydrophobic_b,
                "Columns with a hydrophobic second letter against a letter; "
                "0 raised to 1 (table: 'Hydrophobic B').");
  HCAPAIR_COUNT(shared_hydrophobic,
                "Columns hydrophobic in both (table: 'Common Hydrophobic').");
  HCAPAIR_COUNT(total_hydrophobic_a,
                "Columns with a hydrophobic first letter, whatever the "
                "second.");
  HCAPAIR_COUNT(total_hydrophobic_b,
                "Columns with a hydrophobic second letter, whatever the "
                "first.");
  HCAPAIR_COUNT(proline_a, "Columns with P in the first record.");
  HCAPAIR_COUNT(proline_b, "Columns with P in the second record.");
  HCAPAIR_COUNT(shared_proline, "Columns with P in both.");
  HCAPAIR_COUNT(charged_a,
                "Columns with a charged first letter against a letter.");
  HCAPAIR_COUNT(charged_b,
                "Columns with a charged second letter against a letter.");
  HCAPAIR_COUNT(shared_charged, "Columns charged in both.");
  HCAPAIR_COUNT(ungapped_columns,
                "Columns without a gap (table: 'Length (no gaps)').");
#undef HCAPAIR_COUNT
  j.def_property_readonly(
       "hca_score",
       when_judged([](const Result& r) { return r.scores.hca_score; }),
       "HCA score: single-precision value the table prints with 2 "
       "decimals.")
      .def_property_readonly(
          "proline_score",
          when_judged([](const Result& r) { return r.scores.proline_score; }),
          "Proline score: single-precision value the table prints with 6 "
          "decimals.")
      .def_property_readonly(
          "charged_score",
          when_judged([](const Result& r) { return r.scores.charged_score; }),
          "Charged aa score: single-precision value the table prints with 6 "
          "decimals.")
      .def_property_readonly(
          "ungapped_fraction", when_judged([](const Result& r) {
            return r.scores.ungapped_fraction;
          }),
          "ungapped_columns / window length in single precision, as the "
          "verdict tests it; nan for an empty window.")
      .def_property_readonly(
          "share", when_judged([](const Result& r) { return r.share; }),
          "ungapped_columns / window length in double precision, as the "
          "console prints it.")
      .def_property_readonly(
          "significance",
          when_judged([](const Result& r) { return r.significance.score; }),
          "-log P´: ln P(X >= e) - ln P(X >= k); -9999.999000000002 when no "
          "column is hydrophobic in both.")
      .def_property_readonly(
          "observed_log",
          [](const Result& r) -> py::object {
            if (r.stop || !r.significance.traced) return py::none();
            return py::float_(r.significance.observed_log);
          },
          "ln P(X >= k), the value the console prints; None when no column "
          "is hydrophobic in both.")
      .def_property_readonly(
          "expected_count",
          [](const Result& r) -> py::object {
            if (r.stop || !r.significance.traced) return py::none();
            return py::int_(r.significance.expected_count);
          },
          "e, the expected count of shared hydrophobic columns; None when "
          "none is shared.")
      .def_property_readonly(
          "threshold", when_judged([](const Result& r) { return r.threshold; }),
          "window length * 0.0484 + 15.26.")
      .def_property_readonly(
          "verdict", when_judged([](const Result& r) {
            return std::string(hcapair::verdict_text(r.verdict));
          }),
          "'Below threshold', 'Too many gaps, but still above threshold' or "
          "'Above threshold'; None when not judged.")
      .def("__repr__", [](const Result& r) {
        std::string s = "<Judgement " + std::string(py::repr(text_of(r.name)));
        if (r.stop) {
          s += " stopped: " + r.message;
        } else {
          s += ": ";
          s += hcapair::verdict_text(r.verdict);
        }
        return s + ">";
      });

  m.def("judge", &hcapair::judge_memory, py::arg("data"), py::arg("name"));

  // Yields a Judgement per path; for a file never opened, `on_error`, when
  // not None, is called with the path's index first (it raises to stop).
  py::class_<FileBatch>(m, "FileBatch")
      .def(py::init([](std::vector<std::string> paths, std::size_t threads,
                       py::object on_error) {
             if (threads < 1 || threads > 256)
               throw py::value_error("threads must be 1 to 256");
             auto batch =
                 std::make_unique<FileBatch>(std::move(paths), threads);
             batch->on_error = std::move(on_error);
             return batch;
           }),
           py::arg("paths"), py::arg("threads"), py::arg("on_error"))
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
               batch.on_error(batch.popped() - 1, result.stop);
             return result;
           })
      .def("close", [](FileBatch& batch) {
        py::gil_scoped_release unlocked;
        batch.stop();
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
