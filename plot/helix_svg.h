// The pieces of the pair picture that the family picture draws again: one
// sequence's band of helix net, the symbols it uses and the key to them.
// Defined in pair_svg.cpp, whose picture they were made for, so that both
// pictures draw a sequence alike.
#pragma once

#include <string>
#include <vector>

#include "plot/helix.h"
#include "plot/pair_geometry.h"

namespace hcapair {

constexpr int helix_column_width = 12;  // pixels per alignment column
// The layout the helix pictures share, in pixels: between a band's frame
// and what lies beyond it, between blocks, left of the bands (for their
// labels) and right of them, left and right of the title and the key, and
// the least width, which leaves the title and the key their room.
constexpr int helix_pad = 8;
constexpr int helix_block_gap = 28;
constexpr int helix_left = 48;
constexpr int helix_right = 16;
constexpr int helix_margin = 16;
constexpr int helix_min_width = 840;

// The <defs> entries a band's symbols refer to.
extern const char* const helix_symbol_definitions;
// Pixels the key takes, its heading included: the pair's and the family's,
// and the one sequence's (put_sequence_key).
extern const int helix_key_height;
extern const int helix_sequence_key_height;

// Pixels of a band of `copies` copies of the net, its inner margins
// included. A band is drawn clipped to the clip path "band<copies>", which
// the picture defines as a rectangle of that height and its blocks' width.
int helix_band_height(int copies);

// Defines, once in a picture, the clip path "band<copies>" of its bands of
// `copies` copies, `width` pixels wide; `defined` remembers which are.
void put_band_clip(std::string& out, std::vector<bool>& defined, int copies,
                   int width);

// The fill of conserved group `group` (0-based), one of a few in turn:
// conserved_group_fills of them.
const char* conserved_group_fill(int group);
extern const int conserved_group_fills;

// Draws `band` (columns from `first_column` on) with its top left corner at
// band_left, band_top. `groups`, when given, holds each cluster's conserved
// group or -1: a conserved cluster is filled in its group's colour, inside
// a <g class="conserved" data-group="N"> (N from 1).
void put_helix_band(std::string& out, int first_column, const BlockBand& band,
                    const HelixPlot& plot, int band_left, int band_top,
                    const std::vector<int>* groups);

// The key to the bands' symbols, heading at `top`, with the conserved
// groups' samples in place of the pair picture's window and shared columns.
void put_family_key(std::string& out, int top);

// The key of one sequence's plot: the symbols, without the pair's window
// and shared columns or the family's groups.
void put_sequence_key(std::string& out, int top);

// The residue numbers of `band` (columns from `first_column` on) beside its
// frame, whose left edge is `band_left`: above it from `frame_y` up when
// `above`, else below the frame's bottom `frame_y`.
void put_band_numbers(std::string& out, int first_column, const BlockBand& band,
                      int band_left, int frame_y, bool above);
// Pixels the row of residue numbers beside a frame takes.
extern const int helix_number_row;

}  // namespace hcapair
