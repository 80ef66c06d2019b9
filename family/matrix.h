// The matrix picture of a multiple alignment: every pair judged as hcabatch
// --pairs all judges it, gathered in file order into the matrix, then laid
// out and drawn. The caller reads and judges the items (hcaplot on its
// threaded pipeline, the page in a plain loop) and hands them over in order.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "entry/input_pairs.h"
#include "entry/judge_pair.h"
#include "entry/pair_item.h"
#include "family/note.h"
#include "plot/matrix_geometry.h"

namespace hcapair {

// Sequences a matrix takes at most: 12,497,500 pairs, for 300 columns
// judged in some 15 s on two cores in 270 MB (500 MB with the tree's
// distances). An alignment of more is refused as it is read, before it is
// held whole or any pair is judged.
constexpr long most_matrix_sequences = 5000;
// The fewest a matrix of the file's first sequences takes (--max).
constexpr long least_matrix_sequences = 2;

// Reads every pair of the file, in the format `reading` forces if any, with
// names that need not fit a row (a picture has none): of the alignment's
// `first` sequences when `first` is 2 or more (hcaplot matrix --max), else of
// an alignment of at most most_matrix_sequences.
void start_matrix_inputs(InputPairs& inputs, const PairOptions& reading,
                         long first = 0);

// What each item is judged with, so that its warnings read as hcabatch's.
JudgeWants matrix_judge_wants();

// What the items of the file, in order, have made of the matrix so far.
struct MatrixGathering {
  PairMatrix matrix;                   // names: the first row's only, until
                                       // finish_matrix
  std::vector<std::string> later_ids;  // b's id of each pair of the first
                                       // row and maybe more (see take)
  bool first_row = true;         // the pairs so far may all be the first row's
  long line = 0;                 // where the alignment begins
  bool rest_ignored = false;     // a second alignment followed the first
  std::string failure;           // why the file gives no matrix; empty if none
  long not_judged = 0;           // pairs not judged, >= 0
  std::string first_not_judged;  // "NAME: why" of the first of them
  std::set<std::string> warnings;  // the judge's findings, each once
};

// Takes the next item in file order: false once the first alignment is
// over, so that nothing past it need be read or judged.
bool take_matrix_item(MatrixGathering& gathering, const PairItem& item);

// For a run (PairItem::run), on the thread that judged it: each plain later
// pair's cell, read off its row into item.results.figures, so that the
// writing thread only copies it.
void read_run_cells(PairItem& item);
// Takes a run's later pairs, after take_matrix_item has taken its first, as
// take_matrix_item takes each; false as it gives false.
bool take_matrix_run(MatrixGathering& gathering, const PairItem& item);

struct MatrixPicture {
  // 0 when drawn; 1 when drawn with some pairs not judged (they are
  // marked), or when the file gives no matrix (svg empty).
  int status = 0;
  std::string svg;
  std::vector<FamilyNote> notes;  // in the order to write them
  int sequences = 0;              // N of the matrix drawn; 0 when none is
};

// Lays out and draws what was gathered from the file named `path` (in the
// title), rows in the tree's order and the tree drawn when `cluster`, the
// matrix's side at most `widest` pixels (hcaplot matrix --width).
MatrixPicture finish_matrix(MatrixGathering& gathering, const std::string& path,
                            bool cluster, int widest = widest_matrix);

}  // namespace hcapair
