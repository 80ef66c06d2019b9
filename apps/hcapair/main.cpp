// hcapair: judges one pairwise alignment and appends its verdict to
// results.txt. See README.md.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/hcapair/run.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  // The console text is written with one call once it is complete; a
  // buffer for it would cost a fresh page, and finding its size a stat of
  // standard output, in a process that lives a millisecond.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // The arguments as UTF-8, so that on Windows any file name arrives whole.
  std::vector<std::string> args = hcapair::command_line(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& arg : args) pointers.push_back(arg.c_str());
  return hcapair::run(static_cast<int>(pointers.size()), pointers.data(),
                      stdout);
}
