// The record reader on in-memory files: body rules, echo, outcomes.
#include "alignment/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "tests/chunked_source.h"

namespace {

using hcapair::AlignmentRecord;
using hcapair::ReadStatus;

// Reads records from `file` in turn, collecting the header lines; the bytes
// arrive `chunk` at a time, so lines and bodies cross the cursor's refills.
struct ReaderFixture {
  explicit ReaderFixture(const std::string& file, std::size_t chunk = 1 << 20)
      : bytes(file),
        chunked{bytes, chunk},
        cursor(std::make_unique<hcapair::ByteCursor>(chunked.source())) {}
  ReadStatus read() {
    hcapair::read_alignment_record(*cursor, out);
    echo += out.header;
    return out.status;
  }
  std::string echoed() const { return echo; }
  std::string bytes;
  hcapair_test::ChunkedSource chunked;
  std::unique_ptr<hcapair::ByteCursor> cursor;
  hcapair::RecordRead out;
  AlignmentRecord& record = out.record;
  std::string echo;
};

struct BodyCase {
  const char* name;
  const char* body;  // text between the header line and the star
  const char* stored;
  int residues;
  int first;
  int last;
};

TEST(Reader, stores_capitals_and_gaps_and_skips_everything_else) {
  const BodyCase cases[] = {
      {"split over lines", "MK-LV\nE--A\n", "MK-LVE--A", 6, 0, 8},
      {"leading and trailing gaps", "--MK-L--", "--MK-L--", 3, 2, 5},
      {"lower case is dropped", "mklv-", "-", 0, -1, -1},
      {"other gap signs are dropped", "MK.L~V", "MKLV", 4, 0, 3},
      {"any capital is a residue", "XBZJOU", "XBZJOU", 6, 0, 5},
      {"position numbers and blocks", "MKLV 10\nEEAA 20\n", "MKLVEEAA", 8, 0,
       7},
      {"second text line joins the body", "Sequence from X\nMKV", "SXMKV", 5, 0,
       4},
      {"carriage returns and punctuation", "MK\r\nL>V!\t", "MKLV", 4, 0, 3},
      {"empty body", "", "", 0, -1, -1},
      {"gaps only", "----", "----", 0, -1, -1},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderFixture f(std::string(">h\n") + c.body + "*");
    EXPECT_EQ(f.read(), ReadStatus::complete);
    EXPECT_STREQ(f.record.sequence, c.stored);
    EXPECT_EQ(f.record.stored_length, static_cast<int>(strlen(c.stored)));
    EXPECT_EQ(f.record.residue_count, c.residues);
    EXPECT_EQ(f.record.first_non_gap, c.first);
    EXPECT_EQ(f.record.last_non_gap, c.last);
  }
}

// Each byte value at each place among runs of capitals and gaps, so that the
// runs are read eight at a time up to it, against the rule applied byte by
// byte.
TEST(Reader, classifies_every_byte_value_inside_runs_of_capitals_and_gaps) {
  for (int value = 0; value < 256; ++value) {
    if (value == '*') continue;
    for (int offset = 0; offset < 8; ++offset) {
      const char byte = static_cast<char>(value);
      std::string body = std::string(16 + offset, 'Q') + byte +
                         std::string(9, 'Q') + "A-Z-" + byte + "--" +
                         std::string(17, 'Z');
      std::string stored;
      int residues = 0;
      for (char c : body) {
        bool capital = c >= 'A' && c <= 'Z';
        if (capital || c == '-') stored += c;
        residues += capital;
      }
      ReaderFixture f(">h\n" + body + "*");
      ASSERT_EQ(f.read(), ReadStatus::complete);
      ASSERT_EQ(f.record.sequence, stored) << value << " at " << offset;
      ASSERT_EQ(f.record.residue_count, residues) << value;
    }
  }
}

TEST(Reader, echoes_header_lines_whole_and_reads_on_after_the_star) {
  ReaderFixture f(
      "preamble *\n>seq1 (a*b)\nMKV*between > is skipped?\n"
      "text\n>seq2\r\nLL*trailing never read");
  EXPECT_EQ(f.read(), ReadStatus::complete);
  EXPECT_STREQ(f.record.sequence, "MKV");
  EXPECT_EQ(f.out.header, "seq1 (a*b)\n");
  // The '>' inside the text after the star opens the second record.
  EXPECT_EQ(f.read(), ReadStatus::complete);
  EXPECT_STREQ(f.record.sequence, "LL");
  EXPECT_EQ(f.echoed(), "seq1 (a*b)\n is skipped?\n");
}

TEST(Reader, missing_first_star_swallows_the_second_record) {
  ReaderFixture f(">a\nMKV\n>b\nLLA*\n>c\nGG*");
  EXPECT_EQ(f.read(), ReadStatus::complete);
  EXPECT_STREQ(f.record.sequence, "MKVLLA");
  EXPECT_EQ(f.read(), ReadStatus::complete);
  EXPECT_STREQ(f.record.sequence, "GG");
  EXPECT_EQ(f.echoed(), "a\nc\n");
}

TEST(Reader, reports_where_the_file_ended) {
  struct EndCase {
    const char* file;
    ReadStatus status;
    const char* header;  // what the reader kept of the header line
  };
  const EndCase cases[] = {
      {"", ReadStatus::ended_before_header, ""},
      {"no marker here", ReadStatus::ended_before_header, ""},
      {">", ReadStatus::ended_in_header, ""},
      {">head", ReadStatus::ended_in_header, "head"},
      {">head\nMKV", ReadStatus::ended_in_body, "head\n"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.file);
    ReaderFixture f(c.file);
    EXPECT_EQ(f.read(), c.status);
    EXPECT_EQ(f.out.header, c.header);
  }
}

TEST(Reader, reads_the_same_whatever_the_source_delivers_at_once) {
  const std::string file = "junk >first header line\r\nMK-LV\nEE*x\n>" +
                           std::string(70000, 'h') + "\n" +
                           std::string(40000, 'a') + "LL-V*trailing";
  for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096},
                            std::size_t{1} << 20}) {
    SCOPED_TRACE(chunk);
    ReaderFixture f(file, chunk);
    EXPECT_EQ(f.read(), ReadStatus::complete);
    EXPECT_STREQ(f.record.sequence, "MK-LVEE");
    EXPECT_EQ(f.read(), ReadStatus::complete);
    EXPECT_STREQ(f.record.sequence, "LL-V");
    EXPECT_EQ(f.echoed(),
              "first header line\r\n" + std::string(70000, 'h') + "\n");
    // Byte by byte, the reader visibly pulls nothing after the second star.
    if (chunk == 1) {
      EXPECT_EQ(f.chunked.rest, "trailing");
    }
  }
}

TEST(Reader, stops_at_the_capacity) {
  std::string full(hcapair::max_stored_length, 'A');
  ReaderFixture fits(">h\n" + full + "*");
  EXPECT_EQ(fits.read(), ReadStatus::complete);
  EXPECT_EQ(fits.record.stored_length, hcapair::max_stored_length);

  // Skipped characters do not count against the capacity; the 2800th stored
  // one does.
  ReaderFixture over(">h\n" + full + "a b\n-*");
  EXPECT_EQ(over.read(), ReadStatus::too_long);
  EXPECT_EQ(over.record.stored_length, hcapair::max_stored_length);
  EXPECT_EQ(over.record.sequence[hcapair::max_stored_length], '\0');

  // A long run of capitals reaching the capacity: the 2800th is neither
  // stored nor counted, wherever it falls in a run.
  for (std::size_t before :
       {std::size_t{2791}, std::size_t{2795}, std::size_t{2799}}) {
    SCOPED_TRACE(before);
    ReaderFixture run(">h\n" + std::string(before, 'A') + "-" +
                      std::string(40, 'L') + "*");
    EXPECT_EQ(run.read(), ReadStatus::too_long);
    EXPECT_EQ(run.record.stored_length, hcapair::max_stored_length);
    // Every stored character is a capital but the one gap, when it fits.
    EXPECT_EQ(run.record.residue_count, before == 2799 ? 2799 : 2798);
  }
}

}  // namespace
