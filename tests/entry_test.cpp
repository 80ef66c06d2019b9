// The entry every front end takes: the bytes of a file, or its path, give
// for each pair the name, several-pairs flag, row and JSON Lines record that
// hcabatch writes for the same file, byte for byte.
#include "entry/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/input_files.h"
#include "report/results_table.h"
#include "report/warnings.h"
#include "tool_runner.h"

namespace hcapair {
namespace {

using hcapair_test::read_file;
using hcapair_test::run_batch;
using hcapair_test::TempDir;
using hcapair_test::ToolRun;
using hcapair_test::write_file;

struct Taken {
  std::string rows, json, names;
  std::vector<bool> several;
};

Taken take_all(Entry& entry) {
  Taken taken;
  PairResult result;
  while (next_result(entry, result)) {
    taken.rows += result.row;
    taken.json += result.json;
    taken.names += result.name + '\n';
    taken.several.push_back(result.several);
    EXPECT_EQ(result.several, result.name != result.path) << result.name;
  }
  return taken;
}

TEST(Entry, bytes_and_path_give_hcabatchs_rows_and_records) {
  const struct {
    const char* example;
    bool all;  // --pairs all
    bool several;
  } cases[] = {
      {"examples/close-pair.aln", false, false},
      {"examples/globins.sto", false, true},
      {"examples/globins.sto", true, true},
      {"examples/globin-tracks.hhr", false, false},
      {"tests/formats/data/blast/blastp_globins.txt", false, true},
      {"tests/formats/data/hmmer/jackhmmer.out", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.example);
    TempDir dir;
    const std::string source = c.example;
    const std::string bytes =
        read_file(std::string(HCAPAIR_SOURCE) + "/" + source);
    const std::string path =
        dir.file(source.substr(source.find_last_of('/') + 1));
    write_file(path, bytes);
    std::vector<std::string> args = {"-q", "--jsonl", "out.jsonl", "--table",
                                     "t.txt"};
    if (c.all) args.insert(args.end(), {"--pairs", "all"});
    args.push_back(path);
    ToolRun run = run_batch(dir.path, args);
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string table = read_file(dir.file("t.txt"));
    ASSERT_EQ(table.rfind(results_header, 0), 0u);
    const std::string rows = table.substr(std::string(results_header).size());

    EntryOptions options;
    options.reading.choice.all = c.all;
    options.wants.json = true;
    options.wants.fasta_hint = fasta_format_hint;
    Entry in_memory;
    open_bytes(in_memory, bytes.data(), bytes.size(), path, options);
    const Taken from_bytes = take_all(in_memory);
    Entry on_disk;
    open_path(on_disk, path, options);
    const Taken from_path = take_all(on_disk);
    for (const Taken* taken : {&from_bytes, &from_path}) {
      EXPECT_EQ(taken->rows, rows);
      EXPECT_EQ(taken->json, read_file(dir.file("out.jsonl")));
      ASSERT_FALSE(taken->several.empty());
      for (bool several : taken->several) EXPECT_EQ(several, c.several);
    }
    EXPECT_EQ(from_bytes.names, from_path.names);
  }
}

TEST(Entry, a_numbered_pair_is_judged_and_drawn_as_one_of_its_file) {
  const std::string bytes =
      read_file(std::string(HCAPAIR_EXAMPLES) + "/globins.sto");
  Entry entry;
  open_bytes(entry, bytes.data(), bytes.size(), "g.sto", EntryOptions());
  PairResult result;
  PairPicture picture;
  const long count = numbered_result(entry, 2, result, 60, &picture);
  ASSERT_GT(count, 2);
  EXPECT_EQ(result.status, FileStatus::judged);
  EXPECT_TRUE(result.several);
  EXPECT_EQ(result.name.rfind("g.sto#2 ", 0), 0u) << result.name;
  EXPECT_NE(picture.svg.find("pair 2 of " + std::to_string(count)),
            std::string::npos);
  // Bytes that could not be read give one result, not opened.
  Entry unread;
  open_bytes(unread, nullptr, 0, "gone.aln", EntryOptions());
  ASSERT_TRUE(next_result(unread, result));
  EXPECT_EQ(result.status, FileStatus::not_opened);
  EXPECT_FALSE(result.several);
  EXPECT_FALSE(next_result(unread, result));
}

}  // namespace
}  // namespace hcapair
