// The readers of each format, one file each (pairs/clustal.cpp, ...), and
// how a reader plugs in: its entry (FormatReader), which the format's row
// (pairs/formats.def) names. Included by the readers, the registry, the pair
// iterator and the readers' tests; a program reads files through start_pairs
// and next_pair (pairs/pairs.h) alone.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"

namespace hcapair {

struct AlignmentInPlace;

// --- How a reader plugs in -------------------------------------------------

// Whether a file's first line that is not blank (`line`), and the line after
// it, name the format.
using NamedBy = bool (*)(std::string_view line, std::string_view second);
using ReadAlignment = Got (*)(LineReader& in, const PairOptions& options,
                              Alignment& out, Fault& fault);
using ReadPair = Got (*)(LineReader& in, const PairOptions& options,
                         void* place, Pair& out, Fault& fault);
using MakePlace = void* (*)(const PairOptions& options);
using FreePlace = void (*)(void* place);
using ReadInPlace = std::size_t (*)(char* bytes, std::size_t size, long& line,
                                    AlignmentInPlace& out);
using ReadDeferred = Got (*)(const DeferredRows& kept, Pair& out, Fault& fault);

// A format's reader, as its row names it. first_lines is the test of the
// first lines that detection makes; null for a format detected otherwise
// (PIR, FASTA, A3M by their records). A multiple alignment format gives
// read_alignment; a format of pairs gives read_pair, and make_place and
// free_place when it keeps a place between calls (the query a report names
// once above its hits, ...). Every entry that a format lacks is null.
struct FormatReader {
  NamedBy first_lines = nullptr;
  // The file's next alignment, its rows as written (see read_pir for
  // PairOptions::most_rows).
  ReadAlignment read_alignment = nullptr;
  // The file's next pair: rows as written, ids, descriptions, ranges and
  // figures, not projected. `place` is what make_place made for this file
  // (null without make_place); it is the reader's alone. A reader that
  // tells its file's layout from its lines names the format the file is
  // then read as in out.format (EMBOSS's banner naming markx0); it is left
  // unknown otherwise.
  ReadPair read_pair = nullptr;
  MakePlace make_place = nullptr;
  FreePlace free_place = nullptr;
  // What the file is then read as once an alignment's rows have insertions
  // to lay out (Alignment::insert_widths): FASTA's are A3M.
  Format laid_out_as = Format::unknown;
  // Speed only. An alignment read where its bytes lie, gathered through its
  // "//" line into one block (see read_stockholm_in_place); read_alignment
  // reads the same bytes when it gives 0.
  ReadInPlace read_in_place = nullptr;
  // Speed only. A pair that read_pair handed out deferred
  // (PairOptions::defer_rows: its bytes kept in `kept`), read now, on any
  // thread, as read_pair would have read it.
  ReadDeferred read_deferred = nullptr;
};

// The entry of a multiple alignment format, and of a format of pairs.
constexpr FormatReader alignment_reader(NamedBy first_lines, ReadAlignment read,
                                        Format laid_out_as = Format::unknown,
                                        ReadInPlace in_place = nullptr) {
  FormatReader entry;
  entry.first_lines = first_lines;
  entry.read_alignment = read;
  entry.laid_out_as = laid_out_as;
  entry.read_in_place = in_place;
  return entry;
}
constexpr FormatReader pair_reader(NamedBy first_lines, ReadPair read,
                                   MakePlace make = nullptr,
                                   FreePlace free = nullptr,
                                   ReadDeferred deferred = nullptr) {
  FormatReader entry;
  entry.first_lines = first_lines;
  entry.read_pair = read;
  entry.make_place = make;
  entry.free_place = free;
  entry.read_deferred = deferred;
  return entry;
}

// A place of type `Place`, made and freed for a FormatReader.
template <class Place>
void* make_place(const PairOptions&) {
  return new Place();
}
template <class Place>
void free_place(void* place) {
  delete static_cast<Place*>(place);
}

// The common shapes of an entry's read_alignment and read_pair, over a
// reader that takes what its file needs and no more.
template <Got (*read)(LineReader&, Alignment&, Fault&, std::size_t)>
Got read_alignment_of(LineReader& in, const PairOptions& options,
                      Alignment& out, Fault& fault) {
  return read(in, out, fault, options.most_rows);
}
template <class Place, Got (*read)(LineReader&, Place&, Pair&, Fault&)>
Got read_pair_in(LineReader& in, const PairOptions&, void* place, Pair& out,
                 Fault& fault) {
  return read(in, *static_cast<Place*>(place), out, fault);
}
template <Got (*read)(LineReader&, Pair&, Fault&)>
Got read_pair_of(LineReader& in, const PairOptions&, void*, Pair& out,
                 Fault& fault) {
  return read(in, out, fault);
}

// The reader of `format`, from its row of the registry; null for the own
// format (the judge reads it) and unknown.
const FormatReader* format_reader(Format format);

// The first lines' answer, in one walk of the registry's rows: the format
// they name, or the message of a tool's output they name that is refused.
struct FirstLines {
  Format format = Format::unknown;
  std::string refused;  // empty unless refused
};
FirstLines read_first_lines(std::string_view line, std::string_view second);

// The format that a file's first line that is not blank, and the line after
// it, name ("# STOCKHOLM", "CLUSTAL", "BLASTP 2.12.0+", ...); unknown for
// none. Nothing further into the file counts, so that the answer does not
// depend on how much of it has been read.
Format named_by_first_lines(std::string_view line, std::string_view second);

// --- The readers -------------------------------------------------------------

// Whether a line opens a PIR record: '>', a two-character sequence type
// (P1, F1, DL, DC, RL, RC, N3, N1, XX), ';'.
bool pir_header(std::string_view line);

// Multiple alignments: each call reads the next alignment of the file. One
// of more than `most_rows` rows (when not 0) is refused as it is read, with
// Got::fault: its rows past that are counted but not kept, nor are the
// others (Alignment::rows_in_file), and what is left of it is passed over.
// Counted as records (PIR, FASTA) or as the row lines of the block where
// the limit was passed (Clustal, Stockholm, whose first block names each
// row once).
Got read_pir(LineReader& in, Alignment& out, Fault& fault,
             std::size_t most_rows = 0);
// FASTA, A2M and A3M; sets `a3m` when rows differed in length: their
// lower-case insertions are then to be laid out in columns (insert_widths).
// Rows of other lengths without insertions are a fault, unless `unaligned`
// (PairOptions::unaligned).
Got read_fasta(LineReader& in, Alignment& out, bool& a3m, Fault& fault,
               std::size_t most_rows = 0, bool unaligned = false);
Got read_clustal(LineReader& in, Alignment& out, Fault& fault,
                 std::size_t most_rows = 0);
Got read_stockholm(LineReader& in, Alignment& out, Fault& fault,
                   std::size_t most_rows = 0);
Got read_msf(LineReader& in, Alignment& out, Fault& fault,
             std::size_t most_rows = 0);
Got read_phylip(LineReader& in, Alignment& out, Fault& fault,
                std::size_t most_rows = 0);

// Pairwise results: each call reads the next pair (rows as written, ids,
// descriptions, ranges and figures; not projected).
Got read_emboss(LineReader& in, Pair& out, Fault& fault);
// `query` is the latest "Query" line's name and `listed` its hit list, kept
// between calls: an .hhr file names its query once, above all its hits. A
// hit whose rows do not span the ranges its line in the list gives (a file
// cut short in a hit) is a fault at its "No" line.
Got read_hhr(LineReader& in, Row& query, HitList& listed, Pair& out,
             Fault& fault);
// The next hit's lines, for read_hhr to read later (PairOptions::defer_rows):
// through the line that opens the next hit or query, which read_hhr reads but
// leaves, so that it meets the very lines it would in the file. Fills
// out.deferred and the ids read_hhr would give; `query` and `listed` as for
// read_hhr. A hit past max_line_bytes is Got::fault, its lines not kept.
Got cut_hhr_hit(LineReader& in, std::shared_ptr<const Row>& query,
                HitList& listed, Pair& out, Fault& fault);
// Where a BLAST text report stands between calls: its HSPs do not repeat
// the query's and the subject's names.
struct BlastPlace {
  Row query;    // of the latest "Query=" line: id and description
  Row subject;  // of the latest '>' line; id empty until the query's first
  std::string program;  // the report's first word, lower case ("blastp")
  long queries = 0;     // "Query=" lines read; names a query without one
                        // ("Query_N", as BLAST does)
  long round = 0;       // PSI-BLAST's "Results from round N"; 0 for the others
};
Got read_blast(LineReader& in, BlastPlace& place, Pair& out, Fault& fault);

// Where a HMMER 3 report stands between calls: its domains' alignments do
// not repeat the query's and the hit's names, nor the hit's domain table.
struct HmmerPlace {
  std::string program;  // of its banner: "hmmsearch", "phmmer", ...
  Row query;            // of the latest "Query:" line: id and description
  Row hit;              // of the latest ">>" line
  // The latest hit's domain table, a line per domain, as words.
  std::vector<std::vector<std::string>> domains;
  long round = 0;  // jackhmmer's "@@ Round:"; 0 for the other programs
};
// The next domain's pair: the model's row (a) against the sequence's (b),
// the query's for phmmer, jackhmmer and hmmsearch, the hit's for hmmscan;
// its domain table's figures, and for jackhmmer its round.
Got read_hmmer(LineReader& in, HmmerPlace& place, Pair& out, Fault& fault);

// One HSP as BLAST's XML and JSON give it, each element's text as written
// (entities and escapes decoded); an empty one is absent.
struct BlastHsp {
  std::string query_id, query_def, hit_id, hit_def, qseq, hseq, query_from,
      query_to, hit_from, hit_to, bit_score, score, evalue, identity, positive,
      gaps, align_len;
  std::string round;  // PSI-BLAST's iteration; empty for the other programs
  long line = 0;      // where the HSP opens
};
// What a format calls the HSP's rows and length, for its messages
// ("Hsp_qseq", "Hsp_hseq", "Hsp_align-len").
struct BlastHspNames {
  const char* qseq;
  const char* hseq;
  const char* align_len;
};
// The pair of an HSP, with the ids, descriptions, ranges and figures the
// same HSP gets from the pairwise text (-outfmt 0); Got::fault when it lacks
// ids or rows or they do not agree with its length.
Got blast_hsp_pair(const BlastHsp& hsp, const BlastHspNames& names, Pair& out,
                   Fault& fault);

// Where a BLAST XML report stands between calls: the elements open, the
// text of those kept for the current iteration, hit and HSP.
struct BlastXmlPlace {
  struct Open {
    std::string name;
    long line;
  };
  std::vector<Open> open;
  std::string line, raw;        // the current line; a kept element's text
  std::size_t at = 0;           // where the current line is read on
  std::string* kept = nullptr;  // the slot the open element's text goes to
  bool ended = false;   // the file's end, or a fatal fault: nothing more
  std::string program;  // BlastOutput_program: "blastp", "psiblast", ...
  // PSI-BLAST's iterations of the latest query so far, and that query's id:
  // its Iteration_iter-num runs on through the file's later queries.
  long rounds = 0;
  std::string round_query;
  BlastHsp hsp;
};
Got read_blast_xml(LineReader& in, BlastXmlPlace& place, Pair& out,
                   Fault& fault);

// Where a BLAST JSON report stands between calls: the objects and arrays
// open, what each is in the report, and the HSP's values so far.
struct BlastJsonPlace {
  struct Open {
    char bracket;  // '{' or '['
    int role;      // what it is in the report (blast_json.cpp)
    long line;     // where it opens
    long items;    // values read in it so far
  };
  std::vector<Open> open;
  std::size_t at = 0;  // where the reader's current line is read on
  std::string key;     // the latest key of an object
  int expect = 0;      // what may come next (blast_json.cpp)
  bool ended = false;  // the file's end, or a fatal fault: nothing more
  BlastHsp hsp;
};
Got read_blast_json(LineReader& in, BlastJsonPlace& place, Pair& out,
                    Fault& fault);

// Whether `line` is a header line of field names, every cell one of
// MMseqs2's (--format-mode 4) or else of DIAMOND's (--header simple); its
// columns then into `fields` (when not null).
bool header_line(std::string_view line, TabularFields* fields);
// Whether the line opens with a BLAST program's name and a blank
// ("BLASTP 2.12.0+").
bool blast_program(std::string_view line);
// The next line's pair; `fields` as given (empty when none), replaced by the
// file's own "# Fields:" and header lines as they come.
Got read_tabular(LineReader& in, TabularFields& fields, Pair& out,
                 Fault& fault);

// Where a FASTA -m 10 report stands between calls: its alignments do not
// repeat the query's name, nor the hit's for a further alignment (">--").
struct FastaM10Place {
  Row listed;  // of the latest hit list's "  1>>>ID DESCRIPTION - 146 aa"
  Row query;   // of the latest ">>>ID, 146 aa vs LIBRARY" section line
  Row hit;     // of the latest ">>ID DESCRIPTION" line
  bool in_section = false;  // between a ">>>" line and its ">>><<<"
};
// Whether a first line is the FASTA package's command line asking for -m 10
// of a program whose rows are read ("# ssearch36 -m 10 -q a.fa b.fa").
bool fasta_m10_lines(std::string_view line, std::string_view second);
// The FASTA programs whose -m 10 is read, as a message names them:
// "ssearch36, fasta36, ggsearch36 or glsearch36".
std::string fasta_m10_programs();
// The next alignment of the -m 10 sections: the query's row (a) against the
// hit's, cut to the aligned part, with the hit's E-value, bits, identity and
// overlap as the file names them ("sw_expect", "fa_bits", ...).
Got read_fasta_m10(LineReader& in, FastaM10Place& place, Pair& out,
                   Fault& fault);
// EMBOSS markx0, a pair a call as read_emboss; ranges from the rulers.
Got read_markx0(LineReader& in, Pair& out, Fault& fault);
// Reads an EMBOSS report's banner ("####...", "# Program: ...", through its
// closing "####..." line) when the file opens with one: whether its
// "# Align_format:" is markx0. Reads nothing more.
bool markx0_banner(LineReader& in);
// The next report's pair: the first structure's row (a) against the
// second's, with "TM-score_1", "TM-score_2" (normalised by each one's
// length), "RMSD", "Aligned length" and "Seq_ID".
Got read_tmalign(LineReader& in, Pair& out, Fault& fault);

// Tool outputs recognised but not read (pairs/refused.cpp), each a row: what
// a file whose first line (and the line after it) carry the tool's signature
// is told, the tool and what to run for a file that is read; empty for any
// other. And each format's entry, named by its row.
#define REFUSED(test) \
  std::string test(std::string_view line, std::string_view second);
#define FORMAT(id, name, aliases, title, read_as, reader) \
  extern const FormatReader reader;
#include "pairs/formats.def"

}  // namespace hcapair
