// The alignments users already have, turned into pairs: the formats that
// aligners and search tools write, detected from the content, read one pair at
// a time, and each pair carried to the judge as the program's own two-record
// text with what its file says about it. No I/O: bytes come through a
// ByteSource, and a program decides where the pairs go.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "alignment/byte_source.h"

namespace hcapair {

// The formats read, a value each from its row of pairs/formats.def (which
// says what a row holds), in the order of the rows.
enum class Format {
  unknown,  // not detected yet, or in no format read
#define OWN_FORMAT(id, name, aliases, title, read_as) id,
#define FORMAT(id, name, aliases, title, read_as, reader) id,
#include "pairs/formats.def"
};

// What pairs/registry.cpp's table of formats says of each.
// The name --format takes and the JSON Lines record gives ("own", "pir",
// "fasta", "a3m", "clustal", "stockholm", "emboss", "hhr", "blast",
// "blast-tab"); "unknown" for none.
const char* format_name(Format format);
// The format of a --format name or alias ("a2m" is read as "fasta", whose
// reader lays out unpadded rows as A3M). False for a name that is none.
bool format_from_name(std::string_view name, Format& format);
// Every name --format takes, each format's aliases after its name, in the
// table's order: what --help and the module's `formats` list.
std::vector<std::string> format_names();
// The same as one line: "own, pir, fasta, a2m, ...".
std::string format_name_list();
// Every format read, in the table's order, the own format first: what the
// fuzz target forces in turn.
std::vector<Format> formats();
// Whether `format` holds multiple alignments (PIR, FASTA, A3M, Clustal,
// Stockholm), read whole, rather than pairs one at a time.
bool multiple_alignment_format(Format format);
// What a --format name that is none of them is told, every name listed:
// "unknown format 'fastq'; formats: own, pir, fasta, a2m, ...". `shown_name`
// is the name as the caller shows it (escaped for one line).
std::string unknown_format_message(std::string_view shown_name);
// One line naming every format read, for the message on a file in none.
std::string formats_read();
// A format's name in a message: "Clustal", "HH-suite .hhr", "hcapair's own
// format".
const char* format_title(Format format);

// One aligned sequence as its file gives it.
struct Row {
  std::string id;           // the sequence's name: its first word; not empty
  std::string description;  // the rest of its name line; may be empty
  // The aligned characters, without blanks and position numbers. As a
  // reader hands it over: as written (case, '.', '~', '*' kept), except that
  // A3M insertions are already laid out in columns. After project_pair:
  // capitals and '-' only.
  std::string text;
  long start = 0;  // first residue's 1-based number in the whole sequence;
  long end = 0;    // and the last's; both 0 where the file does not say
};

// What is wrong, and where.
struct Fault {
  long line = 0;  // 1-based; 0 when no line is to blame (the file as a whole)
  std::string message;  // lower case, no line feed: "rows differ in length"
};

// A figure of the search tool's own, as written ("Prob", "99.8").
struct Figure {
  std::string name;
  std::string value;
};

// The secondary structure an HH-suite hit shows beside its rows (its
// "ss_pred" and "ss_dssp" lines), one character per column, as written. Each
// is empty or exactly as long as its row; project_pair drops from it the
// columns it drops from the rows. Nothing judged reads them.
struct Tracks {
  std::string query_ss_pred, query_ss_dssp;        // beside row a
  std::string template_ss_pred, template_ss_dssp;  // beside row b
};

// The rows of a multiple alignment read whole, shared by the pairs still to
// be made from it (PairOptions::defer_rows).
struct SharedAlignment;

// A hit as an .hhr's hit list states it ("  12 NAME ... 18-84  20-86 (87)"):
// the query's and the template's first and last residues, which the hit's
// rows must span.
struct ListedHit {
  long number = 0;  // the hit's "No" number
  long query_start = 0, query_end = 0;
  long template_start = 0, template_end = 0;
  long line = 0;  // the list's line; 0 when the list does not name the hit
};
// The latest query's hit list, by hit number.
using HitList = std::unordered_map<long, ListedHit>;

// What a deferred pair is still to be made of: two rows of a
// SharedAlignment, or the lines of an .hhr hit. The shared parts are kept
// once the pair is made, so that their counts are changed only where the
// pair is read and cleared, not on the judging thread too: a count that
// every thread changes for every pair would move between their cores twice
// a pair.
struct DeferredRows {
  // An alignment's pair: null for an .hhr hit.
  std::shared_ptr<const SharedAlignment> alignment;
  std::size_t a = 0, b = 0;  // the rows' places in it, as Pair's a and b
  // An .hhr hit: its lines as read, each closed by a line feed (after a
  // second CR where the line ends in one), through the line that opens the
  // next hit or query, if any; the file's number of the line before them;
  // and the query it is of (null before any "Query" line).
  std::string hit;
  long line_before = 0;
  std::shared_ptr<const Row> query;
  ListedHit listed;      // the hit's line in its query's hit list
  bool pending = false;  // the pair is still to be made
};

// One pair of aligned rows and what its file says about it. (swap below, and
// the reader's clearing of a pair, name every member: a new one goes in both.)
struct Pair {
  Format format = Format::unknown;  // what the file was read as
  long number = 0;  // the pair's 1-based place among its file's pairs
  long line = 0;    // the file's line where the pair begins (1-based)
  Row a, b;         // a: the query or reference; b: the other sequence
  std::vector<Figure> figures;  // the tool's own figures, in file order
  Tracks tracks;                // empty but for an .hhr hit that shows them
  // Tracks the file shows out of register with their rows, and so left out
  // of `tracks`: where and why, for a warning. The pair itself is sound.
  std::vector<Fault> dropped_tracks;
  // For an own format file, its bytes as read, which the judge takes; empty
  // for any other (own_format_text makes its records from the rows).
  std::string text;
  // How detection came to read the file otherwise than its first line
  // names (as the own format, the named one failing), for a warning; empty
  // otherwise.
  std::string reading_note;
  // What a deferred pair is made of (PairOptions::defer_rows): while
  // `deferred.pending`, `a` and `b` hold only their ids, and
  // make_deferred_rows makes the rest.
  DeferredRows deferred;
  // Storage only, never read as figures: the figures of the pair last
  // cleared, which a reader that writes the same figures every pair takes
  // back (reuse_figures) and writes over, names and values in place.
  std::vector<Figure> spare_figures;
};

// Gives an empty `pair.figures` the Figures of `pair.spare_figures`, each
// still holding its last name and value, for the reader to write over and
// then cut to the figures it wrote.
inline void reuse_figures(Pair& pair) {
  if (pair.figures.empty()) pair.figures.swap(pair.spare_figures);
}

// The round of a search that runs in rounds (PSI-BLAST, jackhmmer), as a
// pair's figure of this name, the first of its figures; and the end of the
// pair's row name: "hits.txt#12 HBB_HUMAN/HBA_HUMAN round 2".
constexpr char round_figure[] = "round";
// The round a pair's figures give, as written; empty for none.
inline std::string_view pair_round(const Pair& pair) {
  if (!pair.figures.empty() && pair.figures[0].name == round_figure)
    return pair.figures[0].value;
  return {};
}

// Makes a deferred pair as next_pair would have (read, names cleaned, rows
// projected); false with `fault` set, as next_pair's Got::fault, when the
// hit is malformed or the rows cannot be projected. Does nothing to a pair
// that is made. Any thread may call it: what it reads is not changed once
// shared.
bool make_deferred_rows(Pair& pair, Fault& fault);

// Exchanges two pairs, storage and all, member by member: a pair read ahead
// and the item it goes to change places once a pair, and std::swap's three
// moves of the whole cost three times as much.
void swap(Pair& a, Pair& b) noexcept;

// Empties `pair` as Pair{} would, but keeps its storage: a file's pairs are
// made one after another in the same few Pairs, and fresh storage for each
// row would be taken and given back every pair.
void clear_pair(Pair& pair);

// A multiple alignment read whole: every row of one length, or A3M rows yet
// to be laid out.
struct Alignment {
  std::vector<Row> rows;  // in file order
  long line = 0;          // the file's line where it begins
  // A3M: the width of each block of insert columns (before the first match
  // column, between each two, after the last), its rows' texts left as
  // written (without blanks and a closing '*'); empty when the rows are laid
  // out. Laying out every row would take rows x columns, and the columns
  // grow with the rows; a pair's two rows are laid out as it is made.
  std::vector<std::size_t> insert_widths;
  // When it held more rows than its reader was given as most_rows: how many
  // it holds, counted as read (see too_many_rows_message), and `rows` is
  // empty; 0 otherwise.
  std::size_t rows_in_file = 0;
};

// Lays out an A3M alignment's rows in columns (each then as long as all the
// insert blocks and match columns together); nothing for any other.
void lay_out_rows(Alignment& alignment);
// Rows `a` and `b` of an A3M alignment laid out as a pair, into `text_a` and
// `text_b`: as lay_out_rows lays them out, less the insert columns where
// both hold padding, which project_pair would drop, and in the judge's
// letters (judge_row_letters).
void lay_out_pair_rows(const Alignment& alignment, std::size_t a, std::size_t b,
                       std::string& text_a, std::string& text_b);

// The fault of an alignment refused for holding `rows` rows, more than the
// `most` its reader takes: "the alignment holds 250 sequences; at most 100
// are read".
std::string too_many_rows_message(std::size_t rows, std::size_t most);

// What the message of `fault`, in a file whose format was detected, adds:
// the format it was read as, and --format for another (" (read as Clustal,
// as detected; --format forces another)"). Empty for a forced format, the
// own format (hcapair's messages stand as they are), none, and the faults
// of input past what can be judged in any format (a line or row past its
// bound, too many rows, no memory).
std::string detected_format_note(Format format, bool detected,
                                 const Fault& fault);

// The fault as a message: "line N: what is wrong", or the message alone when
// no line is to blame.
std::string fault_text(const Fault& fault);

// --- What one record may cost ------------------------------------------------

// A row is judged only up to 2,799 columns (max_stored_length), so input far
// past that is refused as it is read, before it is stored whole: a line, and
// the text gathered for one row or one .hhr hit, may not pass these. Each is
// far above anything a judgeable file holds, and low enough that reading
// holds a few of them at once without running out of memory.
constexpr std::size_t max_line_bytes = std::size_t{64} << 20;  // 64 MiB
constexpr std::size_t max_row_columns = std::size_t{1} << 20;  // 1 MiB

// "line N is longer than 64 MiB (67108864 bytes) ...": the fault of a line
// past max_line_bytes, at line `line`.
Fault line_too_long_fault(long line);
// "... is longer than 1048576 columns ...": the message for a row past
// max_row_columns; `who` names it ("the row of 'ID'", "the query row").
std::string row_too_long_message(const std::string& who);
// The message when memory runs out all the same while a file is read.
extern const char no_memory_to_read[];

// --- Lines -----------------------------------------------------------------

// The lines of a source, one at a time, without their line feed; a CR before
// the line feed is dropped too, so CR LF files read as LF ones. A line longer
// than max_line_bytes ends the input where it begins: it is not stored, and
// `too_long` names it.
struct LineReader {
  explicit LineReader(ByteSource source) : cursor(source) {}
  ByteCursor cursor;
  // The current line, without its line end: where it lies in the cursor's
  // run, or in `spill` when it crosses runs. Valid until the next call.
  std::string_view line;
  std::string spill;  // a line read from more than one run
  long number = 0;    // its 1-based number; 0 before the first
  // Bytes of the lines handed out so far, each counted with one line feed
  // (and without a CR before it).
  std::size_t bytes = 0;
  bool held = false;   // unread_line was called: next_line gives it again
  bool ended = false;  // the source has ended
  long too_long = 0;   // the number of the line past max_line_bytes; 0: none
};

// Moves to the next line; false at the end of the input, or at a line past
// max_line_bytes.
bool next_line(LineReader& in);
// Makes the next next_line give the current line again (one line only).
void unread_line(LineReader& in);

// --- Rows ------------------------------------------------------------------

// What each byte of a row becomes for the judge: a capital letter (lower
// case upper-cased, '*' as 'X'), '-' for the gaps '-' '.' '~', or 0 for a
// byte no row may hold. Digits and other marks inside a row are faults: they
// are never dropped silently, since every later column would shift.
extern const std::array<char, 256> judged_character;

// Whether a reader keeps `c` in a row: letters, the gaps '-' '.' '~', and '*'
// (BLAST's stop, judged as X).
inline bool row_character(char c) {
  return judged_character[static_cast<unsigned char>(c)] != 0;
}

// Turns a pair's rows into what the judge takes: letters upper-cased, '*'
// as 'X', '-' '.' '~' as '-', and the columns where both rows hold a gap
// dropped. False, with `fault` set, when the rows differ in length or hold
// a character row_character refuses.
bool project_pair(Pair& pair, Fault& fault);

// The two halves of project_pair, for a multiple alignment whose rows are
// each turned once into the judge's letters rather than once per pair.
// A row's characters turned into the judge's letters in place, up to the
// first byte no row may hold; that byte's column (0-based), or npos.
std::size_t judge_row_letters(std::string& text);
// The same for `size` characters at `text`.
std::size_t judge_row_letters(char* text, std::size_t size);
// What project_pair does with rows whose letters are already the judge's
// (`refused_a`, `refused_b`: judge_row_letters' answers for them).
bool project_judged_pair(Pair& pair, std::size_t refused_a,
                         std::size_t refused_b, Fault& fault);

// The program's own two records of a pair: an own format pair's bytes as
// read; for any other, from its projected rows, ">ID DESCRIPTION", the row
// in lines of 60, '*', and the same for b. Only what writes a pair out needs
// it: the judge takes the projected rows themselves (judge_pair), which give
// the same judgement.
std::string own_format_text(const Pair& pair);
// The header line of a row's own-format record, after its '>': "ID
// DESCRIPTION" (or "ID" alone) and a line feed, appended to `out`.
void append_header_line(std::string& out, const Row& row);

// --- What reading gives ------------------------------------------------------

enum class Got {
  item,   // one alignment or pair was read
  fault,  // this alignment or pair is malformed; reading may go on
  fatal,  // the file cannot be read further
  end,    // no more in the file
};

// Resizes a block of memory as realloc does: a null `block` is made anew, a
// `new_size` of 0 frees it (null is returned). Null when there is no memory,
// the block then kept as it was. `size`: the block's size now.
using ResizeBlock = void* (*)(void* block, std::size_t size,
                              std::size_t new_size);

// The columns of a tabular search result: BLAST+ -outfmt 6, 7 and 10,
// DIAMOND -f 6, MMseqs2's and Foldseek's --format-output. A file names them
// itself (a "# Fields:" line of BLAST's or DIAMOND's --header, MMseqs2's
// --format-mode 4 header line) or they are given (--fields), each as its
// tool names it.
struct TabularFields {
  // Whose names they are: BLAST's and DIAMOND's lists share most of them,
  // qseq and sseq among them (BLAST's aligned rows, DIAMOND's aligned parts
  // without their gaps).
  enum class Tool { blast, diamond, blast_or_diamond, mmseqs };
  // What a column gives the pair.
  enum class Role {
    passed_over,  // named in a "# Fields:" line, but not in the table
    text,
    figure,
    query_id,
    subject_id,
    query_title,  // the whole defline: id, then description
    subject_title,
    query_row,
    subject_row,
    query_start,
    query_end,
    subject_start,
    subject_end,
    columns,      // the alignment's length, which the rows must have
    gap_columns,  // the gaps the rows must hold
  };
  struct Column {
    std::string name;  // the tool's (the option's) name; "" when passed over
    Role role;
    bool figure;  // its value is kept as a figure of that name
  };
  Tool tool = Tool::blast;
  std::vector<Column> columns;  // in file order; empty: none named yet
  char separator = '\t';        // ',' for BLAST's -outfmt 10
  // Whether the first line of rows has been looked at for MMseqs2's header
  // line of field names, which then replaces `columns`.
  bool header_checked = false;
};
// Parses a field list as its tool takes it: BLAST's and DIAMOND's separated
// by blanks ("std qseq sseq", an -outfmt number first passed over, 10 for
// commas between the cells), MMseqs2's by commas ("query,target,qaln,taln").
// False with `fault` set when it names an unknown field or lacks the rows.
bool parse_tabular_fields(std::string_view list, TabularFields& fields,
                          Fault& fault);

// --- Detection and the pairs of a file
// ----------------------------------------

// Which pairs a multiple alignment gives.
struct PairChoice {
  bool all = false;   // every pair i<j in file order; else the reference
                      // against every other row, in file order
  std::string query;  // the reference's id; empty for the first row
};

struct PairOptions {
  Format format = Format::unknown;  // forced format; unknown to detect
  PairChoice choice;
  TabularFields fields;  // for a tabular file without its own; or empty
  // The memory a Stockholm alignment's bytes are gathered into, to be read in
  // place, and its table of rows: a program passes the platform's
  // resize_large_block (huge pages where the system gives them, as tens of
  // megabytes in small pages cost a fault and TLB misses every 4 KiB); null
  // for the C library's realloc.
  ResizeBlock resize_block = nullptr;
  // Pairs of a multiple alignment read whole, and the hits of an .hhr, are
  // handed out deferred: with their ids, the rest left to
  // make_deferred_rows. A program that judges on several threads makes them
  // there, so that the reading thread's share of each of the N(N-1)/2 pairs
  // of --pairs all, or of each hit's thirty-odd lines, stays small, and each
  // row's bytes are read by the judging thread rather than copied across to
  // it.
  bool defer_rows = false;
  // A multiple alignment of more rows is refused as it is read (see
  // read_fasta), so that what a picture could never take is not held whole;
  // 0 for no bound.
  std::size_t most_rows = 0;
  // A multiple alignment's first rows only, the rest read and left, as if
  // the file held no more (hcaplot matrix --max); 0 for all.
  std::size_t first_rows = 0;
  // A FASTA file's records may differ in length with no insertions marked:
  // each row as written, for a picture of one sequence (hcaplot seq); no
  // pair is judged from such rows.
  bool unaligned = false;
};

// The reading of one file's pairs. Opaque but for what is named here.
struct PairReaderState;
struct PairReader {
  PairReader();
  ~PairReader();
  PairReader(const PairReader&) = delete;
  PairReader& operator=(const PairReader&) = delete;
  Format format = Format::unknown;  // detected or forced; set by start_pairs
  bool detected = false;            // the format was detected, not forced
  std::unique_ptr<PairReaderState> state;
};

// Starts reading the file whose bytes `source` gives; `source` must outlive
// the reader. Reads ahead as far as detection needs.
void start_pairs(PairReader& reader, ByteSource source,
                 const PairOptions& options);

// Whether an own format pair's text holds its two records, each closed by
// its '*': all that the judge reads of it, so that no damage to the bytes
// after them can have cut it.
bool own_pair_closed(const Pair& pair);

// The next pair, projected and with its own-format text; or a fault of the
// next pair (Got::fault: its number is in `out.number`, reading goes on), or
// a fault that ends the file (Got::fatal), or Got::end.
Got next_pair(PairReader& reader, Pair& out, Fault& fault);

// The file's first alignment whole, for a picture of every row in register,
// in place of next_pair (a reader gives one or the other). A multiple
// alignment gives its rows as read (A3M insertions laid out) and leaves
// `first` empty (number 0); a file of pairs gives its first pair in `first`,
// as next_pair would, and that pair's projected rows as the alignment.
Got read_first_alignment(PairReader& reader, Alignment& out, Pair& first,
                         Fault& fault);

// The pair of rows `a` and `b` of an alignment as next_pair gives it (names
// cleaned, rows projected), numbered `number`; false with `fault` set when
// the rows cannot be projected.
bool pair_of_rows(const Alignment& alignment, std::size_t a, std::size_t b,
                  long number, Pair& out, Fault& fault);

}  // namespace hcapair
