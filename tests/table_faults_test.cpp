// The results table, whole files and lists when the system calls under them
// fail the way disks and file systems do, injected through the platform
// file's swappable calls (fault_calls.h; so the cases hold as root too, and
// run against the Windows platform file under wine): each case says what the
// run prints, and what the files hold afterwards: never a torn row, never a
// row without the header above it, never a half-written file or a private
// file left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "alignment/text_mode.h"
#include "apps/hcabatch/options.h"
#include "apps/hcabatch/run.h"
#include "apps/hcapair/run.h"
#include "fault_calls.h"
#include "platform/platform.h"
#include "report/results_table.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;
using fault_test::Fault;
using fault_test::Faults;

// `text` as the platform writes it into a table: with CR LF on Windows.
std::string written(const std::string& text) {
  return hcapair::inputs_are_text_mode ? hcapair::text_mode_written(text)
                                       : text;
}

const std::string header = hcapair::results_header;
const std::string our_row = hcapair_test::vvvv_llll_row;
const std::string other_row = "other.aln \t ...\n";
const std::string vvvv_llll = ">a\nVVVV*\n>b\nLLLL*\n";

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A fresh directory, removed with what it holds at scope exit; the working
// directory while `enter`ed.
struct Scratch {
  Scratch() {
    for (int i = 0;; ++i) {
      dir = fs::temp_directory_path() / ("hcapair-faults-" + std::to_string(i));
      if (fs::create_directory(dir)) break;
    }
  }
  ~Scratch() {
    std::error_code ignored;
    fs::current_path(was, ignored);
    fs::remove_all(dir, ignored);
  }
  void enter() { fs::current_path(dir); }
  std::vector<std::string> names() const {
    return hcapair_test::names_in(dir.string());
  }
  fs::path dir;
  fs::path was = fs::current_path();
};

// What `write` writes into a stream, as bytes.
template <typename Write>
std::string captured(Write write) {
  std::FILE* stream = std::tmpfile();
  write(stream);
  std::fflush(stream);
  std::rewind(stream);
  std::string bytes;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, stream))
    bytes.append(buffer, n);
  std::fclose(stream);
  return bytes;
}

// Whether this platform can have every fault a case injects.
bool possible(const Faults& f) {
  for (Fault fault :
       {f.write_fault, f.publish_fault, f.read_open_fault, f.rename_fault,
        f.sync_fault, f.folder_open_fault, f.folder_sync_fault})
    if (!fault_test::can_happen(fault)) return false;
  return true;
}

Faults write_fails(int call, Fault fault) {
  Faults f;
  f.fail_write = call;
  f.write_fault = fault;
  return f;
}
Faults write_short(int call) {
  Faults f;
  f.short_write = call;
  return f;
}
// The write call `call` writes half of what it is given; the next one fails
// with `then`, or with Fault::none makes no progress.
Faults write_torn(int call, Fault then) {
  Faults f;
  if (then == Fault::none)
    f.stall_write = call + 1;
  else
    f = write_fails(call + 1, then);
  f.short_write = call;
  return f;
}
Faults publish_fails(Fault fault, const std::string& rival_table) {
  Faults f;
  f.publish_fault = fault;
  f.rival_table = rival_table;
  return f;
}
Faults read_open_fails(Fault fault) {
  Faults f;
  f.read_open_fault = fault;
  return f;
}

struct Case {
  const char* name;
  Faults faults;
  bool table_exists;    // a table with a header and one row is there first
  std::string console;  // after the judged alignment's own text
  std::string table;    // the whole table afterwards
};

TEST(TableFaults, each_failure_keeps_the_table_whole_and_is_reported) {
  const std::string trace = "a\n" + hcapair_test::vvvv_llll_trace;
  const std::string earlier = written(header + other_row);
  const std::string fresh = written(header + our_row);
  const std::string appended = earlier + written(our_row);
  // Write calls in a new table: 0 the header into the private file, 1 the row.
  // In an existing one: 0 the row.
  const Case cases[] = {
      {"interrupted row write is retried", write_fails(1, Fault::interrupted),
       false, trace, fresh},
      {"interrupted header write is retried",
       write_fails(0, Fault::interrupted), false, trace, fresh},
      {"short row write is completed", write_short(1), false, trace, fresh},
      {"short row write into an existing table", write_short(0), true, trace,
       appended},
      {"full disk at the row", write_fails(1, Fault::disk_full), false,
       trace + "Results file could not be written\n", written(header)},
      {"full disk at the row of an existing table",
       write_fails(0, Fault::disk_full), true,
       trace + "Results file could not be written\n", earlier},
      {"full disk at the header", write_fails(0, Fault::disk_full), false,
       "Results file failed to open\n", ""},
      // Part of the row reached the table: it is cut off again.
      {"full disk after part of the row", write_torn(1, Fault::disk_full),
       false, trace + "Results file could not be written\n", written(header)},
      {"full disk after part of the row of an existing table",
       write_torn(0, Fault::disk_full), true,
       trace + "Results file could not be written\n", earlier},
      {"no progress after part of the row", write_torn(0, Fault::none), true,
       trace + "Results file could not be written\n", earlier},
      {"another run publishes its table first",
       publish_fails(Fault::name_taken, earlier), false, trace, appended},
      {"file system that refuses to publish (no hard links)",
       publish_fails(Fault::unsupported, ""), false, trace, fresh},
      // Present, but refused for reading while appending is allowed: the
      // table counts as new and gains a header below its rows.
      {"existing table that cannot be read", read_open_fails(Fault::denied),
       true, trace, earlier + fresh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!possible(c.faults))
      continue;  // EINTR: Windows calls are not interrupted
    Scratch scratch;
    write_file(scratch.dir / "x.aln", vvvv_llll);
    if (c.table_exists) write_file(scratch.dir / "results.txt", earlier);
    scratch.enter();

    fault_test::use_fakes(c.faults);
    const char* argv[] = {"hcapair", "x.aln"};
    int status = -1;
    std::string printed = captured(
        [&](std::FILE* console) { status = hcapair::run(2, argv, console); });
    fault_test::use_real_calls();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, c.console);
    EXPECT_EQ(read_file(scratch.dir / "results.txt"), c.table);
    // No private header file is left behind, whatever failed.
    std::vector<std::string> expected = {"x.aln"};
    if (!c.table.empty()) expected.insert(expected.begin(), "results.txt");
    EXPECT_EQ(scratch.names(), expected);
  }
}

TEST(TableFaults, whole_file_that_fails_leaves_the_target_as_it_was) {
  struct WholeCase {
    const char* name;
    Faults faults;
    Fault reported;  // the description the error must give
  };
  Faults stall, rename_refused, sync_refused;
  stall.stall_write = 0;
  rename_refused.rename_fault = Fault::io_error;
  sync_refused.sync_fault = Fault::io_error;
  // Write call 0 is the private file's only write.
  const WholeCase cases[] = {
      {"full disk at the write", write_fails(0, Fault::disk_full),
       Fault::disk_full},
      // No progress and no error: the disk takes nothing more.
      {"write that makes no progress", stall, Fault::disk_full},
      {"rename refused", rename_refused, Fault::io_error},
      {"file sync refused", sync_refused, Fault::io_error},
  };
  for (const WholeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    fs::path target = scratch.dir / "out.svg";
    write_file(target, "earlier picture");
    fault_test::use_fakes(c.faults);
    std::string error;
    bool done =
        hcapair::write_whole_file(target.string().c_str(), "new", error);
    fault_test::use_real_calls();
    EXPECT_FALSE(done);
    EXPECT_EQ(error, fault_test::described(c.reported));
    EXPECT_EQ(read_file(target), "earlier picture");
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.svg"});
  }
}

// The bytes reach the disk before the name does, and the name before the
// write reports success (Windows makes the replacing move write-through, and
// syncs no folder).
TEST(TableFaults, whole_file_is_synced_before_its_rename_and_the_folder_after) {
  Scratch scratch;
  fs::path target = scratch.dir / "out.svg";
  write_file(target, "earlier picture");
  Faults logged;
  logged.log_calls = true;
  fault_test::use_fakes(logged);
  std::string error;
  bool done = hcapair::write_whole_file(target.string().c_str(), "new", error);
  fault_test::use_real_calls();
  EXPECT_TRUE(done) << error;
  // The target, there already, is opened and closed first to learn that it
  // is a regular file, not a device to be written to where it is.
  std::vector<std::string> expected = {"close other", "open file",
                                       "write file",  "sync file",
                                       "close file",  "rename"};
  if (fault_test::syncs_folders)
    expected.insert(expected.end(),
                    {"open folder", "sync folder", "close folder"});
  EXPECT_EQ(fault_test::calls(), expected);
  EXPECT_EQ(read_file(target), "new");
}

// A folder that cannot be opened or synced (some file systems refuse) does
// not fail a write whose new bytes are already in place.
TEST(TableFaults, whole_file_written_where_the_folder_cannot_be_synced) {
  if (!fault_test::syncs_folders)
    GTEST_SKIP() << "this platform syncs no folder";
  for (bool opens : {false, true}) {
    SCOPED_TRACE(opens ? "folder sync refused" : "folder open refused");
    Scratch scratch;
    fs::path target = scratch.dir / "out.svg";
    Faults refused;
    (opens ? refused.folder_sync_fault : refused.folder_open_fault) =
        Fault::unsupported;
    fault_test::use_fakes(refused);
    std::string error;
    bool done =
        hcapair::write_whole_file(target.string().c_str(), "new", error);
    fault_test::use_real_calls();
    EXPECT_TRUE(done) << error;
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.svg"});
  }
}

TEST(TableFaults, list_that_fails_midway_stops_the_batch_after_its_rows) {
  Scratch scratch;
  for (const char* name : {"a.aln", "b.aln", "c.aln"})
    write_file(scratch.dir / name, vvvv_llll);
  write_file(scratch.dir / "list", "a.aln\nb.aln\nc.aln\n");
  scratch.enter();

  hcapair::BatchOptions options;
  options.files_from = "list";
  options.table = "results.txt";
  Faults list_fails;
  list_fails.list_fails = true;
  for (std::size_t jobs : {std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    std::remove("results.txt");
    options.jobs = jobs;
    fault_test::use_fakes(list_fails);
    int status = -1;
    std::string said = captured([&](std::FILE* errors) {
      std::FILE* console = std::tmpfile();
      status = hcapair::run_batch(options, console, errors);
      std::fclose(console);
    });
    fault_test::use_real_calls();

    EXPECT_EQ(status, 2);
    EXPECT_EQ(said,
              "hcabatch: list: " + fault_test::described(Fault::io_error) +
                  "\n"
                  "hcabatch: 2 files judged, 0 failed, 2 rows written\n");
    std::string row_a = our_row, row_b = our_row;
    row_a[0] = 'a';
    row_b[0] = 'b';
    EXPECT_EQ(read_file("results.txt"), written(header + row_a + row_b));
  }
}

// What hcabatch, run in-process in the current directory, says on standard
// error and returns.
struct BatchRun {
  int status = -1;
  std::string said;
};
BatchRun run_batch_here(const hcapair::BatchOptions& options) {
  BatchRun run;
  run.said = captured([&](std::FILE* errors) {
    std::FILE* console = std::tmpfile();
    run.status = hcapair::run_batch(options, console, errors);
    std::fclose(console);
  });
  return run;
}

// An append of several rows that the disk takes only part of keeps the rows
// that reached the table whole, cuts off the one torn, names the files whose
// rows are not there and counts those that are.
TEST(TableFaults, batch_append_cut_short_keeps_its_whole_rows_and_counts_them) {
  // Write calls: 0 the header into the private file, 1 the three rows.
  const Faults cases[] = {write_torn(1, Fault::disk_full),
                          write_torn(1, Fault::none)};
  for (const Faults& faults : cases) {
    SCOPED_TRACE(faults.stall_write < 0 ? "full disk" : "no progress");
    Scratch scratch;
    for (const char* name : {"a.aln", "b.aln", "c.aln"})
      write_file(scratch.dir / name, vvvv_llll);
    scratch.enter();
    hcapair::BatchOptions options;
    options.files = {"a.aln", "b.aln", "c.aln"};
    options.table = "results.txt";
    options.jobs = 1;
    fault_test::use_fakes(faults);
    BatchRun run = run_batch_here(options);
    fault_test::use_real_calls();

    const std::string lost = ": Results file could not be written (" +
                             fault_test::described(Fault::disk_full) + ")\n";
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.said, "hcabatch: b.aln" + lost + "hcabatch: c.aln" + lost +
                            "hcabatch: 3 files judged, 0 failed, 1 rows "
                            "written\n");
    std::string row_a = our_row;
    row_a[0] = 'a';
    EXPECT_EQ(read_file("results.txt"), written(header + row_a));
  }
}

// A table whose last row was torn (by a full disk, or a crash) gains no row
// welded onto the fragment: hcapair says its row was not written, hcabatch
// names the line and stops, and hcabatch --resume --repair cuts the fragment
// off and judges its pair again.
TEST(TableFaults, a_torn_last_row_is_refused_and_repair_cuts_it_off) {
  const std::string whole = written(header + other_row);
  const std::string torn = whole + "x.aln \t 4  \t 0";
  const std::string refused =
      "hcabatch: results.txt: line 3 is a row cut short (no line feed at its "
      "end); nothing appended; hcabatch --resume --repair cuts it off\n";
  Scratch scratch;
  write_file(scratch.dir / "x.aln", vvvv_llll);
  write_file(scratch.dir / "results.txt", torn);
  scratch.enter();

  const char* argv[] = {"hcapair", "x.aln"};
  std::string printed =
      captured([&](std::FILE* console) { hcapair::run(2, argv, console); });
  EXPECT_EQ(printed, "a\n" + hcapair_test::vvvv_llll_trace +
                         "Results file could not be written\n");
  EXPECT_EQ(read_file("results.txt"), torn);

  hcapair::BatchOptions options;
  options.files = {"x.aln"};
  options.table = "results.txt";
  for (bool resume : {false, true}) {
    SCOPED_TRACE(resume ? "--resume" : "no --resume");
    options.resume = resume;
    BatchRun run = run_batch_here(options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.said, refused);
    EXPECT_EQ(read_file("results.txt"), torn);
  }

  options.repair = true;
  BatchRun run = run_batch_here(options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.said,
            "hcabatch: results.txt: line 3, a row cut short (no line feed at "
            "its end), cut off; its pair is judged again\n"
            "hcabatch: 1 files judged, 0 failed, 1 rows written, 0 skipped as "
            "in the table\n");
  EXPECT_EQ(read_file("results.txt"), whole + written(our_row));
}

}  // namespace

// A family's pairs judged on several threads, their runs of rows appended
// while the next are gathered: whichever write fails (the table's appends or
// the JSON Lines file's), the batch stops just after the rows of the append
// that failed, as if it had waited for each append. The table holds the
// first rows whole, the files of the rest of that append are named, every
// pair judged has its record and is counted, and no later pair is.
TEST(TableFaults, a_failed_append_stops_a_threaded_batch_after_its_rows) {
  std::string family;
  const char* letters = "VILFMPDERKHAGSTNQ";
  for (int s = 0; s < 60; ++s) {
    family += ">s" + std::to_string(s) + "\n";
    for (int c = 0; c < 60; ++c) family += letters[(s * 7 + c * c) % 17];
    family += "\n";
  }
  auto lines = [](const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  };
  std::vector<std::string> rows;  // every pair's row, from a batch that ends
  const std::string lost = ": Results file could not be written (" +
                           fault_test::described(Fault::disk_full) + ")";
  // 1,770 rows: four appends, and records in writes of their own; write
  // call -1 fails none, 0 makes the table (its header), and each call after
  // the batch's last fails none.
  for (int call = -1; call < 100; call += call < 0 ? 2 : 1) {
    SCOPED_TRACE("write call " + std::to_string(call));
    Scratch scratch;
    write_file(scratch.dir / "family.fa", family);
    scratch.enter();
    hcapair::BatchOptions options;
    options.files = {"family.fa"};
    options.table = "results.txt";
    options.jsonl = "pairs.jsonl";
    options.pairs.choice.all = true;
    options.jobs = 4;
    fault_test::use_fakes(write_fails(call, Fault::disk_full));
    BatchRun run = run_batch_here(options);
    fault_test::use_real_calls();
    std::vector<std::string> table = lines(read_file("results.txt"));
    if (call < 0) {
      ASSERT_EQ(run.status, 0);
      rows = table;
      ASSERT_EQ(rows.size(), 1771u);
      continue;
    }
    if (run.status == 0) {  // past the last write
      EXPECT_EQ(table, rows);
      EXPECT_GT(call, 5);
      break;
    }
    std::vector<std::string> said = lines(run.said);
    ASSERT_FALSE(said.empty());
    std::size_t judged = 0, written = 0;
    ASSERT_EQ(std::sscanf(said.back().c_str(),
                          "hcabatch: %zu pairs judged, 0 failed, %zu rows",
                          &judged, &written),
              2)
        << said.back();
    // The rows that reached the table are the first ones, whole.
    ASSERT_EQ(table.size(), written + 1);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), rows.begin()));
    bool records_failed = run.said.find("hcabatch: pairs.jsonl: ") == 0;
    if (records_failed) {  // the batch goes on without its records
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(judged, 1770u);
      EXPECT_EQ(written, 1770u);
      EXPECT_FALSE(fs::exists("pairs.jsonl"));
      continue;
    }
    // Then each pair judged and not written is named, in order, and is the
    // last of the batch.
    EXPECT_EQ(run.status, 2);
    ASSERT_GT(judged, written);
    ASSERT_EQ(said.size(), judged - written + 1);
    for (std::size_t k = written; k < judged; ++k) {
      std::string name = rows[k + 1].substr(0, rows[k + 1].find(" \t"));
      EXPECT_EQ(said[k - written], "hcabatch: " + name + lost);
    }
    EXPECT_EQ(lines(read_file("pairs.jsonl")).size(), judged);
  }
}
