// The formats read, and the tool outputs recognised but refused: one row
// each. A format's row gives the name --format takes and its aliases, its
// title in messages, the test of the first lines that name it, and its reader
// (FormatReader, pairs/readers.h), through which the pair iterator reads it.
// Every list of formats comes from this table: --format's names and the
// message on an unknown one, the formats a file in none is told of, the
// module's and the page's `formats`, the fuzz target's, and detection, which
// walks the rows in order and takes the first whose first lines match.
//
// To add a format NAME:
//   1. pairs/NAME.cpp: its reader, and at its end its entry,
//      `const FormatReader NAME_reader = pair_reader(...)` (or
//      alignment_reader for a multiple alignment; see pairs/readers.h), a
//      place of its own if it keeps one between calls, and its first lines'
//      test; the three declared in pairs/readers.h;
//   2. its value in enum Format (pairs/pairs.h);
//   3. one row below, in the place detection is to try its first lines;
//   4. tests/formats/NAME_test.cpp, against files the tool wrote;
//   5. its name in the --format lists of docs/hcabatch.1 and README.md
//      (tests/formats/registry_test.cpp fails until it is there).
// The source lists take pairs/*.cpp and tests/formats/*_test.cpp as they
// are; --help, the messages, the fuzz target and the front ends take the
// row. A tool's output refused by name is a row of refused(TEST), its test
// and message in pairs/refused.cpp.
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// Whether `line` (and the line after it, `second`) name the format; null for
// a format detected otherwise (the own format, PIR, FASTA: by their records).
using NamedBy = bool (*)(std::string_view line, std::string_view second);
// What a tool's output that the lines name is told; empty for any other.
using RefusedBy = std::string (*)(std::string_view line,
                                  std::string_view second);

struct FormatRow {
  Format format;        // unknown for a refused output
  const char* name;     // --format's name, and the JSON Lines record's
  const char* aliases;  // other names --format takes, blank-separated
  const char* title;    // in messages ("Clustal")
  const char* read_as;  // in the list of formats read
  NamedBy first_lines;
  const FormatReader* reader;   // null for the own format (the judge reads it)
  RefusedBy refused = nullptr;  // a refused output's test and message
};

// A tool's output refused by name (pairs/refused.cpp).
constexpr FormatRow refused(RefusedBy test) {
  return {Format::unknown, nullptr, "", "", "", nullptr, nullptr, test};
}

bool stockholm_lines(std::string_view line, std::string_view) {
  return starts_with(line, "# STOCKHOLM");
}

bool hhr_lines(std::string_view line, std::string_view second) {
  return starts_with(line, "Query ") && starts_with(second, "Match_columns");
}

bool emboss_lines(std::string_view line, std::string_view second) {
  return starts_with(line, "########################################") &&
         (starts_with(second, "# Program:") ||
          starts_with(second, "# Aligned_sequences:"));
}

// Whether the line opens with a BLAST program's name and a blank.
bool blast_program(std::string_view line) {
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return false;
  std::string_view word = line.substr(0, blank);
  for (std::string_view program :
       {"BLASTP", "BLASTN", "BLASTX", "TBLASTN", "TBLASTX", "PSIBLAST",
        "DELTABLAST", "RPSBLAST", "RPSTBLASTN"})
    if (word == program) return true;
  return false;
}

bool blast_lines(std::string_view line, std::string_view) {
  return blast_program(line);
}

// "# BLASTP 2.12.0+" (-outfmt 7), or the marks of the other tools.
bool blast_tab_lines(std::string_view line, std::string_view second) {
  return (starts_with(line, "# ") && blast_program(line.substr(2))) ||
         tabular_lines(line, second);
}

// HMMER's banner: "# hmmsearch :: search profile(s) against ...".
bool hmmer_lines(std::string_view line, std::string_view) {
  for (std::string_view program :
       {"# phmmer :: ", "# jackhmmer :: ", "# hmmsearch :: ", "# hmmscan :: "})
    if (starts_with(line, program)) return true;
  return false;
}

// "<?xml ...?>" then BLAST's DOCTYPE, or the root element itself.
bool blast_xml_lines(std::string_view line, std::string_view second) {
  return (starts_with(line, "<?xml") &&
          starts_with(second, "<!DOCTYPE BlastOutput")) ||
         starts_with(line, "<BlastOutput>");
}

// "{" then "BlastOutput2": -outfmt 15's report, or one of -outfmt 13's files.
bool blast_json_lines(std::string_view line, std::string_view second) {
  return trimmed(line) == "{" &&
         starts_with(trimmed(second), "\"BlastOutput2\"");
}

// In the order detection tries first lines, and --format's help and
// messages list the formats.
constexpr FormatRow format_rows[] = {
    refused(refuse_nucleotide_hmmer),
    refused(refuse_fasta_package),
    refused(refuse_hmmer_table),
    refused(refuse_blast_xml2),
    refused(refuse_blast_json_list),
    refused(refuse_sam),
    {Format::own, "own", "", "hcapair's own format",
     "the program's own two records", nullptr, nullptr},
    {Format::pir, "pir", "", "PIR", "PIR", nullptr, &pir_reader},
    {Format::fasta, "fasta", "a2m", "aligned FASTA", "aligned FASTA, A2M",
     nullptr, &fasta_reader},
    {Format::a3m, "a3m", "", "A3M", "A3M", nullptr, &fasta_reader},
    {Format::clustal, "clustal", "", "Clustal", "Clustal", clustal_lines,
     &clustal_reader},
    {Format::stockholm, "stockholm", "", "Stockholm", "Stockholm",
     stockholm_lines, &stockholm_reader},
    {Format::emboss, "emboss", "", "EMBOSS pair", "EMBOSS pair and srspair",
     emboss_lines, &emboss_reader},
    {Format::hhr, "hhr", "", "HH-suite .hhr", "HH-suite .hhr", hhr_lines,
     &hhr_reader},
    {Format::blast, "blast", "", "BLAST text", "BLAST text (-outfmt 0)",
     blast_lines, &blast_reader},
    {Format::blast_tab, "blast-tab", "", "tabular search results",
     "tabular with the aligned rows (BLAST -outfmt 7, DIAMOND --header, "
     "MMseqs2 --format-mode 4; without those lines, with --fields)",
     blast_tab_lines, &tabular_reader},
    {Format::hmmer, "hmmer", "", "HMMER 3 text",
     "HMMER 3 text (phmmer, jackhmmer, hmmsearch, hmmscan -o)", hmmer_lines,
     &hmmer_reader},
    {Format::msf, "msf", "", "GCG MSF", "GCG MSF", msf_lines, &msf_reader},
    {Format::phylip, "phylip", "phylip-relaxed", "PHYLIP",
     "PHYLIP (strict or relaxed)", phylip_lines, &phylip_reader},
    {Format::blast_xml, "blast-xml", "", "BLAST XML",
     "BLAST XML (-outfmt 5, diamond -f 5)", blast_xml_lines, &blast_xml_reader},
    {Format::blast_json, "blast-json", "", "BLAST JSON",
     "BLAST JSON (-outfmt 15)", blast_json_lines, &blast_json_reader},
    {Format::fasta_m10, "fasta-m10", "", "FASTA -m 10",
     "FASTA -m 10 (ssearch36, fasta36)", fasta_m10_lines, &fasta_m10_reader},
    // Its first lines are the pair format's: the EMBOSS reader tells it by
    // its banner.
    {Format::markx0, "markx0", "", "EMBOSS markx0", "EMBOSS markx0", nullptr,
     &markx0_reader},
    {Format::tmalign, "tmalign", "usalign", "TM-align", "TM-align and US-align",
     tmalign_lines, &tmalign_reader},
};

const FormatRow* row_of(Format format) {
  for (const FormatRow& row : format_rows)
    if (row.name && row.format == format) return &row;
  return nullptr;
}

}  // namespace

const char* format_name(Format format) {
  const FormatRow* row = row_of(format);
  return row ? row->name : "unknown";
}

const char* format_title(Format format) {
  const FormatRow* row = row_of(format);
  return row ? row->title : "no format read";
}

bool format_from_name(std::string_view name, Format& format) {
  for (const FormatRow& row : format_rows) {
    if (!row.name) continue;
    bool named = name == row.name;
    std::string_view aliases = row.aliases;
    for (std::size_t at = 0; !named && at < aliases.size();)
      named = next_word(aliases, at) == name;
    if (named) {
      format = row.format;
      return true;
    }
  }
  return false;
}

std::vector<std::string> format_names() {
  std::vector<std::string> names;
  for (const FormatRow& row : format_rows) {
    if (!row.name) continue;
    names.push_back(row.name);
    std::string_view aliases = row.aliases;
    for (std::size_t at = 0; at < aliases.size();) {
      std::string_view alias = next_word(aliases, at);
      if (!alias.empty()) names.emplace_back(alias);
    }
  }
  return names;
}

std::string format_name_list() {
  std::string list;
  for (const std::string& name : format_names())
    list += (list.empty() ? "" : ", ") + name;
  return list;
}

std::string unknown_format_message(std::string_view shown_name) {
  std::string message = "unknown format '";
  message.append(shown_name);
  return message + "'; formats: " + format_name_list();
}

std::string formats_read() {
  std::vector<const char*> read;
  for (const FormatRow& row : format_rows)
    if (row.name) read.push_back(row.read_as);
  std::string list;
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (i > 0) list += i + 1 == read.size() ? " and " : ", ";
    list += read[i];
  }
  return list;
}

std::vector<Format> formats() {
  std::vector<Format> all;
  for (const FormatRow& row : format_rows)
    if (row.name) all.push_back(row.format);
  return all;
}

bool multiple_alignment_format(Format format) {
  const FormatReader* reader = format_reader(format);
  return reader && reader->read_alignment;
}

const FormatReader* format_reader(Format format) {
  const FormatRow* row = row_of(format);
  return row ? row->reader : nullptr;
}

FirstLines read_first_lines(std::string_view line, std::string_view second) {
  FirstLines said;
  for (const FormatRow& row : format_rows) {
    if (row.refused) {
      said.refused = row.refused(line, second);
      if (!said.refused.empty()) return said;
    } else if (row.first_lines && row.first_lines(line, second)) {
      said.format = row.format;
      return said;
    }
  }
  return said;
}

Format named_by_first_lines(std::string_view line, std::string_view second) {
  return read_first_lines(line, second).format;
}

}  // namespace hcapair
