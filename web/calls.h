// The calls the page makes into the core, as plain C functions over bytes in
// the WebAssembly module's memory: open a file and judge its pairs one after
// another (row, console text) or one of them with its pair picture, draw the
// table picture, turn line ends into CR LF. Each call leaves its texts in
// numbered slots that the caller copies out before the next call; a module
// instance serves one thread, so the slots and the open file are its own.
#pragma once

#include <cstddef>

extern "C" {

// Where a call leaves its texts.
enum WebSlot {
  web_console = 0,  // what hcabatch --trace prints for the pair
  web_row = 1,      // the results row, line feed included; empty unless judged
  web_message = 2,  // why the pair has no row, without line feed; else empty
  web_picture = 3,  // the pair picture or the table picture, SVG
  web_converted = 4,  // the output of web_crlf or web_header
  // The rows of a batch, one after another, as LF and as CR LF lines: kept
  // across calls until web_clear_rows, so that a batch is copied out once.
  web_rows = 5,
  web_rows_crlf = 6,
  // The pair's name in its row and messages: the path for a file of one
  // pair, else "PATH#N A/B" (or "PATH#N" when its ids were not read).
  web_name = 7,
  // The format the file was read as ("own", "fasta", ... as hcabatch's
  // --format names them; "unknown" for a file in none); empty when the file
  // was not read.
  web_format = 8,
  // What the judge read amiss in the pair (hcabatch's warnings), each line
  // ended by a line feed; empty when nothing is.
  web_warnings = 9,
  // The search tool's own figures of the pair (an .hhr hit's Prob and
  // E-value, a BLAST hit's E-value and bit score, ...), as one JSON object,
  // each name to {"written": its text as the file writes it, "number": that
  // text's number, or null when it is not one (report/jsonl.h's rule)}, in
  // file order; empty when the file gives none or was not read.
  web_figures = 10,
  // What web_family and web_matrix draw: the family picture and the matrix
  // picture, SVG, each empty when the file gives none; and what each says
  // of the file,
  // one "NAME: message" line (line feed ended) for each of hcaplot's
  // messages, empty when it says nothing.
  web_family_picture = 11,
  web_family_notes = 12,
  web_matrix_picture = 13,
  web_matrix_notes = 14,
  // What web_next_record judged, as hcabatch --jsonl writes it: one JSON
  // object and a line feed.
  web_record = 15,
  // What web_sequence draws: one sequence's plot, SVG, empty when there is
  // none; and why not, one "NAME: message" line (line feed ended).
  web_sequence_picture = 16,
  web_sequence_notes = 17,
  // The ids of the pair web_pair took, A's and B's, each ended by a line
  // feed; empty when the pair was not read.
  web_pair_ids = 18,
  // The judged pair's clusters, as hcabatch --clusters writes them: one JSON
  // object and a line feed; empty unless judged.
  web_clusters = 19,
  // What web_map draws: the map, SVG, empty when there is none; and what it
  // says of the file, as web_family_notes.
  web_map_picture = 20,
  web_map_notes = 21,
  web_several = 22,  // "1" when the pair's file holds several pairs, else ""
  web_slot_count = 23
};

// What became of a pair, as hcabatch reports it.
enum WebStatus {
  web_done = -1,            // the file has no more pairs; the slots are empty
  web_judged = 0,           // web_row holds its row
  web_path_breaks_row = 1,  // the path holds a tab or line break; not read
  web_not_opened = 2,       // the page could not read the file
  web_stopped = 3,          // read, but judging stopped (cut short, too long)
  web_malformed = 4,        // the pair's reader found it malformed, or the
                            // file holds no pair in a format read
};

// Starts on the file `bytes` (`size` bytes) named `path` (UTF-8, NUL
// terminated), whose pairs the calls below then take in file order. `bytes`
// null means the file could not be read. The bytes are read as the pairs are
// taken: they must stay where they are until web_done, so they may not sit
// in web_input's buffer when that is asked for more room meanwhile.
void web_open(const char* bytes, std::size_t size, const char* path);

// Names the columns of the tabular files opened after it (those that name
// none), as hcabatch --fields LIST does; `list` (UTF-8, NUL terminated)
// empty for none. Returns 1, or 0 when the list is not one, with why in
// web_message in the page's words; the files are then opened without.
int web_fields(const char* list);

// web_open, taking every pair i<j of a multiple alignment (hcabatch --pairs
// all) when `all` is not 0.
void web_open_pairs(const char* bytes, std::size_t size, const char* path,
                    int all);

// Judges the open file's next pair (a path or file that gives none counts as
// one) into the slots, as hcabatch judges it; returns its status, or web_done.
// The console text is made only when `keep_console` is not 0 (a batch needs
// none).
int web_next(int keep_console);

// Judges as web_next does, without console text, and leaves the pair's JSON
// Lines record in web_record.
int web_next_record();

// Judges as web_next does, without console text, and appends the row, when
// there is one, to web_rows and its CR LF form to web_rows_crlf.
int web_next_row();

// Takes every pair the open file has left (all of them straight after
// web_open), and judges the `number`th (from 1) as web_next does with its
// console text; when it was judged and `block_width` is 1 to 2799, draws its
// pair picture as `hcaplot pair PATH --pair NUMBER --width BLOCK_WIDTH`
// draws it (none where hcaplot refuses one too large). Returns its status,
// or web_done when the file has fewer pairs left.
int web_pair(int number, int block_width);

// Empties web_rows and web_rows_crlf.
void web_clear_rows();

// A buffer of at least `size` bytes that the module keeps, for the caller to
// put a file and its path in without allocating for each file. Growing it
// may grow the module's memory, and moves what it held.
char* web_input(std::size_t size);

// Draws the table picture of the results table `bytes` into web_picture,
// with `name` in its title; returns the number of lines that are not rows.
int web_table_picture(const char* bytes, std::size_t size, const char* name);

// Draws the family picture of the file `bytes` (`size` bytes) named `path`,
// as `hcaplot msa PATH` draws it, into its slots. Leaves the open file be.
void web_family(const char* bytes, std::size_t size, const char* path);

// Draws the matrix picture of the file `bytes` (`size` bytes) named `path`
// into its slots, as `hcaplot matrix PATH` draws it, with `--order cluster`
// when `cluster` is not 0, `--width WIDTH` when `width` is not 0 and
// `--max FIRST` when `first` is not 0 (each within hcaplot's bounds, else
// nothing is drawn and 0 returned). Returns the number of sequences in the
// matrix: 0 when the file is no multiple alignment of two or more. Leaves
// the open file be.
int web_matrix(const char* bytes, std::size_t size, const char* path,
               int cluster, int width, int first);

// Draws the map of the file `bytes` (`size` bytes) named `path` into
// web_map_picture, as `hcaplot map PATH` draws it, and what it says into
// web_map_notes. Returns the strips drawn, 0 when none. Leaves the open
// file be.
int web_map(const char* bytes, std::size_t size, const char* path);

// Draws one sequence's plot of the file `bytes` (`size` bytes) named `path`
// into web_sequence_picture, as `hcaplot seq PATH --id ID --pair PAIR
// --width BLOCK_WIDTH` draws it (`id` empty: without --id; `pair` 0:
// without --pair); why there is none goes to web_sequence_notes. Returns
// hcaplot's status: 0 drawn, 1 no such sequence, 2 too large. Leaves the
// open file be.
int web_sequence(const char* bytes, std::size_t size, const char* path,
                 const char* id, int pair, int block_width);

// `bytes` as a Windows text stream writes them (each LF as CR LF), into
// web_converted.
void web_crlf(const char* bytes, std::size_t size);

// The table's header row, line feed included, into web_converted.
void web_header();

const char* web_text(int slot);
std::size_t web_text_size(int slot);

// Every number and text the page's scripts would otherwise keep a copy of,
// as one NUL-terminated JSON object: the slots and statuses above by name
// ({"console": 0, ..., "judged": 0, ...}); "cells", the row's cells the page
// shows, each by its index among the tab-separated cells; "verdictSeparator",
// what parts the verdict from the threshold in the last cell; "verdicts", each
// verdict's text by a short name; "blockWidth", hcaplot pair's columns per
// block; "figureColumns", the names in web_figures of the figures the page
// gives columns, by a short name; "familySequences", the most sequences a
// family picture draws; "mapSequences", the most a map draws.
const char* web_constants();
}
