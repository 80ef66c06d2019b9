// Tool outputs that are recognised but not read: each known by its own
// signature on its first lines and refused by name, with what to run for a
// file that is read; each a row of the registry (pairs/formats.def). Without
// this, a search tool's report whose lines happen to hold a '>' and a later '*'
// (HMMER's ">>" hit lines and '*' marks, the FASTA package's records)
// would be judged as an own-format pair.
#include <initializer_list>
#include <string>
#include <string_view>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// The word that opens `line`, without a folder before it ("/usr/bin/phmmer"
// is "phmmer").
std::string_view program_word(std::string_view line) {
  std::string_view word = line.substr(0, word_end(line, 0));
  std::size_t slash = word.find_last_of("/\\");
  if (slash != std::string_view::npos) word.remove_prefix(slash + 1);
  return word;
}

bool one_of(std::string_view word,
            std::initializer_list<std::string_view> names) {
  for (std::string_view name : names)
    if (word == name) return true;
  return false;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

const char hmmer_alignment_hint[] =
    "run hmmsearch, hmmscan, phmmer or jackhmmer with -o FILE, whose main "
    "output is read";

}  // namespace

// HMMER's main output opens with its banner: "# nhmmer :: search ...".
std::string refuse_nucleotide_hmmer(std::string_view line, std::string_view) {
  if (!starts_with(line, "# ")) return {};
  std::string_view rest = line.substr(2);
  std::string_view program = program_word(rest);
  std::string_view after = rest.substr(word_end(rest, 0));
  if (one_of(program, {"nhmmer", "nhmmscan"}) && starts_with(after, " :: "))
    return "HMMER's " + std::string(program) +
           " output is not read: its alignments are of nucleotides";
  return {};
}

// The FASTA package echoes its command line first: "# ssearch36 -m 10".
// Its -m 10 sections are read (fasta_m10_lines); anything else is told what
// is.
std::string refuse_fasta_package(std::string_view line,
                                 std::string_view second) {
  if (!starts_with(line, "# ")) return {};
  std::string_view program = program_word(line.substr(2));
  if (one_of(program,
             {"ssearch36", "fasta36", "fastx36", "fasty36", "tfastx36",
              "tfasty36", "ggsearch36", "glsearch36", "lalign36", "fastf36",
              "fastm36", "fasts36", "tfastf36", "tfastm36", "tfasts36"}) &&
      !fasta_m10_lines(line, second))
    return "the FASTA package's output (" + std::string(program) +
           ") is read only as -m 10 of " + fasta_m10_programs() +
           "; run ssearch36 -m 10 or fasta36 -m 10";
  return {};
}

// HMMER's tables: a ruler of column groups, then "# target name".
std::string refuse_hmmer_table(std::string_view line, std::string_view second) {
  if (starts_with(line, "#") && contains(line, "--- full sequence ---") &&
      starts_with(second, "# target name"))
    return std::string("HMMER's ") +
           (contains(line, "this domain") ? "--domtblout" : "--tblout") +
           " table holds no alignment; " + hmmer_alignment_hint;
  return {};
}

// XML2: -outfmt 16, and -outfmt 14's list of files and each file.
std::string refuse_blast_xml2(std::string_view line, std::string_view second) {
  if (starts_with(line, "<?xml") && (starts_with(second, "<BlastXML2") ||
                                     starts_with(second, "<BlastOutput2")))
    return "BLAST XML2 (-outfmt 14 and 16) is recognised but not read yet; "
           "run blastp with -outfmt 5 or 15, whose XML and JSON are read";
  return {};
}

// -outfmt 13 writes a JSON file per query, each read (blast_json.cpp), and
// this list of them.
std::string refuse_blast_json_list(std::string_view line,
                                   std::string_view second) {
  if (trimmed(line) == "{" && starts_with(trimmed(second), "\"BlastJSON\""))
    return "this is BLAST's list of -outfmt 13's files, one a query, which "
           "are read: give those files, or run blastp with -outfmt 15 for "
           "one file";
  return {};
}

// SAM's header lines: "@HD\tVN:1.4", "@SQ\tSN:...".
std::string refuse_sam(std::string_view line, std::string_view) {
  if (starts_with(line, "@HD\t") || starts_with(line, "@SQ\t") ||
      starts_with(line, "@PG\t"))
    return "SAM (@HD) is not read: it gives each hit against a reference "
           "by a CIGAR string; for MMseqs2 run easy-search with "
           "--format-mode 4 --format-output "
           "\"query,target,evalue,bits,qaln,taln\"";
  return {};
}

}  // namespace hcapair
