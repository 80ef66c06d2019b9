// The EMBOSS markx0 reader against stretcher's, matcher's and needle's
// output (data/markx0, made by its make.sh), each the same run as the pair
// file beside it, and the rules for blocks and their rulers.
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
    return read_markx0(in.lines, pair, fault);
  });
}

const char header[] =
    "#=======================================\n#\n# Aligned_sequences: 2\n"
    "# 1: SEQ_ALPHA\n# 2: SEQ_BETA\n# Score: 5\n#\n"
    "#=======================================\n\n";

TEST(Markx0, RulesForBlocksAndRulers) {
  const std::vector<PairCase> cases = {
      {"rulers over and under two blocks give the ranges",
       std::string(header) +
           "             10\n"
           "SEQ_AL KLMNPQRSTVWY\n       ::::\nSEQ_BE --MNPQRSTVWY\n"
           "                 20\n\n"
           "           20\nSEQ_AL ACDEFG\n       ::\nSEQ_BE ACDEFG\n",
       {"SEQ_ALPHA SEQ_BETA KLMNPQRSTVWYACDEFG --MNPQRSTVWYACDEFG a:3-20 "
        "b:11-26"}},
      {"a figure the header states twice faults its pair only",
       "# Aligned_sequences: 2\n# 1: SEQ_ALPHA\n# 2: SEQ_BETA\n# Gaps: 0/3\n"
       "# Gaps: 0/3\n\nSEQ_AL ACD\n       :::\nSEQ_BE ACD\n" +
           std::string(header) + "SEQ_AL ACD\n       :::\nSEQ_BE ACD\n",
       {"line 5: the header states its Gaps twice",
        "SEQ_ALPHA SEQ_BETA ACD ACD a:0-0 b:0-0"}},
      {"no ruler at all: no ranges",
       std::string(header) + "SEQ_AL ACD\n       :::\nSEQ_BE ACD\n",
       {"SEQ_ALPHA SEQ_BETA ACD ACD a:0-0 b:0-0"}},
      {"CR LF line ends",
       "# Aligned_sequences: 2\r\n# 1: SEQ_ALPHA\r\n# 2: SEQ_BETA\r\n\r\n"
       "         3\r\nSEQ_AL ACD\r\n       :::\r\nSEQ_BE ACD\r\n"
       "         3\r\n",
       {"SEQ_ALPHA SEQ_BETA ACD ACD a:1-3 b:1-3"}},
      {"a block lost between two: the next ruler disagrees",
       std::string(header) + "         3\nSEQ_AL ACD\n       :::\n" +
           "SEQ_BE ACD\n         3\n\n" +
           "         9\nSEQ_AL ACD\n       :::\nSEQ_BE ACD\n" + header +
           "SEQ_AL K\n       :\nSEQ_BE K\n",
       {"line 17: the ruler's 9 stands over residue 6 of 'SEQ_ALPHA'",
        "SEQ_ALPHA SEQ_BETA K K a:0-0 b:0-0"}},
      {"a ruler number below the residues before it",
       std::string(header) + "         1\nSEQ_AL ACD\n       :::\n" +
           "SEQ_BE ACD\n",
       {"line 11: the ruler's 1 stands over a residue with 2 before it in "
        "'SEQ_ALPHA'"}},
      {"a ruler that would make the first residue 0, then another",
       std::string(header) + "         2\nSEQ_AL ACD\n       :::\n" +
           "SEQ_BE ACD\n\n" + "       9\nSEQ_AL ACD\n       :::\n" +
           "SEQ_BE ACD\n",
       {"line 11: the ruler's 2 stands over a residue with 2 before it in "
        "'SEQ_ALPHA'"}},
      {"a ruler number over a gap",
       std::string(header) + "         3\nSEQ_AL AC-\n       ::\n" +
           "SEQ_BE ACD\n",
       {"line 11: the ruler's 3 stands over no residue of 'SEQ_ALPHA'"}},
      {"a row line naming another sequence",
       std::string(header) + "SEQ_AL ACD\n       :::\nOTHER ACD\n",
       {"line 12: the row line names 'OTHER' where 'SEQ_BETA' was due"}},
      {"rows of a block that differ in length",
       std::string(header) + "SEQ_AL ACD\n       :::\nSEQ_BE AC\n",
       {"line 12: the rows of this block differ in length (3 and 2 columns)"}},
      {"a block cut after its first row",
       std::string(header) + "SEQ_AL ACD\n       :::\n",
       {"line 11: the block ends after the row of 'SEQ_ALPHA'"}},
      {"a digit inside a row",
       std::string(header) + "SEQ_AL A1D\n       :::\nSEQ_BE ACD\n",
       {"line 10: character '1' in the row of 'SEQ_ALPHA'"}},
      {"row lines with their pair format numbers",
       std::string(header) + "SEQ_ALPHA 1 ACD 3\n\nSEQ_BETA 1 ACD 3\n",
       {"line 10: expected the row line of 'SEQ_ALPHA' (name, row), found "
        "'SEQ_ALPHA 1 ACD 3'"}},
  };
  for (const PairCase& c : cases)
    EXPECT_EQ(read_all(c.text), c.results) << c.what;
}

// The markx0 file's pairs are the pair file's: rows, ranges and figures, as
// our EMBOSS reader reads the same run written as -aformat pair (and
// Biopython reads that: formats_match_biopython).
TEST(Markx0, RealFilesAreTheirPairFilesRun) {
  const struct {
    const char* name;
    long pairs;
  } files[] = {{"stretcher", 1}, {"matcher", 3}, {"needle_frag", 1}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    const std::string base = std::string("markx0/") + file.name;
    FilePairs markx0 = file_pairs(data_file(base + ".markx0"));
    FilePairs pair = file_pairs(data_file(base + ".pair"));
    // Its first lines are the pair format's; its banner tells it apart as
    // the first pair is read.
    EXPECT_EQ(markx0.format, Format::emboss);
    EXPECT_EQ(pair.format, Format::emboss);
    EXPECT_TRUE(markx0.faults.empty()) << markx0.faults[0];
    ASSERT_EQ(static_cast<long>(markx0.pairs.size()), file.pairs);
    ASSERT_EQ(pair.pairs.size(), markx0.pairs.size());
    for (std::size_t i = 0; i < pair.pairs.size(); ++i) {
      EXPECT_EQ(markx0.pairs[i].format, Format::markx0);
      Pair expected = pair.pairs[i];
      expected.format = Format::markx0;
      expected.line = markx0.pairs[i].line;
      EXPECT_EQ(whole_pair(markx0.pairs[i]), whole_pair(expected));
    }
  }
  // Forced, the banner is passed over as any '#' line.
  PairOptions forced;
  forced.format = Format::markx0;
  EXPECT_EQ(file_pairs(data_file("markx0/matcher.markx0"), forced).pairs.size(),
            3u);
}

// Past what detection reads ahead (1 MiB), lines read in short runs lie in
// the reader's own buffer until the next line: a file of 1,500 pairs read
// so gives the pairs read in place.
TEST(Markx0, ShortReadsGiveThePairsOfOneRead) {
  const std::string file = data_file("markx0/matcher.markx0");
  const std::size_t pairs_start = file.find("\n#=====") + 1;
  std::string bytes = file.substr(0, pairs_start);
  for (int i = 0; i < 500; ++i) bytes += file.substr(pairs_start);
  expect_short_reads_give_the_pairs(bytes, 1500);
}

}  // namespace
}  // namespace hcapair
