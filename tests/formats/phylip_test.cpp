// The PHYLIP reader: strict and relaxed names, interleaved and sequential
// layouts, the faults of a malformed or ambiguous file, and the files
// Clustal Omega, EMBOSS seqret and Biopython write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats_test_support.h"
#include "pairs/pairs.h"

namespace hcapair {
namespace {

using Read = AlignmentRead;

Read read_text(const std::string& text) {
  return read_alignment_text(read_phylip, text);
}

TEST(Phylip, ReadsEveryLayout) {
  const GoodCase cases[] = {
      {"strict interleaved, a ten-character name with no blank after it",
       " 2 14\nHBB2_XENTRVHW-AEEKAT\nshort     AC-DEFGHIK\n\nIKLM\nLMNP\n",
       {"HBB2_XENTR", "short"},
       {"VHW-AEEKATIKLM", "AC-DEFGHIKLMNP"}},
      {"strict names with a blank inside",
       "2 4\nHomo sapieAC-D\nPan trogl AC.E\n",
       {"Homo sapie", "Pan trogl"},
       {"AC-D", "AC.E"}},
      {"sequential, each row over two lines",
       "2 8\nseq_one   ACDE\n          FGHI\nseq_two   AC--\nFG-I\n",
       {"seq_one", "seq_two"},
       {"ACDEFGHI", "AC--FG-I"}},
      {"relaxed, names longer than ten characters",
       "2 6\nMYG_HORSE_globin  MK-LV W\nHBA_MACFA_globin  MKALVW\n",
       {"MYG_HORSE_globin", "HBA_MACFA_globin"},
       {"MK-LVW", "MKALVW"}},
  };
  expect_good_cases(read_phylip, cases);
}

TEST(Phylip, FaultsNameTheLine) {
  const FaultCase cases[] = {
      {"a row short of its columns", "2 4\na    ACDE\nb    ACD\n", Got::fault,
       3, "the row of 'b' has 3 columns, the first line's 4"},
      {"a row past its columns", "2 4\na    ACDE\nb    ACDEF\n", Got::fault, 3,
       "the row of 'b' holds more than the 4 columns of the first line"},
      {"fewer sequences than the first line says", "3 2\na  AC\nb  AC\n",
       Got::fault, 3, "the file ends after 2 of the first line's 3 sequences"},
      {"a digit in a row", "2 4\na    AC1E\nb    ACDE\n", Got::fault, 2,
       "character '1' in the row of 'a', column 3"},
      {"a file that reads as strict and as relaxed, otherwise",
       "2 11\nabcdefghijKLMNOPQRSTU\nx         KLMNOPQRSTU\n", Got::item, 0,
       ""},
      {"a file that reads as interleaved and as sequential, otherwise",
       "2 4\na A\nb CD\ne FG\nHI\n", Got::fault, 1,
       "the rows read differently as strict or relaxed, interleaved or "
       "sequential PHYLIP; write the alignment in another format"},
      {"the strict reading's fault, before the relaxed one's",
       "2 4\nabcdefghijk ACDE\nb         AC1E\n", Got::fault, 2,
       "the row of 'abcdefghij' holds more than the 4 columns of the first "
       "line"},
      {"no counts on the first line", "2 4 x\na ACDE\n", Got::fatal, 1,
       "a PHYLIP file opens with a line of its sequence and column counts"},
  };
  expect_fault_cases(read_phylip, cases);
}

TEST(Phylip, FirstLinesNameTheFormat) {
  for (const char* line : {" 5  154", "2 8", "45 171"})
    EXPECT_EQ(named_by_first_lines(line, ""), Format::phylip) << line;
  for (const char* line : {"5", "5 154 I", "0 4", "a 4"})
    EXPECT_NE(named_by_first_lines(line, ""), Format::phylip) << line;
}

std::string residues(const std::string& row) {
  std::string kept;
  for (char c : row)
    if (c != '-') kept += c;
  return kept;
}

TEST(Phylip, ReadsWhatClustalOmegaSeqretAndBiopythonWrite) {
  std::vector<Alignment> read;
  for (const char* name : {"clustalo_globins.phy", "seqret_sequential.phy",
                           "biopython_relaxed.phy"}) {
    Read one = read_text(data_file(std::string("phylip/") + name));
    ASSERT_EQ(one.got, Got::item) << name << ": " << one.fault.message;
    ASSERT_EQ(one.alignment.rows.size(), 5u) << name;
    read.push_back(one.alignment);
  }
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(read[1].rows[i].text, read[0].rows[i].text);
    EXPECT_EQ(read[2].rows[i].text, read[0].rows[i].text);
    EXPECT_EQ(read[2].rows[i].id, read[0].rows[i].id + "_globin");
  }
  EXPECT_EQ(residues(read[0].rows[4].text).substr(0, 5), "VHWTA");
}

}  // namespace
}  // namespace hcapair
