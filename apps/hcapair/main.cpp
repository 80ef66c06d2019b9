// hcapair: judges one pairwise alignment and appends its verdict to
// results.txt. See README.md.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/hcapair/run.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  // The arguments as UTF-8, so that on Windows any file name arrives whole.
  std::vector<std::string> args = hcapair::command_line(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& arg : args) pointers.push_back(arg.c_str());
  return hcapair::run(static_cast<int>(pointers.size()), pointers.data(),
                      stdout);
}
