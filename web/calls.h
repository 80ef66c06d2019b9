// The calls the page makes into the core, as plain C functions over bytes in
// the WebAssembly module's memory: judge one file (row, console text, pair
// picture) or a batch of files (rows only), draw the table picture, turn line
// ends into CR LF. Each call leaves its texts in numbered slots that the
// caller copies out before the next call; a module instance serves one
// thread, so the slots are its own.
#pragma once

#include <cstddef>

extern "C" {

// Where a call leaves its texts.
enum WebSlot {
  web_console = 0,  // what hcapair prints for the file, message included
  web_row = 1,      // the results row, line feed included; empty unless judged
  web_message = 2,  // why the file has no row, without line feed; else empty
  web_picture = 3,  // the pair picture or the table picture, SVG
  web_converted = 4,  // the output of web_crlf or web_header
  // The rows of a batch, one after another, as LF and as CR LF lines: kept
  // across calls until web_clear_rows, so that a batch is copied out once.
  web_rows = 5,
  web_rows_crlf = 6,
  web_slot_count = 7
};

// What became of a file, as hcabatch reports it.
enum WebStatus {
  web_judged = 0,           // web_row holds its row
  web_path_breaks_row = 1,  // the path holds a tab or line break; not read
  web_not_opened = 2,       // the page could not read the file
  web_stopped = 3,          // read, but judging stopped (cut short, too long)
};

// Judges the alignment file `bytes` (`size` bytes) named `path` (UTF-8, NUL
// terminated) as hcabatch judges the file at that path. `bytes` null means
// the file could not be read. The console text is made only when
// `keep_console` is not 0 (a batch needs none); the pair picture only when
// `block_width` is 1 to 2799 and the file was judged (0 draws none).
int web_judge(const char* bytes, std::size_t size, const char* path,
              int keep_console, int block_width);

// Judges as web_judge does, without console text or picture, and appends the
// row, when there is one, to web_rows and its CR LF form to web_rows_crlf.
int web_judge_row(const char* bytes, std::size_t size, const char* path);

// Empties web_rows and web_rows_crlf.
void web_clear_rows();

// A buffer of at least `size` bytes that the module keeps, for the caller to
// put a file and its path in without allocating for each file. Growing it
// may grow the module's memory.
char* web_input(std::size_t size);

// Draws the table picture of the results table `bytes` into web_picture,
// with `name` in its title; returns the number of lines that are not rows.
int web_table_picture(const char* bytes, std::size_t size, const char* name);

// `bytes` as a Windows text stream writes them (each LF as CR LF), into
// web_converted.
void web_crlf(const char* bytes, std::size_t size);

// The table's header row, line feed included, into web_converted.
void web_header();

const char* web_text(int slot);
std::size_t web_text_size(int slot);
}
