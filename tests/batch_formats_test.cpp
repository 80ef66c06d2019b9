// hcabatch on the files other tools write, run as a user runs it: each pair
// must be judged exactly as hcapair judges the two-record file of the same
// rows, named after its file (and its number and ids in a file of several),
// and a malformed pair named with its line, without hiding the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "report/jsonl.h"
#include "report/results_table.h"
#include "tool_runner.h"

namespace {

using hcapair_test::as_written;
using hcapair_test::read_file;
using hcapair_test::repeat;
using hcapair_test::run_batch;
using hcapair_test::TempDir;
using hcapair_test::ToolRun;
using hcapair_test::write_file;

// The data rows of a table, header dropped.
std::vector<std::string> rows_of(const std::string& table) {
  // The search starts from the header's newline, so text with only a header, or with no newline,
  // gives no rows. The length end - at counts the closing newline, so a row keeps it and
  // comparisons between rows cover it too. A last row without one runs to the end of the text, and
  // at becomes npos, which ends the loop.
  std::vector<std::string> rows;
  std::size_t at = table.find('\n');
  while (at != std::string::npos && at + 1 < table.size()) {
    std::size_t end = table.find('\n', at + 1);
    rows.push_back(table.substr(at + 1, end - at));
    at = end;
  }
  return rows;
}

// What hcapair writes for a file named `name` holding `alignment`: its
// console and its row.
hcapair_test::ToolRun hcapair_on(const std::string& name,
                                 const std::string& alignment,
                                 std::string& row) {
  // The run gets a directory of its own, so results.txt holds this run alone. It must be read
  // before the return, since the directory belongs to this call.
  TempDir dir;
  write_file(dir.file(name), alignment);
  ToolRun run = hcapair_test::run_tool(dir.path, {name});
  std::vector<std::string> rows = rows_of(read_file(dir.file("results.txt")));
  // A run that wrote no data row leaves row empty, which the caller's comparison then shows as a
  // difference.
  row = rows.empty() ? "" : rows[0];
  return run;
}

// Swaps the name cell, which ends at the first " \t ", and keeps the rest: "p.aln \t ..." becomes
// "x.fa#1 a/b \t ...". The row must hold that separator, because substr throws when find returns
// npos.
std::string renamed(const std::string& row, const std::string& name) {
  return name + row.substr(row.find(" \t "));
}

// The three rows have 18 columns each, however they are wrapped, and mix both gap signs and both
// letter cases. Change them only together with row_a, row_b and row_c, which are the expected
// reading of the same columns.
const std::string fasta =
    ">a first sequence\n"
    "MKVLAAGIVL.LLF\n"
    "ywgr\n"
    ">b\n"
    "MKV-AAGLV-.LLFYWGR\n"
    ">c third\n"
    "mrvlapgivl-llfyw--\n";

// The rows of `fasta` as the own format carries them: upper case, and the
// eleventh column, a gap in every row, dropped from each pair.
const std::string row_a = "MKVLAAGIVLLLFYWGR";
// The fourth and tenth columns stay although b has gaps there, because the other row of the pair
// has a residue in them.
const std::string row_b = "MKV-AAGLV-LLFYWGR";
const std::string row_c = "MRVLAPGIVLLLFYW--";

// Builds the two-record file given to hcapair as the reference. Each record is closed with '*',
// which marks the own format.
std::string own(const std::string& header_a, const std::string& a,
                const std::string& header_b, const std::string& b) {
  return ">" + header_a + "\n" + a + "*\n>" + header_b + "\n" + b + "*\n";
}

TEST(BatchFormats,
     each_pair_of_a_multiple_alignment_is_judged_as_its_own_file) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> names;  // after "x.fa#"
    std::vector<std::string> files;  // the two-record file of each
  };
  const std::string a = "a first sequence", b = "b", c3 = "c third";
  const Case cases[] = {
      {{},
       {"1 a/b", "2 a/c"},
       {own(a, row_a, b, row_b), own(a, row_a, c3, row_c)}},
      {{"--pairs", "all"},
       {"1 a/b", "2 a/c", "3 b/c"},
       {own(a, row_a, b, row_b), own(a, row_a, c3, row_c),
        own(b, row_b, c3, row_c)}},
      {{"--query", "c"},
       {"1 c/a", "2 c/b"},
       {own(c3, row_c, a, row_a), own(c3, row_c, b, row_b)}},
  };
  // On one thread the reading thread makes each pair; on several, each
  // judging thread makes its own from the alignment read.
  for (const char* jobs : {"1", "4"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.options.empty() ? "first" : c.options[1]) +
                   ", -j " + jobs);
      TempDir dir;
      write_file(dir.file("x.fa"), fasta);
      std::vector<std::string> args = c.options;
      args.insert(args.end(), {"-q", "-j", jobs, "--trace", "x.fa"});
      ToolRun run = run_batch(dir.path, args);
      EXPECT_EQ(run.status, 0) << run.errors;
      std::vector<std::string> rows =
          rows_of(read_file(dir.file("results.txt")));
      ASSERT_EQ(rows.size(), c.names.size());
      std::string console;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string row;
        console += hcapair_on("p.aln", c.files[i], row).console;
        EXPECT_EQ(rows[i], renamed(row, "x.fa#" + c.names[i]));
      }
      EXPECT_EQ(run.console, console);
    }
  }
}

TEST(BatchFormats, a_file_of_one_pair_keeps_its_path_as_the_name) {
  // Two records without '*': aligned FASTA, not the own format. Lower case
  // and '.' gaps are kept as residues and gaps.
  const std::string two = ">a\nmkv.lL\n>b\nMK-ILL\n";
  TempDir dir;
  write_file(dir.file("two.fa"), two);
  ToolRun run = run_batch(dir.path, {"-q", "two.fa"});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::string row;
  // The reference run uses the same file name, so the rows can be compared whole, name cell
  // included, without renaming. A "#1 a/b" suffix would fail here.
  hcapair_on("two.fa", own("a", "MKV-LL", "b", "MK-ILL"), row);
  EXPECT_EQ(rows_of(read_file(dir.file("results.txt"))),
            std::vector<std::string>{row});
}

TEST(BatchFormats, a_pir_description_line_is_not_read_as_residues) {
  const std::string pir =
      ">P1;1abc\nstructureX:1abc:1:A:8:A:globin:Homo sapiens: 1.9: 0.19\n"
      "MKVLAAGI*\n>P1;seq\nsequence:seq:::::::0.00: 0.00\nMKV-AAGL*\n";
  TempDir dir;
  write_file(dir.file("m.pir"), pir);
  ToolRun run = run_batch(dir.path, {"-q", "m.pir"});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::string row;
  // The expected header drops "P1;" and joins the description line to the id with a space, leaving
  // only the third line of each record as residues.
  hcapair_on("m.pir",
             own("1abc structureX:1abc:1:A:8:A:globin:Homo sapiens: 1.9: 0.19",
                 "MKVLAAGI", "seq sequence:seq:::::::0.00: 0.00", "MKV-AAGL"),
             row);
  EXPECT_EQ(rows_of(read_file(dir.file("results.txt"))),
            std::vector<std::string>{row});
}

// What a file states beside its rows reaches the one pair it holds as the
// file has it: annotation records passed over, descriptions and titles kept
// whole, ranges as given, and, for a pair in the own format, hcapair's row.
TEST(BatchFormats, a_files_marks_and_names_reach_its_record_as_written) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
    // JSON pointer into the pair's record, and the value expected there.
    std::vector<std::pair<std::string, nlohmann::json>> record;
  };
  const nlohmann::json null;
  const Case cases[] = {
      // HH-suite's annotation records hold no sequence: q against t only.
      {"x.a3m",
       ">q\nMKVLAAGI\n>ss_pred\nCCHHHHHC\n>ss_conf\n12345678\n>ss_dssp\n"
       "CCHHHHHC\n>sa_dssp\nAABBCCDD\n>aa_dssp\nMKVLAAGI\n>aa_astra\n"
       "MKVLAAGI\n>t\nMKV-AAGL\n",
       {},
       {{"/a/id", "q"}, {"/b/id", "t"}}},
      // Several DE lines of one row are one description, a blank between;
      // an overlong UTF-8 sequence in an id is three Latin-1 bytes.
      {"x.sto",
       "# STOCKHOLM 1.0\n#=GS a DE Myoglobin\n#=GS a DE (horse)\n"
       "a MKVLAAGI\nb\xE0\x80\x80 MKV-AAGL\n//\n",
       {},
       {{"/a/description", "Myoglobin (horse)"},
        {"/b/id", "b\xC3\xA0\xC2\x80\xC2\x80"}}},
      // The -outfmt number opening a field list is passed over; a title
      // that does not open with the subject's id is its description whole;
      // a row said to start at residue 0 has no start.
      {"x.tsv",
       "q\tsp|P68871|HBB_HUMAN\t0\t7\t1\t8\tHemoglobin beta\tMKVLAAGI\t"
       "MKV-AAGL\n",
       {"--blast-fields",
        "7 qseqid sseqid qstart qend sstart send stitle qseq sseq"},
       {{"/b/description", "Hemoglobin beta"},
        {"/a/start", null},
        {"/a/end", 7},
        {"/b/start", 1}}},
      // The record's alignment length is record B's, as the table's.
      {"x.aln",
       own("a", "MKVLAAGIVGLLVVLW", "b", "MKALAGGIVLAW"),
       {},
       {{"/align_length", 12}, {"/length_a", 16}}},
      // A first line opening with "Query " names an .hhr only when
      // Match_columns follows it.
      {"q.aln",
       "Query and template, aligned by hand\n" +
           own("a", "MKVLAAGI", "b", "MKV-AAGL"),
       {},
       {{"/format", "own"}, {"/a/id", "a"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file(c.name), c.bytes);
    std::vector<std::string> args = {"-q", "--jsonl", "x.jsonl"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(c.name);
    ToolRun run = run_batch(dir.path, args);
    EXPECT_EQ(run.status, 0) << run.errors;
    std::string text = read_file(dir.file("x.jsonl"));
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    nlohmann::json r = nlohmann::json::parse(text);
    EXPECT_EQ(r["name"], c.name);
    EXPECT_EQ(r["status"], "judged");
    for (const auto& [pointer, value] : c.record)
      EXPECT_EQ(r[nlohmann::json::json_pointer(pointer)], value) << pointer;
    std::vector<std::string> rows = rows_of(read_file(dir.file("results.txt")));
    ASSERT_EQ(rows.size(), 1u);
    if (r["format"] == "own") {
      std::string row;
      hcapair_on(c.name, c.bytes, row);
      EXPECT_EQ(rows[0], row);
    }
    // The table's align length is the record's.
    EXPECT_EQ(std::stoi(rows[0].substr(rows[0].find(" \t ") + 3)),
              r["align_length"].get<int>());
  }
}

TEST(BatchFormats, written_pairs_give_hcapairs_console_and_row) {
  TempDir dir;
  write_file(dir.file("x.fa"), fasta);
  std::filesystem::create_directory(dir.file("pairs"));
  ToolRun run =
      run_batch(dir.path, {"-q", "--trace", "--write-pairs", "pairs", "x.fa"});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> rows = rows_of(read_file(dir.file("results.txt")));
  // The file names are the pair names with '#', the space and '/' turned into underscores: "x.fa#1
  // a/b" is written as x.fa_1_a_b.aln.
  const char* names[] = {"x.fa_1_a_b.aln", "x.fa_2_a_c.aln"};
  std::string console;
  for (int i = 0; i < 2; ++i) {
    std::string written = read_file(dir.file("pairs/") + names[i]);
    ASSERT_FALSE(written.empty()) << names[i];
    std::string row;
    // The written file goes back through hcapair, so it has to carry everything that the console
    // and row depend on.
    console += hcapair_on("p.aln", written, row).console;
    EXPECT_EQ(renamed(rows[i], "p.aln"), row);
  }
  EXPECT_EQ(run.console, console);
}

TEST(BatchFormats, malformed_pairs_are_named_and_the_others_judged) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string errors;  // what hcabatch says, summary aside
    std::size_t rows;
  };
  const std::string good = "# STOCKHOLM 1.0\na MKVLAAGI\nb MKV-AAGL\n//\n";
  const std::string long_row = repeat("V", 2800);
  // An .hhr of one hit, a digit in its template row: on several threads the
  // hit is read on the judging thread, and named as on one, by the path.
  std::string one_hit = read_file(std::string(HCAPAIR_SOURCE) +
                                  "/tests/formats/data/hhr/"
                                  "hhblits_example_cut.hhr");
  one_hit = one_hit.substr(0, one_hit.find("\nNo 32") + 1);
  std::size_t template_row = one_hit.find("T UP20|GEKVEXABA   20 KACSARL");
  one_hit[template_row + 28] = '1';
  const Case cases[] = {
      {"digit.fa", ">a\nMKV\nMK1V\n>b\nMKVMKVM\n",
       "hcabatch: digit.fa: line 3: ", 0},
      {"two.sto", "# STOCKHOLM 1.0\na MKVL\nb MKV\n//\n" + good,
       "hcabatch: two.sto#1: line ", 1},
      {"long.sto",
       good + "# STOCKHOLM 1.0\na " + long_row + "\nb " + long_row + "\n//\n" +
           good,
       "hcabatch: long.sto#2 a/b: Record 1 is longer than 2799 characters\n",
       2},
      {"prose.txt", "Dear colleague,\nplease find the alignment.\n",
       "hcabatch: prose.txt: not in a format read: reads ", 0},
      {"one.hhr", one_hit,
       "hcabatch: one.hhr: line 22: character '1' in the template row (read "
       "as HH-suite .hhr, as detected; --format forces another)\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file(c.name), c.bytes);
    ToolRun run = run_batch(dir.path, {"-j", "2", c.name});
    EXPECT_EQ(run.status, 1);
    const std::string said = as_written(c.errors);
    EXPECT_EQ(run.errors.substr(0, said.size()), said) << run.errors;
    EXPECT_EQ(rows_of(read_file(dir.file("results.txt"))).size(), c.rows);
  }
}

TEST(BatchFormats, json_lines_carry_the_pair_and_its_judgement) {
  TempDir dir;
  write_file(dir.file("x.fa"), fasta);
  // missing.fa is never created. It comes last, so its record is expected third, after the two
  // pairs of x.fa, and it alone makes the status 1.
  ToolRun run =
      run_batch(dir.path, {"-q", "--jsonl", "x.jsonl", "x.fa", "missing.fa"});
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> rows = rows_of(read_file(dir.file("results.txt")));
  std::string text = read_file(dir.file("x.jsonl"));
  std::vector<nlohmann::json> records;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    records.push_back(nlohmann::json::parse(text.substr(at, end - at)));
    at = end + 1;
  }
  ASSERT_EQ(records.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    const nlohmann::json& r = records[i];
    EXPECT_EQ(r["name"], i == 0 ? "x.fa#1 a/b" : "x.fa#2 a/c");
    EXPECT_EQ(r["file"], "x.fa");
    EXPECT_EQ(r["format"], "fasta");
    EXPECT_EQ(r["pair"], i + 1);
    EXPECT_EQ(r["status"], "judged");
    EXPECT_EQ(r["a"]["id"], "a");
    EXPECT_EQ(r["a"]["description"], "first sequence");
    // The table's cells, from the record's own figures.
    std::string verdict = r["verdict"];
    // The verdict is looked for between a space and ": ", and the identities as a whole cell
    // between separators, so a count of 1 cannot match inside 12.
    EXPECT_NE(rows[i].find(" " + verdict + ": "), std::string::npos);
    EXPECT_NE(rows[i].find(" \t " + std::to_string(r["identities"].get<int>()) +
                           " \t "),
              std::string::npos);
  }
  EXPECT_EQ(records[2]["status"], "not_opened");
  EXPECT_EQ(records[2]["message"], "File failed to open");
  EXPECT_TRUE(records[2]["format"].is_null());
}

// Each hit of a search result is a pair read ahead and then handed on: its
// record must carry its own ids, range and the tool's figures, never a
// neighbour's, as the reader gives them for that hit.
TEST(BatchFormats, json_lines_give_each_hit_its_own_figures) {
  const std::string path = std::string(HCAPAIR_SOURCE) +
                           "/tests/formats/data/hhr/hhblits_example_cut.hhr";
  std::string bytes = read_file(path);
  // The source is given the address of this view, and the view points into bytes, so both must
  // stay alive while the reader is in use.
  std::string_view left = bytes;
  hcapair::PairReader reader;
  hcapair::start_pairs(reader, hcapair::memory_source(&left), {});
  std::vector<hcapair::Pair> pairs;
  hcapair::Pair pair;
  hcapair::Fault fault;
  // The same pair object is filled on each call and push_back stores a copy. The loop ends on any
  // result other than an item, so the count below also catches a reader that stopped early.
  while (hcapair::next_pair(reader, pair, fault) == hcapair::Got::item)
    pairs.push_back(pair);
  ASSERT_GE(pairs.size(), 3u);

  TempDir dir;
  ToolRun run = run_batch(dir.path, {"-q", "--jsonl", "x.jsonl", path});
  EXPECT_EQ(run.status, 0);
  std::string text = read_file(dir.file("x.jsonl"));
  std::size_t at = 0;
  for (const hcapair::Pair& hit : pairs) {
    SCOPED_TRACE(hit.number);
    std::size_t end = text.find('\n', at);
    // Without this stop a missing line would leave end at npos, and end + 1 would wrap to 0 and
    // start again at the first record.
    ASSERT_NE(end, std::string::npos);
    nlohmann::json r = nlohmann::json::parse(text.substr(at, end - at));
    at = end + 1;
    EXPECT_EQ(r["pair"], hit.number);
    EXPECT_EQ(r["b"]["id"], hit.b.id);
    EXPECT_EQ(r["b"]["description"], hit.b.description);
    EXPECT_EQ(r["b"]["start"], hit.b.start);
    // Equal counts together with the lookups by name below also rule out figures that the reader
    // did not give.
    ASSERT_EQ(r["figures"].size(), hit.figures.size());
    for (const hcapair::Figure& figure : hit.figures) {
      double value = 0;
      // A figure whose text reads as a number is expected as a JSON number, any other as its text
      // unchanged.
      if (hcapair::figure_number(figure.value, value))
        EXPECT_EQ(r["figures"][figure.name], value) << figure.name;
      else
        EXPECT_EQ(r["figures"][figure.name], figure.value) << figure.name;
    }
  }
  // Having used one line per hit, the text must be at its end, so extra records fail here.
  EXPECT_EQ(at, text.size());
}

// Ids holding a terminal's control sequences (clear the screen, set the
// window's title, the 8-bit CSI as UTF-8) reach standard error as escapes,
// in a pair's name and in a message quoting an id alike.
TEST(BatchFormats, control_characters_in_ids_are_shown_escaped) {
  TempDir dir;
  write_file(dir.file("x.fa"), ">a\x1b[2J\nMKVL\n>b\x1b]0;title\a\nMKV\n");
  write_file(dir.file("x.tsv"),
             "# BLASTP 2.12.0+\n# Fields: query id, subject id, query seq, "
             "subject seq\nq\x1b[2J\ts1\tMKVL\tMKVL\n"
             "q\x1b[2J\ts\xc2\x9b\t-KVL\t----\n");
  ToolRun run = run_batch(dir.path, {"-q", "x.fa", "x.tsv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.errors,
      as_written("hcabatch: x.fa: line 3: rows differ in length and hold "
                 "no insertions (lower case): the row of "
                 "'b\\x1b]0;title\\x07' has 3 columns, the first row 4 (read "
                 "as aligned FASTA, as detected; --format forces another)\n"
                 "hcabatch: x.tsv#2 q\\x1b[2J/s\\xc2\\x9b: Record 2 holds "
                 "no residue\n"));
}

// The first lines of `text`, through line `last`.
std::string first_lines(const std::string& text, int last) {
  std::size_t end = 0;
  for (int line = 0; line < last; ++line) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// An .hhr hit that lost blocks, to a file cut short or an edit, still reads
// as a hit: its rows, against the ranges its hit list gives, are a fault at
// its "No" line, on one thread and on several; the other hits are judged.
TEST(BatchFormats, a_hit_whose_rows_fall_short_of_its_hit_list_is_a_fault) {
  const std::string tracks =
      read_file(std::string(HCAPAIR_EXAMPLES) + "/globin-tracks.hhr");
  const std::string alt = read_file(std::string(HCAPAIR_SOURCE) +
                                    "/tests/formats/data/hhr/hhalign_alt2.hhr");
  const std::string fault =
      ": the hit's rows span 2-81 of the query and 3-80 of the template, "
      "where the hit list (line 10) gives 2-146 and 3-145 (read as HH-suite "
      ".hhr, as detected; --format forces another)\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string errors;
    std::size_t rows;
  };
  const Case cases[] = {
      // Cut after the first of the hit's two blocks.
      {"cut.hhr", first_lines(tracks, 27), "hcabatch: cut.hhr: line 12" + fault,
       0},
      // The first hit's second block left out, the second hit whole.
      {"two.hhr",
       first_lines(alt, 24) + alt.substr(first_lines(alt, 32).size()),
       "hcabatch: two.hhr#1: line 13" + fault, 1},
  };
  for (const char* jobs : {"1", "4"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", -j " + jobs);
      TempDir dir;
      write_file(dir.file(c.name), c.bytes);
      ToolRun run = run_batch(dir.path, {"-q", "-j", jobs, c.name});
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.errors, as_written(c.errors));
      EXPECT_EQ(rows_of(read_file(dir.file("results.txt"))).size(), c.rows);
    }
  }
}

// On several threads each hit and each pair of a multiple alignment is made
// on the thread that judges it; every byte written must be what one thread,
// which makes each as it reads it, writes.
TEST(BatchFormats, several_threads_write_what_one_writes) {
  std::string hits =
      read_file(std::string(HCAPAIR_SOURCE) +
                "/tests/formats/data/hhr/hhblits_example_cut.hhr");
  // A hit cut short before the second: named by its number alone.
  std::size_t second = hits.find("\nNo 32");
  ASSERT_NE(second, std::string::npos);
  hits.insert(second + 1, "No 31\n\n");
  std::string results[2];
  for (int i = 0; i < 2; ++i) {
    TempDir dir;
    write_file(dir.file("hits.hhr"), hits);
    write_file(dir.file("x.fa"), fasta);
    ToolRun run = run_batch(
        dir.path, {"-j", i == 0 ? "1" : "4", "-q", "--trace", "--pairs", "all",
                   "--jsonl", "x.jsonl", "hits.hhr", "x.fa"});
    EXPECT_EQ(run.status, 1);
    results[i] = run.console + run.errors + read_file(dir.file("results.txt")) +
                 read_file(dir.file("x.jsonl"));
  }
  EXPECT_NE(results[0].find("hcabatch: hits.hhr#2: line "), std::string::npos)
      << results[0];
  EXPECT_NE(results[0].find("x.fa#3 b/c"), std::string::npos);
  EXPECT_EQ(results[1], results[0]);
}

// On several threads the pairs of an alignment read whole go out in runs,
// made, judged and written together: the bytes must still be one thread's,
// for pairs not judged (a row of gaps alone) in the middle of a run, runs
// cut short at an alignment's end, a reference that is not the first row,
// and A3M rows laid out in pairs.
TEST(BatchFormats, runs_of_pairs_write_what_one_thread_writes) {
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  std::string family, second, a3m;
  unsigned state = 7;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 16; };
  std::string base;
  for (int i = 0; i < 60; ++i) base += letters[next() % 20];
  for (int row = 0; row < 40; ++row) {
    std::string text = base;
    for (char& c : text)
      if (next() % 4 == 0) c = next() % 5 == 0 ? '-' : letters[next() % 20];
    if (row == 9) text.assign(60, '-');  // stops every pair it is in
    std::string name = "s" + std::to_string(row);
    (row < 23 ? family : second) += name + " " + text + "\n";
    if (row < 21)
      a3m += ">" + name + "\n" + text.substr(0, 30) +
             (row % 3 == 1 ? "kl" : "") + text.substr(30) + "\n";
  }
  const std::string stockholm =
      "# STOCKHOLM 1.0\n" + family + "//\n# STOCKHOLM 1.0\n" + second + "//\n";
  struct Case {
    const char* file;
    const std::string* bytes;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"two.sto", &stockholm, {"--pairs", "all"}},
      {"two.sto", &stockholm, {"--query", "s5"}},
      {"rows.a3m", &a3m, {"--pairs", "all"}},
      {"rows.a3m", &a3m, {"--query", "s4"}},
      // A range that begins and ends inside runs, across both alignments.
      {"two.sto", &stockholm, {"--pairs", "all", "--pair-range", "21-270"}},
  };
  for (const Case& c : cases) {
    std::string results[3];
    const char* const jobs[] = {"1", "3", "4"};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(std::string(c.file) + " " + c.args[1] + ", -j " + jobs[i]);
      TempDir dir;
      write_file(dir.file(c.file), *c.bytes);
      std::vector<std::string> args = {"-j", jobs[i], "--jsonl", "x.jsonl"};
      args.insert(args.end(), c.args.begin(), c.args.end());
      args.push_back(c.file);
      ToolRun run = run_batch(dir.path, args);
      EXPECT_EQ(run.status, 1);
      results[i] = run.console + run.errors +
                   read_file(dir.file("results.txt")) +
                   read_file(dir.file("x.jsonl"));
      EXPECT_EQ(results[i], results[0]);
    }
    EXPECT_NE(results[0].find("holds no residue"), std::string::npos);
  }
}

}  // namespace

namespace {

std::string gzip_data(const std::string& name) {
  return read_file(std::string(HCAPAIR_SOURCE) + "/tests/formats/data/gzip/" +
                   name);
}

// The same pair is given plain, packed and packed on standard input, with a cut stream placed
// before the last to show that a failure does not stop the inputs after it.
TEST(BatchFormats, gzip_and_standard_input_read_as_the_plain_file) {
  TempDir dir;
  const std::string plain = gzip_data("pair.aln");
  const std::string packed = gzip_data("pair.aln.gz");
  ASSERT_FALSE(packed.empty());
  write_file(dir.file("pair.aln"), plain);
  write_file(dir.file("pair.aln.gz"), packed);
  write_file(dir.file("cut.aln.gz"), packed.substr(0, packed.size() / 2));
  // The packed bytes are the standard input that "-" reads, so that input has to be recognised as
  // gzip without a file name ending in .gz.
  ToolRun run = hcapair_test::run_tool_named(
      "HCABATCH_TEST_TOOL", HCABATCH_BINARY, dir.path,
      {"-q", "pair.aln", "pair.aln.gz", "cut.aln.gz", "-"}, packed);
  EXPECT_EQ(run.status, 1);
  // With -q there is no summary, so the whole error text is compared and must name the cut file
  // alone.
  EXPECT_EQ(run.errors,
            as_written("hcabatch: cut.aln.gz: truncated gzip stream\n"));
  std::vector<std::string> rows = rows_of(read_file(dir.file("results.txt")));
  // Four inputs give three rows, as the cut file has none; rows[2] is therefore standard input,
  // whose name cell is "-".
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(renamed(rows[1], "pair.aln"), rows[0]);
  EXPECT_EQ(renamed(rows[2], "pair.aln"), rows[0]);
  EXPECT_EQ(rows[2].substr(0, 4), "- \t ");
}

// A stream whose data is all there but whose trailer is missing: every pair
// is judged as in the plain file, then the file is named once as cut short,
// numbered as no pair, whether its reader needed the stream's end or not.
TEST(BatchFormats, a_gzip_stream_without_its_end_is_named_after_its_rows) {
  std::string tabular =
      "# BLASTP 2.12.0+\n# Fields: query id, subject id, "
      "query seq, subject seq\n";
  for (int i = 1; i <= 600; ++i)
    tabular += "q" + std::to_string(i) + "\ts" + std::to_string(i) + "\t" +
               repeat("MKVLAAGIVLLLFYWGR", 6) + "\t" +
               repeat("MKV-AAGLVLLLFYWGR", 6) + "\n";
  struct Case {
    const char* name;
    std::string plain;
  };
  const Case cases[] = {{"hits.tsv", tabular},
                        {"pair.aln", gzip_data("pair.aln")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string packed = std::string(c.name) + ".gz";
    write_file(dir.file(c.name), c.plain);
    write_file(dir.file(packed), hcapair_test::gzip_without_trailer(c.plain));
    ToolRun plain = run_batch(dir.path, {"-q", "--table", "plain.txt", c.name});
    ASSERT_EQ(plain.status, 0) << plain.errors;
    ToolRun run = run_batch(dir.path, {"-q", "--jsonl", "x.jsonl", packed});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              as_written("hcabatch: " + packed + ": truncated gzip stream\n"));
    std::vector<std::string> expected =
        rows_of(read_file(dir.file("plain.txt")));
    std::vector<std::string> rows = rows_of(read_file(dir.file("results.txt")));
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(rows[i], packed + expected[i].substr(strlen(c.name)));
    std::string text = read_file(dir.file("x.jsonl"));
    std::vector<nlohmann::json> pairs;
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1)
      pairs.push_back(
          nlohmann::json::parse(text.substr(at, text.find('\n', at) - at)));
    ASSERT_EQ(pairs.size(), rows.size() + 1);
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(pairs[i]["pair"], i + 1);
    const nlohmann::json& cut = pairs.back();
    EXPECT_EQ(cut["name"], packed);
    EXPECT_TRUE(cut["pair"].is_null());
    EXPECT_EQ(cut["status"], "malformed");
    EXPECT_EQ(cut["message"], "truncated gzip stream");
  }
}

// Files whose format is detected from what they hold, as the tools wrote
// them (tests/formats/data, remade by each folder's make.sh): outputs that
// are recognised but not read are refused by the tool's name, never judged
// as pairs; an own-format file under another format's first line keeps
// hcapair's row; --query keeps one query's hits of a search result;
// MMseqs2's header line names its columns.

std::string data_file(const std::string& name) {
  return read_file(std::string(HCAPAIR_SOURCE) + "/tests/formats/data/" + name);
}

// The rows' names, their first cells.
std::vector<std::string> names_of(const std::vector<std::string>& rows) {
  std::vector<std::string> names;
  for (const std::string& row : rows)
    names.push_back(row.substr(0, row.find(" \t")));
  return names;
}

TEST(BatchDetection, outputs_that_are_not_read_are_refused_by_the_tools_name) {
  const std::string hmmer_hint =
      "; run hmmsearch, hmmscan, phmmer or jackhmmer with -o FILE, whose "
      "main output is read";
  const std::string blast_hint =
      "; run blastp with -outfmt 0, 5, 15 or \"7 std qseq sseq\"";
  const struct {
    const char* file;
    std::string said;  // after "hcabatch: NAME: "
  } cases[] = {
      {"hmmsearch.tblout",
       "HMMER's --tblout table holds no alignment" + hmmer_hint},
      {"hmmsearch.domtblout",
       "HMMER's --domtblout table holds no alignment" + hmmer_hint},
      // Its alignments, like HMMER's ">>" lines and '*' marks, were judged
      // as an own-format pair.
      {"ssearch36_m0.txt",
       "the FASTA package's output (ssearch36) is read only as -m 10 of "
       "ssearch36, fasta36, ggsearch36 or glsearch36; run ssearch36 -m 10 or "
       "fasta36 -m 10"},
      {"blastp_outfmt1.txt",
       "line 36: this BLAST report is query-anchored (-outfmt 1 to 4), "
       "which omits the subjects' insertions" +
           blast_hint +
           " (read as BLAST text, as detected; --format forces "
           "another)"},
      {"blastp_outfmt3.txt",
       "line 36: this BLAST report is query-anchored (-outfmt 1 to 4), "
       "which omits the subjects' insertions" +
           blast_hint +
           " (read as BLAST text, as detected; --format forces "
           "another)"},
      {"blastp_outfmt16.txt",
       "BLAST XML2 (-outfmt 14 and 16) is recognised but not read yet; run "
       "blastp with -outfmt 5 or 15, whose XML and JSON are read"},
      {"blastp_outfmt14_1.xml",
       "BLAST XML2 (-outfmt 14 and 16) is recognised but not read yet; run "
       "blastp with -outfmt 5 or 15, whose XML and JSON are read"},
      {"blastp_outfmt13_list.json",
       "this is BLAST's list of -outfmt 13's files, one a query, which are "
       "read: give those files, or run blastp with -outfmt 15 for one file"},
      {"mmseqs.sam",
       "SAM (@HD) is not read: it gives each hit against a reference by a "
       "CIGAR string; for MMseqs2 run easy-search with --format-mode 4 "
       "--format-output \"query,target,evalue,bits,qaln,taln\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    write_file(dir.file(c.file), data_file(std::string("refused/") + c.file));
    ToolRun run = run_batch(dir.path, {"-q", "--jsonl", "out.jsonl", c.file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, as_written("hcabatch: " + std::string(c.file) + ": " +
                                     c.said + "\n"));
    EXPECT_TRUE(rows_of(read_file(dir.file("results.txt"))).empty());
    EXPECT_NE(read_file(dir.file("out.jsonl")).find("\"status\":\"malformed\""),
              std::string::npos);
  }
}

// HMMER's main output was judged as one own-format pair; each domain's
// alignment is a pair, named by the model and the sequence, with the
// domain's figures in its JSON Lines record (each row against hcapair's:
// formats_match_biopython).
TEST(BatchDetection, hmmer_reports_give_a_pair_per_domain) {
  for (const char* file : {"phmmer.out", "hmmsearch.out", "jackhmmer.out"}) {
    SCOPED_TRACE(file);
    TempDir dir;
    const std::string text = data_file(std::string("hmmer/") + file);
    write_file(dir.file(file), text);
    ToolRun run = run_batch(dir.path, {"-q", "--jsonl", "out.jsonl", file});
    EXPECT_EQ(run.status, 0) << run.errors;
    std::size_t domains = 0;
    for (std::size_t at = 0;
         (at = text.find("\n  == domain ", at)) != std::string::npos; ++at)
      ++domains;
    const std::vector<std::string> rows =
        rows_of(read_file(dir.file("results.txt")));
    ASSERT_EQ(rows.size(), domains);
    // jackhmmer's pairs carry their round in their names.
    EXPECT_EQ(
        names_of({rows[0]})[0],
        std::string(file) + (file[0] == 'h'   ? "#1 globins4/MYG_HORSE"
                             : file[0] == 'j' ? "#1 HBB_HUMAN/HBB_RABIT round 1"
                                              : "#1 HBB_HUMAN/HBB_RABIT"));
    const std::string records = read_file(dir.file("out.jsonl"));
    nlohmann::json first =
        nlohmann::json::parse(records.substr(0, records.find('\n')));
    EXPECT_EQ(first["format"], "hmmer");
    EXPECT_TRUE(first["figures"].contains("i-Evalue")) << first.dump();
  }
}

// One PSI-BLAST run written as text, XML and JSON gives the same rows, each
// named with its round, in file order; its JSON Lines records carry the
// round among the figures.
TEST(BatchDetection, psiblast_rounds_are_the_same_in_text_xml_and_json) {
  std::vector<std::string> cells[3];
  const char* files[] = {"blast/psiblast_rounds.txt",
                         "blast-xml/psiblast_rounds.xml",
                         "blast-json/psiblast_rounds.json"};
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(files[f]);
    TempDir dir;
    write_file(dir.file("hits"), data_file(files[f]));
    ToolRun run = run_batch(dir.path, {"-q", "--jsonl", "out.jsonl", "hits"});
    EXPECT_EQ(run.status, 0) << run.errors;
    cells[f] = rows_of(read_file(dir.file("results.txt")));
    ASSERT_EQ(cells[f].size(), 40u);
    EXPECT_EQ(names_of(cells[f])[7], "hits#8 HBB_HUMAN/MYG_LYCPI round 2");
    EXPECT_EQ(names_of(cells[f])[39],
              "hits#40 TIE1_HUMAN/447-533/TENA_CHICK/1495-1571 round 3");
    const std::string records = read_file(dir.file("out.jsonl"));
    nlohmann::json first =
        nlohmann::json::parse(records.substr(0, records.find('\n')));
    EXPECT_EQ(first["figures"]["round"], 1) << first.dump();
    EXPECT_EQ(first["name"], "hits#1 HBB_HUMAN/HBA_AILME round 1");
  }
  EXPECT_EQ(cells[1], cells[0]);
  EXPECT_EQ(cells[2], cells[0]);
}

// A BLAST JSON report cut short is a fault at the bracket left open, after
// the rows of the HSPs before it.
TEST(BatchDetection, a_blast_json_report_cut_short_is_a_fault_after_its_rows) {
  std::string json = data_file("blast-json/blastp_globins.json");
  std::size_t third = json.find("\"hsps\"");
  for (int i = 0; i < 2; ++i) third = json.find("\"hsps\"", third + 1);
  json = json.substr(0, json.find('\n', third) + 1);
  const long lines =
      static_cast<long>(std::count(json.begin(), json.end(), '\n'));
  TempDir dir;
  write_file(dir.file("cut.json"), json);
  ToolRun run = run_batch(dir.path, {"-q", "cut.json"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(rows_of(read_file(dir.file("results.txt"))).size(), 4u);
  EXPECT_EQ(
      run.errors,
      as_written("hcabatch: cut.json#5: line " + std::to_string(lines) +
                 ": the file ends inside '[' of line " + std::to_string(lines) +
                 ", 9 brackets open (a closing bracket missing) (read "
                 "as BLAST JSON, as detected; --format forces "
                 "another)\n"));
}

// ssearch36's -m 10 sections, markx0 (told from the pair format by its
// banner) and TM-align's report: a row per alignment, the JSON Lines record
// naming the format and carrying the tool's figures; with CR LF line ends,
// the same rows.
TEST(BatchDetection, pairwise_reports_give_a_row_per_alignment) {
  const struct {
    const char* file;
    std::size_t rows;
    const char* format;
    const char* figure;
  } cases[] = {
      {"fasta-m10/ssearch36_two_queries.m10", 10, "fasta-m10", "sw_expect"},
      {"markx0/matcher.markx0", 3, "markx0", "Identity"},
      {"tmalign/2XHE_7DDO_average.txt", 1, "tmalign", "TM-score_2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    std::string text = data_file(c.file), crlf;
    for (char ch : text)
      crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    write_file(dir.file("lf.txt"), text);
    write_file(dir.file("crlf.txt"), crlf);
    ToolRun run = run_batch(dir.path, {"-q", "--jsonl", "out.jsonl", "lf.txt"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::vector<std::string> rows =
        rows_of(read_file(dir.file("results.txt")));
    ASSERT_EQ(rows.size(), c.rows);
    const std::string records = read_file(dir.file("out.jsonl"));
    nlohmann::json first =
        nlohmann::json::parse(records.substr(0, records.find('\n')));
    EXPECT_EQ(first["format"], c.format);
    EXPECT_TRUE(first["figures"].contains(c.figure)) << first.dump();
    ToolRun again =
        run_batch(dir.path, {"-q", "--table", "crlf_rows.txt", "crlf.txt"});
    EXPECT_EQ(again.status, 0) << again.errors;
    std::vector<std::string> crlf_rows =
        rows_of(read_file(dir.file("crlf_rows.txt")));
    ASSERT_EQ(crlf_rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
      EXPECT_EQ(crlf_rows[i].substr(crlf_rows[i].find('\t')),
                rows[i].substr(rows[i].find('\t')));
  }
}

// hcapair skips everything before the first '>': a first line of another
// format's name is a preamble to it, and the file keeps hcapair's row, with
// a warning that names both formats.
TEST(BatchDetection, an_own_format_file_under_another_formats_first_line) {
  const std::string records = ">seq_a 4 letters\nMKVLAW*\n>seq_b\nMKVIAW*\n";
  const struct {
    const char* first_line;
    std::string warning;  // after "hcabatch: x.aln: warning: "
  } cases[] = {
      {"CLUSTAL W (1.83) multiple sequence alignment\n\n",
       "read as hcapair's own format (--format own): as Clustal, which its "
       "first line names, line 3: after the row of '>seq_a' comes more than "
       "a residue count (--format clustal reads it as Clustal)"},
      {"# STOCKHOLM 1.0\n",
       "read as hcapair's own format (--format own): as Stockholm, which its "
       "first line names, line 2: character '4' in the row of '>seq_a', "
       "column 1 (--format stockholm reads it as Stockholm)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_line);
    TempDir dir;
    const std::string file = c.first_line + records;
    write_file(dir.file("x.aln"), file);
    ToolRun single = hcapair_test::run_tool(dir.path, {"x.aln"});
    ASSERT_EQ(single.status, 0);
    const std::string hcapair_table = read_file(dir.file("results.txt"));
    ASSERT_EQ(rows_of(hcapair_table).size(), 1u);
    ToolRun run = run_batch(dir.path, {"--table", "batch.txt", "x.aln"});
    EXPECT_EQ(run.status, 0);
    const std::string warned =
        as_written("hcabatch: x.aln: warning: " + c.warning + "\n");
    EXPECT_EQ(run.errors.substr(0, warned.size()), warned) << run.errors;
    EXPECT_EQ(rows_of(read_file(dir.file("batch.txt"))),
              rows_of(hcapair_table));
  }
}

TEST(BatchDetection, query_keeps_only_that_querys_hits_of_a_search_result) {
  TempDir dir;
  write_file(dir.file("hits.txt"), data_file("blast/blastp_globins.txt"));
  write_file(dir.file("hits.tab"), data_file("blast-tab/blastp_std.tab"));
  ToolRun all = run_batch(dir.path, {"-q", "--table", "all.txt", "hits.txt"});
  ASSERT_EQ(all.status, 0);
  std::vector<std::string> twin;
  for (const std::string& row : rows_of(read_file(dir.file("all.txt"))))
    if (row.find(" TWIN/") != std::string::npos) twin.push_back(row);
  ASSERT_EQ(twin.size(), 6u);

  ToolRun run = run_batch(
      dir.path, {"-q", "--table", "twin.txt", "--query", "TWIN", "hits.txt"});
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> kept =
      rows_of(read_file(dir.file("twin.txt")));
  ASSERT_EQ(kept.size(), twin.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // Numbered among the query's pairs; the cells are the same.
    EXPECT_EQ(names_of({kept[i]})[0].substr(0, 11),
              "hits.txt#" + std::to_string(i + 1) + " ");
    EXPECT_EQ(kept[i].substr(kept[i].find(" \t")),
              twin[i].substr(twin[i].find(" \t")));
  }

  run = run_batch(dir.path, {"-q", "--table", "myg.txt", "--query", "MYG_ESCGI",
                             "hits.tab"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(names_of(rows_of(read_file(dir.file("myg.txt")))),
            (std::vector<std::string>{"hits.tab#1 MYG_ESCGI/MYG_HORSE",
                                      "hits.tab#2 MYG_ESCGI/MYG_MOUSE",
                                      "hits.tab#3 MYG_ESCGI/HBB_COLLI"}));

  for (const char* file : {"hits.txt", "hits.tab"}) {
    SCOPED_TRACE(file);
    run = run_batch(
        dir.path, {"-q", "--table", "none.txt", "--query", "HBA_HUMAN", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              as_written("hcabatch: " + std::string(file) +
                         ": no pair of the file has the query 'HBA_HUMAN' "
                         "(read as " +
                         (file[5] == 't' && file[6] == 'x'
                              ? "BLAST text"
                              : "tabular search results") +
                         ", as detected; --format forces another)\n"));
    EXPECT_TRUE(rows_of(read_file(dir.file("none.txt"))).empty());
  }
}

// MMseqs2's --format-mode 4 opens with a line of its field names: they name
// the columns, with or without --blast-fields, and are never a pair.
TEST(BatchDetection, an_mmseqs_header_line_names_the_columns) {
  TempDir dir;
  write_file(dir.file("hits.tsv"), data_file("mmseqs/easy_search_header.tsv"));
  const std::vector<std::string> names = {
      "hits.tsv#1 HBB_HUMAN/HBB_RABIT", "hits.tsv#2 HBB_HUMAN/HBB_COLLI",
      "hits.tsv#3 HBB_HUMAN/HBBL_RANCA", "hits.tsv#4 HBB_HUMAN/HBB2_XENTR",
      "hits.tsv#5 HBB_HUMAN/HBA_MACFA"};
  ToolRun run = run_batch(dir.path, {"-q", "--table", "a.txt", "hits.tsv"});
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> rows = rows_of(read_file(dir.file("a.txt")));
  EXPECT_EQ(names_of(rows), names);
  run = run_batch(dir.path,
                  {"-q", "--table", "b.txt", "--blast-fields",
                   "qseqid sseqid evalue bitscore qseq sseq", "hits.tsv"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(rows_of(read_file(dir.file("b.txt"))), rows);

  // MMseqs2's own qseq and tseq are the whole sequences, not the rows.
  write_file(dir.file("whole.tsv"),
             "query\ttarget\tqseq\ttseq\nq\tt\tMKVLAW\tMKVIAW\n");
  run = run_batch(dir.path, {"-q", "--table", "c.txt", "whole.tsv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            as_written("hcabatch: whole.tsv: line 1: the header line names no "
                       "aligned rows (MMseqs2's qseq and tseq are the whole "
                       "sequences): run mmseqs with --format-output "
                       "\"query,target,evalue,bits,qaln,taln\" (read as "
                       "tabular search results, as detected; --format forces "
                       "another)\n"));
}

// Each tool's tabular report as its user writes it: --fields (or
// --blast-fields) names the columns of a file without a header, in the
// tool's own list, and --query keeps one query's hits.
TEST(BatchDetection, tabular_reports_of_each_tool) {
  TempDir dir;
  std::string list = data_file("diamond/diamond_gapped.tsv.args");
  list = list.substr(list.find(' ') + 1);
  list.pop_back();
  write_file(dir.file("d.tsv"), data_file("diamond/diamond_gapped.tsv"));
  write_file(dir.file("h.tsv"), data_file("diamond/diamond_header.tsv"));
  ToolRun run = run_batch(dir.path, {"-q", "--table", "a.txt", "--jsonl",
                                     "a.jsonl", "--fields", list, "d.tsv"});
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> rows = rows_of(read_file(dir.file("a.txt")));
  ASSERT_EQ(rows.size(), 14u);
  run = run_batch(dir.path,
                  {"-q", "--table", "b.txt", "--blast-fields", list, "d.tsv"});
  EXPECT_EQ(rows_of(read_file(dir.file("b.txt"))), rows);
  // DIAMOND's --header lines name the same columns: the same rows, their
  // names aside.
  run = run_batch(dir.path, {"-q", "--table", "c.txt", "h.tsv"});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> header_rows = rows_of(read_file(dir.file("c.txt")));
  ASSERT_EQ(header_rows.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(header_rows[i].substr(header_rows[i].find(" \t")),
              rows[i].substr(rows[i].find(" \t")));
  // Every numeric column is a figure under DIAMOND's name.
  std::string jsonl = read_file(dir.file("a.jsonl"));
  nlohmann::json first =
      nlohmann::json::parse(jsonl.substr(0, jsonl.find('\n')));
  EXPECT_EQ(first["figures"]["scovhsp"], 100);
  EXPECT_EQ(first["figures"]["evalue"], 9.75e-100);
  EXPECT_EQ(first["figures"].size(), 19u);

  run = run_batch(dir.path, {"-q", "--table", "q.txt", "--query", "MYG_ESCGI",
                             "--fields", list, "d.tsv"});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> kept = rows_of(read_file(dir.file("q.txt")));
  EXPECT_EQ(kept.size(), 6u);
  for (const std::string& row : kept)
    EXPECT_NE(row.find(" MYG_ESCGI/"), std::string::npos) << row;
  run = run_batch(dir.path, {"-q", "--table", "n.txt", "--query", "MYG_HUMAN",
                             "--fields", list, "d.tsv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            as_written("hcabatch: d.tsv: no pair of the file has the query "
                       "'MYG_HUMAN' (read as tabular search results, as "
                       "detected; --format forces another)\n"));

  // MMseqs2's list, comma-separated: the rows its header line gives.
  write_file(dir.file("m.tsv"), data_file("mmseqs/easy_search.tsv"));
  write_file(dir.file("mh.tsv"), data_file("mmseqs/easy_search_header.tsv"));
  std::string mmseqs = data_file("mmseqs/easy_search.tsv.args");
  mmseqs = mmseqs.substr(mmseqs.find(' ') + 1);
  mmseqs.pop_back();
  run = run_batch(dir.path,
                  {"-q", "--table", "m.txt", "--fields", mmseqs, "m.tsv"});
  EXPECT_EQ(run.status, 0) << run.errors;
  run = run_batch(dir.path, {"-q", "--table", "mh.txt", "mh.tsv"});
  std::vector<std::string> m = rows_of(read_file(dir.file("m.txt")));
  std::vector<std::string> mh = rows_of(read_file(dir.file("mh.txt")));
  ASSERT_EQ(m.size(), 5u);
  ASSERT_EQ(mh.size(), m.size());
  for (std::size_t i = 0; i < m.size(); ++i)
    EXPECT_EQ(m[i].substr(m[i].find(" \t")), mh[i].substr(mh[i].find(" \t")));

  // Without its header line, the file is in no format until --fields names
  // its columns; a name the tool does not have is a usage error.
  run = run_batch(dir.path, {"-q", "--table", "x.txt", "m.tsv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("without those lines, with --fields)"),
            std::string::npos)
      << run.errors;
  for (const char* option : {"--fields", "--blast-fields"}) {
    run = run_batch(dir.path, {option, "query,target,qaln,sseq", "m.tsv"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(
        run.errors.substr(0, run.errors.find('\n')),
        "hcabatch: " + std::string(option) + ": unknown MMseqs2 field 'sseq'");
  }
}

}  // namespace
