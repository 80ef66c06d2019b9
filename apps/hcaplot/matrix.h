// hcaplot matrix: every pair of a multiple alignment judged through the
// batch pipeline, as hcabatch --pairs all judges it, gathered into the
// matrix picture (family/matrix.h). The file and its messages are the
// caller's to write.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "pairs/pairs.h"
#include "plot/matrix_geometry.h"

namespace hcapair {

struct MatrixRequest {
  std::string path;      // the alignment file; "-" for standard input
  PairOptions pairs;     // how it is read (its format); every pair is taken
  bool cluster = false;  // rows in the tree's order, the tree drawn
  long first = 0;        // the file's first sequences only (--max); 0: all
  int widest = widest_matrix;  // the matrix's side at most (--width)
  std::size_t jobs = 1;        // worker threads, 1 to max_jobs
};

// Judges and draws. Returns 0 with `svg` filled; 1 with `svg` filled when
// some pairs were not judged (they are marked), or with `svg` empty when
// the file gives no matrix. Messages go to `err`.
int draw_matrix(const MatrixRequest& request, std::string& svg, std::FILE* err);

}  // namespace hcapair
