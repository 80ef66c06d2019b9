// hcapair: judges one pairwise protein alignment and appends its verdict to
// results.txt. See README.md.
#include <cstdio>

#include "apps/hcapair/run.h"

int main(int argc, char** argv) { return hcapair::run(argc, argv, stdout); }
