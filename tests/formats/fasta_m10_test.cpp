// The FASTA -m 10 reader against ssearch36's and fasta36's output
// (data/fasta-m10, made by its make.sh), and the rules for rows shown with
// flanks, further alignments of a hit, and sections cut or misnumbered.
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
  FastaM10Place place;
  return pair_results([&](Pair& pair, Fault& fault) {
    clear_pair(pair);
    return read_fasta_m10(in.lines, place, pair, fault);
  });
}

// A row's ">NAME" record: its numbers, then its residues.
std::string row(const std::string& name, long start, long stop, long display,
                const std::string& residues) {
  return ">" + name + " ..\n; sq_len: 99\n; sq_type: p\n; al_start: " +
         std::to_string(start) + "\n; al_stop: " + std::to_string(stop) +
         "\n; al_display_start: " + std::to_string(display) + "\n" + residues +
         "\n";
}

const char section[] =
    "# ssearch36 -m 10 q.fa lib.fa\n  1>>>QRY query words - 9 aa\n"
    ">>>QRY, 9 aa vs lib.fa library\n; pg_name: ssearch36\n";
const char hit[] =
    ">>HIT hit words\n; sw_s-w opt: 30\n; sw_bits: 12.5\n; sw_expect: 0.01\n"
    "; sw_ident: 0.750\n; sw_overlap: 4\n";

// `n` figures of names of their own, one a line.
std::string many_figures(int n) {
  std::string lines;
  for (int i = 1; i <= n; ++i)
    lines += "; x" + std::to_string(i) + "_bits: 1.0\n";
  return lines;
}

TEST(FastaM10, RulesForRowsAndSections) {
  const std::string end = ">>><<<\n>>>///\n";
  const std::vector<PairCase> cases = {
      {"flanks cut off: leading ones padded, trailing ones of each length",
       std::string(section) + hit + row("QRY", 3, 6, 1, "MKACDEFGH") +
           row("HIT", 12, 14, 10, "YWAC-DKLMNP") + "; al_cons:\n  ::: :\n" +
           end,
       {"QRY HIT ACDE AC-D a:3-6 b:12-14"}},
      {"rows in lines, and a further alignment of the same hit",
       std::string(section) + hit + row("QRY", 1, 4, 1, "AC\nDE") +
           row("HIT", 1, 4, 1, "AC\nDE") + ">--\n; sw_bits: 3.0\n" +
           row("QRY", 7, 8, 5, "KLMN") + row("HIT", 9, 10, 7, "RSMN") + end,
       {"QRY HIT ACDE ACDE a:1-4 b:1-4", "QRY HIT MN MN a:7-8 b:9-10"}},
      {"a global alignment opening with a gap in the query",
       std::string(section) + hit + row("QRY", 1, 3, 1, "--ACD") +
           row("HIT", 1, 5, 1, "KLACD") + end,
       {"QRY HIT --ACD KLACD a:1-3 b:1-5"}},
      {"a hit on the reverse strand, numbered downwards",
       std::string(section) + hit + row("QRY", 3, 5, 1, "TTGCA") +
           row("HIT", 10, 8, 12, "AAGCAT") + end,
       {"QRY HIT GCA GCA a:3-5 b:10-8"}},
      {"CR LF line ends",
       "# ssearch36 -m 10 q.fa lib.fa\r\n>>>QRY, 9 aa vs lib.fa library\r\n"
       ">>HIT\r\n>QRY ..\r\n; al_start: 1\r\n; al_stop: 2\r\n"
       "; al_display_start: 1\r\nAC\r\n>HIT ..\r\n; al_start: 1\r\n"
       "; al_stop: 2\r\n; al_display_start: 1\r\nAC\r\n>>><<<\r\n",
       {"QRY HIT AC AC a:1-2 b:1-2"}},
      {"a row that does not reach its al_stop faults its alignment only",
       std::string(section) + hit + row("QRY", 1, 6, 1, "ACDE") +
           row("HIT", 1, 4, 1, "ACDE") + ">>HIT2\n" +
           row("QRY", 1, 2, 1, "AC") + row("HIT2", 1, 2, 1, "AC") + end,
       {"line 11: the row of 'QRY' does not show its residues 1 to 6 (shown "
        "from 1)",
        "QRY HIT2 AC AC a:1-2 b:1-2"}},
      {"rows whose aligned parts do not line up",
       std::string(section) + hit + row("QRY", 2, 3, 1, "ACD") +
           row("HIT", 1, 2, 1, "ACD") + end,
       {"line 11: the row of 'QRY' shows residues outside its al_start to "
        "al_stop inside the alignment"}},
      {"a digit inside a row",
       std::string(section) + hit + row("QRY", 1, 2, 1, "A1") +
           row("HIT", 1, 2, 1, "AC") + end,
       {"line 11: character '1' in the row of 'QRY'"}},
      {"a row named for another sequence",
       std::string(section) + hit + row("OTHER", 1, 2, 1, "AC") +
           row("HIT", 1, 2, 1, "AC") + end,
       {"line 11: the row names 'OTHER' where 'QRY' was due"}},
      {"a row without its numbers",
       std::string(section) + hit + ">QRY ..\nAC\n" +
           row("HIT", 1, 2, 1, "AC") + end,
       {"line 11: the row of 'QRY' lacks its al_start, al_stop or "
        "al_display_start line"}},
      {"the file ends after the query's row",
       std::string(section) + hit + row("QRY", 1, 2, 1, "AC"),
       {"line 5: the alignment ends after the row of 'QRY'"}},
      {"a further alignment before any hit",
       std::string(section) + ">--\n" + end,
       {"line 5: a further alignment ('>--') before any hit"}},
      {"a figure stated twice faults its alignment only",
       std::string(section) + hit + "; sw_bits: 13.0\n" +
           row("QRY", 1, 2, 1, "AC") + row("HIT", 1, 2, 1, "AC") + ">>HIT2\n" +
           row("QRY", 1, 2, 1, "AC") + row("HIT2", 1, 2, 1, "AC") + end,
       {"line 11: the alignment states its sw_bits twice",
        "QRY HIT2 AC AC a:1-2 b:1-2"}},
      {"past 16 figures, an alignment is no tool's",
       std::string(section) + hit + many_figures(13) +
           row("QRY", 1, 2, 1, "AC") + row("HIT", 1, 2, 1, "AC") + end,
       {"line 23: the alignment states more than 16 figures"}},
      {"the report above the sections only",
       "# ssearch36 -m 10 q.fa l.fa\n",
       {}},
  };
  for (const PairCase& c : cases)
    EXPECT_EQ(read_all(c.text), c.results) << c.what;
}

TEST(FastaM10, NamesDescriptionsAndFigures) {
  std::string text = std::string(section) + hit + row("QRY", 1, 2, 1, "AC") +
                     row("HIT", 1, 2, 1, "AC") + ">>><<<\n";
  const std::vector<std::string> pairs = kept_pairs(text, PairOptions{}, false);
  EXPECT_EQ(pairs, (std::vector<std::string>{
                       "1 line 5 fasta-m10 [QRY 'query words' AC 1-2] "
                       "[HIT 'hit words' AC 1-2] sw_bits=12.5 "
                       "sw_expect=0.01 sw_ident=0.750 sw_overlap=4 "
                       "<> <> <> <>"}));
}

// Only -m 10 of the programs whose rows are the sequences as given is read;
// the rest of the FASTA package is refused by name.
TEST(FastaM10, DetectedByTheCommandLineItEchoes) {
  const struct {
    const char* line;
    bool read;
  } cases[] = {
      {"# ssearch36 -m 10 -q hbb.fa db.fa", true},
      {"# /usr/bin/fasta36 -q -m 9c,10 hbb.fa db.fa", true},
      {"# ggsearch36 -m10 a.fa b.fa", true},
      {"# ssearch36 -q hbb.fa db.fa", false},
      {"# ssearch36 -m 1 hbb.fa db.fa", false},
      {"# fastx36 -m 10 dna.fa db.fa", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(fasta_m10_lines(c.line, ""), c.read);
    const FirstLines named = read_first_lines(c.line, "");
    EXPECT_EQ(named.refused.empty(), c.read);
    EXPECT_EQ(named.format == Format::fasta_m10, c.read);
  }
}

struct RealFile {
  const char* name;
  long pairs;
  const char* figures;  // the names of the first pair's, in file order
};

// The value of the first "; NAME: VALUE" line of `text`: a search's
// statistics come from random shuffles, and differ from run to run.
std::string first_value(const std::string& text, const std::string& name) {
  std::size_t at = text.find("\n; " + name + ":");
  if (at == std::string::npos) return "?";
  at += name.size() + 4;
  std::string value = text.substr(at, text.find('\n', at) - at);
  value.erase(0, value.find_first_not_of(' '));
  return value;
}

// Each file through detection: every alignment a pair, projected; ranges
// as the rows' numbers give them (Biopython's rows: formats_match_biopython).
TEST(FastaM10, RealFiles) {
  const RealFile files[] = {
      {"ssearch36_globins.m10", 4, "sw_bits sw_expect sw_ident sw_overlap"},
      {"fasta36_globins.m10", 4, "fa_bits fa_expect sw_ident sw_overlap"},
      {"ssearch36_two_queries.m10", 10,
       "sw_bits sw_expect sw_ident sw_overlap"},
  };
  for (const RealFile& file : files) {
    SCOPED_TRACE(file.name);
    const std::string bytes = data_file(std::string("fasta-m10/") + file.name);
    ASSERT_FALSE(bytes.empty());
    FilePairs read = file_pairs(bytes);
    EXPECT_EQ(read.format, Format::fasta_m10);
    EXPECT_TRUE(read.faults.empty()) << read.faults[0];
    ASSERT_EQ(static_cast<long>(read.pairs.size()), file.pairs);
    const Pair& first = read.pairs[0];
    EXPECT_EQ(first.a.id, "HBB_HUMAN");
    EXPECT_EQ(first.a.description, "Human beta hemoglobin.");
    EXPECT_EQ(first.b.id, "HBB_RABIT");
    std::string names, expected, seen;
    for (const Figure& figure : first.figures) {
      names += (names.empty() ? "" : " ") + figure.name;
      expected += " " + first_value(bytes, figure.name);
      seen += " " + figure.value;
    }
    EXPECT_EQ(names, file.figures);
    EXPECT_EQ(seen, expected);
    // HBA_MACFA's alignment leaves a residue or two of each sequence out.
    const Pair& third = read.pairs[2];
    EXPECT_EQ(third.b.id, "HBA_MACFA");
    EXPECT_EQ(std::vector<long>(
                  {third.a.start, third.a.end, third.b.start, third.b.end}),
              std::vector<long>({3, 145, 2, 140}));
  }
  // A global alignment keeps the gaps at its ends, which are no flanks.
  FilePairs global = file_pairs(data_file("fasta-m10/ggsearch36_globins.m10"));
  EXPECT_EQ(global.format, Format::fasta_m10);
  ASSERT_EQ(global.pairs.size(), 4u);
  const Pair& last = global.pairs[3];
  EXPECT_EQ(last.b.id, "MYG_HORSE");
  EXPECT_EQ(last.a.text.substr(0, 3) + "/" +
                last.a.text.substr(last.a.text.size() - 9),
            "VHL/KYH------");
  EXPECT_EQ(last.b.text.substr(0, 3) + "/" +
                last.b.text.substr(last.b.text.size() - 9),
            "-GL/KYKELGFQG");
  EXPECT_EQ(
      std::vector<long>({last.a.start, last.a.end, last.b.start, last.b.end}),
      std::vector<long>({1, 146, 1, 153}));
  // The second query's pairs, and their shown flanks, cut away.
  FilePairs two = file_pairs(data_file("fasta-m10/ssearch36_two_queries.m10"));
  ASSERT_EQ(two.pairs.size(), 10u);
  const Pair& myoglobin = two.pairs[7];
  EXPECT_EQ(myoglobin.a.id, "7LESS_DROME");
  EXPECT_EQ(myoglobin.a.description, "Sevenless protein");
  EXPECT_EQ(myoglobin.b.id, "MYG_HORSE");
  EXPECT_EQ(myoglobin.a.text, "LDDGHWDDFHVRW---QPSTSGGNHSVSYRLLLEFGQRLQTLD");
  EXPECT_EQ(myoglobin.b.text, "LSDGEWQQVLNVWGKVEADIAGHGQEVLIRLFTGHPETLEKFD");
  EXPECT_EQ(std::vector<long>({myoglobin.a.start, myoglobin.a.end,
                               myoglobin.b.start, myoglobin.b.end}),
            std::vector<long>({1208, 1247, 2, 44}));
}

// Past what detection reads ahead (1 MiB), lines read in short runs lie in
// the reader's own buffer until the next line: a report of 600 queries'
// sections read so gives the pairs read in place.
TEST(FastaM10, ShortReadsGiveThePairsOfOneRead) {
  const std::string file = data_file("fasta-m10/ssearch36_two_queries.m10");
  const std::size_t sections = file.find("\n>>>") + 1;
  const std::size_t end = file.find(">>>///");
  std::string bytes = file.substr(0, sections);
  for (int i = 0; i < 60; ++i) bytes += file.substr(sections, end - sections);
  expect_short_reads_give_the_pairs(bytes, 600);
}

}  // namespace
}  // namespace hcapair
