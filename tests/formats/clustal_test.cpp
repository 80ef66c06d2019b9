// The Clustal reader: blocks, residue counts, conservation lines, the faults
// of a malformed file, and the files Clustal Omega, MAFFT and Biopython's
// tests hold.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "formats_test_support.h"
#include "pairs/pairs.h"

namespace hcapair {
namespace {

using Read = AlignmentRead;

Read read_text(const std::string& text) {
  return read_alignment_text(read_clustal, text);
}

TEST(Clustal, ReadsBlocksIntoRows) {
  const GoodCase cases[] = {
      {"residue counts at line ends, after blanks or a tab",
       "CLUSTAL O(1.2.4) multiple sequence alignment\n\n\n"
       "s1      AC-DE 4\n"
       "s2      ACQDE\t5\n"
       "          * **\n\n"
       "s1      FG 6\n"
       "s2      F- 6\n",
       {"s1", "s2"},
       {"AC-DEFG", "ACQDEF-"}},
      {"conservation lines that end the file or hold only ':' and '.'",
       "CLUSTAL W (1.83)\n\n"
       "a  MK\n"
       "b  MR\n"
       "   *.\n\n"
       "a  LL\n"
       "b  IL\n"
       "   :*\n",
       {"a", "b"},
       {"MKLL", "MRIL"}},
      {"blocks of different widths, and rows wrapped unevenly in a block",
       "MUSCLE (3.8) multiple sequence alignment\n\n"
       "a  ABCDE\n"
       "b  AB\n\n"
       "a  F\n"
       "b  CDEF\n\n"
       "a  GH\n"
       "b  GH\n",
       {"a", "b"},
       {"ABCDEFGH", "ABCDEFGH"}},
      {"ids with marks and digits, one named like the header and one '*'",
       "CLUSTAL\n\n"
       "sp|P69905|HBA_HUMAN  MV\n"
       "HBB/2-147            MH\n"
       "CLUSTAL              M-\n"
       "*                    .V\n"
       "1abc:x               ~v\n",
       {"sp|P69905|HBA_HUMAN", "HBB/2-147", "CLUSTAL", "*", "1abc:x"},
       {"MV", "MH", "M-", ".V", "~v"}},
      {"CR LF lines, a byte order mark and blank lines before the header",
       "\r\n\xEF\xBB\xBF"
       "CLUSTAL O(1.2.4)\r\n\r\n"
       "a  Mk\r\n"
       "b  M*\r\n",
       {"a", "b"},
       {"Mk", "M*"}},
      {"the same id twice keeps its place",
       "CLUSTAL\n\n"
       "x  AA\n"
       "x  CC\n\n"
       "x  GG\n"
       "x  TT\n",
       {"x", "x"},
       {"AAGG", "CCTT"}},
  };
  expect_good_cases(read_clustal, cases);
}

TEST(Clustal, FaultsNameTheLine) {
  const std::string head = "CLUSTAL O(1.2.4) multiple sequence alignment\n\n";
  const FaultCase cases[] = {
      {"a later block in another order",
       head + "a  AC\nb  AC\n\nb  DE\na  DE\n", Got::fault, 6,
       "expected 'a' here, as in the first block, not 'b'"},
      {"a later block short of a sequence",
       head + "a  AC\nb  AC\nc  AC\n\na  DE\nb  DE\n\n", Got::fault, 8,
       "this block ends after 2 of the first block's 3 sequences: 'c' is "
       "missing"},
      {"a file cut short inside a block", head + "a  AC\nb  AC\n\na  DE\n",
       Got::fault, 6,
       "this block ends after 1 of the first block's 2 sequences: 'b' is "
       "missing"},
      {"a later block with one sequence more",
       head + "a  AC\nb  AC\n\na  DE\nb  DE\nc  DE\n", Got::fault, 8,
       "this block holds more sequences than the first block's 2: 'c'"},
      {"rows of different lengths",
       head + "a  ACD\nb  ACD\nc  ACD\n\na  EF\nb  E\nc  EF\n", Got::fault, 8,
       "the row of 'b' has 4 columns, the row of 'a' 5"},
      {"a digit glued to the row", head + "a  ACDE5\nb  ACDEF\n", Got::fault, 3,
       "character '5' in the row of 'a', column 5"},
      {"a mark inside a later block's row",
       head + "a  AC\nb  AC\n\na  DE\nb  D#\n", Got::fault, 7,
       "character '#' in the row of 'b', column 4"},
      {"a word after the row that is no residue count",
       head + "a  AC 2\nb  AC DE\n", Got::fault, 4,
       "after the row of 'b' comes more than a residue count"},
      {"a row split by a blank, with its count",
       head + "a  AC DE 4\nb  ACDE 4\n", Got::fault, 3,
       "after the row of 'a' comes more than a residue count"},
      {"an id without a row", head + "a  AC\nb\n", Got::fault, 4,
       "'b' has no row on this line"},
      {"an indented line that is no conservation line",
       head + "a  AC\n   bAC\n", Got::fault, 4,
       "a line under a block that begins with a blank holds more than "
       "conservation marks (* : .)"},
      {"no CLUSTAL or MUSCLE line", "PROBCONS version 1.12\n\na  AC\n",
       Got::fatal, 1,
       "a Clustal file opens with a CLUSTAL, MUSCLE, Kalign or PROBCONS "
       "line"},
  };
  expect_fault_cases(read_clustal, cases);
}

TEST(Clustal, AnEmptyFileHoldsNoAlignment) {
  EXPECT_EQ(read_text("").got, Got::end);
  EXPECT_EQ(read_text("\n  \n").got, Got::end);
}

// The rows of a file of tests/formats/data/clustal.
Alignment read_file(const std::string& name) {
  std::string text = data_file("clustal/" + name);
  EXPECT_FALSE(text.empty()) << name;
  Read read = read_text(text);
  EXPECT_EQ(read.got, Got::item) << name << ": " << read.fault.message;
  EXPECT_EQ(read.after, Got::end) << name;
  return read.alignment;
}

std::string ungapped(const std::string& row) {
  std::string residues;
  for (char c : row)
    if (c != '-') residues += c;
  return residues;
}

// Each aligner's first line names Clustal; lines like them that are not
// theirs do not.
TEST(Clustal, FirstLinesNameTheFormat) {
  for (const char* line :
       {"CLUSTAL O(1.2.4) multiple sequence alignment", "MUSCLE (3.8)",
        "Kalign (3.3.5) multiple sequence alignment",
        "PROBCONS version 1.12 multiple sequence alignment"})
    EXPECT_EQ(named_by_first_lines(line, ""), Format::clustal) << line;
  for (const char* line :
       {"Kalign (3.3.5)", "Kalign version 3 multiple sequence alignment",
        "PROBCONS version 1.12", "kalign (3.3.5) multiple sequence alignment"})
    EXPECT_NE(named_by_first_lines(line, ""), Format::clustal) << line;
}

TEST(Clustal, ReadsWhatClustalOmegaAndMafftWrite) {
  const std::vector<std::string> ids = {"MYG_HORSE", "HBA_MACFA", "HBAZ_HORSE",
                                        "HBB_RABIT", "HBB2_XENTR"};
  Alignment plain = read_file("clustalo_globins.aln");
  // The same alignment, wrapped at 45 columns with residue counts.
  Alignment counted = read_file("clustalo_resno_wrap45.aln");
  Alignment mafft = read_file("mafft_globins.aln");
  Alignment kalign = read_file("kalign_globins.aln");
  Alignment probcons = read_file("probcons_globins.aln");
  for (const Alignment* alignment :
       {&plain, &counted, &mafft, &kalign, &probcons}) {
    ASSERT_EQ(alignment->rows.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(alignment->rows[i].id, ids[i]);
      EXPECT_EQ(alignment->rows[i].text.size(), alignment->rows[0].text.size());
    }
    EXPECT_EQ(alignment->line, 1);
    // The residues are the sequences', whatever the aligner did.
    EXPECT_EQ(ungapped(alignment->rows[0].text).substr(0, 12), "GLSDGEWQQVLN");
    EXPECT_EQ(ungapped(alignment->rows[3].text).size(), 146u);
  }
  for (std::size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(counted.rows[i].text, plain.rows[i].text);
}

TEST(Clustal, RealFilesAreDetectedAndPaired) {
  for (const char* name :
       {"clustalo_globins.aln", "clustalo_resno_wrap45.aln",
        "mafft_globins.aln", "kalign_globins.aln", "probcons_globins.aln"}) {
    SCOPED_TRACE(name);
    std::string text = data_file(std::string("clustal/") + name);
    std::string_view bytes = text;
    PairReader reader;
    start_pairs(reader, memory_source(&bytes), PairOptions{});
    EXPECT_EQ(reader.format, Format::clustal);
    Pair pair;
    Fault fault;
    std::vector<std::string> others;
    Got got;
    while ((got = next_pair(reader, pair, fault)) == Got::item) {
      EXPECT_EQ(pair.a.id, "MYG_HORSE");
      others.push_back(pair.b.id);
    }
    EXPECT_EQ(got, Got::end) << fault.message;
    EXPECT_EQ(others, (std::vector<std::string>{"HBA_MACFA", "HBAZ_HORSE",
                                                "HBB_RABIT", "HBB2_XENTR"}));
  }
}

// Biopython's own test files, where its documentation is installed.
std::string biopython_file(const std::string& name) {
  std::ifstream in("/usr/share/doc/python-biopython-doc/Tests/Clustalw/" + name,
                   std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(Clustal, ReadsBiopythonsTestFiles) {
  std::string text = biopython_file("clustalw.aln");
  if (text.empty())
    GTEST_SKIP() << "Biopython's test files are not installed "
                    "(python-biopython-doc)";
  // Ids cut at 30 characters, residue counts, conservation lines.
  Read read = read_text(text);
  ASSERT_EQ(read.got, Got::item) << read.fault.message;
  ASSERT_EQ(read.alignment.rows.size(), 2u);
  EXPECT_EQ(read.alignment.rows[0].id, "gi|4959044|gb|AAD34209.1|AF069");
  EXPECT_EQ(read.alignment.rows[1].id, "gi|671626|emb|CAA85685.1|");
  EXPECT_EQ(read.alignment.rows[0].text.size(), 601u);
  const std::string& last = read.alignment.rows[1].text;
  EXPECT_EQ(last.substr(last.size() - 20), "AACEVWKEIKFEFPAMD---");
}

}  // namespace
}  // namespace hcapair
