// hcaplot: pictures of hcapair's judgements. See docs/hcaplot.1.
#include <cstdio>

#include "apps/hcaplot/run.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  return hcapair::run_hcaplot(hcapair::command_line(argc, argv), stdout,
                              stderr);
}
