// The TM-align reader against TM-align's reports (data/tmalign, made by its
// make.sh), US-align's layout, and the rules for reports cut or damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats_test_support.h"
#include "pairs/pairs.h"
#include "pairs/readers.h"

namespace hcapair {
namespace {

std::vector<std::string> read_all(const std::string& text) {
  TextLines in(text);
  return pair_results([&](Pair& pair, Fault& fault) {
    clear_pair(pair);
    return read_tmalign(in.lines, pair, fault);
  });
}

// A report's lines from its names to the line over its rows.
std::string report(const std::string& lengths = "3") {
  return "Name of Chain_1: a.pdb\nName of Chain_2: b.pdb\n"
         "Length of Chain_1:   " +
         lengths +
         " residues\nLength of Chain_2:   3 residues\n\n"
         "Aligned length=    3, RMSD=   0.50, "
         "Seq_ID=n_identical/n_aligned= 0.667\n"
         "TM-score= 0.71000 (if normalized by length of Chain_1)\n"
         "TM-score= 0.70000 (if normalized by length of Chain_2)\n\n"
         "(\":\" denotes aligned residue pairs of d < 5.0 A, \".\" denotes "
         "other aligned residues)\n";
}

TEST(Tmalign, RulesForReports) {
  const std::vector<PairCase> cases = {
      {"two reports, as -dir writes them",
       report() + "AC-D\n:: :\nACE-\n\n" + report() + "ACD\n:::\nKLM\n",
       {"a.pdb b.pdb AC-D ACE- a:1-3 b:1-3",
        "a.pdb b.pdb ACD KLM a:1-3 b:1-3"}},
      {"US-align's names of structures, chains and superposition",
       "Name of Structure_1: a.pdb:A (to be superimposed onto Structure_2)\n"
       "Name of Structure_2: b.pdb:B\nLength of Structure_1: 2 residues\n"
       "Length of Structure_2: 2 residues\n"
       "(\":\" denotes residue pairs of d <  5.0 Angstrom)\nAC\n::\nAC\n\n"
       "#Total CPU time is  0.01 seconds\n",
       {"a.pdb:A b.pdb:B AC AC a:1-2 b:1-2"}},
      {"CR LF line ends",
       "Name of Chain_1: a.pdb\r\nName of Chain_2: b.pdb\r\n"
       "(\":\" denotes aligned residue pairs)\r\nAC\r\n::\r\nAC\r\n",
       {"a.pdb b.pdb AC AC a:0-0 b:0-0"}},
      {"a row with a residue less than its chain's length, then a report",
       report("4") + "ACD\n:::\nKLM\n" + report() + "ACD\n:::\nKLM\n",
       {"line 11: the row of 'a.pdb' holds 3 residues, where its length "
        "line gives 4 (input 1)",
        "a.pdb b.pdb ACD KLM a:1-3 b:1-3"}},
      {"a line lost under the denotes line: the marks are a row",
       report() + "ACD\nKLM\n\n",
       {"line 12: expected the marks line and the row of 'b.pdb'"}},
      {"rows that differ in length",
       report() + "ACD-\n:::\nKLM\n",
       {"line 13: the rows differ in length (4 and 3 columns)"}},
      {"US-align's chain break of a complex",
       report() + "ACD\n:::\nK*M\n",
       {"line 13: character '*' in the row of 'b.pdb'"}},
      {"a digit inside a row",
       report() + "A1D\n:::\nKLM\n",
       {"line 11: character '1' in the row of 'a.pdb'"}},
      {"a report cut before its rows, then a whole one",
       "Name of Chain_1: a.pdb\nName of Chain_2: b.pdb\n" + report() +
           "ACD\n:::\nKLM\n",
       {"line 1: the report has no rows", "a.pdb b.pdb ACD KLM a:1-3 b:1-3"}},
      {"the file ends before the rows",
       report(),
       {"line 10: the report ends before its rows"}},
      {"rows without names",
       "(\":\" denotes aligned residue pairs)\nAC\n::\nAC\n",
       {"line 1: the report names no input 1 before its rows"}},
      {"the banner only", "\n *****\n * TM-align (Version 20190822) *\n", {}},
  };
  for (const PairCase& c : cases)
    EXPECT_EQ(read_all(c.text), c.results) << c.what;
}

// A row past max_row_columns is refused as the other readers refuse theirs,
// and the next report is read.
TEST(Tmalign, RowPastTheColumnBound) {
  const std::string row(max_row_columns + 1, 'A');
  EXPECT_EQ(
      read_all("Name of Chain_1: a.pdb\nName of Chain_2: b.pdb\n"
               "(\":\" denotes aligned residue pairs)\n" +
               row + "\n:::\n" + row + "\n" + report() + "ACD\n:::\nKLM\n"),
      (std::vector<std::string>{
          "line 4: the row of 'a.pdb' is longer than 1048576 columns, "
          "far past any row that can be judged",
          "a.pdb b.pdb ACD KLM a:1-3 b:1-3"}));
}

TEST(Tmalign, DetectedByItsBanner) {
  const struct {
    const char* line;
    const char* second;
    bool read;
  } cases[] = {
      {" *****************", " *   TM-align (Version 20190822)   *", true},
      {" *****************", " * TM-align (Version 20220412): protein", true},
      {" *****************", " * US-align (Version 20220924)   *", true},
      {" *****************", " * MM-align (Version 20191021)   *", false},
      {"Name of Chain_1: a.pdb", "Name of Chain_2: b.pdb", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(named_by_first_lines(c.line, c.second) == Format::tmalign, c.read)
        << c.second;
}

// Each file through detection: one pair, every residue of each chain, and
// the report's figures (its rows against an independent reader's:
// formats_match_biopython).
TEST(Tmalign, RealFiles) {
  const struct {
    const char* name;
    const char* pair;
  } files[] = {
      {"1A8O_a_structure.txt",
       "1A8O.pdb 1-66 a_structure.pdb 1-85 Aligned length=46 RMSD=4.58 "
       "Seq_ID=0.022 TM-score_1=0.28969 TM-score_2=0.25765"},
      {"2XHE_7DDO_average.txt",
       "2XHE.pdb 1-566 7DDO.pdb 1-597 Aligned length=221 RMSD=7.13 "
       "Seq_ID=0.063 TM-score_1=0.25783 TM-score_2=0.24734 "
       "TM-score average=0.25247"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    FilePairs read = file_pairs(data_file(std::string("tmalign/") + file.name));
    EXPECT_EQ(read.format, Format::tmalign);
    EXPECT_TRUE(read.faults.empty()) << read.faults[0];
    ASSERT_EQ(read.pairs.size(), 1u);
    const Pair& pair = read.pairs[0];
    std::string seen = pair.a.id + " " + std::to_string(pair.a.start) + "-" +
                       std::to_string(pair.a.end) + " " + pair.b.id + " " +
                       std::to_string(pair.b.start) + "-" +
                       std::to_string(pair.b.end);
    for (const Figure& figure : pair.figures)
      seen += " " + figure.name + "=" + figure.value;
    EXPECT_EQ(seen, file.pair);
    EXPECT_EQ(pair.line, 12);
  }
}

// Past what detection reads ahead (1 MiB), lines read in short runs lie in
// the reader's own buffer until the next line: 300 reports in one file (as
// -dir writes them) read so give the pairs read in place.
TEST(Tmalign, ShortReadsGiveThePairsOfOneRead) {
  const std::string file = data_file("tmalign/2XHE_7DDO_average.txt");
  const std::size_t report = file.find("Name of Chain_1");
  std::string bytes = file.substr(0, report);
  for (int i = 0; i < 300; ++i) bytes += file.substr(report);
  expect_short_reads_give_the_pairs(bytes, 300);
}

}  // namespace
}  // namespace hcapair
