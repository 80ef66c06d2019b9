// The EMBOSS pair/srspair reader against needle, water, stretcher and
// matcher output (data/emboss, made by its make.sh), and the rules for
// blocks that are cut, misnamed or misnumbered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats_test_support.h"
#include "pairs/pairs.h"

namespace hcapair {
namespace {

// Every result of a text (see pair_results).
std::vector<std::string> read_all(const std::string& text) {
  TextLines in(text);
  return pair_results([&](Pair& pair, Fault& fault) {
    return read_emboss(in.lines, pair, fault);
  });
}

const char header[] =
    "# Aligned_sequences: 2\n# 1: SEQ_ALPHA\n# 2: SEQ_BETA\n# Score: 5.0\n\n";

struct Case {
  const char* what;
  std::string text;
  std::vector<std::string> results;
};

TEST(Emboss, RulesForRowBlocks) {
  const std::vector<Case> cases = {
      {"names cut short, markup lines, two blocks",
       std::string(header) +
           "SEQ_AL  3 AC-D   5\n        || |\nSEQ_BE  7 ACKD  10\n\n"
           "SEQ_AL  6 EF     7\n        ||\nSEQ_BE 11 EF    12\n",
       {"SEQ_ALPHA SEQ_BETA AC-DEF ACKDEF a:3-7 b:7-12"}},
      {"a markup line cut to nothing, and one left out",
       std::string(header) + "SEQ_ALPHA 1 AC 2\n\nSEQ_BETA 1 AC 2\n\n" +
           "SEQ_ALPHA 3 D 3\nSEQ_BETA 3 E 3\n",
       {"SEQ_ALPHA SEQ_BETA ACD ACE a:1-3 b:1-3"}},
      {"row lines of gaps only leave the ranges alone",
       std::string(header) + "SEQ_ALPHA 1 ACD 3\n\nSEQ_BETA 1 --- 0\n\n" +
           "SEQ_ALPHA 4 EFG 6\n\nSEQ_BETA 1 -F- 1\n\n" +
           "SEQ_ALPHA 7 H 7\n\nSEQ_BETA 1 - 1\n",
       {"SEQ_ALPHA SEQ_BETA ACDEFGH ----F-- a:1-7 b:1-1"}},
      {"CR LF line ends",
       "# Aligned_sequences: 2\r\n# 1: SEQ_ALPHA\r\n# 2: SEQ_BETA\r\n\r\n"
       "SEQ_ALPHA 1 AC 2\r\n           ||\r\nSEQ_BETA 1 AC 2\r\n",
       {"SEQ_ALPHA SEQ_BETA AC AC a:1-2 b:1-2"}},
      {"a row line naming another sequence faults its pair only",
       std::string(header) + "SEQ_ALPHA 1 AC 2\n\nOTHER 1 AC 2\n\n" +
           "SEQ_ALPHA 3 D 3\n\nSEQ_BETA 3 E 3\n\n" + header +
           "SEQ_ALPHA 1 K 1\n\nSEQ_BETA 1 K 1\n",
       {"line 8: the row line names 'OTHER' where 'SEQ_BETA' was due",
        "SEQ_ALPHA SEQ_BETA K K a:1-1 b:1-1"}},
      {"the two row lines in swapped order",
       std::string(header) + "SEQ_BETA 1 AC 2\n\nSEQ_ALPHA 1 AC 2\n",
       {"line 6: the row line names 'SEQ_BETA' where 'SEQ_ALPHA' was due"}},
      {"a digit inside a row",
       std::string(header) + "SEQ_ALPHA 1 A1C 2\n\nSEQ_BETA 1 AKC 3\n",
       {"line 6: character '1' in the row of 'SEQ_ALPHA'"}},
      {"a blank inside a row",
       std::string(header) + "SEQ_ALPHA 1 A C 2\n\nSEQ_BETA 1 AKC 3\n",
       {"line 6: expected the row line of 'SEQ_ALPHA' (name, start, row, "
        "end), found 'SEQ_ALPHA 1 A C 2'"}},
      {"numbers that disagree with the residues",
       std::string(header) + "SEQ_ALPHA 1 ACD 4\n\nSEQ_BETA 1 ACD 3\n",
       {"line 6: the row of 'SEQ_ALPHA' holds 3 residues, but its numbers 1 "
        "to 4 say 4"}},
      {"a pair cut short of the Length its header gives, then one whole",
       "# Aligned_sequences: 2\n# 1: SEQ_ALPHA\n# 2: SEQ_BETA\n# Length: 5\n\n"
       "SEQ_ALPHA 1 AC 2\n\nSEQ_BETA 1 AC 2\n\n"
       "# Aligned_sequences: 2\n# 1: SEQ_ALPHA\n# 2: SEQ_BETA\n# Length: 2\n\n"
       "SEQ_ALPHA 1 AC 2\n\nSEQ_BETA 1 AC 2\n",
       {"line 1: the pair's rows have 2 columns, where its header's Length "
        "gives 5",
        "SEQ_ALPHA SEQ_BETA AC AC a:1-2 b:1-2"}},
      {"a block lost between two",
       std::string(header) + "SEQ_ALPHA 1 AC 2\n\nSEQ_BETA 1 AC 2\n\n" +
           "SEQ_ALPHA 5 D 5\n\nSEQ_BETA 5 D 5\n",
       {"line 10: the row of 'SEQ_ALPHA' goes on at 5 after ending at 2"}},
      {"rows of a block that differ in length",
       std::string(header) + "SEQ_ALPHA 1 AC- 2\n\nSEQ_BETA 1 AC 2\n",
       {"line 8: the rows of this block differ in length (3 and 2 columns)"}},
      {"a block cut after its first row",
       std::string(header) + "SEQ_ALPHA 1 AC 2\n          ||\n\n" + header +
           "SEQ_ALPHA 1 K 1\n\nSEQ_BETA 1 K 1\n",
       {"line 8: the block ends after the row of 'SEQ_ALPHA'",
        "SEQ_ALPHA SEQ_BETA K K a:1-1 b:1-1"}},
      {"the file ends after a first row",
       std::string(header) + "SEQ_ALPHA 1 AC 2\n",
       {"line 6: the block ends after the row of 'SEQ_ALPHA'"}},
      {"a header without rows, then a pair",
       std::string(header) + "#---\n" + header +
           "SEQ_ALPHA 1 K 1\n\nSEQ_BETA 1 K 1\n",
       {"line 1: the pair has no rows", "SEQ_ALPHA SEQ_BETA K K a:1-1 b:1-1"}},
      {"a header without '# 2:'",
       "# Aligned_sequences: 2\n# 1: SEQ_ALPHA\n\nSEQ_ALPHA 1 K 1\n\n"
       "SEQ_BETA 1 K 1\n",
       {"line 1: the header names no sequence 2 (a '# 2: ID' line)"}},
      {"three sequences",
       "# Aligned_sequences: 3\n# 1: SEQ_ALPHA\n# 2: SEQ_BETA\n\n"
       "SEQ_ALPHA 1 K 1\n\nSEQ_BETA 1 K 1\n",
       {"line 1: the alignment holds 3 sequences; a pair holds 2"}},
      {"rows before any header",
       "SEQ_ALPHA 1 K 1\n\nSEQ_BETA 1 K 1\n\n" + std::string(header) +
           "SEQ_ALPHA 1 K 1\n\nSEQ_BETA 1 K 1\n",
       {"line 1: a row line outside a pair: no '# Aligned_sequences:' line "
        "before it",
        "SEQ_ALPHA SEQ_BETA K K a:1-1 b:1-1"}},
      {"a figure the header states twice faults its pair only",
       "# Aligned_sequences: 2\n# 1: SEQ_ALPHA\n# 2: SEQ_BETA\n# Score: 5.0\n"
       "# Score: 6.0\n\nSEQ_ALPHA 1 K 1\n\nSEQ_BETA 1 K 1\n" +
           std::string(header) + "SEQ_ALPHA 1 K 1\n\nSEQ_BETA 1 K 1\n",
       {"line 5: the header states its Score twice",
        "SEQ_ALPHA SEQ_BETA K K a:1-1 b:1-1"}},
      {"nothing but the program's header", "####\n# Program: needle\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_all(c.text), c.results) << c.what;
}

TEST(Emboss, HeaderFiguresAndNames) {
  std::string text =
      "# Aligned_sequences: 2\n# 1: SEQ_ALPHA\n# 2: SEQ_BETA some words\n"
      "# Matrix: EBLOSUM62\n# Length: 4\n# Identity:       3/4 (75.0%)\n"
      "# Similarity:     3/4 (75.0%)\n# Gaps:           1/4 (25.0%)\n"
      "# Score: 12.5\n# \n#====\n\nSEQ_ALPHA 1 AC-D 3\n\nSEQ_BETA 1 ACKD 4\n";
  TextLines in(text);
  Pair pair;
  Fault fault;
  ASSERT_EQ(read_emboss(in.lines, pair, fault), Got::item) << fault.message;
  EXPECT_EQ(pair.line, 1);
  EXPECT_EQ(pair.b.id, "SEQ_BETA");
  EXPECT_EQ(pair.b.description, "some words");
  std::vector<std::string> figures;
  for (const Figure& figure : pair.figures)
    figures.push_back(figure.name + "=" + figure.value);
  EXPECT_EQ(figures,
            (std::vector<std::string>{"Length=4", "Identity=3/4 (75.0%)",
                                      "Similarity=3/4 (75.0%)",
                                      "Gaps=1/4 (25.0%)", "Score=12.5"}));
}

struct RealFile {
  const char* name;
  long pairs;
  // The first pair's facts.
  const char* b_id;
  long line, a_start, a_end, b_start, b_end;
  const char* score;
  const char* gaps;
};

// One call per pair, straight from the file; then the whole file again
// through detection, to see it taken as EMBOSS and every pair projected.
TEST(Emboss, RealFiles) {
  const RealFile files[] = {
      {"needle_pair.txt", 3, "HBA_MACFA", 18, 1, 153, 1, 141, "105.0",
       "24/159 (15.1%)"},
      {"needle_gaps_pair.txt", 1, "FRAG_OF_MYG_HORSE_LONGNAME", 18, 1, 153, 1,
       45, "233.0", "108/153 (70.6%)"},
      {"needle_gaps_srspair.txt", 1, "FRAG_OF_MYG_HORSE_LONGNAME", 18, 1, 153,
       1, 45, "233.0", "108/153 (70.6%)"},
      {"water_srspair.txt", 1, "CHIMERA_LESS_HBB", 18, 43, 120, 32, 104, "51.0",
       "5/78 ( 6.4%)"},
      {"stretcher_pair.txt", 1, "HBB_RABIT", 16, 1, 153, 1, 146, "76",
       "9/154 ( 5.8%)"},
      {"matcher_pair.txt", 3, "HBB_RABIT", 17, 2, 146, 3, 145, "109",
       "2/145 ( 1.4%)"},
  };
  for (const RealFile& file : files) {
    SCOPED_TRACE(file.name);
    std::string bytes = data_file(std::string("emboss/") + file.name);
    ASSERT_FALSE(bytes.empty());
    TextLines in(bytes);
    std::vector<Pair> pairs;
    for (;;) {
      Pair pair;
      Fault fault;
      Got got = read_emboss(in.lines, pair, fault);
      if (got == Got::end) break;
      ASSERT_EQ(got, Got::item) << fault.line << ": " << fault.message;
      pairs.push_back(pair);
    }
    ASSERT_EQ(static_cast<long>(pairs.size()), file.pairs);
    const Pair& first = pairs[0];
    EXPECT_EQ(first.a.id, "MYG_HORSE");
    EXPECT_EQ(first.b.id, file.b_id);
    EXPECT_EQ(first.line, file.line);
    EXPECT_EQ(first.a.start, file.a_start);
    EXPECT_EQ(first.a.end, file.a_end);
    EXPECT_EQ(first.b.start, file.b_start);
    EXPECT_EQ(first.b.end, file.b_end);
    ASSERT_EQ(first.figures.size(), 5u);
    EXPECT_EQ(first.figures[3].name, "Gaps");
    EXPECT_EQ(first.figures[3].value, file.gaps);
    EXPECT_EQ(first.figures[4].name, "Score");
    EXPECT_EQ(first.figures[4].value, file.score);

    std::string_view view = bytes;
    PairReader reader;
    start_pairs(reader, memory_source(&view), PairOptions{});
    EXPECT_EQ(reader.format, Format::emboss);
    long read = 0;
    Pair pair;
    Fault fault;
    for (Got got; (got = next_pair(reader, pair, fault)) != Got::end;) {
      ASSERT_EQ(got, Got::item) << fault.line << ": " << fault.message;
      ++read;
    }
    EXPECT_EQ(read, file.pairs);
  }
}

// The matcher file's later alignments are local ones of the same two
// sequences; the last holds the first's residues 102-116 again.
TEST(Emboss, LocalAlternativesKeepTheirOwnRanges) {
  std::string bytes = data_file("emboss/matcher_pair.txt");
  TextLines in(bytes);
  Pair pair;
  Fault fault;
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(read_emboss(in.lines, pair, fault), Got::item);
  EXPECT_EQ(pair.line, 71);
  EXPECT_EQ(pair.a.text, "KYLEFISDAIIHVLH");
  EXPECT_EQ(pair.b.text, "KVVAGVANALAHKYH");
  EXPECT_EQ(pair.a.start, 102);
  EXPECT_EQ(pair.a.end, 116);
  EXPECT_EQ(pair.b.start, 132);
  EXPECT_EQ(pair.b.end, 146);
}

}  // namespace
}  // namespace hcapair
