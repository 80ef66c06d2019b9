// The text-mode rules of Windows streams as pure byte rules: what a read
// delivers and what a write puts in the file, whatever the chunks the raw
// bytes arrive in.
#include "alignment/text_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/chunked_source.h"

namespace {

using namespace std::string_literals;
using hcapair::text_mode_read;
using hcapair::text_mode_written;

struct ReadCase {
  const char* name;
  std::string raw;
  std::string delivered;
};

const std::vector<ReadCase> read_cases = {
    {"empty", "", ""},
    {"no CR and no 0x1A pass unchanged", ">a\nVV*\n\0\xFF"s,
     ">a\nVV*\n\0\xFF"s},
    {"CR LF arrives as LF", ">a\r\nVV\r\n*\r\n", ">a\nVV\n*\n"},
    {"lone CR stays", "a\rb\r", "a\rb\r"},
    {"CR CR LF keeps the first CR", "a\r\r\nb", "a\r\nb"},
    {"LF CR stays", "a\n\rb", "a\n\rb"},
    {"input ends on a CR", "ab\r", "ab\r"},
    {"0x1A ends the input", "ab\x1A\r\ncd", "ab"},
    {"0x1A first", "\x1A>a\n", ""},
    {"CR before 0x1A stays", "ab\r\x1A\n", "ab\r"},
    {"only the first 0x1A counts", "a\x1A\x1A", "a"},
};

TEST(TextMode, read_turns_cr_lf_into_lf_and_stops_at_ctrl_z) {
  for (const ReadCase& c : read_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_mode_read(c.raw), c.delivered);
  }
}

TEST(TextMode, read_is_the_same_whatever_the_chunks) {
  for (const ReadCase& c : read_cases) {
    for (std::size_t chunk : {1, 2, 3}) {
      for (std::size_t capacity : {1, 2, 5}) {
        SCOPED_TRACE(std::string(c.name) + ", raw chunks of " +
                     std::to_string(chunk) + ", reads of " +
                     std::to_string(capacity));
        // Raw bytes in chunks, read back `capacity` at a time, so a CR LF
        // pair is split between raw reads and between reads of the filter.
        hcapair_test::ChunkedSource raw{c.raw, chunk};
        auto input = std::make_unique<hcapair::TextModeInput>(raw.source());
        hcapair::ByteSource source = hcapair::text_mode_source(*input);
        std::string delivered;
        char buffer[5];
        while (std::size_t n = source.read(source.context, buffer, capacity))
          delivered.append(buffer, n);
        EXPECT_EQ(delivered, c.delivered);
        // Once ended, it stays ended.
        EXPECT_EQ(source.read(source.context, buffer, capacity), 0u);
      }
    }
  }
}

TEST(TextMode, write_puts_every_lf_as_cr_lf) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"a\n", "a\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"a\r\n", "a\r\r\n"},  // a CR echoed from the input is kept
      {"a\rb", "a\rb"},
      {"\x1A\0"s, "\x1A\0"s},  // written as they are
  };
  for (const auto& [text, written] : cases) {
    EXPECT_EQ(text_mode_written(text), written);
  }
}

}  // namespace
