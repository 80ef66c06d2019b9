// Decoding a file's stored bytes: plain bytes pass unchanged (lent in place
// where the source lends them), files made by gzip itself inflate member
// after member, cut or damaged ones are named so, the text-mode rules apply
// after decompression, and the platform hands over raw bytes and standard
// input.
#include "pairs/input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alignment/text_mode.h"
#include "pairs/pairs.h"
#include "pairs/text.h"
#include "platform/platform.h"
#include "tests/chunked_source.h"
#include "tests/formats/formats_test_support.h"

#ifndef _WIN32
#include <cerrno>

#include "platform/posix_calls.h"
#endif

namespace {

using namespace std::string_literals;
using hcapair::ByteSource;
using hcapair::data_file;
using hcapair::DecodedInput;
using hcapair::LendingChunks;

const std::string plain = data_file("gzip/pair.aln");
const std::string packed = data_file("gzip/pair.aln.gz");
// pair.aln with CR LF line ends and a final 0x1A, as pair-dos.aln.gz holds.
const std::string dos = hcapair::text_mode_written(plain) + "\x1A";
const std::string packed_dos = data_file("gzip/pair-dos.aln.gz");
const std::string members = data_file("gzip/members.aln.gz");
const std::string empty_gz = data_file("gzip/empty.gz");
// Where the second member of members.aln.gz, gzip of nothing, begins.
const std::size_t first_member = members.find(empty_gz, 1);

const std::string truncated = "truncated gzip stream";
const std::string corrupt = "corrupt gzip stream";

std::string cut(const std::string& bytes, std::size_t size) {
  return bytes.substr(0, size);
}

// `bytes` with the byte at `at` (from the end when negative) inverted.
std::string flipped(std::string bytes, long at) {
  std::size_t i = at < 0 ? bytes.size() - static_cast<std::size_t>(-at)
                         : static_cast<std::size_t>(at);
  bytes[i] = static_cast<char>(~bytes[i]);
  return bytes;
}

// How the raw bytes arrive.
enum class Feed { lent_whole, lent_by_1, copied_by_1, copied_by_7 };
const Feed feeds[] = {Feed::lent_whole, Feed::lent_by_1, Feed::copied_by_1,
                      Feed::copied_by_7};

const char* feed_name(Feed feed) {
  switch (feed) {
    case Feed::lent_whole:
      return "lent whole";
    case Feed::lent_by_1:
      return "lent 1 byte at a time";
    case Feed::copied_by_1:
      return "copied 1 byte at a time";
    case Feed::copied_by_7:
      return "copied 7 bytes at a time";
  }
  return "";
}

struct Decoded {
  std::string bytes;
  std::string message;  // empty when decoding did not fail
  bool gzip = false;
};

// Decodes `raw` with `input`; `capacity` 0 reads through a cursor (which
// borrows where it can), else by reads of that many bytes.
Decoded decode(DecodedInput& input, std::string_view raw, Feed feed,
               bool text_mode, std::size_t capacity) {
  std::string_view whole = raw;
  LendingChunks lent{raw, feed == Feed::lent_by_1 ? 1u : raw.size() + 1};
  hcapair_test::ChunkedSource copied{raw, feed == Feed::copied_by_1 ? 1u : 7u};
  ByteSource source = feed == Feed::lent_whole  ? hcapair::memory_source(&whole)
                      : feed == Feed::lent_by_1 ? lent.source()
                                                : copied.source();
  hcapair::start_decoded(input, source, text_mode);
  ByteSource out = hcapair::decoded_source(input);
  Decoded d;
  if (capacity == 0) {
    hcapair::ByteCursor cursor(out);
    while (hcapair::refill(cursor)) d.bytes.append(cursor.next, cursor.end);
  } else {
    std::vector<char> buffer(capacity);
    while (std::size_t n = out.read(out.context, buffer.data(), capacity))
      d.bytes.append(buffer.data(), n);
  }
  if (!hcapair::decoding_failed(input, d.message)) d.message.clear();
  d.gzip = hcapair::decoded_gzip(input);
  return d;
}

struct Case {
  const char* name;
  std::string raw;
  bool text_mode;
  std::string bytes;  // what comes out; for a failure, all that may come
  std::string message;
  bool gzip;
};

const std::vector<Case> cases = {
    {"empty input", "", false, "", "", false},
    {"plain alignment", plain, false, plain, "", false},
    {"bytes that are not text pass unchanged", "\x1F\x8A\0\xFF\r\n\x1A"s, false,
     "\x1F\x8A\0\xFF\r\n\x1A"s, "", false},
    {"a lone 1f byte is not gzip", "\x1F", false, "\x1F", "", false},
    {"gzip of an alignment", packed, false, plain, "", true},
    {"gzip of nothing", empty_gz, false, "", "", true},
    {"three members, the middle one empty", members, false, plain, "", true},
    {"two whole files one after the other", packed + packed, false,
     plain + plain, "", true},
    // A stream may end at any member's end, as gzip -d has it.
    {"members cut after the first", cut(members, first_member), false,
     plain.substr(0, 200), "", true},
    {"members cut after the empty one",
     cut(members, first_member + empty_gz.size()), false, plain.substr(0, 200),
     "", true},
    // Cut short anywhere: in the magic, the header, the deflate data, the
    // CRC, the length, or the second of two files.
    {"cut after the magic", cut(packed, 2), false, "", truncated, true},
    {"cut in the header", cut(packed, 7), false, "", truncated, true},
    {"cut in the data", cut(packed, packed.size() / 2), false, plain, truncated,
     true},
    {"cut before the CRC", cut(packed, packed.size() - 8), false, plain,
     truncated, true},
    {"cut in the length", cut(packed, packed.size() - 1), false, plain,
     truncated, true},
    {"cut in a second file", packed + cut(packed, 40), false, plain + plain,
     truncated, true},
    {"a second magic alone", packed + "\x1F\x8B", false, plain, truncated,
     true},
    // Damaged: the method, the reserved flags, the deflate data, the CRC,
    // the length, and bytes after the end that start no member.
    {"unknown method", flipped(packed, 2), false, "", corrupt, true},
    {"reserved flag set", flipped(packed, 3), false, "", corrupt, true},
    {"deflate data damaged", flipped(packed, 30), false, plain, corrupt, true},
    {"CRC damaged", flipped(packed, -8), false, plain, corrupt, true},
    {"length damaged", flipped(packed, -1), false, plain, corrupt, true},
    {"a line feed after the end", packed + "\n", false, plain, corrupt, true},
    {"a lone 1f after the end", packed + "\x1F", false, plain, truncated, true},
    {"text after the end", packed + "more text", false, plain, corrupt, true},
    // The text-mode rules apply to what comes out of the stream.
    {"text mode over plain CR LF text", dos, true, plain, "", false},
    {"text mode over gzip of CR LF text", packed_dos, true, plain, "", true},
    // The 0x1A that ends the text comes before the member's end, which is
    // read all the same: damage after it still shows.
    {"text mode over gzip cut short", cut(packed_dos, packed_dos.size() - 3),
     true, plain, truncated, true},
    {"text mode over gzip with a damaged CRC", flipped(packed_dos, -8), true,
     plain, corrupt, true},
    {"gzip of CR LF text outside text mode", packed_dos, false, dos, "", true},
};

// The expectations of `c` for this build: without zlib, gzip input gives
// nothing and says so.
void expect_case(const Case& c, const Decoded& d) {
  EXPECT_EQ(d.gzip, c.gzip);
  if (c.gzip && !hcapair::gzip_supported) {
    EXPECT_EQ(d.bytes, "");
    EXPECT_EQ(d.message, "gzip input is not supported by this build");
    return;
  }
  EXPECT_EQ(d.message, c.message);
  if (c.message.empty()) {
    EXPECT_EQ(d.bytes, c.bytes);
  } else if (c.message == truncated) {
    // What came out is what was there before the cut.
    EXPECT_EQ(d.bytes, c.bytes.substr(0, d.bytes.size()));
  }
}

TEST(DecodedInput, every_case_whatever_the_feed_and_reads) {
  for (Feed feed : feeds) {
    for (std::size_t capacity : {0, 1, 5, 4096}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + feed_name(feed) +
                     ", reads of " + std::to_string(capacity));
        DecodedInput input;
        expect_case(c, decode(input, c.raw, feed, c.text_mode, capacity));
      }
    }
  }
}

// One DecodedInput for file after file, as a batch uses it: nothing of a
// file, its zlib state or its failure, carries over to the next.
TEST(DecodedInput, serves_file_after_file) {
  for (Feed feed : feeds) {
    DecodedInput input;
    for (int round = 0; round < 2; ++round) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + feed_name(feed) + ", round " +
                     std::to_string(round));
        expect_case(c, decode(input, c.raw, feed, c.text_mode, 0));
      }
    }
  }
}

// The common path copies nothing: plain bytes from a lending source are lent
// on in place, after the two looked at first.
TEST(DecodedInput, plain_bytes_from_a_lending_source_are_lent_in_place) {
  for (std::size_t chunk : {1u, 2u, 3u, 1000u}) {
    SCOPED_TRACE("lent " + std::to_string(chunk) + " at a time");
    LendingChunks raw{plain, chunk};
    DecodedInput input;
    hcapair::start_decoded(input, raw.source(), false);
    ByteSource out = hcapair::decoded_source(input);
    ASSERT_NE(out.borrow, nullptr);
    std::string got;
    std::size_t outside = 0;  // bytes handed out from elsewhere
    for (std::string_view run; !(run = out.borrow(out.context)).empty();) {
      if (run.data() < plain.data() ||
          run.data() + run.size() > plain.data() + plain.size())
        outside += run.size();
      got += run;
    }
    EXPECT_EQ(got, plain);
    // Only a first run of one byte is kept aside, to see the second.
    EXPECT_EQ(outside, chunk == 1 ? 1u : 0u);
  }
  // Nothing to lend: from a copying source, out of gzip, or in text mode.
  struct NoLending {
    const char* name;
    std::string raw;
    bool copying;
    bool text_mode;
  } none[] = {{"copying source", plain, true, false},
              {"gzip", packed, false, false},
              {"text mode", plain, false, true}};
  for (const NoLending& c : none) {
    SCOPED_TRACE(c.name);
    std::string_view bytes = c.raw;
    hcapair_test::ChunkedSource copied{c.raw, 100};
    DecodedInput input;
    hcapair::start_decoded(
        input, c.copying ? copied.source() : hcapair::memory_source(&bytes),
        c.text_mode);
    EXPECT_EQ(hcapair::decoded_source(input).borrow, nullptr);
  }
}

// The readers see a gzip'd alignment exactly as the plain file.
TEST(DecodedInput, a_gzip_alignment_gives_the_pair_of_the_plain_file) {
  if (!hcapair::gzip_supported) GTEST_SKIP() << "built without zlib";
  std::string_view plain_bytes = plain;
  hcapair::PairReader expected;
  hcapair::start_pairs(expected, hcapair::memory_source(&plain_bytes), {});
  hcapair::Pair want;
  hcapair::Fault fault;
  ASSERT_EQ(hcapair::next_pair(expected, want, fault), hcapair::Got::item)
      << fault.message;
  ASSERT_EQ(want.format, hcapair::Format::own);

  struct File {
    const char* name;
    const std::string& bytes;
    bool text_mode;
  } files[] = {{"pair.aln.gz", packed, false},
               {"members.aln.gz", members, false},
               {"pair-dos.aln.gz in text mode", packed_dos, true}};
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    std::string_view bytes = f.bytes;
    DecodedInput input;
    hcapair::start_decoded(input, hcapair::memory_source(&bytes), f.text_mode);
    hcapair::PairReader reader;
    hcapair::start_pairs(reader, hcapair::decoded_source(input), {});
    hcapair::Pair got;
    ASSERT_EQ(hcapair::next_pair(reader, got, fault), hcapair::Got::item)
        << fault.message;
    EXPECT_EQ(got.format, hcapair::Format::own);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(hcapair::next_pair(reader, got, fault), hcapair::Got::end);
    std::string message;
    EXPECT_FALSE(hcapair::decoding_failed(input, message)) << message;
  }
}

// --- The platform's side -----------------------------------------------------

std::string all_of(ByteSource source) {
  std::string bytes;
  char buffer[100];
  while (std::size_t n = source.read(source.context, buffer, sizeof buffer))
    bytes.append(buffer, n);
  return bytes;
}

// A file in the temporary folder, removed afterwards.
struct TempFile {
  explicit TempFile(const std::string& bytes)
      : path((std::filesystem::temp_directory_path() /
              ("hcapair-input-test-" +
               std::string(::testing::UnitTest::GetInstance()
                               ->current_test_info()
                               ->name())))
                 .string()) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  ~TempFile() { std::remove(path.c_str()); }
  std::string path;
};

TEST(InputPlatform, raw_bytes_are_as_stored_and_text_mode_is_the_platforms) {
  const std::string bytes = "a\r\nb\rc\x1A\r\nd";
  TempFile file(bytes);
  hcapair::InputFile* raw = hcapair::open_input(file.path.c_str());
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(all_of(hcapair::raw_input_source(raw)), bytes);
  hcapair::close_input(raw);
  hcapair::InputFile* text = hcapair::open_input(file.path.c_str());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(
      all_of(hcapair::input_source(text)),
      hcapair::inputs_are_text_mode ? hcapair::text_mode_read(bytes) : bytes);
  hcapair::close_input(text);
#ifdef _WIN32
  EXPECT_TRUE(hcapair::inputs_are_text_mode);
#else
  EXPECT_FALSE(hcapair::inputs_are_text_mode);
#endif
}

// What a program will do: a .gz through the decoder reads as the plain
// file through input_source, on every platform.
TEST(InputPlatform, a_gzip_file_reads_as_the_file_it_holds) {
  if (!hcapair::gzip_supported) GTEST_SKIP() << "built without zlib";
  TempFile uncompressed(dos);
  hcapair::InputFile* file = hcapair::open_input(uncompressed.path.c_str());
  ASSERT_NE(file, nullptr);
  std::string want = all_of(hcapair::input_source(file));
  hcapair::close_input(file);

  std::string path =
      std::string(HCAPAIR_FORMATS_DATA) + "/gzip/pair-dos.aln.gz";
  file = hcapair::open_input(path.c_str());
  ASSERT_NE(file, nullptr);
  DecodedInput input;
  hcapair::start_decoded(input, hcapair::raw_input_source(file),
                         hcapair::inputs_are_text_mode);
  EXPECT_EQ(all_of(hcapair::decoded_source(input)), want);
  hcapair::close_input(file);
}

#ifndef _WIN32

// Standard input through fake calls: descriptor 0 holds `stdin_bytes`.
struct FakeStandardInput {
  static inline std::string_view rest;
  static inline std::vector<int> closed;
  static inline hcapair::PosixCalls real = hcapair::real_posix_calls();

  static long read(int fd, void* buffer, std::size_t size) {
    if (fd != 0) return real.read(fd, buffer, size);
    std::size_t n = rest.copy(static_cast<char*>(buffer), size);
    rest.remove_prefix(n);
    return static_cast<long>(n);
  }
  static long failing_read(int fd, void* buffer, std::size_t size) {
    if (fd != 0) return real.read(fd, buffer, size);
    errno = EBADF;
    return -1;
  }
  static int close(int fd) {
    closed.push_back(fd);
    return fd == 0 ? 0 : real.close(fd);
  }
  FakeStandardInput(std::string_view bytes, bool fails) {
    rest = bytes;
    closed.clear();
    hcapair::posix_calls().read = fails ? failing_read : read;
    hcapair::posix_calls().close = close;
  }
  ~FakeStandardInput() { hcapair::posix_calls() = real; }
};

TEST(InputPlatform, standard_input_is_read_and_left_open) {
  {
    FakeStandardInput fake(packed, false);
    hcapair::InputFile* in = hcapair::open_standard_input();
    ASSERT_NE(in, nullptr);
    DecodedInput input;
    hcapair::start_decoded(input, hcapair::raw_input_source(in), false);
    EXPECT_EQ(all_of(hcapair::decoded_source(input)),
              hcapair::gzip_supported ? plain : "");
    hcapair::close_input(in);
    EXPECT_TRUE(FakeStandardInput::closed.empty());
  }
  {
    // Closed standard input (its read fails) counts as not opened.
    FakeStandardInput fake("", true);
    EXPECT_EQ(hcapair::open_standard_input(), nullptr);
    EXPECT_TRUE(FakeStandardInput::closed.empty());
  }
}

#endif

}  // namespace

// Numbers in files (ranges, rulers, counts) read alike where a long has 64
// bits and where it has 32 (Windows): past the bound is no number on either.
TEST(WholeNumbers, the_same_bound_on_every_platform) {
  const struct {
    const char* text;
    bool ok;
    long value;
  } cases[] = {
      {"0", true, 0},
      {"146", true, 146},
      {"1000000000", true, 1000000000},
      {"1000000001", false, 0},
      {"3000000000", false, 0},  // past 2^31: overflowed a 32-bit long
      {"999999999999999", false, 0},
      {"", false, 0},
      {"12a", false, 0},
      {"-1", false, 0},
  };
  for (const auto& c : cases) {
    long value = -7;
    EXPECT_EQ(hcapair::whole_number(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}
