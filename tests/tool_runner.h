// Runs a built program (hcapair, hcabatch) in a fresh temporary directory and
// captures
// what it writes, so tests compare console and table bytes exactly.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hcapair_test {

// A temporary directory removed with everything in it at scope exit.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
  std::string file(const std::string& name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);  // "" when missing
bool file_exists(const std::string& path);

// `s` written `times` times over.
std::string repeat(const std::string& s, std::size_t times);

// An alignment file of two records, headers "a" and "b", with the bodies
// given.
std::string pair(const std::string& a, const std::string& b);

struct ToolRun {
  std::string console;  // every byte written to standard output
  std::string errors;   // every byte written to standard error
  int status;           // exit status, or -1 when killed by a signal
};

// Runs `binary` with `args` (program name excluded) in directory `dir`, with
// `input` as its standard input.
ToolRun run_program(const std::string& binary, const std::string& dir,
                    const std::vector<std::string>& args,
                    const std::string& input = "");

// Runs the hcapair binary with `args` in directory `dir`.
ToolRun run_tool(const std::string& dir, const std::vector<std::string>& args);

}  // namespace hcapair_test
