// hcabatch: judges many pairwise protein alignments in one process and
// appends their rows to results.txt in the order given. See hcabatch(1).
#include <cstdio>

#include "apps/hcabatch/options.h"
#include "apps/hcabatch/run.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  hcapair::BatchOptions options;
  std::string error;
  switch (hcapair::parse_options(hcapair::command_line(argc, argv), options,
                                 error)) {
    case hcapair::Parsed::help:
      std::fputs(hcapair::help_text, stdout);
      return 0;
    case hcapair::Parsed::version:
      std::fputs("hcabatch " HCAPAIR_VERSION_TEXT "\n", stdout);
      return 0;
    case hcapair::Parsed::usage_error:
      std::fprintf(stderr, "hcabatch: %s\n%s", error.c_str(),
                   hcapair::usage_line);
      return 2;
    case hcapair::Parsed::run:
      break;
  }
  options.files = hcapair::expand_wildcards(options.files);
  // Ctrl-C lets the batch write what it has judged and say so (status 130).
  hcapair::catch_interrupt();
  return hcapair::run_batch(options, stdout, stderr);
}
