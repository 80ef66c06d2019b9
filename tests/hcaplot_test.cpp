// hcaplot run as a user runs it, in fresh directories: golden pictures
// compared as bytes, the title's figures against hcapair's own row, the
// command line, and what a failed run leaves behind (nothing).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "apps/hcaplot/run.h"
#include "apps/hcaplot/too_large.h"
#include "family/msa.h"
#include "fuzzing/xml_check.h"
#include "plot/text.h"
#include "report/results_reader.h"
#include "tool_runner.h"
#include "web/words.h"

namespace {

using namespace std::string_literals;
using hcapair_test::file_exists;
using hcapair_test::names_in;
using hcapair_test::pair;
using hcapair_test::read_file;
using hcapair_test::repeat;
using hcapair_test::run_program;
using hcapair_test::TempDir;
using hcapair_test::ToolRun;
using hcapair_test::write_file;

ToolRun hcaplot(const std::string& dir, const std::vector<std::string>& args) {
  return hcapair_test::run_tool_named("HCAPLOT_TEST_TOOL", HCAPLOT_BINARY, dir,
                                      args);
}

std::string golden(const std::string& name) {
  return std::string(HCAPLOT_GOLDEN) + "/" + name;
}

// Compares with a golden file. A deliberate change of the drawing rewrites
// the file when HCAPLOT_UPDATE_GOLDEN is set; review the diff and commit it.
void expect_golden(const std::string& bytes, const std::string& name) {
  if (std::getenv("HCAPLOT_UPDATE_GOLDEN")) write_file(golden(name), bytes);
  EXPECT_TRUE(bytes == read_file(golden(name)))
      << name
      << " differs; if the drawing changed on purpose, rerun with "
         "HCAPLOT_UPDATE_GOLDEN=1 and review the diff";
}

TEST(Hcaplot, pair_picture_of_a_small_alignment_matches_its_golden_file) {
  TempDir dir;
  write_file(dir.file("small.aln"), read_file(golden("small-pair.aln")));
  auto run = hcaplot(dir.path, {"pair", "small.aln", "--width", "20"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(hcapair_test::xml_fault(run.console), "");
  expect_golden(run.console, "small-pair.svg");
}

// Long ids shortened in the middle, two alike but for their ends and one
// in UTF-8, each whole as its tooltip; the diagonal in its own colour.
TEST(Hcaplot, matrix_of_long_names_matches_its_golden_file) {
  TempDir dir;
  write_file(dir.file("small.fasta"), read_file(golden("small-matrix.fasta")));
  auto run = hcaplot(dir.path, {"matrix", "small.fasta"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(hcapair_test::xml_fault(run.console), "");
  expect_golden(run.console, "small-matrix.svg");
  for (const char* end : {"_CEBIM/12-156<title>", "_CEBIM/12-157<title>",
                          "\xCE\xB5-variant<title>"})
    EXPECT_NE(run.console.find(end), std::string::npos) << end;
}

// The golden pair as an HH-suite hit; `tracks` are lines set after the
// query's row line (at its letters' offset, 15) and after the template's.
std::string small_pair_hhr(const std::string& query_tracks,
                           const std::string& template_tracks) {
  return "Query         query <toy> & \xB4 domain 1-38\n"
         "Match_columns 38\n\n No Hit\n  1 homolog\n\n"
         "No 1\n>homolog 2\nProbab=90.0  E-value=1  Score=10.0\n\n" +
         query_tracks +
         "Q query      1 MLKPLIVGTSAWFLLAMKELLIVPGSTTYVLEKQLLAD   38 (38)\n"
         "T homolog    1 --KP-IVGTSAWFLIAMKE--IVPGSTTYVLEKQAL--   31 (31)\n" +
         template_tracks;
}

// Tracks are drawn only where the file has them: a hit without them, or
// whose only track is out of register (with a warning), draws the golden
// picture of its own two records byte for byte.
TEST(Hcaplot, pair_picture_of_an_hhr_hit_draws_its_secondary_structure) {
  TempDir dir;
  const std::string pred = "CCHHHHHHHHHHCCCEEEEECCHHHHHHHHHCCEEEEC";
  const std::string dssp = "--CC-HHHHHHHTT--SEEEEEGGGHHHHHHBTTSS--";
  ASSERT_EQ(pred.size(), 38u);
  ASSERT_EQ(dssp.size(), 38u);
  write_file(dir.file("plain.hhr"), small_pair_hhr("", ""));
  write_file(dir.file("shifted.hhr"),
             small_pair_hhr("Q ss_pred       " + pred + "\n", ""));
  write_file(dir.file("tracks.hhr"),
             small_pair_hhr(
                 "Q ss_pred      " + pred + "\n",
                 "T ss_pred      " + pred + "\nT ss_dssp      " + dssp + "\n"));
  for (const char* name : {"plain.hhr", "shifted.hhr"}) {
    SCOPED_TRACE(name);
    auto run = hcaplot(dir.path, {"pair", name, "--width", "20"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors,
              name == "plain.hhr"s
                  ? ""
                  : hcapair_test::as_written(
                        "hcaplot: shifted.hhr: warning: line 11: the query's "
                        "ss_pred track is out of register with its row; left "
                        "out\n"));
    EXPECT_TRUE(run.console == read_file(golden("small-pair.svg")));
  }
  auto run = hcaplot(dir.path, {"pair", "tracks.hhr", "--width", "20"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  const std::string& svg = run.console;
  EXPECT_EQ(hcapair_test::xml_fault(svg), "");
  // Two blocks, each with the query's track above its net and the
  // template's two below.
  auto count = [&svg](const std::string& text) {
    int n = 0;
    for (std::size_t at = svg.find(text); at != std::string::npos;
         at = svg.find(text, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("<g class=\"tracks\">"), 4);
  EXPECT_EQ(count(">ss_pred</text>"), 4);
  EXPECT_EQ(count(">ss_dssp</text>"), 2);
  EXPECT_EQ(count("strand (E; B in ss_dssp)"), 1);
  // Columns 1-20 of the query's ss_pred, in pixels from x = 48, 12 a
  // column: coil 1-2, a helix 3-12, coil 13-15, and a strand 16-20 whose
  // head ends the block; the next block opens with its coil.
  std::size_t first = svg.find("<g class=\"tracks\">");
  std::string block = svg.substr(first, svg.find("</g>", first) - first);
  EXPECT_TRUE(std::regex_search(
      block, std::regex("<path d=\"M48 (\\d+)H72\" stroke=\"#888\"/>"
                        "<rect x=\"72\" y=\"\\d+\" width=\"120\" "
                        "height=\"10\" rx=\"4\" fill=\"#c62828\"/>"
                        "<path d=\"M192 \\1H228\" stroke=\"#888\"/>"
                        "<path d=\"M228 \\d+H282V\\d+L288 \\1 ")))
      << block;
}

// The residue numbers a picture writes, in the order it writes them.
std::vector<long> residue_numbers(const std::string& svg) {
  std::vector<long> numbers;
  const std::string open = "<g class=\"residue-numbers\">";
  for (std::size_t at = svg.find(open); at != std::string::npos;
       at = svg.find(open, at + 1)) {
    std::string group = svg.substr(at, svg.find("</g></g>", at) - at);
    std::regex text("<text x=\"\\d+\" y=\"\\d+\">(\\d+)</text>");
    for (std::sregex_iterator it(group.begin(), group.end(), text), end;
         it != end; ++it)
      numbers.push_back(std::stol((*it)[1]));
  }
  return numbers;
}

// BLAST's pairwise text for HBB_HUMAN against a few globins (several
// hits, each with its own coordinates).
const std::string blast_globins =
    std::string(HCAPLOT_GOLDEN) + "/../formats/data/blast/blastp_globins.txt";

// The second line of a sequence picture's title.
std::string sequence_figures(const std::string& svg) {
  std::smatch found;
  std::regex line("<text x=\"16\" y=\"44\" font-size=\"12\">([^<]*)<");
  return std::regex_search(svg, found, line) ? found[1].str() : "";
}

TEST(HcaplotSeq, a_stockholm_row_chosen_by_id_matches_its_golden_file) {
  TempDir dir;
  write_file(dir.file("small.sto"), read_file(golden("small-seq.sto")));
  auto run = hcaplot(
      dir.path, {"seq", "small.sto", "--id", "P0ABC2/12-44", "--width", "20"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(hcapair_test::xml_fault(run.console), "");
  expect_golden(run.console, "small-seq.svg");
  // Its own numbering, from the name's start, gaps and insert columns
  // not counted.
  EXPECT_EQ(residue_numbers(run.console), (std::vector<long>{20, 30, 40}));
  EXPECT_EQ(sequence_figures(run.console),
            "small.sto \xC2\xB7 sequence 2 of 2 \xC2\xB7 33 residues, "
            "numbered 12\xE2\x80\x93"
            "44 \xC2\xB7 gaps removed");
}

// Whatever the format, the sequence is its file's first (or the one --id
// or --pair names), numbered from the start the file gives, else from 1.
TEST(HcaplotSeq, draws_a_sequence_of_any_file_read_in_its_own_numbering) {
  TempDir dir;
  std::string hbb =
      "VHLTPEEKSAVTALWGKVNVDEVGGEALGRLLVVYPWTQRFFESFGDLSTPDAVMGNPKV"
      "KAHGKKVLGAFSDGLAHLDNLKGTFATLSELHCDKLHVDPENFRLLGNVLVCVLAHHFGK"
      "EFTPPVQAAYQKVVAGVANALAHKYH";
  write_file(dir.file("hbb.fa"), ">HBB_HUMAN Human beta hemoglobin.\n" +
                                     hbb.substr(0, 60) + "\n" + hbb.substr(60) +
                                     "\n");
  // Sequences of their own lengths, as a database or globins45.fa holds
  // them: no alignment, yet each is a sequence to draw.
  write_file(dir.file("several.fa"),
             ">short\nMKVLLA\n>HBB_HUMAN\n" + hbb + "\n>other\nMKV\n");
  write_file(dir.file("small.sto"), read_file(golden("small-seq.sto")));
  write_file(dir.file("pair.aln"), read_file(golden("small-pair.aln")));
  write_file(dir.file("hit.hhr"), small_pair_hhr("", ""));
  write_file(dir.file("blast.txt"), read_file(blast_globins));
  write_file(dir.file("model.pir"),
             ">P1;1abc\nstructureX:1abc:95:A:114:A::::\n"
             "MKVLAAGIVLPTSWLLFACD*\n"
             ">P1;model\nsequence:model:::::::0.00:0.00\n"
             "MKVLAAGIVL--SWLLFACD*\n");
  struct Case {
    std::vector<std::string> args;
    std::string figures;
    std::vector<long> numbers;
  };
  const std::string dot = " \xC2\xB7 ", dash = "\xE2\x80\x93";
  const std::vector<Case> cases = {
      // One FASTA record, which hcaplot pair cannot draw.
      {{"hbb.fa"},
       "hbb.fa" + dot + "146 residues, numbered 1" + dash + "146",
       {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140}},
      {{"several.fa", "--id", "HBB_HUMAN"},
       "several.fa" + dot + "sequence 2 of 3" + dot +
           "146 residues, numbered 1" + dash + "146",
       {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140}},
      {{"small.sto"},
       "small.sto" + dot + "sequence 1 of 2" + dot +
           "36 residues, numbered 1495" + dash + "1530" + dot + "gaps removed",
       {1500, 1510, 1520, 1530}},
      {{"--pair", "1", "--id", "P0ABC2/12-44", "small.sto"},
       "small.sto" + dot + "sequence 2 of 2" + dot +
           "33 residues, numbered 12" + dash + "44" + dot + "gaps removed",
       {20, 30, 40}},
      // A file of one pair in the program's own format: its first record,
      // or the second by its id.
      {{"pair.aln"},
       "pair.aln" + dot + "first row of pair 1" + dot +
           "38 residues, numbered 1" + dash + "38",
       {10, 20, 30}},
      {{"pair.aln", "--id", "homolog"},
       "pair.aln" + dot + "second row of pair 1" + dot +
           "31 residues, numbered 1" + dash + "31" + dot + "gaps removed",
       {10, 20, 30}},
      {{"hit.hhr", "--id", "homolog"},
       "hit.hhr" + dot + "second row of pair 1" + dot +
           "31 residues, numbered 1" + dash + "31" + dot + "gaps removed",
       {10, 20, 30}},
      // A BLAST hit's rows are numbered from its coordinates: pair 2 is
      // HBB_HUMAN 17-77 against HBB_RABIT 95-143.
      {{"--pair", "2", "blast.txt"},
       "blast.txt" + dot + "first row of pair 2" + dot +
           "61 residues, numbered 17" + dash + "77",
       {20, 30, 40, 50, 60, 70}},
      {{"--pair", "2", "--id", "HBB_RABIT", "blast.txt"},
       "blast.txt" + dot + "second row of pair 2" + dot +
           "49 residues, numbered 95" + dash + "143" + dot + "gaps removed",
       {100, 110, 120, 130, 140}},
      // Without --pair, the first pair that holds the id.
      {{"--id", "HBB_COLLI", "blast.txt"},
       "blast.txt" + dot + "second row of pair 3" + dot +
           "80 residues, numbered 1" + dash + "80",
       {10, 20, 30, 40, 50, 60, 70, 80}},
      // MODELLER's description line gives the structure's residue range.
      {{"model.pir"},
       "model.pir" + dot + "sequence 1 of 2" + dot +
           "20 residues, numbered 95" + dash + "114",
       {100, 110}},
      {{"model.pir", "--id", "model"},
       "model.pir" + dot + "sequence 2 of 2" + dot + "18 residues, numbered 1" +
           dash + "18" + dot + "gaps removed",
       {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    std::vector<std::string> args = {"seq"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = hcaplot(dir.path, args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(hcapair_test::xml_fault(run.console), "");
    EXPECT_EQ(sequence_figures(run.console), c.figures);
    EXPECT_EQ(residue_numbers(run.console), c.numbers);
  }
  // Options before the command are seq's too.
  auto run =
      hcaplot(dir.path, {"-o", "hbb.svg", "--width", "50", "seq", "hbb.fa"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(residue_numbers(read_file(dir.file("hbb.svg"))).size(), 14u);
}

TEST(HcaplotSeq, no_such_sequence_or_a_wrong_call_draws_nothing) {
  TempDir dir;
  write_file(dir.file("small.sto"), read_file(golden("small-seq.sto")));
  write_file(dir.file("pair.aln"), read_file(golden("small-pair.aln")));
  write_file(dir.file("empty.fa"), "");
  const std::string seq_usage =
      "usage: hcaplot seq FILE [--id ID] [--pair N] [--format NAME] "
      "[--width N] [-o OUT.svg]\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errors;
  };
  const std::vector<Case> cases = {
      {{"small.sto", "--id", "Q9XYZ1"},
       1,
       "hcaplot: small.sto: --id: no sequence is named 'Q9XYZ1'\n"},
      {{"small.sto", "--pair", "2"},
       1,
       "hcaplot: small.sto: --pair 2: the file holds 1 pair\n"},
      {{"pair.aln", "--pair", "1", "--id", "other"},
       1,
       "hcaplot: pair.aln: --id: neither row of pair 1 is named 'other'\n"},
      {{"pair.aln", "--id", "other"},
       1,
       "hcaplot: pair.aln: --id: no sequence is named 'other' in the file's "
       "1 pair\n"},
      {{"empty.fa", "--format", "fasta"},
       1,
       "hcaplot: empty.fa: the file holds no sequence\n"},
      {{"missing.fa"},
       1,
       "hcaplot: missing.fa: File failed to open (No such file or "
       "directory)\n"},
      {{}, 2, "hcaplot: seq takes one file\n" + seq_usage},
      {{"small.sto", "pair.aln"},
       2,
       "hcaplot: seq takes one file\n" + seq_usage},
      {{"small.sto", "--conserved", "0.5"},
       2,
       "hcaplot: unknown option '--conserved'\n" + seq_usage},
      {{"small.sto", "--width", "0"},
       2,
       "hcaplot: --width takes a whole number from 1 to 2799\n" + seq_usage},
      {{"small.sto", "--pair", "0"},
       2,
       "hcaplot: --pair takes a whole number from 1\n" + seq_usage},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"seq"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", "out.svg"});
    SCOPED_TRACE(testing::PrintToString(args));
    auto run = hcaplot(dir.path, args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, hcapair_test::as_written(c.errors));
    EXPECT_FALSE(file_exists(dir.file("out.svg")));
  }
  auto help = hcaplot(dir.path, {"seq", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.console.substr(0, seq_usage.size()), seq_usage);
}

// A sequence whose picture renderers would refuse is refused with the
// width that fits, as for a pair.
TEST(HcaplotSeq, a_width_whose_picture_renderers_refuse_names_one_that_fits) {
  TempDir dir;
  std::string body;
  for (int i = 0; i < 20000; ++i) body += "LIVAKPEGTS"[i * 7 % 10];
  write_file(dir.file("long.fa"), ">long\n" + body + "\n");
  auto run = hcaplot(dir.path, {"seq", "long.fa", "-o", "out.svg"});
  EXPECT_EQ(run.status, 2);
  std::smatch found;
  ASSERT_TRUE(std::regex_match(
      run.errors, found,
      std::regex("hcaplot: long\\.fa: --width 100 makes a picture \\d+ "
                 "pixels tall, more than the 32767 renderers accept; the "
                 "narrowest that fits is --width (\\d+)\n")))
      << run.errors;
  EXPECT_FALSE(file_exists(dir.file("out.svg")));
  const std::string fits = found[1];
  run = hcaplot(dir.path, {"seq", "long.fa", "--width", fits});
  EXPECT_EQ(run.status, 0) << run.errors;
  const int narrower = std::stoi(fits) - 1;
  run = hcaplot(dir.path,
                {"seq", "long.fa", "--width", std::to_string(narrower)});
  EXPECT_EQ(run.status, 2);
}

// The pair and family pictures number each row from the start its file
// gives: a Stockholm name's, here 1495 and 12, and a BLAST hit's.
TEST(HcaplotSeq, pair_and_family_pictures_number_rows_from_their_files_start) {
  TempDir dir;
  write_file(dir.file("small.sto"), read_file(golden("small-seq.sto")));
  auto pair = hcaplot(dir.path, {"pair", "small.sto"});
  EXPECT_EQ(pair.status, 0);
  // A's numbers, then B's, block by block.
  EXPECT_EQ(residue_numbers(pair.console),
            (std::vector<long>{1500, 1510, 1520, 1530, 20, 30, 40}));
  // A BLAST hit's: HBB_HUMAN 17-77 against HBB_RABIT 95-143.
  write_file(dir.file("blast.txt"), read_file(blast_globins));
  auto hit = hcaplot(dir.path, {"pair", "blast.txt", "--pair", "2"});
  EXPECT_EQ(hit.status, 0);
  EXPECT_EQ(
      residue_numbers(hit.console),
      (std::vector<long>{20, 30, 40, 50, 60, 70, 100, 110, 120, 130, 140}));
  auto msa = hcaplot(dir.path, {"msa", "small.sto", "--width", "20"});
  EXPECT_EQ(msa.status, 0);
  EXPECT_EQ(residue_numbers(msa.console),
            (std::vector<long>{1500, 1510, 20, 1520, 1530, 30, 40}));
  // Each of the two blocks keeps its ruler of alignment columns.
  const std::string ruler =
      "<g font-size=\"10\" text-anchor=\"middle\" fill=\"#333\"><text";
  std::size_t first = msa.console.find(ruler);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(msa.console.find(ruler, first + 1), std::string::npos);
}

TEST(Hcaplot, table_picture_of_a_small_table_matches_its_golden_file) {
  TempDir dir;
  write_file(dir.file("results.txt"), read_file(golden("small-results.txt")));
  auto run = hcaplot(dir.path, {"table", "-o", "table.svg"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, "");
  // The line that is not a row is named, and the picture is drawn anyway.
  EXPECT_EQ(run.errors,
            hcapair_test::as_written(
                "hcaplot: results.txt: line 5: expected 15 tab-separated "
                "cells, or 16 with the verdict apart, found 2; skipped\n"));
  std::string svg = read_file(dir.file("table.svg"));
  EXPECT_EQ(hcapair_test::xml_fault(svg), "");
  expect_golden(svg, "small-results.svg");
}

// A table with no row yet is still a table: the picture says 0 rows. A
// header row below other text makes it one too, the other lines skipped.
TEST(Hcaplot, a_table_without_rows_draws_its_empty_axes) {
  TempDir dir;
  write_file(dir.file("empty.txt"), "");
  write_file(dir.file("header.txt"), hcapair::results_header);
  write_file(dir.file("broken.txt"), ">a\nVVVV*\n"s + hcapair::results_header);
  for (const char* name : {"empty.txt", "header.txt", "broken.txt"}) {
    SCOPED_TRACE(name);
    auto run = hcaplot(dir.path, {"table", name});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.console.find("(0 rows)</text>"), std::string::npos);
    EXPECT_EQ(run.errors.empty(), name != "broken.txt"s);
  }
}

// The names of the rows farthest above and below the line, as a user asks
// for them: the farthest first on each side, rows in the strip left out.
TEST(Hcaplot, label_names_the_rows_farthest_from_the_threshold) {
  TempDir dir;
  write_file(dir.file("results.txt"), read_file(golden("small-results.txt")));
  auto run = hcaplot(dir.path, {"table", "--label", "2"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(hcapair_test::xml_fault(run.console), "");
  std::size_t at = run.console.find("<g class=\"labels\"");
  ASSERT_NE(at, std::string::npos);
  std::vector<std::string> names;
  std::size_t end = run.console.find("</g>", at);
  for (at = run.console.find("<text", at); at < end;
       at = run.console.find("<text", at)) {
    at = run.console.find('>', at) + 1;
    names.push_back(run.console.substr(at, run.console.find('<', at) - at));
  }
  // 117.75 is 90.87 above its line, 85.72 is 55.12 above; 6.98 is 22.80
  // below, 3.21 is 13.02 below, -0.00 is 15.45 below.
  EXPECT_EQ(names,
            (std::vector<std::string>{"close-pair.aln", "distant-pair.aln",
                                      "gapped-pair.aln", "equal.aln"}));
  // Without --label the picture is the golden one: no labels.
  auto plain = hcaplot(dir.path, {"table"});
  EXPECT_EQ(plain.console, read_file(golden("small-results.svg")));
}

// The title's figures, their lines joined by the separator within a line.
std::string figures_of(const std::string& svg) {
  std::size_t at = svg.find("<text id=\"figures\"");
  if (at == std::string::npos) return "no figures";
  std::size_t end = svg.find("</text>", at);
  std::string text;
  for (at = svg.find("<tspan", at); at < end; at = svg.find("<tspan", at)) {
    at = svg.find('>', at) + 1;
    if (!text.empty()) text += " \xC2\xB7 ";
    text += svg.substr(at, svg.find("</tspan>", at) - at);
  }
  return text;
}

TEST(Hcaplot, title_figures_equal_the_row_hcapair_writes_for_the_examples) {
  for (const char* name :
       {"close-pair.aln", "distant-pair.aln", "gapped-pair.aln"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    write_file(dir.file(name),
               read_file(std::string(HCAPAIR_EXAMPLES) + "/" + name));
    hcapair_test::run_tool(dir.path, {name});
    std::string table = read_file(dir.file("results.txt"));
    hcapair::ResultsTable read = hcapair::read_results_table(table);
    ASSERT_EQ(read.rows.size(), 1u);
    // The figures as the row's own cells show them.
    auto cell = [&table](int column) {
      std::string row = table.substr(table.find('\n') + 1);
      std::size_t start = 0;
      for (int i = 0; i < column; ++i) start = row.find('\t', start) + 1;
      std::string text = row.substr(start, row.find('\t', start) - start);
      while (text.back() == ' ' || text.back() == '\n' || text.back() == '\r')
        text.pop_back();
      return text.substr(text.find_first_not_of(' '));
    };
    std::string last = cell(hcapair::column_threshold);
    std::size_t colon = last.rfind(hcapair::verdict_separator);
    const std::string dot = " \xC2\xB7 ";
    std::string want =
        "Window length " + cell(hcapair::column_length) + dot +
        "Common Hydrophobic " + cell(hcapair::column_common_hydrophobic) + dot +
        "HCA score " + cell(hcapair::column_hca_score) + dot +
        "-log P\xC2\xB4 " + cell(hcapair::column_log_p) + dot + "Threshold " +
        last.substr(colon + 2) + dot + last.substr(0, colon);

    auto run = hcaplot(dir.path, {"pair", name});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(figures_of(run.console), want);
    EXPECT_EQ(hcapair_test::xml_fault(run.console), "");
  }
}

const std::string usage =
    "usage: hcaplot seq FILE [--id ID] [--pair N] [--format NAME] [--width N]"
    " [-o OUT.svg]\n"
    "       hcaplot pair ALIGNMENT_FILE [--pair N] [--width N] [-o OUT.svg]\n"
    "       hcaplot table [RESULTS_FILE] [--log-length] [--label N] [-o "
    "OUT.svg]\n"
    "       hcaplot msa ALIGNMENT_FILE [--query ID] [--conserved F] [--max "
    "N]\n"
    "                   [--names LIST] [--width N] [-o OUT.svg]\n"
    "       hcaplot map ALIGNMENT_FILE [--query ID] [--conserved F] [--max "
    "N]\n"
    "                   [--names LIST] [--format NAME] [-o OUT.svg]\n"
    "       hcaplot matrix ALIGNMENT_FILE [--order file|cluster] [--width N]\n"
    "                   [--max N] [-j N] [-o OUT.svg]\n"
    "       hcaplot --help | --version\n";

// The picture's width and height as its opening tag gives them.
std::pair<long, long> picture_size(const std::string& svg) {
  auto number = [&svg](const char* name) {
    std::size_t at = svg.find(name, svg.find("<svg"));
    return at == std::string::npos
               ? -1
               : std::stol(svg.substr(at + std::strlen(name)));
  };
  return {number(" width=\""), number(" height=\"")};
}

TEST(Hcaplot, a_width_whose_picture_renderers_refuse_names_one_that_fits) {
  TempDir dir;
  std::string body;
  for (int i = 0; i < 2799; ++i) body += "LIVAKPEGTS"[i * 7 % 10];
  write_file(dir.file("long.aln"), hcapair_test::pair(body, body));
  struct Case {
    std::string width, errors, fitting;
  };
  const std::vector<Case> cases = {
      // 2799 blocks of 540 pixels (the residue numbers' 28 among them) and
      // the 28 after each, the title's 104 and the key's 316.
      {"1",
       "hcaplot: long.aln: --width 1 makes a picture 1590252 pixels tall, "
       "more than the 32767 renderers accept; the narrowest that fits is "
       "--width ",
       ""},
      {"2799",
       "hcaplot: long.aln: --width 2799 makes a picture 33652 pixels wide, "
       "more than the 32767 renderers accept; the widest that fits is "
       "--width 2725\n",
       "2725"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    auto run = hcaplot(
        dir.path, {"pair", "long.aln", "--width", c.width, "-o", "out.svg"});
    EXPECT_EQ(run.status, 2);
    std::string want = hcapair_test::as_written(c.errors);
    ASSERT_EQ(run.errors.substr(0, want.size()), want);
    EXPECT_FALSE(std::ifstream(dir.file("out.svg")).good());
    std::string fitting = run.errors.substr(run.errors.rfind(' ') + 1);
    while (fitting.back() == '\n' || fitting.back() == '\r')
      fitting.pop_back();  // the line end
    if (!c.fitting.empty()) {
      EXPECT_EQ(fitting, c.fitting);
    }
    // The width named fits, and one step further does not.
    auto fits = hcaplot(dir.path, {"pair", "long.aln", "--width", fitting});
    ASSERT_EQ(fits.status, 0) << fits.errors;
    auto size = picture_size(fits.console);
    EXPECT_LE(size.first, 32767);
    EXPECT_LE(size.second, 32767);
    int beyond = std::stoi(fitting) + (c.width == "1" ? -1 : 1);
    EXPECT_EQ(hcaplot(dir.path,
                      {"pair", "long.aln", "--width", std::to_string(beyond)})
                  .status,
              2);
  }
}

TEST(Hcaplot, a_long_header_is_shortened_with_the_whole_line_as_tooltip) {
  TempDir dir;
  std::string header = ">";
  for (int i = 0; i < 30; ++i) header += "word<" + std::to_string(i) + "> ";
  write_file(dir.file("x.aln"), header + "\nLIVAKLIV*\n>short\nLIVAKLIV*\n");
  auto run = hcaplot(dir.path, {"pair", "x.aln"});
  ASSERT_EQ(run.status, 0);
  std::size_t line = run.console.find("</tspan> word&lt;0&gt;");
  ASSERT_NE(line, std::string::npos);
  std::string text =
      run.console.substr(line, run.console.find("</text>", line) - line);
  std::string whole =
      "<title>" + hcapair::xml_text(header.substr(1)) + "</title>";
  EXPECT_NE(text.find("\xE2\x80\xA6" + whole), std::string::npos) << text;
  // The short header is left whole, with no tooltip.
  EXPECT_NE(run.console.find("</tspan> short</text>"), std::string::npos);
  EXPECT_EQ(hcapair_test::xml_fault(run.console), "");
}

TEST(Hcaplot, help_and_version_go_to_standard_output) {
  std::string version = read_file(HCAPAIR_VERSION_FILE);
  version = version.substr(0, version.find('\n'));
  struct Case {
    std::vector<std::string> args;
    std::string console_start;  // what standard output starts with
  };
  const std::vector<Case> cases = {
      {{"--help"}, usage},
      {{"pair", "x.aln", "-h"}, usage},
      {{"--version"}, "hcaplot " + version + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TempDir dir;
    auto run = hcaplot(dir.path, c.args);
    EXPECT_EQ(run.status, 0);
    const std::string start = hcapair_test::as_written(c.console_start);
    EXPECT_EQ(run.console.substr(0, start.size()), start);
    EXPECT_EQ(run.errors, "");
  }
}

TEST(Hcaplot, a_wrong_call_says_why_and_shows_the_usage_with_status_2) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::string width = "--width takes a whole number from 1 to 2799";
  const std::string conserved =
      "--conserved takes a fraction above 0 and at most 1";
  const std::string unknown_format =
      "unknown format 'fastq'; formats: own, pir, fasta, a2m, a3m, clustal, "
      "stockholm, emboss, hhr, blast, blast-tab, hmmer, msf, phylip, "
      "phylip-relaxed, blast-xml, blast-json, fasta-m10, markx0, tmalign, "
      "usalign";
  // The parser's faults are worded as for every program, and an argument is
  // shown on one line whatever it holds.
  const std::vector<Case> cases = {
      {{}, "no command given"},
      {{"draw"}, "unknown command 'draw'"},
      {{"pair"}, "pair takes one alignment file"},
      {{"pair", "a", "b"}, "pair takes one alignment file"},
      {{"table", "a", "b"}, "table takes at most one results file"},
      {{"pair", "a", "-o"}, "option '-o' needs a value"},
      {{"pair", "a", "-o", ""}, "-o needs a file name"},
      {{"pair", "a", "--width", "0"}, width},
      {{"pair", "a", "--width=2800"}, width},
      {{"pair", "a", "--width", "1e2"}, width},
      {{"pair", "a", "--width"}, "option '--width' needs a value"},
      {{"pair", "a", "--help=1"}, "option '--help' takes no value"},
      {{"pair", "a", "--wid", "5"}, "unknown option '--wid'"},
      {{"pair", "a", "--log"}, "unknown option '--log'"},
      {{"pair", "a", "--a\nb"}, "unknown option '--a\\nb'"},
      {{"dr\naw"}, "unknown command 'dr\\naw'"},
      {{"table", "--width", "50"}, "--width is for pair, msa and matrix only"},
      {{"table", "--query", "a"},
       "--query and --fields are for pair and msa only"},
      {{"matrix", "a", "--query", "a"},
       "--query and --fields are for pair and msa only"},
      // matrix's --width counts pixels, its --max the file's first rows.
      {{"matrix", "a", "--width", "99"},
       "--width takes a whole number of pixels from 100 to 2000"},
      {{"matrix", "a", "--width=2001"},
       "--width takes a whole number of pixels from 100 to 2000"},
      {{"matrix", "a", "--max", "1"},
       "--max takes a whole number from 2 to 5000"},
      {{"matrix", "a", "--max", "5001"},
       "--max takes a whole number from 2 to 5000"},
      {{"msa", "a", "--pair", "2"}, "--pair and --pairs are for pair only"},
      {{"msa"}, "msa takes one alignment file"},
      {{"pair", "a", "--max", "3"}, "--max is for msa and matrix only"},
      {{"matrix", "a", "--names", "x"},
       "--conserved and --names are for msa only"},
      {{"pair", "a", "--clusters", "c.json"}, "--clusters is for msa only"},
      {{"msa", "a", "--clusters", "-"},
       "--clusters - and the picture both write to standard output"},
      {{"msa", "a", "--conserved", "0"}, conserved},
      {{"msa", "a", "--conserved", "1.01"}, conserved},
      {{"msa", "a", "--conserved", "-0.5"}, conserved},
      {{"msa", "a", "--conserved", "0.5x"}, conserved},
      {{"msa", "a", "--conserved", "nan"}, conserved},
      {{"msa", "a", "--max", "101"},
       "--max takes a whole number from 1 to 100"},
      {{"msa", "a", "--names", "x,,y"},
       "--names takes ids separated by commas"},
      {{"msa", "a", "--max", "2", "--names", "x"},
       "--max and --names choose sequences each their own way; give one"},
      {{"pair", "a", "--format", "fastq"}, unknown_format},
      {{"msa", "a", "--format=a2\tm"},
       "unknown format 'a2\\tm'; formats: own, pir, fasta, a2m, a3m, "
       "clustal, stockholm, emboss, hhr, blast, blast-tab, hmmer, msf, phylip, "
       "phylip-relaxed, blast-xml, blast-json, fasta-m10, markx0, tmalign, "
       "usalign"},
      {{"table", "--colour"}, "unknown option '--colour'"},
      {{"table", "--label", "0"}, "--label takes a whole number from 1 to 50"},
      {{"table", "--label=51"}, "--label takes a whole number from 1 to 50"},
      {{"table", "--label"}, "option '--label' needs a value"},
      {{"pair", "a", "--label", "3"}, "--label is for table only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    TempDir dir;
    auto run = hcaplot(dir.path, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(run.errors,
              hcapair_test::as_written("hcaplot: " + c.reason + "\n" + usage));
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{});
  }
}

// Both programs name the formats they read in the same words, as hcabatch
// has always named them.
TEST(Hcaplot, an_unknown_format_is_told_as_hcabatch_tells_it) {
  TempDir dir;
  write_file(dir.file("x.aln"), pair("VVVV", "LLLL"));
  auto plot = hcaplot(dir.path, {"matrix", "x.aln", "--format", "fastq"});
  auto batch =
      hcapair_test::run_batch(dir.path, {"--format", "fastq", "x.aln"});
  const std::string message =
      "unknown format 'fastq'; formats: own, pir, fasta, a2m, a3m, clustal, "
      "stockholm, emboss, hhr, blast, blast-tab, hmmer, msf, phylip, "
      "phylip-relaxed, blast-xml, blast-json, fasta-m10, markx0, tmalign, "
      "usalign\n";
  EXPECT_EQ(plot.status, 2);
  EXPECT_EQ(batch.status, 2);
  EXPECT_EQ(plot.errors.substr(0, plot.errors.find('\n') + 1),
            hcapair_test::as_written("hcaplot: " + message));
  EXPECT_EQ(batch.errors.substr(0, batch.errors.find('\n') + 1),
            hcapair_test::as_written("hcabatch: " + message));
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"x.aln"});
}

TEST(Hcaplot, options_may_follow_or_precede_the_file) {
  TempDir dir;
  write_file(dir.file("x.aln"), pair("VVVVVAAAAA", "LLLLLGGGGG"));
  write_file(dir.file("-x.aln"), pair("VVVVVAAAAA", "LLLLLGGGGG"));
  auto plain = hcaplot(dir.path, {"pair", "x.aln", "--width", "4"});
  ASSERT_EQ(plain.status, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"pair", "--width", "4", "x.aln"},
        {"pair", "--width=4", "x.aln"},
        {"pair", "--width", "4", "--", "-x.aln"}}) {
    auto run = hcaplot(dir.path, args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.console, plain.console);
  }
}

// A picture has no table row, so a name with a tab or line break is drawn
// like any other; a message naming it still takes one line.
TEST(Hcaplot, a_path_with_a_tab_or_line_break_is_drawn_and_shown_escaped) {
  if (hcapair_test::tool_under_test().windows)
    GTEST_SKIP() << "Windows names hold no tab or line break";
  TempDir dir;
  const std::string alignment = pair("VVVVVAAAAA", "LLLLLGGGGG");
  write_file(dir.file("plain.aln"), alignment);
  auto plain = hcaplot(dir.path, {"pair", "plain.aln"});
  ASSERT_EQ(plain.status, 0);
  for (const auto& [name, shown] :
       {std::pair<std::string, std::string>{"a\tb.aln", "a\\tb.aln"},
        {"a\nb.aln", "a\\nb.aln"}}) {
    SCOPED_TRACE(shown);
    write_file(dir.file(name), alignment);
    auto run = hcaplot(dir.path, {"pair", name, "-o", name + ".svg"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(read_file(dir.file(name + ".svg")), plain.console);

    run = hcaplot(dir.path, {"pair", name, "--pair", "2"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "hcaplot: " + shown + ": --pair 2: the file holds 1 pair\n");
    run = hcaplot(dir.path, {"pair", name, "-o", "no\tsuch/" + name});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors,
              "hcaplot: no\\tsuch/" + shown + ": No such file or directory\n");
  }
}

TEST(Hcaplot,
     an_unusable_input_fails_with_hcapairs_message_and_writes_nothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string errors;
  };
  const std::vector<Case> cases = {
      {"missing alignment",
       {"pair", "missing.aln", "-o", "out.svg"},
       "hcaplot: missing.aln: File failed to open (No such file or "
       "directory)\n"},
      {"directory as alignment",
       {"pair", "adir", "-o", "out.svg"},
       "hcaplot: adir: File failed to open (Is a directory)\n"},
      {"second record cut",
       {"pair", "cut.aln", "-o", "out.svg"},
       "hcaplot: cut.aln: Alignment file ended before record 2 was "
       "complete\n"},
      {"record without residue",
       {"pair", "empty.aln", "-o", "out.svg"},
       "hcaplot: empty.aln: Record 2 holds no residue\n"},
      {"record too long",
       {"pair", "long.aln", "-o", "out.svg"},
       "hcaplot: long.aln: Record 1 is longer than 2799 characters\n"},
      {"missing table",
       {"table", "-o", "out.svg"},
       "hcaplot: results.txt: No such file or directory\n"},
      {"directory as table",
       {"table", "adir", "-o", "out.svg"},
       "hcaplot: adir: Is a directory\n"},
      {"alignment as table",
       {"table", "good.aln", "-o", "out.svg"},
       "hcaplot: good.aln: not a results table: no line is a row (line 1: "
       "expected 15 tab-separated cells, or 16 with the verdict apart, found "
       "1)\n"},
      {"output in a missing directory",
       {"pair", "good.aln", "-o", "nowhere/out.svg"},
       "hcaplot: nowhere/out.svg: No such file or directory\n"},
      {"output onto a directory",
       {"pair", "good.aln", "-o", "adir"},
       "hcaplot: adir: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ::mkdir(dir.file("adir").c_str(), 0755);
    write_file(dir.file("good.aln"), pair("VVVV", "LLLL"));
    write_file(dir.file("cut.aln"), ">a\nVVVV*\n>b\nLL");
    write_file(dir.file("empty.aln"), pair("VVVV", "----"));
    write_file(dir.file("long.aln"), pair(std::string(2800, 'A'), "LLLL"));
    auto before = names_in(dir.path);
    auto run = hcaplot(dir.path, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, "");
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(names_in(dir.path), before);
    EXPECT_EQ(names_in(dir.file("adir")), std::vector<std::string>{});
  }
}

// A file read to no pair (not opened, in no format read, a search that
// found nothing) says why whichever pair is asked for, never that it holds
// one.
TEST(Hcaplot, a_file_read_to_no_pair_says_why_for_any_pair_number) {
  TempDir dir;
  ::mkdir(dir.file("adir").c_str(), 0755);
  write_file(dir.file("letter.txt"), "Dear colleague,\n");
  write_file(dir.file("search.out"),
             "# hmmsearch :: search profile(s) against a sequence database\n"
             "# HMMER 3.3.2 (Nov 2020); http://hmmer.org/\n");
  for (const char* name : {"missing.aln", "adir", "letter.txt", "search.out"}) {
    SCOPED_TRACE(name);
    auto first = hcaplot(dir.path, {"pair", name});
    EXPECT_EQ(first.status, 1);
    EXPECT_NE(first.errors, "");
    for (const char* number : {"2", "5"}) {
      auto run = hcaplot(dir.path, {"pair", name, "--pair", number});
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.console, "");
      EXPECT_EQ(run.errors, first.errors);
    }
  }
}

// A gzip stream without its trailer: no picture of it, though the rows
// drawn may all be there and the readers need not have read to its end.
TEST(Hcaplot, a_gzip_stream_cut_short_is_named_and_drawn_by_no_command) {
  const std::string globins =
      read_file(std::string(HCAPAIR_EXAMPLES) + "/globins.sto");
  for (const char* command : {"pair", "msa", "matrix"}) {
    SCOPED_TRACE(command);
    TempDir dir;
    write_file(dir.file("globins.sto"), globins);
    write_file(dir.file("cut.sto.gz"),
               hcapair_test::gzip_without_trailer(globins));
    auto whole = hcaplot(dir.path, {command, "globins.sto"});
    EXPECT_EQ(whole.status, 0) << whole.errors;
    auto before = names_in(dir.path);
    auto run = hcaplot(dir.path, {command, "cut.sto.gz", "-o", "out.svg"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, hcapair_test::as_written(
                              "hcaplot: cut.sto.gz: truncated gzip stream\n"));
    EXPECT_EQ(names_in(dir.path), before);
  }
}

TEST(Hcaplot, a_failed_run_leaves_an_existing_picture_as_it_was) {
  TempDir dir;
  write_file(dir.file("out.svg"), "earlier picture");
  write_file(dir.file("cut.aln"), ">a\nVVVV*\n>b\nLL");
  auto run = hcaplot(dir.path, {"pair", "cut.aln", "-o", "out.svg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(read_file(dir.file("out.svg")), "earlier picture");
  write_file(dir.file("good.aln"), pair("VVVV", "LLLL"));
  run = hcaplot(dir.path, {"pair", "good.aln", "-o", "out.svg"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(read_file(dir.file("out.svg")).substr(0, 5), "<?xml");
  EXPECT_EQ(names_in(dir.path),
            (std::vector<std::string>{"cut.aln", "good.aln", "out.svg"}));
}

TEST(Hcaplot, standard_output_that_cannot_be_written_is_a_failure) {
  std::FILE* full = std::fopen("/dev/full", "w");
  if (!full) GTEST_SKIP() << "no /dev/full on this system";
  std::FILE* errors = std::tmpfile();
  TempDir dir;
  std::string path = dir.file("x.aln");
  write_file(path, pair("VVVV", "LLLL"));
  int status = hcapair::run_hcaplot({"hcaplot", "pair", path}, full, errors);
  std::fclose(full);
  EXPECT_EQ(status, 1);
  std::rewind(errors);
  char text[128] = {};
  std::size_t n = std::fread(text, 1, sizeof text - 1, errors);
  std::fclose(errors);
  EXPECT_EQ(std::string(text, n),
            "hcaplot: standard output: could not be written\n");
}

// A picture on a terminal would only fill the screen with markup: without
// -o it is refused there, with a hint, and drawn anywhere else.
TEST(Hcaplot, standard_output_that_is_a_terminal_gets_no_picture) {
  TempDir dir;
  write_file(dir.file("x.aln"), pair("VVVV", "LLLL"));
  auto drawn = hcapair_test::run_on_terminal(HCAPLOT_BINARY, dir.path,
                                             {"pair", "x.aln"}, false);
  EXPECT_EQ(drawn.status, 0);
  EXPECT_EQ(drawn.shown, "");
  ASSERT_EQ(hcapair_test::run_tool(dir.path, {"x.aln"}).status, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"pair", "x.aln"}, {"table"}}) {
    SCOPED_TRACE(args[0]);
    auto run =
        hcapair_test::run_on_terminal(HCAPLOT_BINARY, dir.path, args, true);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.shown,
              "hcaplot: will not write a picture to a terminal; give -o "
              "OUT.svg or redirect standard output\r\n");
    std::vector<std::string> to_file = args;
    to_file.insert(to_file.end(), {"-o", "p.svg"});
    run =
        hcapair_test::run_on_terminal(HCAPLOT_BINARY, dir.path, to_file, true);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.shown, "");
    EXPECT_EQ(read_file(dir.file("p.svg")).substr(0, 5), "<?xml");
  }
}

TEST(Hcaplot, outside_text_of_any_bytes_gives_well_formed_pictures) {
  std::string every_byte;
  for (int b = 1; b < 256; ++b)
    if (b != '\n') every_byte += static_cast<char>(b);
  TempDir dir;
  write_file(dir.file("x.aln"),
             ">" + every_byte + "\nMKVL*\n>\xFF\xFE<&\x01\nMKIL*\n");
  auto run = hcaplot(dir.path, {"pair", "x.aln"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(hcapair_test::xml_fault(run.console), "");

  std::string name = "odd <&> \"name\" \xB4\x01\xC3.aln";
  write_file(dir.file("results.txt"),
             name +
                 " \t 4  \t 0 \t 4 \t 4 \t 4 \t 4  \t 4 \t 1.00  \t "
                 "0.000000\t 0.000000 \t -0.00 \t 4 \t 4\t Below "
                 "threshold: 15.45 \n" +
                 every_byte + "\n");
  run = hcaplot(dir.path, {"table", "results.txt"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(hcapair_test::xml_fault(run.console), "");
  EXPECT_NE(run.console.find("<title>odd &lt;&amp;&gt; &quot;name&quot; "
                             "\xEF\xBF\xBD\xEF\xBF\xBD.aln: Below threshold"),
            std::string::npos);
}

TEST(Hcaplot, table_points_cost_a_bounded_number_of_bytes) {
  // Each point costs at most 230 bytes besides its escaped file name.
  std::string row =
      " \t 2799  \t 2799 \t 2799 \t 2799 \t 2799 \t 2799  \t 2799 \t 1.00  \t "
      "1.000000\t 1.000000 \t 12345.67 \t 2799 \t 2799\t Too many gaps, but "
      "still above threshold: 150.73 \n";
  std::string name = "alignments/pair_00001.aln";
  std::string table;
  const int rows = 2000;
  for (int i = 0; i < rows; ++i) table += name + row;
  TempDir dir;
  write_file(dir.file("results.txt"), table);
  write_file(dir.file("none.txt"), "");
  std::size_t base = hcaplot(dir.path, {"table", "none.txt"}).console.size();
  std::size_t full = hcaplot(dir.path, {"table"}).console.size();
  EXPECT_LE(full - base, static_cast<std::size_t>(rows) * (230 + name.size()));
}

}  // namespace

namespace family {

std::string fixture(const std::string& name) {
  return read_file(std::string(HCAPLOT_PICTURES) + "/" + name);
}

// The SVG's bands in drawing order, each from its opening tag to the next.
std::vector<std::string> bands(const std::string& svg) {
  const std::string opening = "<g transform=\"translate(";
  std::vector<std::string> found;
  for (std::size_t at = svg.find(opening); at != std::string::npos;) {
    std::size_t next = svg.find(opening, at + 1);
    found.push_back(svg.substr(at, next - at));
    at = next;
  }
  return found;
}

std::string trimmed(const std::string& text) {
  std::size_t from = text.find_first_not_of(' ');
  std::size_t to = text.find_last_not_of(' ');
  return from == std::string::npos ? "" : text.substr(from, to - from + 1);
}

std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  std::size_t at = 0;
  for (std::size_t tab; (tab = line.find('\t', at)) != std::string::npos;
       at = tab + 1)
    out.push_back(line.substr(at, tab - at));
  out.push_back(line.substr(at));
  return out;
}

}  // namespace family

// s1 to s4 hold a cluster answering the reference's, s5 none: the cluster is
// filled as conserved in the first four bands only, and its group's columns
// (6 to 10, from 1: the reference's cluster) are shaded behind every row. s5's
// own cluster is not.
TEST(HcaplotMsa, a_cluster_most_sequences_share_is_marked_conserved_in_them) {
  TempDir dir;
  write_file(dir.file("family.fasta"), family::fixture("family.fasta"));
  auto run = hcaplot(dir.path, {"msa", "family.fasta", "-o", "family.svg"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  std::string svg = read_file(dir.file("family.svg"));
  EXPECT_EQ(hcapair_test::xml_fault(svg), "");
  std::vector<std::string> bands = family::bands(svg);
  ASSERT_EQ(bands.size(), 5u);
  for (std::size_t s = 0; s < bands.size(); ++s) {
    SCOPED_TRACE("band " + std::to_string(s + 1));
    EXPECT_EQ(bands[s].find("<g class=\"conserved\" data-group=\"1\">") !=
                  std::string::npos,
              s < 4);
    EXPECT_EQ(bands[s].find("class=\"conserved\" data-group=\"2\""),
              std::string::npos);
  }
  EXPECT_NE(
      svg.find("<rect class=\"group\" data-group=\"1\" x=\"108\" y=\"64\" "
               "width=\"60\""),
      std::string::npos);
  EXPECT_EQ(svg.find("data-group=\"2\""), std::string::npos);
  EXPECT_NE(svg.find("at least 3 of 5 sequences"), std::string::npos);
  // Asked for all five, no group is conserved, and none is shaded.
  auto strict = hcaplot(dir.path, {"msa", "family.fasta", "--conserved", "1"});
  EXPECT_EQ(strict.status, 0);
  EXPECT_EQ(strict.console.find("data-group"), std::string::npos);
}

// The family in blocks of 12 columns, the last of 6: each block's frame as
// wide as its columns, and each residue drawn in one block only.
TEST(HcaplotMsa, picture_of_a_small_family_matches_its_golden_file) {
  TempDir dir;
  write_file(dir.file("family.fasta"), family::fixture("family.fasta"));
  auto run = hcaplot(dir.path, {"msa", "family.fasta", "--width", "12"});
  EXPECT_EQ(run.errors, "");
  // Well-formed and rendered as every golden picture is (pictures_test.sh).
  expect_golden(run.console, "small-msa.svg");
}

// The map of the same family: s1 to s4 share the cluster of columns 6-10,
// s5 has its own: one group, shaded behind all five strips, its bars in its
// colour, s5's grey.
TEST(HcaplotMap, map_of_a_small_family_matches_its_golden_file) {
  TempDir dir;
  write_file(dir.file("family.fasta"), family::fixture("family.fasta"));
  auto run = hcaplot(dir.path, {"map", "family.fasta"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  expect_golden(run.console, "small-map.svg");
}

// 0.14 of 50 sequences is 7, though 0.14 x 50 comes out above 7 in binary:
// the cluster seven of them share is conserved.
TEST(HcaplotMsa, a_fraction_of_the_family_asks_for_the_nearest_whole_count) {
  std::string fasta;
  for (int s = 1; s <= 50; ++s)
    fasta += ">s" + std::to_string(s) + "\n" +
             (s <= 7 ? "AKDEAVLIVLAKDEGSTNQR\n" : "AKDEAKDEKDAKDEGSTNQR\n");
  TempDir dir;
  write_file(dir.file("fifty.fasta"), fasta);
  auto run = hcaplot(dir.path, {"msa", "fifty.fasta", "--conserved", "0.14"});
  ASSERT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> bands = family::bands(run.console);
  ASSERT_EQ(bands.size(), 50u);
  for (std::size_t s = 0; s < bands.size(); ++s)
    EXPECT_EQ(bands[s].find("<g class=\"conserved\" data-group=\"1\">") !=
                  std::string::npos,
              s < 7)
        << "band " << s + 1;
  EXPECT_NE(run.console.find("at least 7 of 50 sequences"), std::string::npos);
}

// Each band's label gives what hcabatch's row for that pair gives: the
// verdict, in the table picture's colour, and -log P´ as printed; with the
// first sequence as the reference, and with another one.
TEST(HcaplotMsa, labels_give_hcabatchs_verdict_and_log_p_for_each_pair) {
  const std::vector<std::pair<std::string, std::string>> colours = {
      {"Above threshold", "#009e73"},
      {"Too many gaps", "#e69f00"},
      {"Below threshold", "#0072b2"}};
  struct Case {
    std::string file, text;
    std::vector<std::string> query;
  };
  const std::vector<Case> cases = {
      {"family.fasta", family::fixture("family.fasta"), {}},
      {"family.fasta", family::fixture("family.fasta"), {"--query", "s4"}},
      {"globins.sto",
       read_file(std::string(HCAPAIR_EXAMPLES) + "/globins.sto"),
       {}},
      {"globins.sto",
       read_file(std::string(HCAPAIR_EXAMPLES) + "/globins.sto"),
       {"--query", "HBB_COLLI"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + (c.query.empty() ? "" : " " + c.query[1]));
    TempDir dir;
    write_file(dir.file(c.file), c.text);
    std::vector<std::string> args = {c.file};
    args.insert(args.end(), c.query.begin(), c.query.end());
    auto batch = hcapair_test::run_batch(dir.path, args);
    ASSERT_EQ(batch.status, 0) << batch.errors;
    args.insert(args.begin(), "msa");
    auto run = hcaplot(dir.path, args);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::string table = read_file(dir.file("results.txt"));
    std::vector<std::string> labels;
    for (std::size_t at = table.find('\n') + 1; at < table.size();
         at = table.find('\n', at) + 1) {
      auto row = family::cells(table.substr(at, table.find('\n', at) - at));
      ASSERT_EQ(row.size(), 15u);
      std::string id = family::trimmed(row[0].substr(row[0].find('/') + 1));
      std::string verdict =
          family::trimmed(row[14].substr(0, row[14].find(':')));
      std::string colour;
      for (const auto& known : colours)
        if (known.first == verdict) colour = known.second;
      ASSERT_NE(colour, "") << verdict;
      std::string label =
          "fill=\"" + colour + "\"><tspan font-weight=\"bold\" fill=\"#000\">" +
          id + "</tspan> \xC2\xB7 " + verdict + " \xC2\xB7 -log P\xC2\xB4 " +
          family::trimmed(row[11]) + "</text>";
      labels.push_back(label);
    }
    // Every band but the reference's is labelled, again in each block.
    std::size_t drawn = family::bands(run.console).size();
    ASSERT_EQ(drawn % (labels.size() + 1), 0u);
    for (const std::string& label : labels) {
      std::size_t times = 0;
      for (std::size_t at = run.console.find(label); at != std::string::npos;
           at = run.console.find(label, at + 1))
        ++times;
      EXPECT_EQ(times, drawn / (labels.size() + 1)) << label;
    }
  }
}

// Which sequences are drawn: all up to 100, the first N with --max, the ids
// --names lists; the reference always, first. Beyond 100, for an id the
// file lacks, and for a picture too tall to render, nothing is written and
// the message says what to do.
// A family picture too large is data (how many sequences, or the size at
// the width laid out), not a message naming one front end's controls: each
// words it for its own, hcaplot for its options, the page for its files.
TEST(HcaplotMsa, a_picture_too_large_is_data_each_front_end_words) {
  auto family = [](int sequences, int columns) {
    std::string text;
    for (int i = 1; i <= sequences; ++i)
      text += ">q" + std::to_string(i) + "\n" +
              repeat("AKDEVLIVLKDEGSTN", 20).substr(0, columns) + "\n";
    return text;
  };
  auto draw = [](const std::string& bytes, long max, int width,
                 bool fit = false) {
    std::string_view rest = bytes;
    hcapair::FamilyOptions options;
    options.path = "f.fa";
    options.max = max;
    options.block_width = width;
    options.fit_width = fit;
    return hcapair::draw_family(hcapair::memory_source(&rest), false, options);
  };
  struct Case {
    std::string bytes;
    long max;
    int width;
    int status;
    hcapair::FamilyTooLarge data;
    std::string hcaplot, page;
  };
  // What each says of a picture too tall, after its size.
  const std::string tall = " pixels tall, more than the 32767 renderers accept";
  const std::string hcaplot_tall =
      tall + "; draw fewer sequences (--max, --names) or give a larger --width";
  const std::string page_tall = tall +
                                ": give the page an alignment of fewer "
                                "sequences or columns, with Files or Paste "
                                "one alignment";
  const std::vector<Case> cases = {
      {family(250, 16),
       0,
       100,
       1,
       {250, {0, 0}, 0},
       "250 sequences; a picture draws at most 100: choose them with --max N "
       "(the first N) or --names LIST",
       "250 sequences; a picture draws at most 100: give the page an "
       "alignment of the ones to draw, with Files or Paste one alignment"},
      {family(250, 16),
       100,
       8,
       2,
       {0, {840, 53664}, 8},
       "--width 8 makes a picture 53664" + hcaplot_tall,
       "at 8 columns a block the picture would be 53664" + page_tall},
      // What the page meets at its own width: many sequences of many
      // columns.
      {family(100, 300),
       0,
       100,
       2,
       {0, {1264, 80316}, 100},
       "--width 100 makes a picture 80316" + hcaplot_tall,
       "at 100 columns a block the picture would be 80316" + page_tall},
      {{},
       0,
       20000,
       2,
       {0, {200064, 700}, 20000},
       "--width 20000 makes a picture 200064 pixels wide, more than the 32767 "
       "renderers accept; give a smaller --width",
       "at 20000 columns a block the picture would be 200064 pixels wide, "
       "more than the 32767 renderers accept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hcaplot);
    if (!c.bytes.empty()) {
      hcapair::FamilyPicture picture = draw(c.bytes, c.max, c.width);
      EXPECT_EQ(picture.status, c.status);
      EXPECT_TRUE(hcapair::too_large(picture));
      EXPECT_TRUE(picture.notes.empty());
      EXPECT_EQ(picture.svg, "");
      EXPECT_EQ(picture.too_large.sequences, c.data.sequences);
      EXPECT_EQ(picture.too_large.size.width, c.data.size.width);
      EXPECT_EQ(picture.too_large.size.height, c.data.size.height);
      EXPECT_EQ(picture.too_large.block_width, c.data.block_width);
    }
    EXPECT_EQ(hcapair::family_too_large(c.data), c.hcaplot);
    EXPECT_EQ(hcapair::page_family_too_large(c.data), c.page);
  }
  // Drawn, the picture says nothing of its size.
  EXPECT_FALSE(hcapair::too_large(draw(family(3, 16), 0, 100)));

  // With the width only a default, a picture too tall is drawn at the
  // narrowest width of fewer blocks that fits, the same picture as that
  // width given; one that fits keeps its width.
  struct Fit {
    std::string bytes;
    int width, chosen;  // chosen 0: kept
    long height;
  };
  const std::vector<Fit> fits = {
      {family(100, 300), 100, 300, 27012},
      {family(100, 300), 40, 300, 27012},
      {family(3, 16), 100, 0, 0},
  };
  for (const Fit& fit : fits) {
    SCOPED_TRACE(fit.width);
    hcapair::FamilyPicture picture = draw(fit.bytes, 0, fit.width, true);
    ASSERT_EQ(picture.status, 0);
    EXPECT_FALSE(hcapair::too_large(picture));
    EXPECT_EQ(picture.fitted.block_width, fit.chosen);
    EXPECT_EQ(picture.fitted.size.height, fit.height);
    int drawn = fit.chosen > 0 ? fit.chosen : fit.width;
    EXPECT_EQ(picture.svg, draw(fit.bytes, 0, drawn).svg);
  }
  EXPECT_EQ(hcapair::family_fitted({300, {3664, 26916}}),
            "drawn with --width 300 so that the picture fits (26916 pixels "
            "tall)");
}

// hcaplot (the native build) run in `dir` with at most `bytes` of address
// space, as `ulimit -v` allows, reading on standard input what `generate`
// writes, as it writes it: the input is never stored. Its standard error
// and status.
ToolRun hcaplot_in_memory(const std::string& dir,
                          const std::vector<std::string>& args, rlim_t bytes,
                          const std::function<void(std::FILE*)>& generate) {
  TempDir beside;
  const std::string errors = beside.file("stderr");
  int feed[2];
  if (::pipe(feed) != 0) return {"", "pipe failed", -1};
  pid_t writer = ::fork();
  if (writer == 0) {
    ::close(feed[0]);
    std::FILE* out = ::fdopen(feed[1], "w");
    generate(out);
    std::fclose(out);  // hcaplot may stop reading early: EPIPE is no fault
    ::_exit(0);
  }
  pid_t plot = ::fork();
  if (plot == 0) {
    ::dup2(feed[0], 0);
    ::close(feed[0]);
    ::close(feed[1]);
    int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(err, 2);
    ::dup2(null, 1);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = bytes;
    if (::chdir(dir.c_str()) != 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
      ::_exit(127);
    hcapair_test::exec_program(HCAPLOT_BINARY, args);
  }
  ::close(feed[0]);
  ::close(feed[1]);
  ToolRun run{"", "", hcapair_test::wait_for(plot)};
  hcapair_test::wait_for(writer);
  run.errors = read_file(errors);
  return run;
}

// Families far past what a picture takes are refused as they are read, in
// the memory of the rows it would take: a 250 MB FASTA of 100,000 rows
// (read whole it would pass the limit) and an A3M of 2,000 rows whose
// insertions, laid out for every row, take 400 MB, each under 200 MB of
// address space.
TEST(HcaplotMsa, a_family_past_the_limits_is_refused_in_bounded_memory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve far more address space";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
  GTEST_SKIP() << "the sanitizers reserve far more address space";
#endif
#endif
  const rlim_t limit = rlim_t{200} << 20;
  auto wide_rows = [](std::FILE* out) {
    std::string row = repeat("MKVLAAGIVLLLAAGC", 160).substr(0, 2500);
    for (int i = 0; i < 100000; ++i)
      std::fprintf(out, ">s%d\n%s\n", i, row.c_str());
  };
  // Row i holds an insertion of 100 or 101 residues before match column i.
  auto inserted_everywhere = [](std::FILE* out) {
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
      std::string row = std::string(static_cast<std::size_t>(i), 'A') +
                        std::string(100 + i % 2, 'k') +
                        std::string(static_cast<std::size_t>(n - 1 - i), 'A');
      std::fprintf(out, ">s%d\n%s\n", i, row.c_str());
    }
  };
  struct Case {
    std::vector<std::string> args;
    std::function<void(std::FILE*)> generate;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"matrix", "-j", "1", "-", "-o", "m.svg"},
       wide_rows,
       "hcaplot: -: line 1: the alignment holds 100000 sequences; at most "
       "5000 are read\n"},
      {{"msa", "-", "-o", "m.svg"},
       wide_rows,
       "hcaplot: -: 100000 sequences; a picture draws at most 100: choose "
       "them with --max N (the first N) or --names LIST\n"},
      {{"msa", "-", "-o", "m.svg"},
       inserted_everywhere,
       "hcaplot: -: 2000 sequences; a picture draws at most 100: choose "
       "them with --max N (the first N) or --names LIST\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.message);
    TempDir dir;
    ToolRun run = hcaplot_in_memory(dir.path, c.args, limit, c.generate);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, c.message);
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{});
  }
}

TEST(HcaplotMsa, sequences_are_chosen_by_max_or_names_and_at_most_100_drawn) {
  std::string many;
  for (int i = 1; i <= 250; ++i)
    many += ">q" + std::to_string(i) + "\nAKDEVLIVLKDEGSTN\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> drawn;  // ids in band order
    std::string message;
  };
  const std::string too_many =
      "hcaplot: many.fasta: 250 sequences; a picture draws at most 100: "
      "choose them with --max N (the first N) or --names LIST\n";
  const std::vector<Case> cases = {
      {{"many.fasta"}, 1, {}, too_many},
      {{"many.fasta", "--max", "3"}, 0, {"q1", "q2", "q3"}, ""},
      {{"many.fasta", "--max", "2", "--query", "q9"}, 0, {"q9", "q1"}, ""},
      {{"many.fasta", "--max", "100"}, 0, {}, ""},
      {{"many.fasta", "--names", "q200,q7"}, 0, {"q1", "q7", "q200"}, ""},
      {{"many.fasta", "--names", "q7,q1", "--query", "q7"},
       0,
       {"q7", "q1"},
       ""},
      {{"many.fasta", "--names", "q7,q251"},
       1,
       {},
       "hcaplot: many.fasta: --names: no sequence is named 'q251'\n"},
      {{"many.fasta", "--query", "q0", "--max", "2"},
       1,
       {},
       "hcaplot: many.fasta: --query: no sequence is named 'q0'\n"},
      {{"many.fasta", "--max", "100", "--width", "8"},
       2,
       {},
       "hcaplot: many.fasta: --width 8 makes a picture 53664 pixels tall, "
       "more than the 32767 renderers accept; draw fewer sequences (--max, "
       "--names) or give a larger --width\n"},
      {{"cut.aln"},
       1,
       {},
       "hcaplot: cut.aln: Alignment file ended before record 2 was "
       "complete\n"},
      {{"one.fasta"},
       1,
       {},
       "hcaplot: one.fasta: the alignment holds 1 sequence; a family needs "
       "two\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    SCOPED_TRACE(shown);
    TempDir dir;
    write_file(dir.file("many.fasta"), many);
    write_file(dir.file("one.fasta"), ">q1\nAKDEVLIVLKDEGSTN\n");
    write_file(dir.file("cut.aln"), ">a\nVVVLLL*\n>b\nVVV");
    std::vector<std::string> args = {"msa", "-o", "out.svg"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = hcaplot(dir.path, args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.console, "");
    if (c.status != 0) {
      EXPECT_EQ(run.errors, hcapair_test::as_written(c.message));
      EXPECT_FALSE(file_exists(dir.file("out.svg")));
      continue;
    }
    EXPECT_EQ(run.errors, "");
    std::string svg = read_file(dir.file("out.svg"));
    std::vector<std::string> bands = family::bands(svg);
    if (c.drawn.empty()) {
      EXPECT_EQ(bands.size(), 100u);
      continue;
    }
    std::vector<std::string> drawn;
    const std::string bold = "<tspan font-weight=\"bold\" fill=\"#000\">";
    for (std::size_t at = svg.find(bold); at != std::string::npos;
         at = svg.find(bold, at)) {
      at += bold.size();
      drawn.push_back(svg.substr(at, svg.find('<', at) - at));
    }
    EXPECT_EQ(drawn, c.drawn);
  }
}

namespace {

// hmmer-examples' three families: the fn3 domains and the kinases as
// shipped, the 45 globins aligned to their profile by hmmalign.
std::vector<std::string> hmmer_families(const TempDir& dir) {
  const std::string tutorial = "/usr/share/doc/hmmer/examples/tutorial/";
  std::vector<std::string> files;
  for (const char* name : {"fn3.sto", "Pkinase.sto"})
    if (file_exists(tutorial + name)) files.push_back(tutorial + name);
  const std::string globins = dir.file("globins45.sto");
  if (file_exists(tutorial + "globins45.fa") &&
      std::system(("hmmalign " + tutorial + "globins4.hmm " + tutorial +
                   "globins45.fa > " + globins + " 2>/dev/null")
                      .c_str()) == 0 &&
      !read_file(globins).empty())
    files.push_back(globins);
  return files;
}

}  // namespace

// A family's conserved groups stay the size of a cluster: each is one of the
// reference's clusters, answered in enough of the sequences, and together
// they shade far less than the alignment's width, at every fraction. The
// data beside the picture says the same as the picture.
TEST(HcaplotMsa, conserved_groups_of_real_families_stay_cluster_sized) {
  TempDir dir;
  std::vector<std::string> files = hmmer_families(dir);
  if (files.size() < 3) GTEST_SKIP() << "needs hmmer and hmmer-examples";
  for (const std::string& file : files)
    for (const char* fraction : {"0.5", "0.7", "0.9"}) {
      SCOPED_TRACE(file + " --conserved " + fraction);
      auto run = hcaplot(dir.path, {"msa", file, "--max", "100", "--width",
                                    "500", "--conserved", fraction, "-o",
                                    "f.svg", "--clusters", "f.json"});
      ASSERT_EQ(run.status, 0) << run.errors;
      nlohmann::json data =
          nlohmann::json::parse(read_file(dir.file("f.json")));
      const nlohmann::json& sequences = data["sequences"];
      const nlohmann::json& groups = data["groups"];
      const std::size_t n = sequences.size();
      const std::size_t needed = static_cast<std::size_t>(
          std::ceil(std::stod(fraction) * static_cast<double>(n) - 1e-9));
      std::string svg = read_file(dir.file("f.svg"));
      EXPECT_NE(svg.find(" · " + std::to_string(groups.size()) + " group"),
                std::string::npos);
      ASSERT_GE(groups.size(), 3u);
      long shaded = 0, widest = 0;
      for (std::size_t g = 0; g < groups.size(); ++g) {
        const nlohmann::json& group = groups[g];
        const nlohmann::json& own =
            sequences[0]["clusters"][group["reference_cluster"].get<int>()];
        EXPECT_EQ(group["first_column"], own["first_column"]);
        EXPECT_EQ(group["last_column"], own["last_column"]);
        long first = group["first_column"], last = group["last_column"];
        shaded += last - first + 1;
        std::size_t holders = 0;
        for (const nlohmann::json& sequence : sequences) {
          bool holds = false;
          for (std::size_t c = 0; c < sequence["groups"].size(); ++c) {
            if (sequence["groups"][c] != static_cast<int>(g + 1)) continue;
            holds = true;
            const nlohmann::json& cluster = sequence["clusters"][c];
            // A member shares a column with its group's cluster.
            EXPECT_LE(cluster["first_column"].get<long>(), last);
            EXPECT_GE(cluster["last_column"].get<long>(), first);
          }
          holders += holds;
        }
        EXPECT_GE(holders, needed);
      }
      // No group reaches across a quarter of the alignment, nor past the
      // widest cluster of any sequence: none is a chain of clusters.
      for (const nlohmann::json& sequence : sequences)
        for (const nlohmann::json& cluster : sequence["clusters"])
          widest =
              std::max(widest, cluster["last_column"].get<long>() -
                                   cluster["first_column"].get<long>() + 1);
      std::smatch found;
      ASSERT_TRUE(std::regex_search(svg, found, std::regex("(\\d+) columns")));
      const long columns = std::stol(found[1]);
      for (const nlohmann::json& group : groups) {
        long width = group["last_column"].get<long>() -
                     group["first_column"].get<long>() + 1;
        EXPECT_LE(width, columns / 4);
        EXPECT_LE(width, widest);
      }
      EXPECT_LT(shaded, columns);
    }
}

// The pair picture marks corresponding clusters alike: in one block, every
// cluster hcabatch --clusters pairs with another is drawn in a set of its
// own (one per set of clusters joined by shared columns), every other as
// having no partner.
TEST(Hcaplot, pair_picture_marks_the_clusters_that_answer_each_other) {
  TempDir dir;
  write_file(dir.file("small.aln"), read_file(golden("small-pair.aln")));
  auto picture = hcaplot(dir.path, {"pair", "small.aln", "--width", "2799"});
  ASSERT_EQ(picture.status, 0);
  auto data =
      run_program(HCABATCH_BINARY, dir.path,
                  {"-q", "--table", "t.txt", "--clusters", "-", "small.aln"});
  nlohmann::json line = nlohmann::json::parse(data.console);
  const std::size_t a = line["a"].size(), b = line["b"].size();
  // Sets: union-find over a's clusters, then b's.
  std::vector<std::size_t> parent(a + b);
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = i;
  std::function<std::size_t(std::size_t)> root = [&](std::size_t i) {
    return parent[i] == i ? i : root(parent[i]);
  };
  std::vector<bool> paired(a + b, false);
  for (const nlohmann::json& p : line["pairs"]) {
    std::size_t i = p[0], j = a + p[1].get<std::size_t>();
    paired[i] = paired[j] = true;
    parent[root(j)] = root(i);
  }
  std::size_t matched = 0, sets = 0;
  for (std::size_t i = 0; i < parent.size(); ++i) {
    matched += paired[i];
    sets += paired[i] && root(i) == i;
  }
  auto count = [&picture](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = picture.console.find(what); at != std::string::npos;
         at = picture.console.find(what, at + 1))
      ++n;
    return n;
  };
  EXPECT_GT(sets, 1u);
  EXPECT_EQ(count("<g class=\"match\""), matched);
  EXPECT_EQ(count("<g class=\"unmatched\">"), a + b - matched);
  EXPECT_EQ(count("data-match=\"" + std::to_string(sets) + "\"") > 0, true);
  EXPECT_EQ(count("data-match=\"" + std::to_string(sets + 1) + "\""), 0u);
}
