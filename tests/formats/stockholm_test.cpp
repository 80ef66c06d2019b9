// The Stockholm reader: interleaved blocks, the mark-up lines, descriptions
// and ranges, several alignments a file with malformed ones among them, a
// large alignment, and the files hmmalign, jackhmmer and Biopython's tests
// hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats_test_support.h"
#include "pairs/fast.h"
#include "pairs/pairs.h"
#include "tests/chunked_source.h"

namespace hcapair {
namespace {

struct Read {
  Got got = Got::end;
  Alignment alignment;
  Fault fault;
};

// Every call's result until Got::end or Got::fatal.
std::vector<Read> read_all(const std::string& text) {
  TextLines lines(text);
  std::vector<Read> reads;
  for (;;) {
    Read read;
    read.got = read_stockholm(lines.lines, read.alignment, read.fault);
    if (read.got == Got::end) break;
    reads.push_back(std::move(read));
    if (reads.back().got == Got::fatal || reads.size() > 100) break;
  }
  return reads;
}

// The one alignment of `text`.
Alignment read_one(const std::string& text) {
  std::vector<Read> reads = read_all(text);
  EXPECT_EQ(reads.size(), 1u);
  if (reads.empty()) return {};
  EXPECT_EQ(reads[0].got, Got::item) << reads[0].fault.message;
  return std::move(reads[0].alignment);
}

TEST(Stockholm, GathersInterleavedBlocksAndSkipsMarkUp) {
  Alignment alignment = read_one(
      "# STOCKHOLM 1.0\n"
      "#=GF ID   test\n"
      "#=GS b/3-9 DE  second sequence, two words  \n"
      "#=GS a     AC  P12345\n"
      "#=GS zz    DE  of no row\n"
      "\n"
      "a          AC.d\n"
      "#=GR a SS  HHHH\n"
      "b/3-9      ACqd\n"
      "#=GC SS_cons HHHH\n"
      "#=GR_a_IN  xxxx\n"
      "# a comment\n"
      "\n"
      "a          EF\n"
      "b/3-9      E-\n"
      "\n"
      "b/3-9      G\n"
      "a          g\n"
      "c          ----~~-\n"
      "//\n");
  ASSERT_EQ(alignment.rows.size(), 3u);
  EXPECT_EQ(alignment.line, 1);
  const Row& a = alignment.rows[0];
  const Row& b = alignment.rows[1];
  const Row& c = alignment.rows[2];
  EXPECT_EQ(a.id, "a");
  EXPECT_EQ(a.text, "AC.dEFg");
  EXPECT_EQ(a.description, "");
  EXPECT_EQ(b.id, "b/3-9");
  EXPECT_EQ(b.text, "ACqdE-G");
  EXPECT_EQ(b.description, "second sequence, two words");
  EXPECT_EQ(b.start, 3);
  EXPECT_EQ(b.end, 9);
  // A row may first appear in a later block.
  EXPECT_EQ(c.id, "c");
  EXPECT_EQ(c.text, "----~~-");
}

TEST(Stockholm, TakesTheRangeFromTheName) {
  struct Case {
    const char* name;
    long start, end;
  } cases[] = {
      {"O83071/192-246", 192, 246},
      {"seq", 0, 0},
      {"a/b/3-10", 3, 10},
      {"x/10-3", 0, 0},
      {"x/abc", 0, 0},
      {"x/5-", 0, 0},
      {"x/-5", 0, 0},
      {"x/0-5", 0, 0},
      {"gi|9|PHE/MN1-00", 0, 0},
      {"x/1-1", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Alignment alignment = read_one(std::string("# STOCKHOLM 1.0\n") + c.name +
                                   " AC\nother AC\n//\n");
    ASSERT_EQ(alignment.rows.size(), 2u);
    EXPECT_EQ(alignment.rows[0].id, c.name);
    EXPECT_EQ(alignment.rows[0].start, c.start);
    EXPECT_EQ(alignment.rows[0].end, c.end);
  }
}

// Alignments well formed and not, one after another.
const std::string several_alignments =
    "# STOCKHOLM 1.0\n"  // 1
    "a AC\n"
    "b AD\n"
    "//\n"
    "# STOCKHOLM 1.0\n"  // 5: rows of different lengths
    "a ACD\n"
    "b AC\n"
    "#=GC SS_cons ...\n"
    "//\n"
    "\n"
    "# STOCKHOLM 1.0\n"  // 11
    "c EF\n"
    "d E-\n"
    "//\n"
    "# STOCKHOLM 1.0\n"  // 15: a digit in a row, lines after it
    "a ACDEFGHIKLMNPQRS\n"
    "b ACDEFGH1KLMNPQRS\n"
    "\n"
    "a AC\n"
    "b AC\n"
    "//\n"
    "# STOCKHOLM 1.0\n"  // 22: no "//"
    "a AC\n"
    "b AC\n"
    "# STOCKHOLM 1.0\n"  // 25
    "e GH\n"
    "f GH\n"
    "//\n"
    "# STOCKHOLM 1.0\n"  // 29: a line of three words
    "a AC x\n"
    "//\n"
    "# STOCKHOLM 1.0\n"  // 32: a name without a row
    "a\n"
    "//\n"
    "# STOCKHOLM 1.0\n"  // 35: a digit in a row, and no "//"
    "a A1\n"
    "b AC\n"
    "# STOCKHOLM 1.0\n"  // 38
    "g AC\n"
    "h AC\n"
    "//\n"
    "# STOCKHOLM 1.0\n"  // 42: none, and the file ends without "//"
    "a AC\n";

TEST(Stockholm, AMalformedAlignmentLeavesTheNextOnesReadable) {
  std::vector<Read> reads = read_all(several_alignments);
  struct Expected {
    Got got;
    long line;
    std::string what;  // the first id, or the fault's message
  } expected[] = {
      {Got::item, 1, "a"},
      {Got::fault, 7, "the row of 'b' has 2 columns, the row of 'a' 3"},
      {Got::item, 11, "c"},
      {Got::fault, 17, "character '1' in the row of 'b', column 8"},
      {Got::fault, 22, "the alignment has no closing '//'"},
      {Got::item, 25, "e"},
      {Got::fault, 30, "after the row of 'a' comes more than a row"},
      {Got::fault, 33, "'a' has no row on this line"},
      {Got::fault, 36, "character '1' in the row of 'a', column 2"},
      {Got::item, 38, "g"},
      {Got::fault, 42, "the alignment has no closing '//'"},
  };
  ASSERT_EQ(reads.size(), std::size(expected));
  for (std::size_t i = 0; i < reads.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reads[i].got, expected[i].got);
    if (expected[i].got == Got::item) {
      EXPECT_EQ(reads[i].alignment.line, expected[i].line);
      EXPECT_EQ(reads[i].alignment.rows.at(0).id, expected[i].what);
    } else {
      EXPECT_EQ(reads[i].fault.line, expected[i].line);
      EXPECT_EQ(reads[i].fault.message, expected[i].what);
    }
  }
  EXPECT_EQ(reads[2].alignment.rows.at(1).text, "E-");
}

// An alignment of one block is read where it lies, to the same rows and
// lines as read whole; anything else is left to be read whole.
TEST(Stockholm, ReadsOneBlockInPlaceAsItWouldWhole) {
  struct Case {
    const char* what;
    std::string text;
    bool in_place;
  } cases[] = {
      {"mark-up, blank lines, case and gaps, what follows",
       "# STOCKHOLM 1.0\n#=GF ID x\n#=GS a AC P1\n\na/2-5  AC.d~\n"
       "#=GR a SS HHHHH\nb\tac-D*  \n#=GC SS_cons HHHHH\n\n//\nrest\n",
       true},
      {"CR LF, a byte order mark, blank lines first",
       "\r\n \n\xEF\xBB\xBF# STOCKHOLM 1.0\r\na AC\r\nb AD\r\n//\r\n", true},
      {"no line feed after the last line", "# STOCKHOLM 1.0\na AC\nb AD\n//",
       true},
      {"a row in two blocks", "# STOCKHOLM 1.0\na AC\nb AD\n\na EF\nb EF\n//\n",
       false},
      {"a name twice in one block", "# STOCKHOLM 1.0\na AC\na AD\n//\n", false},
      {"a name again after mark-up of a name's length",
       "# STOCKHOLM 1.0\nabcd AC\nefgh AD\n#=GC SS_cons HH\nabcd AE\n//\n",
       false},
      {"a name again after an indented row",
       "# STOCKHOLM 1.0\nabcd AC\n efgh AD\nabcd AE\n//\n", false},
      {"a description", "# STOCKHOLM 1.0\n#=GS b DE two\na AC\nb AD\n//\n",
       false},
      {"rows differ in length", "# STOCKHOLM 1.0\na ACD\nb AD\n//\n", false},
      {"long rows, capitals, gaps and lower case",
       "# STOCKHOLM 1.0\na ACDEFGHIKLMNPQRSTVWY-ACDEFGHIKLMNPQRSTVWY\n"
       "b ACDEFGHIKL--PQRSTVWYacdefghiklmnpqrstvwy.\n//\n",
       true},
      {"a byte before 'A' in a long row",
       "# STOCKHOLM 1.0\na ACDEFGHIKLMNPQRSTVWY\nb ACDEF@HIKLMNPQRSTVWY\n//\n",
       false},
      {"a byte after 'Z' in a long row",
       "# STOCKHOLM 1.0\na ACDEFGHIKLMNPQRSTVWY\nb ACDEFGHIKLMN[QRSTVWY\n//\n",
       false},
      {"a byte from 0x80 on in a long row",
       "# STOCKHOLM 1.0\na ACDEFGHIKLMNPQRSTVWY\nb AC\xC1"
       "EFGHIKLMNPQRSTVWY\n//\n",
       false},
      {"a digit in a row", "# STOCKHOLM 1.0\na AC\nb A1\n//\n", false},
      {"a CR inside a line", "# STOCKHOLM 1.0\na AC\r\r\nb AD\r\r\n//\n",
       false},
      {"more than a row", "# STOCKHOLM 1.0\na AC x\nb AD\n//\n", false},
      {"a name without a row", "# STOCKHOLM 1.0\na\nb AD\n//\n", false},
      {"no closing line", "# STOCKHOLM 1.0\na AC\nb AD\n", false},
      {"the next header first",
       "# STOCKHOLM 1.0\na AC\nb AD\n# STOCKHOLM 1.0\n//\n", false},
      {"one row", "# STOCKHOLM 1.0\na AC\n//\n", false},
      {"no header", "a AC\nb AD\n//\n", false},
      {"nothing", "\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = c.text;
    long line = 0;
    AlignmentInPlace in_place;
    std::size_t used =
        read_stockholm_in_place(bytes.data(), bytes.size(), line, in_place);
    EXPECT_EQ(used > 0, c.in_place);
    if (used == 0) {
      EXPECT_EQ(bytes, c.text);  // untouched, for the whole reading
      continue;
    }
    TextLines whole(c.text);
    Alignment alignment;
    Fault fault;
    ASSERT_EQ(read_stockholm(whole.lines, alignment, fault), Got::item);
    const ByteCursor& after = whole.lines.cursor;
    EXPECT_EQ(bytes.substr(used),
              std::string(after.next, after.end) + std::string(whole.bytes));
    EXPECT_EQ(line, whole.lines.number);
    EXPECT_EQ(in_place.line, alignment.line);
    ASSERT_EQ(in_place.rows.size(), alignment.rows.size());
    for (std::size_t i = 0; i < alignment.rows.size(); ++i) {
      EXPECT_EQ(in_place.rows[i].id, alignment.rows[i].id);
      EXPECT_EQ(std::string(in_place.rows[i].text, in_place.columns),
                alignment.rows[i].text);
    }
  }
}

// The pairs of a file as next_pair gives them, whichever way each alignment
// is read and however the bytes arrive, against its alignments read whole by
// read_stockholm and paired by pair_of_rows.
TEST(Stockholm, PairsAreTheSameFromRunsOfAnySize) {
  const std::string text =
      several_alignments + "//\n" +
      "# STOCKHOLM 1.0\n#=GF ID x\na/2-5 AC.d~\nb/7-9 -c-D*\nc ..--W\n"
      "#=GC SS_cons HHHHH\n//\n"
      "# STOCKHOLM 1.0\r\nb AC\r\nc AD\r\na A-\r\n\r\nb EF\r\nc -G\r\na FF\r\n"
      "//\r\n"
      "# STOCKHOLM 1.0\n#=GS c DE third\nc EF\nb E-\n//\n";
  struct Choice {
    const char* what;
    PairChoice choice;
  } choices[] = {{"the first against the others", {}},
                 {"every pair", {true, ""}},
                 {"b against the others", {false, "b"}}};
  for (const Choice& choice : choices) {
    SCOPED_TRACE(choice.what);
    // The pairs as each alignment read whole gives them.
    std::vector<std::string> expected;
    auto pair_text = [](const Pair& pair) {
      return pair.a.id + " " + pair.b.id + " " + pair.a.text + " " +
             pair.b.text + " a:" + std::to_string(pair.a.start) + "-" +
             std::to_string(pair.a.end) + " b:" + std::to_string(pair.b.start) +
             "-" + std::to_string(pair.b.end);
    };
    for (const Read& read : read_all(text)) {
      if (read.got != Got::item) {
        expected.push_back(fault_text(read.fault));
        continue;
      }
      const std::vector<Row>& rows = read.alignment.rows;
      std::size_t first = 0;
      while (first < rows.size() && !choice.choice.query.empty() &&
             rows[first].id != choice.choice.query)
        ++first;
      std::string where = "line " + std::to_string(read.alignment.line) + ": ";
      if (rows.size() < 2) {
        expected.push_back(where + "the alignment holds " +
                           std::to_string(rows.size()) +
                           " sequence; a pair needs two");
        continue;
      }
      if (first == rows.size()) {
        expected.push_back(where + "no sequence is named 'b'");
        continue;
      }
      for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
          if (!choice.choice.all && i != first && j != first) continue;
          Pair pair;
          Fault fault;
          bool a_first = choice.choice.all || i == first;
          std::size_t a = a_first ? i : j, b = a_first ? j : i;
          ASSERT_TRUE(pair_of_rows(read.alignment, a, b, 1, pair, fault));
          expected.push_back(pair_text(pair));
        }
    }
    for (std::size_t run :
         {std::size_t{1}, std::size_t{5}, std::size_t{64}, text.size()}) {
      SCOPED_TRACE("runs of " + std::to_string(run));
      LendingChunks chunks{text, run};
      PairOptions options;
      options.choice = choice.choice;
      PairReader reader;
      start_pairs(reader, chunks.source(), options);
      std::vector<std::string> got;
      for (;;) {
        Pair pair;
        Fault fault;
        Got next = next_pair(reader, pair, fault);
        if (next == Got::end) break;
        got.push_back(next == Got::item ? pair_text(pair) : fault_text(fault));
        if (next == Got::fatal || got.size() > 100) break;
      }
      EXPECT_EQ(got, expected);
    }
  }
}

// Every result of next_pair over `source`, one string each.
std::vector<std::string> pairs_from(ByteSource source) {
  PairReader reader;
  start_pairs(reader, source, PairOptions{});
  std::vector<std::string> got;
  for (;;) {
    Pair pair;
    Fault fault;
    Got next = next_pair(reader, pair, fault);
    if (next == Got::end || got.size() > 10) break;
    got.push_back(next == Got::item ? pair.a.id + " " + pair.b.id + " " +
                                          pair.a.text + " " + pair.b.text
                                    : fault_text(fault));
  }
  return got;
}

TEST(Stockholm, LongLinesFromAPipeGiveThePairsOfTheFile) {
  // Rows as long as a row may be, and one column longer, handed over in the
  // small runs a pipe gives or lent whole as a file's bytes are.
  std::string row(max_row_columns, 'A');
  for (std::size_t i = 0; i < row.size(); i += 7) row[i] = "CDE-"[i % 4];
  const std::string at_bound =
      "# STOCKHOLM 1.0\nx " + row + "\ny " + row + "\nz " + row + "\n//\n";
  const std::string past = "# STOCKHOLM 1.0\nx " + row + "A\ny " + row +
                           "A\n//\n# STOCKHOLM 1.0\nx AC\ny AD\n//\n";
  const std::vector<std::string> expected_past = {
      "line 2: the row of 'x' is longer than 1048576 columns, far past any row "
      "that can be judged",
      "x y AC AD"};
  for (const std::string* text : {&at_bound, &past}) {
    std::string_view whole = *text;
    std::vector<std::string> from_file = pairs_from(memory_source(&whole));
    if (text == &past) {
      EXPECT_EQ(from_file, expected_past);
    } else {
      ASSERT_EQ(from_file.size(), 2u);
    }
    for (std::size_t chunk : {std::size_t{4096}, std::size_t{65536}}) {
      hcapair_test::ChunkedSource pipe{*text, chunk};
      EXPECT_EQ(pairs_from(pipe.source()), from_file) << "runs of " << chunk;
    }
  }
}

TEST(Lines, ALinePastTheBoundEndsTheInputAtIt) {
  // A line of max_line_bytes is read, with or without a CR before its line
  // feed; one byte more is refused, at its number, without being kept.
  // Each text is the line of max_line_bytes with what comes before and after
  // it, made one at a time.
  struct Case {
    const char* before;
    const char* after;
    std::vector<std::size_t> sizes;  // of the lines read
    long too_long;
  } cases[] = {
      {"a\n", "\nb\n", {1, max_line_bytes, 1}, 0},
      {"a\n", "\r\nb", {1, max_line_bytes, 1}, 0},
      {"a\n", "A\nb\n", {1}, 2},
      {"a\n", "A", {1}, 2},
      {"", "A\r\n", {}, 1},
  };
  for (const Case& c : cases) {
    std::string text = c.before;
    text.append(max_line_bytes, 'A');
    text += c.after;
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1} << 16}) {
      std::string_view whole = text;
      hcapair_test::ChunkedSource pipe{text, chunk};
      LineReader in(chunk == 0 ? memory_source(&whole) : pipe.source());
      std::vector<std::size_t> sizes;
      while (next_line(in)) sizes.push_back(in.line.size());
      EXPECT_EQ(sizes, c.sizes) << "runs of " << chunk;
      EXPECT_EQ(in.too_long, c.too_long) << "runs of " << chunk;
      EXPECT_LE(in.spill.capacity(), 2 * max_line_bytes + 2);
    }
  }
}

TEST(Stockholm, EmptyFilesAndOtherText) {
  EXPECT_TRUE(read_all("").empty());
  EXPECT_TRUE(read_all("\n\n").empty());
  std::vector<Read> reads = read_all("# STOCKHOLM 1.0\n//\nNot Stockholm\n");
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].got, Got::item);
  EXPECT_TRUE(reads[0].alignment.rows.empty());
  EXPECT_EQ(reads[1].got, Got::fatal);
  EXPECT_EQ(reads[1].fault.line, 3);
  EXPECT_EQ(reads[1].fault.message,
            "expected '# STOCKHOLM 1.0' to open an alignment");
}

// 100,000 rows in three blocks: the second in the first block's order, the
// third in reverse, so that both ways of finding a row are taken.
TEST(Stockholm, ReadsALargeAlignmentByNameAndByPlace) {
  constexpr int count = 100000;
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i)
    names.push_back("UniRef90_" + std::to_string(i * 7919 % 1000003) + "/1-" +
                    std::to_string(i % 50 + 100));
  std::string text = "# STOCKHOLM 1.0\n";
  const char* blocks[] = {"ACDEFGHIKLMNPQRSTVWY-...acdefghik",
                          "LMNPQRSTVWY--ACDEFGHIK", "WYacd.."};
  for (int block = 0; block < 3; ++block) {
    text += '\n';
    for (int k = 0; k < count; ++k) {
      int i = block == 2 ? count - 1 - k : k;
      text += names[i] + "  " + blocks[block] + "\n";
    }
  }
  text += "//\n";
  Alignment alignment = read_one(text);
  ASSERT_EQ(alignment.rows.size(), static_cast<std::size_t>(count));
  const std::string row = std::string(blocks[0]) + blocks[1] + blocks[2];
  for (int i = 0; i < count; i += 997) {
    EXPECT_EQ(alignment.rows[i].id, names[i]);
    EXPECT_EQ(alignment.rows[i].text, row);
  }
  EXPECT_EQ(alignment.rows[count - 1].end, (count - 1) % 50 + 100);
}

// The rows of each alignment of a file of tests/formats/data/stockholm.
std::vector<Alignment> read_file(const std::string& name) {
  std::string text = data_file("stockholm/" + name);
  EXPECT_FALSE(text.empty()) << name;
  std::vector<Alignment> alignments;
  for (Read& read : read_all(text)) {
    EXPECT_EQ(read.got, Got::item) << name << ": " << read.fault.message;
    alignments.push_back(std::move(read.alignment));
  }
  return alignments;
}

std::vector<std::string> ids_of(const Alignment& alignment) {
  std::vector<std::string> ids;
  for (const Row& row : alignment.rows) ids.push_back(row.id);
  return ids;
}

bool one_length(const Alignment& alignment) {
  for (const Row& row : alignment.rows)
    if (row.text.size() != alignment.rows[0].text.size()) return false;
  return true;
}

TEST(Stockholm, ReadsWhatHmmalignAndJackhmmerWrite) {
  std::vector<Alignment> globins = read_file("hmmalign_globins.sto");
  ASSERT_EQ(globins.size(), 1u);
  EXPECT_EQ(ids_of(globins[0]),
            (std::vector<std::string>{"MYG_HORSE", "HBA_MACFA", "HBAZ_HORSE",
                                      "HBB_RABIT", "HBB2_XENTR"}));
  EXPECT_TRUE(one_length(globins[0]));
  // Insertions in lower case and '.' kept as written.
  const std::string& myoglobin = globins[0].rows[0].text;
  EXPECT_EQ(myoglobin.substr(0, 4), "g--L");
  EXPECT_EQ(myoglobin.substr(myoglobin.size() - 6), "elgfqg");
  EXPECT_EQ(globins[0].rows[1].text.substr(0, 1), ".");

  std::vector<Alignment> fn3 = read_file("hmmalign_fn3.sto");
  ASSERT_EQ(fn3.size(), 1u);
  ASSERT_EQ(fn3[0].rows.size(), 4u);
  EXPECT_TRUE(one_length(fn3[0]));
  EXPECT_EQ(fn3[0].rows[1].id, "TENA_CHICK/1495-1571");
  EXPECT_EQ(fn3[0].rows[1].start, 1495);
  EXPECT_EQ(fn3[0].rows[1].end, 1571);

  std::vector<Alignment> jackhmmer = read_file("jackhmmer_globins.sto");
  ASSERT_EQ(jackhmmer.size(), 1u);
  ASSERT_EQ(jackhmmer[0].rows.size(), 6u);
  EXPECT_TRUE(one_length(jackhmmer[0]));
  const Row& query = jackhmmer[0].rows[0];
  EXPECT_EQ(query.id, "HBB_HUMAN");
  EXPECT_EQ(query.description, "Human beta hemoglobin.");
  EXPECT_EQ(query.start, 0);
  const Row& hit = jackhmmer[0].rows[4];
  EXPECT_EQ(hit.id, "HBAZ_HORSE/2-140");
  EXPECT_EQ(hit.description, "[subseq from] HBAZ_HORSE");
  EXPECT_EQ(hit.start, 2);
  EXPECT_EQ(hit.end, 140);

  std::vector<Alignment> two = read_file("two_alignments.sto");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(ids_of(two[0]), ids_of(globins[0]));
  EXPECT_EQ(ids_of(two[1]), ids_of(fn3[0]));
  // The second opens on the line after the first file's last.
  std::string first = data_file("stockholm/hmmalign_globins.sto");
  EXPECT_EQ(two[1].line, 1 + std::count(first.begin(), first.end(), '\n'));
}

TEST(Stockholm, RealFilesAreDetectedAndPaired) {
  struct Case {
    const char* name;
    std::vector<std::string> pairs;  // "A B" per pair
  } cases[] = {
      {"two_alignments.sto",
       {"MYG_HORSE HBA_MACFA", "MYG_HORSE HBAZ_HORSE", "MYG_HORSE HBB_RABIT",
        "MYG_HORSE HBB2_XENTR", "LAR_DROME/418-503 TENA_CHICK/1495-1571",
        "LAR_DROME/418-503 KALM_CHICK/544-641",
        "LAR_DROME/418-503 LAR_DROME/710-800"}},
      {"jackhmmer_globins.sto",
       {"HBB_HUMAN HBB_RABIT/1-146", "HBB_HUMAN HBB2_XENTR/1-145",
        "HBB_HUMAN HBA_MACFA/2-140", "HBB_HUMAN HBAZ_HORSE/2-140",
        "HBB_HUMAN MYG_HORSE/8-146"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = data_file(std::string("stockholm/") + c.name);
    std::string_view bytes = text;
    PairReader reader;
    start_pairs(reader, memory_source(&bytes), PairOptions{});
    EXPECT_EQ(reader.format, Format::stockholm);
    Pair pair;
    Fault fault;
    std::vector<std::string> pairs;
    Got got;
    while ((got = next_pair(reader, pair, fault)) == Got::item)
      pairs.push_back(pair.a.id + " " + pair.b.id);
    EXPECT_EQ(got, Got::end) << fault.message;
    EXPECT_EQ(pairs, c.pairs);
  }
}

// Biopython's own test files, where its documentation is installed.
std::string biopython_file(const std::string& name) {
  std::ifstream in(
      "/usr/share/doc/python-biopython-doc/Tests/Stockholm/" + name,
      std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(Stockholm, ReadsBiopythonsTestFiles) {
  struct Case {
    const char* name;
    std::size_t rows, columns;
    const char* first_id;
    long first_start, first_end;
    const char* last_id;
    const char* last_end;  // the last row's last columns, as Biopython
                           // gives them ('.' as '-')
  } cases[] = {
      {"funny.sth", 6, 43, "O83071/192-246", 192, 246,
       "363253|refseq_protein.50.proto_past_mitoc_micro_vira|gi|94986659|ref|"
       "YP_594592.1|awsonia_intraceuaris_PHE/MN1-00",
       "------GFVCVENDE"},
      {"pfam2.seed.txt", 3, 59, "DN7_METS5/4-61", 4, 61, "DN7E_SULAC/3-60",
       "SEKDAPKELMDMLAR"},
      {"example.sth", 3, 33, "CRN_DROME/191-222", 191, 222,
       "O16376_CAEEL/201-233", "INVQNWIKYAKFEER"},
      {"pfam6.seed.txt", 11, 93, "COX2_SCHPO/11-99", 11, 99,
       "A1BA41_PARDP/42-128", "PVLILVAIGAFSLPI"},
  };
  if (biopython_file("funny.sth").empty())
    GTEST_SKIP() << "Biopython's test files are not installed "
                    "(python-biopython-doc)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Alignment alignment = read_one(biopython_file(c.name));
    ASSERT_EQ(alignment.rows.size(), c.rows);
    EXPECT_TRUE(one_length(alignment));
    EXPECT_EQ(alignment.rows[0].text.size(), c.columns);
    EXPECT_EQ(alignment.rows[0].id, c.first_id);
    EXPECT_EQ(alignment.rows[0].start, c.first_start);
    EXPECT_EQ(alignment.rows[0].end, c.first_end);
    const Row& last = alignment.rows.back();
    EXPECT_EQ(last.id, c.last_id);
    std::string tail = last.text.substr(last.text.size() - 15);
    for (char& ch : tail)
      if (ch == '.') ch = '-';
    EXPECT_EQ(tail, c.last_end);
  }
  // A description from "#=GS NAME DE".
  Alignment cath = read_one(biopython_file("cath3.sth"));
  ASSERT_FALSE(cath.rows.empty());
  EXPECT_EQ(cath.rows[0].id, "1c3cB01/1-91");
  EXPECT_EQ(cath.rows[0].description, "Adenylosuccinate lyase");
}

}  // namespace
}  // namespace hcapair
