// Runs a built program (hcapair unless told otherwise: hcabatch, hcaplot) in
// a fresh temporary directory and captures what it writes, so tests compare
// console, table and picture bytes exactly.
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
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
// The names in `dir`, sorted. Inline, as the Windows unit tests share it
// without the runner.
inline std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What a run on x.aln holding pair("VVVV", "LLLL") prints after the first
// header's echo, and the row it appends (as the Linux build writes them).
inline const std::string vvvv_llll_trace =
    "0 3b\n0 30.000000 \n \n\n   1.00  \n\n";
inline const std::string vvvv_llll_row =
    "x.aln \t 4  \t 0 \t 4 \t 4 \t 4 \t 4  \t 4 \t 1.00  \t 0.000000\t "
    "0.000000 \t -0.00 \t 4 \t 4\t Below threshold: 15.45 \n";

// `s` written `times` times over.
std::string repeat(const std::string& s, std::size_t times);

// `bytes` as a gzip stream cut short by its 8-byte trailer (CRC and size),
// all its data there: stored, uncompressed deflate blocks.
std::string gzip_without_trailer(const std::string& bytes);

// An alignment file of two records, headers "a" and "b", with the bodies
// given.
std::string pair(const std::string& a, const std::string& b);

// The row a run over `path` holding `alignment` appends, LF-ended, from the
// judge itself; "" when judging stops. For tests about where rows land, not
// about their values.
std::string row_of(const std::string& path, const std::string& alignment);

// The tool the end-to-end tests run: the native build, unless the
// environment names another one. HCAPAIR_TEST_TOOL names the program, and
// HCAPAIR_TEST_EMULATOR the program that starts it (wine for a Windows build,
// recognised by its .exe name).
struct Tool {
  std::string program;
  std::string emulator;  // "" when the program runs by itself
  // A Windows build: reads and writes by the Windows text-mode rules. The
  // one test of it for every program, since the Windows builds of hcabatch
  // and hcaplot come with it (tests/windows.cmake names all three).
  bool windows;
};
const Tool& tool_under_test();

// `text`, written with LF line ends as the Linux build writes it, as the tool
// under test writes it: with CR LF on Windows.
std::string as_written(const std::string& text);

// What one run on `path` holding `alignment`, in a fresh directory, prints
// and appends to its new table after the header ("" when no row is due).
struct Outcome {
  std::string console;
  std::string row;
};

// What the tool under test gives for the run of which `on_linux` says what
// the Linux build gives. The Windows build must give what the Linux build gives
// for the bytes as its text-mode read delivers them, with each LF written as
// CR LF: when that read changes the bytes, the Linux build is run on the
// changed bytes to learn what it gives for them.
Outcome expected_outcome(const std::string& path, const std::string& alignment,
                         const Outcome& on_linux);

struct ToolRun {
  std::string console;  // every byte written to standard output
  std::string errors;   // every byte written to standard error
  int status;           // exit status, or -1 when killed by a signal
};

// Runs the tool under test with `args` (program name excluded) in directory
// `dir`.
ToolRun run_tool(const std::string& dir, const std::vector<std::string>& args);

// Replaces the calling process (a fresh child) with the tool under test,
// given `args`.
[[noreturn]] void exec_tool(const std::vector<std::string>& args);

// Replaces the calling process (a fresh child) with `binary`, run natively
// with `args` (program name excluded).
[[noreturn]] void exec_program(const std::string& binary,
                               const std::vector<std::string>& args);

// Waits for the child `pid` to end; its exit status, or -1 when it did not
// exit normally (killed by a signal, or no such child).
int wait_for(int pid);

// Runs another program under test in `dir`, with `input` as its standard
// input: `native` (hcabatch, hcaplot of the native build) unless the
// environment variable `variable` (HCABATCH_TEST_TOOL, HCAPLOT_TEST_TOOL)
// names a Windows build of it, which HCAPAIR_TEST_EMULATOR then starts.
ToolRun run_tool_named(const char* variable, const std::string& native,
                       const std::string& dir,
                       const std::vector<std::string>& args,
                       const std::string& input = "");

#ifdef HCABATCH_BINARY
// hcabatch, as the targets that define HCABATCH_BINARY run it: the build's,
// or the one HCABATCH_TEST_TOOL names (run under the emulator).
inline ToolRun run_batch(const std::string& dir,
                         const std::vector<std::string>& args,
                         const std::string& input = "") {
  return run_tool_named("HCABATCH_TEST_TOOL", HCABATCH_BINARY, dir, args,
                        input);
}
#endif

#ifdef HCAPLOT_BINARY
// hcaplot, as hcabatch is run above.
inline ToolRun run_plot(const std::string& dir,
                        const std::vector<std::string>& args,
                        const std::string& input = "") {
  return run_tool_named("HCAPLOT_TEST_TOOL", HCAPLOT_BINARY, dir, args, input);
}
#endif

// As run_tool_named, replacing the calling process (a fresh child).
[[noreturn]] void exec_tool_named(const char* variable,
                                  const std::string& native,
                                  const std::vector<std::string>& args);

// Runs `binary`, natively, with `args` (program name excluded) in directory
// `dir`, with `input` as its standard input.
ToolRun run_program(const std::string& binary, const std::string& dir,
                    const std::vector<std::string>& args,
                    const std::string& input = "");

// As run_program, with the child allowed at most `open_files` descriptors
// (RLIMIT_NOFILE, set in the child before it starts `binary`), so that a
// program that leaves files open runs out of them.
ToolRun run_program_with_file_limit(const std::string& binary,
                                    const std::string& dir,
                                    const std::vector<std::string>& args,
                                    unsigned long open_files);

// As run_program, with the child's address space at most `memory` bytes
// (RLIMIT_AS, as `ulimit -v` sets it), so that a program that holds more
// than it should runs out of memory.
ToolRun run_program_with_memory_limit(const std::string& binary,
                                      const std::string& dir,
                                      const std::vector<std::string>& args,
                                      unsigned long memory);

// What a native program run in `dir` with `args` (program name excluded)
// sends to a terminal (a pseudo-terminal, which turns each LF into CR LF):
// its standard error, and its standard output too when `output_too` (else
// that goes to /dev/null).
struct TerminalRun {
  std::string shown;  // the bytes the terminal received
  int status;         // exit status; -1 when killed or not started
};
TerminalRun run_on_terminal(const std::string& binary, const std::string& dir,
                            const std::vector<std::string>& args,
                            bool output_too);

}  // namespace hcapair_test
