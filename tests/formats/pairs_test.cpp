// What every format shares: the order in which formats are detected, the
// projection of a pair's rows onto what the judge takes, the pairs a
// multiple alignment gives, and names made safe for JSON.
#include "pairs/pairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats_test_support.h"
#include "judge/judge.h"
#include "pairs/fast.h"
#include "report/console.h"
#include "report/jsonl.h"
#include "report/results_table.h"

namespace hcapair {
namespace {

struct Read {
  Format format;
  std::vector<std::string> pairs;  // "A/B ROW_A ROW_B" or "fault: MESSAGE"
};

Read read_all(const std::string& text, const PairOptions& options = {}) {
  std::string_view bytes = text;
  PairReader reader;
  start_pairs(reader, memory_source(&bytes), options);
  Read read{reader.format, {}};
  Pair pair;
  Fault fault;
  for (Got got; (got = next_pair(reader, pair, fault)) != Got::end;) {
    if (got == Got::item)
      read.pairs.push_back(pair.a.id + "/" + pair.b.id + " " + pair.a.text +
                           " " + pair.b.text);
    else
      read.pairs.push_back("fault: " + fault.message);
    if (got == Got::fatal) break;
  }
  // Known for sure once read: A3M by its rows, a FASTA file of one record
  // as an own format file cut short.
  read.format = reader.format;
  return read;
}

TEST(Detection, FirstLinesThenOwnThenPirThenFasta) {
  const struct {
    const char* text;
    Format format;
  } cases[] = {
      {"# STOCKHOLM 1.0\na AC\nb AD\n//\n", Format::stockholm},
      {"CLUSTAL W (1.83) multiple sequence alignment\n\na AC\nb AD\n",
       Format::clustal},
      {"MUSCLE (3.8) multiple sequence alignment\n\na AC\nb AD\n",
       Format::clustal},
      {"BLASTP 2.12.0+\n\n", Format::blast},
      {"# BLASTP 2.12.0+\n# Query: q\n", Format::blast_tab},
      {"Query         q\nMatch_columns 2\n", Format::hhr},
      {"########################################\n# Program: needle\n",
       Format::emboss},
      // A file that names another format on its first line is read as that
      // format, even if an own-format record follows; but when it fails as
      // that format, it is read as the own format, as hcapair reads it.
      {"# STOCKHOLM 1.0\na AC\nb AD\n//\n>a\nAC*\n>b\nAD*\n",
       Format::stockholm},
      {"# STOCKHOLM 1.0\n>a\nAC*\n>b\nAD*\n//\n", Format::own},
      {"CLUSTAL W (1.83)\n\n>a 4 letters\nAC*\n>b\nAD*\n", Format::own},
      // Tools' outputs recognised but not read are refused by name.
      {"# nhmmer :: search a DNA model against a DNA database\n"
       "# HMMER 3.3.2 (Nov 2020); http://hmmer.org/\n>> a\nAC*\n>b\nAD*\n",
       Format::unknown},
      {"# hmmsearch :: search profile(s) against a sequence database\n"
       "# HMMER 3.3.2 (Nov 2020); http://hmmer.org/\n",
       Format::hmmer},
      // MMseqs2's header line names the columns of its tabular output.
      {"query\ttarget\tqaln\ttaln\nq\tt\tAC\tAD\n", Format::blast_tab},
      // Records closed by '*' are the own format, lower case and all.
      {"comment\n>a\nAcC*\n>b\nAD*\n", Format::own},
      {">a\nAAA", Format::own},  // one record cut short: hcapair's message
      {"", Format::own},
      {" \n\n", Format::own},
      {">P1;a\ndescription\nAC*\n>P1;b\nd\nAD*\n", Format::pir},
      {">a\nAC\n>b\nAD\n", Format::fasta},
      {"#A3M#\n>a\nAcC\n>b\nAD\n", Format::a3m},
      {"Dear colleague,\n", Format::unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_all(c.text).format, c.format);
  }
}

// A file whose first line names a format, above an own format pair, falls
// back to the own format when its first pair fails: whether that pair is
// made while reading or later (deferred) must not change the outcome, nor
// must a --query, which the own format does not take.
TEST(Detection, FallbackToOwnIsDecidedAlikeForDeferredPairs) {
  // An .hhr hit before the query is named: read deferred, its lines are cut
  // out whole, and it is found to fail only once made.
  const std::string file = "Query \nMatch_columns 2\nNo 1\n>a\nAC*\n>b\nAD*\n";
  for (const char* query : {"", "a"}) {
    SCOPED_TRACE(std::string("query ") + query);
    PairOptions options;
    options.choice.query = query;
    const std::vector<std::string> at_once = kept_pairs(file, options, false);
    ASSERT_EQ(at_once.size(), 1u);
    EXPECT_EQ(at_once[0],
              "1 line 1 own [a '' AC 0-0] [b '' AD 0-0] <> <> <> <>");
    EXPECT_EQ(kept_pairs(file, options, true), at_once);
  }
}

TEST(Detection, AFileInNoFormatNamesTheFormatsRead) {
  Read read = read_all("Dear colleague,\n");
  ASSERT_EQ(read.pairs.size(), 1u);
  EXPECT_EQ(read.pairs[0],
            "fault: not in a format read: reads " + formats_read());
}

TEST(Projection, RowsAsTheJudgeTakesThem) {
  const struct {
    std::string a, b;
    std::string judged_a, judged_b;  // when the pair is taken
    std::string refused;             // why not; "" when it is taken
  } cases[] = {
      {"ac-DE", "Ac.de", "ACDE", "ACDE", ""},  // both-gap columns dropped
      {"A--C~", "A.~CD", "AC-", "ACD", ""},
      {"A*C", "ABC", "AXC", "ABC", ""},  // a stop is judged as X
      {"----", "-..~", "", "", ""},      // nothing left, but not taken away
      // Past a run of eight capitals and gaps, taken eight at a time.
      {"ACDEFGHIKlmnpq-RS", "ACDEFGHIK-.NPQ-RS", "ACDEFGHIKLMNPQRS",
       "ACDEFGHIK--NPQRS", ""},
      {"AC", "ACD", "", "", "the two rows differ in length (2 and 3 columns)"},
      {"A1C", "ABC", "", "", "character '1' in a sequence row, column 2"},
      {"ACDEFGHIKLMN", "ACDEFGHIK1MN", "", "",
       "character '1' in a sequence row, column 10"},
      // The first such column of the two; in one column, a's byte.
      {"ACDEFGHIK2MN", "ACDEFGHIK1MN", "", "",
       "character '2' in a sequence row, column 10"},
      {"ACDEFGHIK2MN", "AC3EFGHIK1MN", "", "",
       "character '3' in a sequence row, column 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " " + c.b);
    Pair pair;
    pair.a.text = c.a;
    pair.b.text = c.b;
    Fault fault;
    bool projected = project_pair(pair, fault);
    EXPECT_EQ(projected, c.refused.empty());
    EXPECT_EQ(fault.message, c.refused);
    if (projected) {
      EXPECT_EQ(pair.a.text, c.judged_a);
      EXPECT_EQ(pair.b.text, c.judged_b);
    }
  }
}

// The projection moves runs of columns eight at a time; against the plain
// definition, on rows full of gaps so that both-gap columns fall anywhere
// in and across the eight: first, last, several in one, runs of them.
TEST(Rows, ProjectionDropsEveryBothGapColumnAndNothingElse) {
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 3000; ++round) {
    std::size_t n = next() % 70;
    std::string a, b;
    for (std::size_t i = 0; i < n; ++i) {
      a += next() % 2 ? '-' : "ACDEFGHIKLMNPQRSTVWY"[next() % 20];
      b += next() % 2 ? '-' : "ACDEFGHIKLMNPQRSTVWY"[next() % 20];
    }
    std::string want_a, want_b;
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != '-' || b[i] != '-') {
        want_a += a[i];
        want_b += b[i];
      }
    Pair pair;
    pair.a.text = a;
    pair.b.text = b;
    Fault fault;
    ASSERT_TRUE(project_pair(pair, fault)) << a << " " << b;
    ASSERT_EQ(pair.a.text, want_a) << a << " " << b;
    ASSERT_EQ(pair.b.text, want_b) << a << " " << b;
  }
}

TEST(MultipleAlignment, FirstAgainstEachAllPairsAndAQuery) {
  const std::string fasta = ">a\nAC-\n>b\nA-D\n>c\nACD\n";
  auto with = [](bool all, const char* query) {
    PairOptions options;
    options.choice.all = all;
    options.choice.query = query;
    return options;
  };
  EXPECT_EQ(read_all(fasta).pairs,
            (std::vector<std::string>{"a/b AC- A-D", "a/c AC- ACD"}));
  EXPECT_EQ(
      read_all(fasta, with(true, "")).pairs,
      (std::vector<std::string>{"a/b AC- A-D", "a/c AC- ACD", "b/c A-D ACD"}));
  EXPECT_EQ(read_all(fasta, with(false, "c")).pairs,
            (std::vector<std::string>{"c/a ACD AC-", "c/b ACD A-D"}));
  EXPECT_EQ(read_all(fasta, with(false, "z")).pairs,
            (std::vector<std::string>{"fault: no sequence is named 'z'"}));
}

TEST(MultipleAlignment, DeferredPairsAreMadeAsTheReaderMakesThem) {
  const std::string stockholm =
      "# STOCKHOLM 1.0\n#=GS b/2-6 DE second\n"
      "a/1-4 mk.vl.\nb/2-6 MKV-LA\nc\tWW.Y.-\n\n"
      "a/1-4 ...\nb/2-6 ...\nc\t.A.\n//\n"
      "# STOCKHOLM 1.0\nx AC-D\ny A--D\nz ACED\n//\n";
  const std::string clustal =
      "CLUSTAL W\n\na MKV-L 4\nb MK--L 3\nc MKVVL 5\n\n"
      "a EE\nb E-\nc EE\n";
  for (const std::string* file : {&stockholm, &clustal}) {
    for (bool all : {false, true}) {
      SCOPED_TRACE(file->substr(0, 10) + (all ? " all" : " first"));
      PairOptions options;
      options.choice.all = all;
      long deferred_pairs = 0;
      std::vector<std::string> made = kept_pairs(*file, options, false);
      std::vector<std::string> deferred =
          kept_pairs(*file, options, true, &deferred_pairs);
      // The first alignment's pairs at least, read whole, were deferred.
      EXPECT_GE(deferred_pairs, 2);
      EXPECT_GE(made.size(), 2u);
      EXPECT_EQ(deferred, made);
    }
  }
}

// A run's pairs after its first are passed over by the reader and made by
// walking from the first: each must be the pair next_pair would have made,
// whatever the run's length, across the end of one alignment into the next,
// with a reference that is not the first row, and for A3M rows laid out in
// pairs.
TEST(MultipleAlignment, PairsWalkedInRunsAreTheReadersPairs) {
  const std::string stockholm =
      "# STOCKHOLM 1.0\n#=GS b/2-6 DE second\n"
      "a/1-4 mk.vl.\nb/2-6 MKV-LA\nc\tWW.Y.-\nd MKVVLA\n\n"
      "a/1-4 ...\nb/2-6 ...\nc\t.A.\nd ...\n//\n"
      "# STOCKHOLM 1.0\nx AC-D\ny A--D\nz ACED\n//\n";
  const std::string a3m = ">q\nMKV-L\n>r\nMkkKVLL\n>s\nM-VVLa\n>t\nMKVV-\n";
  struct Case {
    const std::string* file;
    bool all;
    const char* query;
  };
  const Case cases[] = {{&stockholm, true, ""},
                        {&stockholm, false, ""},
                        {&stockholm, false, "c"},
                        {&a3m, true, ""},
                        {&a3m, false, "s"}};
  for (const Case& c : cases) {
    PairOptions options;
    options.choice.all = c.all;
    options.choice.query = c.query;
    const std::vector<std::string> made = kept_pairs(*c.file, options, false);
    ASSERT_GE(made.size(), 3u);
    options.defer_rows = true;
    for (std::size_t run = 1; run <= 4; ++run) {
      SCOPED_TRACE(c.file->substr(0, 5) + (c.all ? " all " : " one ") +
                   c.query + ", runs of " + std::to_string(run));
      std::string_view bytes = *c.file;
      PairReader reader;
      start_pairs(reader, memory_source(&bytes), options);
      std::vector<std::string> walked;
      Pair first, later;
      Fault fault;
      auto result = [](bool made_it, const Pair& pair, const Fault& why) {
        return made_it ? whole_pair(pair)
                       : "fault " + std::to_string(pair.number) + " line " +
                             std::to_string(why.line) + ": " + why.message;
      };
      for (Got got; (got = next_pair(reader, first, fault)) != Got::end;) {
        if (got != Got::item || !first.deferred.pending) {
          walked.push_back(result(got == Got::item, first, fault));
          continue;
        }
        std::size_t passed = pass_deferred_pairs(reader, run - 1);
        PairWalk walk = start_pair_walk(first, c.all);
        walked.push_back(
            result(make_deferred_rows(first, fault), first, fault));
        for (std::size_t k = 0; k < passed; ++k)
          walked.push_back(
              result(walk_to_next_pair(walk, later, fault), later, fault));
      }
      EXPECT_EQ(walked, made);
    }
  }
}

TEST(OwnFormatText, IsWhatHcapairReadsBack) {
  Pair pair;
  pair.a = Row{"a", "first one", std::string(61, 'A'), 0, 0};
  pair.b = Row{"b", "", std::string(61, 'L'), 0, 0};
  EXPECT_EQ(own_format_text(pair), ">a first one\n" + std::string(60, 'A') +
                                       "\nA*\n>b\n" + std::string(60, 'L') +
                                       "\nL*\n");
}

// Everything hcapair would print and append for a judgement.
std::string judged_bytes(const Judgement& judgement) {
  std::string out = std::to_string(static_cast<int>(judgement.stop)) + " " +
                    std::to_string(judgement.stopped_record) + "\n";
  append_console_text(out, judgement);
  if (judgement.stop == Stop::none) append_results_row(out, "x", judgement);
  return out;
}

// The judge takes a pair's rows directly; that must be, byte for byte,
// judging the two-record file own_format_text writes of them.
void expect_rows_judged_as_their_file(const Pair& pair,
                                      const std::string& where) {
  auto judgement = std::make_unique<Judgement>();
  judge_bytes(own_format_text(pair), *judgement);
  std::string from_file = judged_bytes(*judgement);
  judge_pair(pair, *judgement);
  EXPECT_EQ(judged_bytes(*judgement), from_file) << where;
}

TEST(JudgePair, RowsAreJudgedAsTheFileOfThem) {
  // Every pair of every real tool's file here, every pair i<j.
  int pairs = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(HCAPAIR_FORMATS_DATA)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".sh") continue;
    std::string bytes = data_file(
        entry.path().lexically_relative(HCAPAIR_FORMATS_DATA).string());
    std::string_view view = bytes;
    PairOptions options;
    options.choice.all = true;
    PairReader reader;
    start_pairs(reader, memory_source(&view), options);
    Pair pair;
    Fault fault;
    for (Got got; (got = next_pair(reader, pair, fault)) != Got::end;) {
      if (got == Got::fatal) break;
      if (got != Got::item) continue;
      expect_rows_judged_as_their_file(pair, entry.path().string());
      ++pairs;
    }
  }
  EXPECT_GT(pairs, 100);

  // The records' limits: a row of 2,799 columns and of 2,800 (too long, in
  // either record), a row of gaps only, a name with and without description.
  const struct {
    std::string a, b;
  } rows[] = {
      {std::string(2799, 'L'), std::string(2799, 'V')},
      {std::string(2800, 'L'), std::string(2800, 'V')},
      {std::string(2799, 'L') + "-", std::string(2799, '-') + "V"},
      {std::string(10, 'L'), "----------"},
      {"----------", std::string(10, 'L')},
      {"LV-K", "-VPK"},
  };
  for (const auto& row : rows) {
    Pair pair;
    pair.format = Format::fasta;
    pair.a = Row{"a", "the first one", row.a, 0, 0};
    pair.b = Row{"b", "", row.b, 0, 0};
    expect_rows_judged_as_their_file(pair, row.a.substr(0, 12));
  }
}

TEST(JsonText, BytesThatAreNotUtf8AreLatin1) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},                // UTF-8 stays
      {"caf\xE9", "caf\xC3\xA9"},                    // Latin-1 e-acute
      {"P\xB4", "P\xC2\xB4"},                        // the table's acute accent
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},  // no surrogates
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},      // four bytes stay
      {"\xC3", "\xC3\x83"},                          // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(as_utf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace hcapair
