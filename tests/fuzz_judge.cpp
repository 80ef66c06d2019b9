// Fuzz target over the whole judge: the input bytes are the alignment file,
// read from memory, through the reader, counts, scores, significance and the
// results row. Built with libFuzzer when HCAPAIR_LIBFUZZER is defined (see
// docs/fuzzing.md); otherwise a small main replays files and directories of
// inputs, so every build checks the committed seed corpus.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/run.h"

namespace {

// Every row the judge produces must stay one intact line of 15 cells: the
// table is shared by many runs, and a stray tab or line feed would shift
// every later reader's columns.
void check_row(const std::string& row, const char* path) {
  std::size_t tabs = 0, line_feeds = 0;
  for (char c : row) {
    tabs += c == '\t';
    line_feeds += c == '\n';
  }
  std::string lead = std::string(path) + " \t ";
  if (tabs != 14 || line_feeds != 1 || row.back() != '\n' ||
      row.compare(0, lead.size(), lead) != 0) {
    std::fprintf(stderr, "malformed row: %s", row.c_str());
    std::abort();
  }
}

std::FILE* null_console() {
  // One stream for the whole process: the fuzzer calls the target millions
  // of times and the trace is not looked at.
  static std::FILE* console = std::fopen("/dev/null", "w");
  if (!console) std::abort();
  return console;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // fmemopen wants a writable buffer, and a non-null one even for the empty
  // input; the stream still ends after `size` bytes.
  std::vector<char> bytes(data, data + size);
  bytes.push_back('\0');
  std::FILE* alignment = fmemopen(bytes.data(), size, "r");
  if (!alignment) std::abort();

  const char* path = "fuzz.aln";
  std::string row;
  if (hcapair::judge_alignment(alignment, path, null_console(), row))
    check_row(row, path);
  std::fclose(alignment);
  return 0;
}

#ifndef HCAPAIR_LIBFUZZER

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

// Replays each file named on the command line, and each regular file inside
// each directory named there. Fails when a path cannot be read or nothing was
// replayed, so a missing corpus does not pass unnoticed.
int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (fs::is_directory(argv[i], error)) {
      for (const auto& entry : fs::directory_iterator(argv[i], error))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else {
      inputs.emplace_back(argv[i]);
    }
    if (error) {
      std::fprintf(stderr, "cannot read %s: %s\n", argv[i],
                   error.message().c_str());
      return 1;
    }
  }
  std::sort(inputs.begin(), inputs.end());
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", input.c_str());
      return 1;
    }
    std::string bytes{std::istreambuf_iterator<char>(in),
                      std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", input.c_str(),
                 bytes.size());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                           bytes.size());
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  std::fprintf(stderr, "replayed %zu inputs\n", inputs.size());
  return 0;
}

#endif
