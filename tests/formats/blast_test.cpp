// The BLAST+ readers: pairwise text (-outfmt 0) and tabular (-outfmt 6 and
// 7), against reports blastp and tblastn wrote (data/blast, data/blast-tab)
// and the BLAST+ reports among Biopython's test files.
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

bool operator==(const Figure& x, const Figure& y) {
  return x.name == y.name && x.value == y.value;
}
void PrintTo(const Figure& figure, std::ostream* out) {
  *out << figure.name << "=" << figure.value;
}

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

// Everything read_blast_tab makes of `text` with the -outfmt 6 `fields`.
std::vector<std::string> tab_results(std::string_view text,
                                     std::string_view fields = "") {
  BlastFields given;
  Fault fault;
  if (!fields.empty()) {
    EXPECT_TRUE(parse_blast_fields(fields, given, fault));
  }
  TextLines in(text);
  std::vector<std::string> out;
  for (;;) {
    Pair pair;
    Got got = read_blast_tab(in.lines, given, pair, fault);
    if (got == Got::end) break;
    out.push_back(summary(got, pair, fault));
    if (got == Got::fatal) break;
  }
  return out;
}

std::vector<Figure> figures(
    std::initializer_list<std::pair<const char*, const char*>> list) {
  std::vector<Figure> out;
  for (const auto& [name, value] : list) out.push_back({name, value});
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

// A file of Biopython's tests, decompressed when it is gzipped; empty when
// it is not installed.
std::string biopython_file(const std::string& name) {
  std::string path = "/usr/share/doc/python-biopython-doc/Tests/Blast/" + name;
  std::ifstream plain(path, std::ios::binary);
  if (plain) return std::string(std::istreambuf_iterator<char>(plain), {});
  std::ifstream packed(path + ".gz", std::ios::binary);
  if (!packed) return {};
  std::string bytes;
  if (FILE* pipe = popen(("gzip -dc '" + path + ".gz'").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      bytes.append(buffer, n);
    pclose(pipe);
  }
  return bytes;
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
    std::string bytes = biopython_file(c.name);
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
  std::string long_hsp = biopython_file("text_2230_blastp_001.txt");
  if (!long_hsp.empty()) {
    FilePairs file = file_pairs(long_hsp);
    ASSERT_FALSE(file.pairs.empty());
    EXPECT_EQ(file.pairs[0].a.start, 11);
    EXPECT_EQ(file.pairs[0].a.end, 1687);
  }
}

// --- Tabular -----------------------------------------------------------------

TEST(BlastTab, FieldLists) {
  struct Case {
    const char* list;
    const char* names;  // joined by blanks; or the fault's message
  };
  const Case cases[] = {
      {"std qseq sseq",
       "qaccver saccver pident length mismatch gapopen qstart qend sstart "
       "send evalue bitscore qseq sseq"},
      {"6 qseqid sseqid evalue bitscore qseq sseq",
       "qseqid sseqid evalue bitscore qseq sseq"},
      {"qseqid  sseqid\tqseq sseq stitle", "qseqid sseqid qseq sseq stitle"},
      {"qseqid qident qseq sseq", "unknown BLAST field 'qident'"},
      {"std",
       "the BLAST fields lack qseq and sseq, the aligned rows (add "
       "\"qseq sseq\")"},
      {"qseq",
       "the BLAST fields lack qseq and sseq, the aligned rows (add "
       "\"qseq sseq\")"},
  };
  for (const Case& c : cases) {
    BlastFields fields;
    Fault fault;
    std::string got;
    if (parse_blast_fields(c.list, fields, fault)) {
      for (const std::string& name : fields.names)
        got += (got.empty() ? "" : " ") + name;
    } else {
      got = fault.message;
    }
    EXPECT_EQ(got, c.names) << c.list;
  }
}

const char fields_line[] =
    "# Fields: query id, subject id, evalue, subject title, query seq, "
    "subject seq\n";

TEST(BlastTab, Rules) {
  struct Case {
    const char* what;
    std::string text;
    const char* fields;  // given for -outfmt 6; "" for none
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"a Fields line names the columns, comments are passed over",
       std::string("# BLASTP 2.12.0+\n# Query: q1\n") + fields_line +
           "q1\ts1\t1e-5\ts1 title\tAC-E\tACFE\n# 0 hits found\n\n"
           "q2\ts2\t0.1\ts2\tA*\tAG\n",
       "",
       {"q1 s1 AC-E ACFE", "q2 s2 A* AG"}},
      {"too few or too many cells: a fault at that line; reading goes on",
       std::string(fields_line) + "q1\ts1\t1e-5\tt\tACDE\n"
                                  "q1\ts1\t1e-5\tt\tACDE\tACFE\textra\n"
                                  "q1\ts2\t1e-5\tt\tACDE\tACFE\n",
       "",
       {"fault 2: the line has 5 cells; the fields name 6",
        "fault 3: the line has 7 cells; the fields name 6", "q1 s2 ACDE ACFE"}},
      {"a Fields line replaces the given fields",
       std::string(fields_line) + "q1\ts1\t1e-5\tt\tACDE\tACFE\n",
       "qseq sseq",
       {"q1 s1 ACDE ACFE"}},
      {"a column BLAST names unknown to the table is passed over",
       "# Fields: query id, subject id, future field, query seq, subject seq\n"
       "q1\ts1\t42\tACDE\tACFE\n",
       "",
       {"q1 s1 ACDE ACFE"}},
      {"-outfmt 6 with its fields given; no ids give the names query and "
       "subject",
       "ACDE\tACFE\n",
       "qseq sseq",
       {"query subject ACDE ACFE"}},
      {"rows cut short of the alignment length a line gives",
       "# Fields: query id, subject id, alignment length, query seq, subject "
       "seq\nq1\ts1\t4\tACDE\tACF\nq1\ts2\t6\tACDE\tACFE\n"
       "q1\ts3\t4\tACDE\tACFE\n",
       "",
       {"fault 2: qseq and sseq have 4 and 3 columns, where length gives 4",
        "fault 3: qseq and sseq have 4 and 4 columns, where length gives 6",
        "q1 s3 ACDE ACFE"}},
      {"a digit in a row",
       std::string(fields_line) + "q1\ts1\t1e-5\tt\tAC1E\tACFE\n",
       "",
       {"fault 2: character '1' in qseq"}},
      {"a range that is no number",
       "# Fields: query id, subject id, q. start, query seq, subject seq\n"
       "q1\ts1\tx\tACDE\tACFE\n",
       "",
       {"fault 2: qstart 'x' is not a residue number"}},
      {"an empty id",
       std::string(fields_line) + "\ts1\t1e-5\tt\tACDE\tACFE\n",
       "",
       {"fault 2: a query or subject id that is empty or holds a blank"}},
      {"a data line before any field list",
       "q1\ts1\tACDE\tACFE\n",
       "",
       {"fatal 1: no field list: give --blast-fields for -outfmt 6"}},
      {"a Fields line without the rows",
       "# BLASTP 2.12.0+\n# Fields: query id, subject id, evalue\n"
       "q1\ts1\t1e-5\n",
       "",
       {"fatal 2: the fields lack the query and subject seq, the aligned "
        "rows: run BLAST with -outfmt \"7 std qseq sseq\""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tab_results(c.text, c.fields), c.expected) << c.what;
}

TEST(BlastTab, StdReport) {
  FilePairs file = file_pairs(data_file("blast-tab/blastp_std.tab"));
  EXPECT_EQ(file.format, Format::blast_tab);
  EXPECT_TRUE(file.faults.empty());
  ASSERT_EQ(file.pairs.size(), 16u);
  const Pair& second = file.pairs[1];
  EXPECT_EQ(second.a.id, "HBB_HUMAN");
  EXPECT_EQ(second.b.id, "HBB_RABIT");
  EXPECT_EQ(second.line, 7);
  EXPECT_EQ(std::vector<long>(
                {second.a.start, second.a.end, second.b.start, second.b.end}),
            std::vector<long>({17, 77, 95, 143}));
  EXPECT_EQ(second.figures, figures({{"Identity", "27.869"},
                                     {"E-value", "0.007"},
                                     {"Bit score", "21.9"}}));
  // The same HSP as the text report gives, column for column.
  FilePairs text = file_pairs(data_file("blast/blastp_globins.txt"));
  ASSERT_EQ(text.pairs.size(), file.pairs.size());
  for (std::size_t i = 0; i < file.pairs.size(); ++i) {
    EXPECT_EQ(file.pairs[i].a.text, text.pairs[i].a.text) << i;
    EXPECT_EQ(file.pairs[i].b.text, text.pairs[i].b.text) << i;
  }
}

TEST(BlastTab, TitlesAndScores) {
  FilePairs file = file_pairs(data_file("blast-tab/blastp_titles.tab"));
  EXPECT_TRUE(file.faults.empty());
  ASSERT_EQ(file.pairs.size(), 10u);
  const Pair& first = file.pairs[0];
  EXPECT_EQ(first.b.description,
            "Hemoglobin subunit beta-1/2 OS=Oryctolagus cuniculus (Rabbit) a "
            "description long enough to be wrapped onto a second line by the "
            "report");
  EXPECT_EQ(first.figures, figures({{"E-value", "4.62e-52"},
                                    {"Bit score", "148"},
                                    {"Score", "374"},
                                    {"Identity", "87.500"}}));
}

TEST(BlastTab, GivenFields) {
  std::string bytes = data_file("blast-tab/blastp_fields.tsv");
  FilePairs unnamed = file_pairs(bytes);
  EXPECT_EQ(unnamed.format, Format::unknown);
  PairOptions options;
  Fault fault;
  ASSERT_TRUE(parse_blast_fields("qseqid sseqid evalue bitscore qseq sseq",
                                 options.blast_fields, fault));
  FilePairs file = file_pairs(bytes, options);
  EXPECT_EQ(file.format, Format::blast_tab);
  EXPECT_TRUE(file.faults.empty());
  ASSERT_EQ(file.pairs.size(), 16u);
  EXPECT_EQ(file.pairs[15].a.id, "TWIN");
  EXPECT_EQ(file.pairs[15].b.id, "HBB_RABIT");
  EXPECT_EQ(file.pairs[15].figures,
            figures({{"E-value", "3.79e-10"}, {"Bit score", "43.5"}}));
}

TEST(BlastTab, BiopythonsBlastPlusReports) {
  // With every field, qseq and sseq among them; and -outfmt 6 and 7 without
  // the rows, which give no pair.
  struct Case {
    const char* name;
    std::size_t pairs;
    const char* fault;  // "" for none
  };
  const Case cases[] = {
      {"tab_2226_tblastn_011.txt", 12, ""},
      {"tab_2228_tblastx_001.txt", 243, ""},
      {"tab_2226_tblastn_001.txt", 0,
       "fatal 1: no field list: give --blast-fields for -outfmt 6"},
      {"tab_2226_tblastn_005.txt", 0,
       "fatal 8: the fields lack the query and subject seq, the aligned rows: "
       "run BLAST with -outfmt \"7 std qseq sseq\""},
  };
  std::size_t read = 0;
  for (const Case& c : cases) {
    std::string bytes = biopython_file(c.name);
    if (bytes.empty()) continue;
    ++read;
    PairOptions options;
    options.format = Format::blast_tab;
    FilePairs file = file_pairs(bytes, options);
    EXPECT_EQ(file.pairs.size(), c.pairs) << c.name;
    EXPECT_EQ(file.faults, std::string(c.fault).empty()
                               ? std::vector<std::string>{}
                               : std::vector<std::string>{c.fault})
        << c.name;
  }
  if (read == 0)
    GTEST_SKIP() << "Biopython's test files (python-biopython-doc) are not "
                    "installed";
}

}  // namespace
}  // namespace hcapair
