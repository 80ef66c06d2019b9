// The BLAST+ pairwise text reader (-outfmt 0), against reports blastp and
// tblastn wrote (data/blast) and the BLAST+ reports among Biopython's test
// files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "formats_test_support.h"
#include "pairs/pairs.h"

namespace hcapair {

namespace {

// Everything read_blast makes of `text`, a line per call.
std::vector<std::string> text_results(std::string_view text) {
  TextLines in(text);
  BlastPlace place;
  std::vector<std::string> out;
  for (;;) {
    Pair pair;
    Fault fault;
    Got got = read_blast(in.lines, place, pair, fault);
    if (got == Got::end) break;
    out.push_back(summary(got, pair, fault));
    if (got == Got::fatal) break;
  }
  return out;
}

// --- Pairwise text -----------------------------------------------------------

// One HSP's lines, with `rows` as its blocks, `columns` long in all.
std::string hsp(const std::string& rows, int columns = 4) {
  const std::string of = "/" + std::to_string(columns);
  return " Score = 20.0 bits (40),  Expect = 0.5, Method: Compositional "
         "matrix adjust.\n Identities = 3" +
         of + " (75%), Positives = 3" + of + " (75%), Gaps = 0" + of +
         " (0%)\n\n" + rows + "\n\n";
}

const std::string query_q = "Query= q1 the query\n\nLength=8\n\n";
const std::string subject_s = ">s1 a subject\nLength=9\n\n";
const std::string block =
    "Query  1  ACDE  4\n           AC+E\nSbjct  2  ACFE  5\n";

TEST(BlastText, Rules) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a markup line that is blank, and one left out",
       query_q + subject_s +
           hsp("Query  1  ACDE  4\n\nSbjct  2  ACFE  5\n\n"
               "Query  5  GH  6\nSbjct  6  GH  7",
               6),
       {"q1 s1 ACDEGH ACFEGH"}},
      {"a block whose query row is all gaps carries no numbers",
       query_q + subject_s +
           hsp(block + "\nQuery        --\n             \nSbjct  6  GH  7", 6),
       {"q1 s1 ACDE-- ACFEGH"}},
      {"an HSP cut short of the columns its Identities line gives",
       query_q + subject_s + hsp(block, 6) + hsp(block),
       {"fault 8: the HSP's rows have 4 columns, where its Identities line "
        "gives 6",
        "q1 s1 ACDE ACFE"}},
      {"HSPs follow their subject; a new query drops the subject",
       query_q + subject_s + hsp(block) + hsp(block) +
           "Query= q2\nLength=4\n\n***** No hits found *****\n\n"
           "Query= q3\nLength=4\n\n>s2\nLength=4\n\n" +
           hsp(block),
       {"q1 s1 ACDE ACFE", "q1 s1 ACDE ACFE", "q3 s2 ACDE ACFE"}},
      {"a query without a name is named as BLAST does",
       "Query= \nLength=4\n\n" + subject_s + hsp(block),
       {"Query_1 s1 ACDE ACFE"}},
      {"a digit in a row is a fault at its line; the next HSP is read",
       query_q + subject_s +
           hsp("Query  1  AC1E  4\n           AC E\nSbjct  2  ACFE  5") +
           hsp(block),
       {"fault 11: character '1' in a Query row", "q1 s1 ACDE ACFE"}},
      {"a row line without its end",
       query_q + subject_s + hsp("Query  1  ACDE\n\nSbjct  2  ACFE  5"),
       {"fault 11: a Query line needs its start, its row and its end"}},
      {"a Query row without its Sbjct row",
       query_q + subject_s + hsp("Query  1  ACDE  4\n           AC+E\n"),
       {"fault 11: a Query row without its Sbjct row"}},
      {"rows of a block that differ in length",
       query_q + subject_s + hsp("Query  1  ACDE  4\n\nSbjct  2  ACF  4"),
       {"fault 13: the Query and Sbjct rows of a block differ in length"}},
      {"an HSP without rows",
       query_q + subject_s + hsp("") + hsp(block),
       {"fault 8: an HSP without alignment rows", "q1 s1 ACDE ACFE"}},
      {"an HSP before any subject",
       query_q + hsp(block),
       {"fault 5: an HSP before any subject's '>' line"}},
      {"rows outside an HSP make one fault",
       query_q + subject_s + block + "\n" + block + hsp(block),
       {"fault 8: an alignment row outside an HSP", "q1 s1 ACDE ACFE"}},
      {"a Sbjct row before its Query row",
       query_q + subject_s + hsp("Sbjct  2  ACFE  5\n" + block),
       {"fault 8: an HSP without alignment rows",
        "fault 11: an alignment row outside an HSP"}},
      {"a subject before any query",
       subject_s + hsp(block),
       {"fatal 1: a subject before any Query= line"}},
      {"older BLAST's rows",
       query_q + subject_s +
           hsp("Query: 1  ACDE  4\n           AC+E\nSbjct: 2  ACFE  5"),
       {"fatal 11: rows as 'Query:' and 'Sbjct:' are older BLAST's: reads "
        "the text of BLAST+"}},
      {"a round that is no number ends the report at its line, the pairs "
       "before it read",
       "Results from round 1\n" + query_q + subject_s + hsp(block) +
           "Results from round " + std::string(50, 'x') + "\n" + query_q +
           subject_s + hsp(block),
       {"q1 s1 ACDE ACFE", "fatal 17: the round number '" +
                               std::string(40, 'x') + "' is no whole number"}},
      {"nor is round 0 one",
       "Results from round 0\n" + query_q + subject_s + hsp(block),
       {"fatal 1: the round number '0' is no whole number"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text_results(c.text), c.expected) << c.what;
}

TEST(BlastText, FiguresRangesAndWrappedNames) {
  std::string text =
      "Query= q1 a query whose name\nwraps\nLength=8\n\n"
      "> s1 a subject whose name \nwraps twice \nhere\nLength=9\n\n"
      " Score =  15.8 bits (29),  Expect(2) = 7.1\n"
      " Identities = 5/6 (83%), Gaps = 0/6 (0%)\n Frame = +2\n\n" +
      block + "\nQuery  5  GH  6\n\nSbjct  6  GH  7\n";
  TextLines in(text);
  BlastPlace place;
  Pair pair;
  Fault fault;
  ASSERT_EQ(read_blast(in.lines, place, pair, fault), Got::item);
  EXPECT_EQ(pair.a.description, "a query whose name wraps");
  EXPECT_EQ(pair.b.description, "a subject whose name wraps twice here");
  EXPECT_EQ(pair.line, 10);
  EXPECT_EQ(pair.figures, figures({{"Bit score", "15.8"},
                                   {"Score", "29"},
                                   {"E-value", "7.1"},
                                   {"Identities", "5/6 (83%)"},
                                   {"Gaps", "0/6 (0%)"}}));
  EXPECT_EQ(
      std::vector<long>({pair.a.start, pair.a.end, pair.b.start, pair.b.end}),
      std::vector<long>({1, 6, 2, 7}));
  EXPECT_EQ(read_blast(in.lines, place, pair, fault), Got::end);
}

// PSI-BLAST reports each round's query anew under "Results from round N";
// each pair keeps its round, the first of its figures, and a second query
// starts again at round 1.
TEST(BlastText, PsiBlastRounds) {
  const std::string round = "Results from round ";
  for (bool cr : {false, true}) {
    SCOPED_TRACE(cr ? "CR LF" : "LF");
    std::string text = "PSIBLAST 2.12.0+\n\n" + round + "1\n\n" + query_q +
                       subject_s + hsp(block) + round + "2\n\n" + query_q +
                       subject_s + hsp(block) + hsp(block) + round +
                       "1\n\nQuery= q2\nLength=4\n\n" + subject_s + hsp(block) +
                       "Search has CONVERGED!\n";
    if (cr)
      for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;
           at += 2)
        text.insert(at, 1, '\r');
    FilePairs file = file_pairs(text);
    EXPECT_TRUE(file.faults.empty());
    std::vector<std::string> rounds;
    for (const Pair& pair : file.pairs)
      rounds.push_back(
          pair.a.id + " " +
          figure_words(pair).substr(0, figure_words(pair).find('.')));
    EXPECT_EQ(rounds,
              std::vector<std::string>(
                  {"q1 round=1 Bit score=20", "q1 round=2 Bit score=20",
                   "q1 round=2 Bit score=20", "q2 round=1 Bit score=20"}));
  }
}

TEST(BlastText, BlastpReport) {
  FilePairs file = file_pairs(data_file("blast/blastp_globins.txt"));
  EXPECT_EQ(file.format, Format::blast);
  EXPECT_TRUE(file.faults.empty());
  // Three subjects for each of three queries, most with two or three HSPs;
  // ORPHAN hits nothing.
  ASSERT_EQ(file.pairs.size(), 16u);
  const Pair& first = file.pairs[0];
  EXPECT_EQ(first.a.id, "HBB_HUMAN");
  EXPECT_EQ(first.a.description, "Human beta hemoglobin.");
  EXPECT_EQ(first.b.id, "HBB_RABIT");
  EXPECT_EQ(first.b.description,
            "Hemoglobin subunit beta-1/2 OS=Oryctolagus cuniculus (Rabbit) a "
            "description long enough to be wrapped onto a second line by the "
            "report");
  EXPECT_EQ(first.line, 40);
  EXPECT_EQ(first.figures, figures({{"Bit score", "148"},
                                    {"Score", "374"},
                                    {"E-value", "5e-52"},
                                    {"Identities", "70/80 (88%)"},
                                    {"Positives", "76/80 (95%)"},
                                    {"Gaps", "0/80 (0%)"}}));
  // The subject's second HSP, with gaps in the subject's row.
  const Pair& second = file.pairs[1];
  EXPECT_EQ(second.b.id, "HBB_RABIT");
  EXPECT_EQ(std::vector<long>(
                {second.a.start, second.a.end, second.b.start, second.b.end}),
            std::vector<long>({17, 77, 95, 143}));
  EXPECT_EQ(second.b.text,
            "KLHVDPENFRLLGNVLVIV-LSHHFGKEF-----------TPQVQAAYQKVVAGVANALAH");
  EXPECT_EQ(file.pairs[7].a.description,
            "Myoglobin of the grey whale Eschrichtius gibbosus, its first "
            "ninety residues, named at length to wrap the query line");
  // TWIN holds one stretch twice: HBA_MACFA is hit once by each.
  EXPECT_EQ(file.pairs[10].b.id, "HBA_MACFA");
  EXPECT_EQ(file.pairs[11].b.id, "HBA_MACFA");
  EXPECT_EQ(file.pairs[10].a.start, 1);
  EXPECT_EQ(file.pairs[11].a.start, 81);
  EXPECT_EQ(file.pairs[11].a.end, 140);
}

TEST(BlastText, TranslatedStopIsKeptThenJudgedAsX) {
  std::string bytes = data_file("blast/tblastn_stop.txt");
  TextLines in(bytes);
  BlastPlace place;
  Pair pair;
  Fault fault;
  ASSERT_EQ(read_blast(in.lines, place, pair, fault), Got::item);
  EXPECT_EQ(pair.b.text.substr(25, 10), "EALA*LLIVY");
  EXPECT_EQ(pair.b.end, 204);
  FilePairs file = file_pairs(bytes);
  EXPECT_EQ(file.format, Format::blast);
  ASSERT_EQ(file.pairs.size(), 1u);
  EXPECT_EQ(file.pairs[0].b.text.substr(25, 10), "EALAXLLIVY");
}

TEST(BlastText, BiopythonsBlastPlusReports) {
  // Biopython's own parser finds as many HSPs in each.
  struct Case {
    const char* name;
    std::size_t pairs;
  };
  const Case cases[] = {
      {"text_2226_blastp_001.txt", 0},  {"text_2226_blastp_002.txt", 10},
      {"text_2226_blastp_003.txt", 18}, {"text_2226_blastp_004.txt", 14},
      {"text_2230_blastp_001.txt", 3},  {"text_2226_blastx_002.txt", 10},
      {"text_2226_tblastn_002.txt", 4}, {"text_2226_tblastx_004.txt", 32},
  };
  std::size_t read = 0;
  for (const Case& c : cases) {
    std::string bytes = biopython_blast_file(c.name);
    if (bytes.empty()) continue;
    ++read;
    FilePairs file = file_pairs(bytes);
    EXPECT_EQ(file.format, Format::blast) << c.name;
    EXPECT_TRUE(file.faults.empty()) << c.name << ": " << file.faults[0];
    EXPECT_EQ(file.pairs.size(), c.pairs) << c.name;
  }
  if (read == 0)
    GTEST_SKIP() << "Biopython's test files (python-biopython-doc) are not "
                    "installed";
  // A block whose query row is all gaps, written without numbers, inside
  // an HSP of 1,677 query residues.
  std::string long_hsp = biopython_blast_file("text_2230_blastp_001.txt");
  if (!long_hsp.empty()) {
    FilePairs file = file_pairs(long_hsp);
    ASSERT_FALSE(file.pairs.empty());
    EXPECT_EQ(file.pairs[0].a.start, 11);
    EXPECT_EQ(file.pairs[0].a.end, 1687);
  }
}

}  // namespace
}  // namespace hcapair
