// The whole-file calls of the platform interface, on whichever platform the
// tests are built for (under wine for a Windows build): bytes go in and come
// back exactly, with no line-end change; a file is replaced whole or not at
// all; any UTF-8 name works; a failure comes with the system's description.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh directory under the system's temporary one, removed at scope exit.
struct Scratch {
  Scratch() {
    fs::path base = fs::temp_directory_path();
    for (int i = 0;; ++i) {
      dir = base / ("hcapair-platform-" + std::to_string(i));
      if (fs::create_directory(dir)) break;
    }
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // `name` (UTF-8) inside the directory, as a UTF-8 path.
  std::string path(const std::string& name) const {
    return (dir / fs::u8path(name)).u8string();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir))
      found.push_back(entry.path().filename().u8string());
    return found;
  }
  fs::path dir;
};

const std::string awkward_bytes =
    "a\nb\r\nc\rd\x1A"
    "e\0f\xB4\xFF"s;

TEST(Platform, whole_files_keep_every_byte) {
  Scratch scratch;
  for (std::string name : {"plain.txt"s,
                           "donn\xC3\xA9"
                           "es \xCE\xB1-\xCE\xB2.txt"s,
                           "\xE8\x9B\x8B\xE7\x99\xBD.txt"s}) {
    SCOPED_TRACE(name);
    std::string path = scratch.path(name), error, back;
    ASSERT_TRUE(hcapair::write_whole_file(path.c_str(), awkward_bytes, error))
        << error;
    ASSERT_TRUE(hcapair::read_whole_file(path.c_str(), back, error)) << error;
    EXPECT_EQ(back, awkward_bytes);
    EXPECT_EQ(fs::file_size(fs::u8path(path)), awkward_bytes.size());
  }
  EXPECT_EQ(scratch.names().size(), 3u) << "a private file was left behind";
}

TEST(Platform, write_replaces_a_file_whole) {
  Scratch scratch;
  std::string path = scratch.path("out.txt"), error, back;
  ASSERT_TRUE(
      hcapair::write_whole_file(path.c_str(), "a longer old text", error));
  ASSERT_TRUE(hcapair::write_whole_file(path.c_str(), "new", error)) << error;
  ASSERT_TRUE(hcapair::read_whole_file(path.c_str(), back, error));
  EXPECT_EQ(back, "new");
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"out.txt"});
}

TEST(Platform, failures_are_reported_and_leave_nothing) {
  Scratch scratch;
  std::string error, back = "stale";
  std::string missing = scratch.path("no-such-file.txt");
  EXPECT_FALSE(hcapair::read_whole_file(missing.c_str(), back, error));
  EXPECT_FALSE(error.empty());
  // One line, to follow "PROGRAM: PATH: " in a message.
  EXPECT_EQ(error.find_first_of("\r\n"), std::string::npos) << error;
  EXPECT_EQ(back, "");

  error.clear();
  std::string in_missing_dir = scratch.path("no-such-dir/out.txt");
  EXPECT_FALSE(
      hcapair::write_whole_file(in_missing_dir.c_str(), "bytes", error));
  EXPECT_FALSE(error.empty());

  // A directory where the file should go is not replaced.
  fs::create_directory(fs::u8path(scratch.path("taken")));
  error.clear();
  std::string taken = scratch.path("taken");
  EXPECT_FALSE(hcapair::write_whole_file(taken.c_str(), "bytes", error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(fs::is_directory(fs::u8path(taken)));
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"taken"});
}

}  // namespace

// A block keeps its bytes as it grows and shrinks, across the size from
// which it is mapped rather than taken from the C library, and up to tens
// of megabytes.
TEST(Platform, large_blocks_keep_their_bytes_as_they_grow_and_shrink) {
  const std::size_t sizes[] = {1000,      600 << 10, 1 << 20,
                               3 << 20,   40 << 20,  5 << 20,
                               100 << 10, 7,         (1 << 20) + 1};
  void* block = nullptr;
  std::size_t size = 0;
  auto byte = [](std::size_t i) { return static_cast<char>(i * 131 % 251); };
  for (std::size_t new_size : sizes) {
    SCOPED_TRACE(new_size);
    void* resized = hcapair::resize_large_block(block, size, new_size);
    ASSERT_NE(resized, nullptr);
    char* bytes = static_cast<char*>(resized);
    std::size_t kept = std::min(size, new_size);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < kept; ++i) wrong += bytes[i] != byte(i);
    EXPECT_EQ(wrong, 0u);
    for (std::size_t i = kept; i < new_size; ++i) bytes[i] = byte(i);
    block = resized;
    size = new_size;
  }
  EXPECT_EQ(hcapair::resize_large_block(block, size, 0), nullptr);
}
