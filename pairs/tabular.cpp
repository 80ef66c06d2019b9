// Tabular search results as pairs, one line a pair: BLAST+ -outfmt 6, 7 and
// 10, DIAMOND -f 6 and MMseqs2's --format-output, whose columns include the
// aligned query and subject. A file names its columns itself (a "# Fields:"
// line, MMseqs2's --format-mode 4 header line) or is given them (--fields).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

using Tool = TabularFields::Tool;
using Role = TabularFields::Role;

// A field of a tool: its name as the tool's option takes it, its name as
// the tool's "# Fields:" line writes it ("" for none), and what the reader
// makes of it. The columns of positions, lengths, counts, scores and
// percentages are also kept as figures (see figure_role).
struct FieldName {
  std::string_view name;
  std::string_view written;
  Role role;
};

// BLAST+ 2.12 (blastp -help, and its "# Fields:" lines). The ids are taken
// in this order of preference: qseqid, qaccver, qacc (sseqid, saccver, sacc).
constexpr FieldName blast_fields[] = {
    {"qseqid", "query id", Role::query_id},
    {"qaccver", "query acc.ver", Role::query_id},
    {"qacc", "query acc.", Role::query_id},
    {"qgi", "query gi", Role::text},
    {"qlen", "query length", Role::figure},
    {"sseqid", "subject id", Role::subject_id},
    {"saccver", "subject acc.ver", Role::subject_id},
    {"sacc", "subject acc.", Role::subject_id},
    {"sallseqid", "subject ids", Role::text},
    {"sgi", "subject gi", Role::text},
    {"sallgi", "subject gis", Role::text},
    {"sallacc", "subject accs.", Role::text},
    {"slen", "subject length", Role::figure},
    {"qstart", "q. start", Role::query_start},
    {"qend", "q. end", Role::query_end},
    {"sstart", "s. start", Role::subject_start},
    {"send", "s. end", Role::subject_end},
    {"qseq", "query seq", Role::query_row},
    {"sseq", "subject seq", Role::subject_row},
    {"evalue", "evalue", Role::figure},
    {"bitscore", "bit score", Role::figure},
    {"score", "score", Role::figure},
    {"length", "alignment length", Role::columns},
    {"pident", "% identity", Role::figure},
    {"nident", "identical", Role::figure},
    {"mismatch", "mismatches", Role::figure},
    {"positive", "positives", Role::figure},
    {"gapopen", "gap opens", Role::figure},
    {"gaps", "gaps", Role::gap_columns},
    {"ppos", "% positives", Role::figure},
    {"frames", "query/sbjct frames", Role::text},
    {"qframe", "query frame", Role::figure},
    {"sframe", "sbjct frame", Role::figure},
    {"btop", "BTOP", Role::text},
    {"staxid", "subject tax id", Role::text},
    {"ssciname", "subject sci name", Role::text},
    {"scomname", "subject com names", Role::text},
    {"sblastname", "subject blast name", Role::text},
    {"sskingdom", "subject super kingdom", Role::text},
    {"staxids", "subject tax ids", Role::text},
    {"sscinames", "subject sci names", Role::text},
    {"scomnames", "subject com names", Role::text},
    {"sblastnames", "subject blast names", Role::text},
    {"sskingdoms", "subject super kingdoms", Role::text},
    {"stitle", "subject title", Role::subject_title},
    {"salltitles", "subject titles", Role::text},
    {"sstrand", "subject strand", Role::text},
    {"qcovs", "% query coverage per subject", Role::figure},
    {"qcovhsp", "% query coverage per hsp", Role::figure},
    {"qcovus", "% query coverage per uniq subject", Role::figure},
};

// What "std" stands for (blastp -help).
constexpr const char* standard_fields[] = {
    "qaccver", "saccver", "pident", "length", "mismatch", "gapopen",
    "qstart",  "qend",    "sstart", "send",   "evalue",   "bitscore"};

// DIAMOND 2.1 (diamond help, and its --header lines). Its qseq and sseq
// are the aligned parts without their gaps, which do not line up: the rows
// are qseq_gapped and sseq_gapped. The written names are those its --header
// line gives; it gives none for corrected_bitscore and approx_pident, and
// those of the fields it writes only for translated searches or with
// taxonomy are left out here: such columns are passed over.
constexpr FieldName diamond_fields[] = {
    {"qseqid", "Query ID", Role::query_id},
    {"qlen", "Query length", Role::figure},
    {"sseqid", "Subject ID", Role::subject_id},
    {"sallseqid", "Subject IDs", Role::text},
    {"slen", "Subject length", Role::figure},
    {"qstart", "Start of alignment in query", Role::query_start},
    {"qend", "End of alignment in query", Role::query_end},
    {"sstart", "Start of alignment in subject", Role::subject_start},
    {"send", "End of alignment in subject", Role::subject_end},
    {"qseq", "Aligned part of query sequence", Role::text},
    {"qseq_translated", "", Role::text},
    {"full_qseq", "Query sequence", Role::text},
    {"full_qseq_mate", "", Role::text},
    {"sseq", "Aligned part of subject sequence", Role::text},
    {"full_sseq", "Subject sequence", Role::text},
    {"evalue", "Expected value", Role::figure},
    {"bitscore", "Bit score", Role::figure},
    {"corrected_bitscore", "", Role::figure},
    {"score", "Raw score", Role::figure},
    {"length", "Alignment length", Role::columns},
    {"pident", "Percentage of identical matches", Role::figure},
    {"approx_pident", "", Role::figure},
    {"nident", "Number of identical matches", Role::figure},
    {"mismatch", "Number of mismatches", Role::figure},
    {"positive", "Number of positive-scoring matches", Role::figure},
    {"gapopen", "Number of gap openings", Role::figure},
    {"gaps", "Total number of gaps", Role::gap_columns},
    {"ppos", "Percentage of positive-scoring matches", Role::figure},
    {"qframe", "Query frame", Role::figure},
    {"btop", "Blast traceback operations", Role::text},
    {"cigar", "CIGAR", Role::text},
    {"staxids", "", Role::text},
    {"sscinames", "", Role::text},
    {"sskingdoms", "", Role::text},
    {"skingdoms", "", Role::text},
    {"sphylums", "", Role::text},
    {"stitle", "Subject title", Role::subject_title},
    {"salltitles", "Subject titles", Role::text},
    {"qcovhsp", "Query coverage per HSP", Role::figure},
    {"scovhsp", "Subject coverage per HSP", Role::figure},
    {"qtitle", "Query title", Role::query_title},
    {"qqual", "", Role::text},
    {"full_qqual", "", Role::text},
    {"qstrand", "Query strand", Role::text},
    {"qseq_gapped", "Query sequence with gaps", Role::query_row},
    {"sseq_gapped", "Subject sequence with gaps", Role::subject_row},
};

// MMseqs2 (mmseqs easy-search -h, --format-output) and Foldseek, whose
// --format-output takes MMseqs2's names and adds its structural ones (from
// alntmscore on). Its qseq and tseq are the whole sequences: the rows are
// qaln and taln.
constexpr FieldName mmseqs_fields[] = {
    {"query", "", Role::query_id},
    {"target", "", Role::subject_id},
    {"evalue", "", Role::figure},
    {"gapopen", "", Role::figure},
    {"pident", "", Role::figure},
    {"fident", "", Role::figure},
    {"nident", "", Role::figure},
    {"qstart", "", Role::query_start},
    {"qend", "", Role::query_end},
    {"qlen", "", Role::figure},
    {"tstart", "", Role::subject_start},
    {"tend", "", Role::subject_end},
    {"tlen", "", Role::figure},
    {"alnlen", "", Role::columns},
    {"raw", "", Role::figure},
    {"bits", "", Role::figure},
    {"cigar", "", Role::text},
    {"qseq", "", Role::text},
    {"tseq", "", Role::text},
    {"qheader", "", Role::query_title},
    {"theader", "", Role::subject_title},
    {"qaln", "", Role::query_row},
    {"taln", "", Role::subject_row},
    {"qframe", "", Role::figure},
    {"tframe", "", Role::figure},
    {"mismatch", "", Role::figure},
    {"qcov", "", Role::figure},
    {"tcov", "", Role::figure},
    {"qset", "", Role::text},
    {"qsetid", "", Role::text},
    {"tset", "", Role::text},
    {"tsetid", "", Role::text},
    {"taxid", "", Role::text},
    {"taxname", "", Role::text},
    {"taxlineage", "", Role::text},
    {"qorfstart", "", Role::figure},
    {"qorfend", "", Role::figure},
    {"torfstart", "", Role::figure},
    {"torfend", "", Role::figure},
    {"ppos", "", Role::figure},
    {"alntmscore", "", Role::figure},
    {"qtmscore", "", Role::figure},
    {"ttmscore", "", Role::figure},
    {"lddt", "", Role::figure},
    {"prob", "", Role::figure},
    {"qca", "", Role::text},
    {"tca", "", Role::text},
    {"u", "", Role::text},
    {"t", "", Role::text},
    {"lddtfull", "", Role::text},
};

template <std::size_t N>
const FieldName* find_name(const FieldName (&table)[N], std::string_view name,
                           bool written) {
  for (const FieldName& field : table)
    if (written ? !field.written.empty() && name == field.written
                : name == field.name)
      return &field;
  return nullptr;
}

const FieldName* find_field(Tool tool, std::string_view name, bool written) {
  switch (tool) {
    case Tool::diamond:
      return find_name(diamond_fields, name, written);
    case Tool::mmseqs:
      return find_name(mmseqs_fields, name, written);
    default:  // BLAST's names serve for the names it shares with DIAMOND
      return find_name(blast_fields, name, written);
  }
}

// Whether a column's values are numbers kept as figures.
bool figure_role(Role role) {
  return role == Role::figure || role == Role::query_start ||
         role == Role::query_end || role == Role::subject_start ||
         role == Role::subject_end || role == Role::columns ||
         role == Role::gap_columns;
}

// Of the columns that may give the query's (or subject's) id, the one the
// table puts first keeps the role; the others are text.
void keep_one_id(TabularFields& fields, Role role) {
  const FieldName* best = nullptr;
  for (const TabularFields::Column& column : fields.columns) {
    if (column.role != role) continue;
    const FieldName* field = find_field(fields.tool, column.name, false);
    if (!best || field < best) best = field;
  }
  for (TabularFields::Column& column : fields.columns)
    if (column.role == role &&
        find_field(fields.tool, column.name, false) != best)
      column.role = Role::text;
}

void add_column(TabularFields& fields, const FieldName* field) {
  if (!field) {
    fields.columns.push_back({"", Role::passed_over, false});
    return;
  }
  fields.columns.push_back(
      {std::string(field->name), field->role, figure_role(field->role)});
}

bool has_role(const TabularFields& fields, Role role) {
  for (const TabularFields::Column& column : fields.columns)
    if (column.role == role) return true;
  return false;
}

bool has_rows(const TabularFields& fields) {
  return has_role(fields, Role::query_row) &&
         has_role(fields, Role::subject_row);
}

void finish_columns(TabularFields& fields) {
  keep_one_id(fields, Role::query_id);
  keep_one_id(fields, Role::subject_id);
}

// What a field list that lacks the aligned rows is told.
std::string rows_lacking(Tool tool) {
  switch (tool) {
    case Tool::diamond:
      return "the DIAMOND fields lack qseq_gapped and sseq_gapped, the "
             "aligned rows (DIAMOND's qseq and sseq are the aligned parts "
             "without their gaps): add \"qseq_gapped sseq_gapped\"";
    case Tool::mmseqs:
      return "the MMseqs2 fields lack qaln and taln, the aligned rows "
             "(MMseqs2's qseq and tseq are the whole sequences): add "
             "\"qaln,taln\"";
    case Tool::blast_or_diamond:
      return "the fields lack the aligned rows: BLAST's \"qseq sseq\", or "
             "DIAMOND's \"qseq_gapped sseq_gapped\"";
    default:
      return "the BLAST fields lack qseq and sseq, the aligned rows (add "
             "\"qseq sseq\")";
  }
}

// "# Fields: query acc.ver, subject acc.ver, ..." in BLAST's or DIAMOND's
// written names. A name not in the table keeps its column, passed over.
void written_fields(std::string_view list, TabularFields& fields) {
  fields.columns.clear();
  while (!list.empty()) {
    std::size_t comma = list.find(", ");
    std::string_view written = trimmed(list.substr(0, comma));
    add_column(fields, written.empty()
                           ? nullptr
                           : find_field(fields.tool, written, true));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 2);
  }
  finish_columns(fields);
}

// A line of cells holds at most this many more than its columns: a header
// line names the columns itself, and no tool has this many fields.
constexpr std::size_t max_header_cells = 1024;

// The cells of a line, into the first of `cells`; how many, but at most
// `most` + 1: splitting stops at the first cell past `most`, so that a line
// of millions of separators costs no more than a line of the right cells.
// `cells` only grows, its storage kept from line to line, and is written
// through a pointer: each push_back would store and load its end again.
std::size_t split_cells(std::string_view line, char separator,
                        std::vector<std::string_view>& cells,
                        std::size_t most) {
  std::size_t count = 0;
  std::string_view* room = cells.data();
  auto cell = [&](std::size_t from, std::size_t to) {
    if (count == cells.size()) {
      cells.resize(2 * count + 16);
      room = cells.data();
    }
    room[count++] = line.substr(from, to - from);
    return count > most;
  };
  // The separators eight bytes at a time, every one of a word found at once:
  // a byte of word ^ separator is zero exactly at a separator, and adding
  // 0x7f to its low bits sets the top bit of every other byte, with no carry
  // across bytes.
  constexpr std::uint64_t ones = 0x0101010101010101, low = ones * 0x7f;
  const std::uint64_t separators = ones * static_cast<unsigned char>(separator);
  std::size_t from = 0, at = 0;
  for (; at + 8 <= line.size(); at += 8) {
    std::uint64_t word = eight_bytes(line.data() + at) ^ separators;
    std::uint64_t found = ~(((word & low) + low) | word | low);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; found != 0; found &= found - 1) {
      std::size_t cut =
          at + static_cast<std::size_t>(__builtin_ctzll(found)) / 8;
      if (cell(from, cut)) return count;
      from = cut + 1;
    }
#else
    if (found != 0) break;
#endif
  }
  for (; at < line.size(); ++at)
    if (line[at] == separator) {
      if (cell(from, at)) return count;
      from = at + 1;
    }
  cell(from, line.size());
  return count;
}

// Whether two figure names are the same: a few bytes, compared here rather
// than by a call to memcmp, which cost more than the comparison.
bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

bool holds_blank(std::string_view text) {
  for (char c : text)
    if (blank(c)) return true;
  return false;
}

// A title cell (stitle, qtitle, theader): the sequence's whole defline, its
// id then its description; a title that does not open with the id is its
// description whole.
void take_title(std::string_view cell, Row& row) {
  Row named;
  split_name(cell, named);
  row.description =
      named.id == row.id ? named.description : std::string(trimmed(cell));
}

}  // namespace

bool header_line(std::string_view line, TabularFields* fields) {
  std::vector<std::string_view> cells;
  cells.resize(split_cells(line, '\t', cells, max_header_cells));
  if (cells.size() < 2 || cells.size() > max_header_cells) return false;
  // MMseqs2's names first: those it shares with DIAMOND are no rows.
  for (Tool tool : {Tool::mmseqs, Tool::diamond}) {
    bool all = true;
    for (std::string_view cell : cells)
      all = all && find_field(tool, cell, false);
    if (!all) continue;
    if (fields) {
      fields->tool = tool;
      fields->separator = '\t';
      fields->columns.clear();
      for (std::string_view cell : cells)
        add_column(*fields, find_field(tool, cell, false));
      finish_columns(*fields);
    }
    return true;
  }
  return false;
}

namespace {

// "# BLASTP 2.12.0+" (-outfmt 7), DIAMOND's --header lines, or a header line.
bool tabular_lines(std::string_view line, std::string_view) {
  return (starts_with(line, "# ") && blast_program(line.substr(2))) ||
         starts_with(line, "# DIAMOND v") || header_line(line, nullptr);
}

}  // namespace

bool parse_tabular_fields(std::string_view list, TabularFields& fields,
                          Fault& fault) {
  fields = TabularFields{};
  fault.line = 0;
  // MMseqs2 and Foldseek separate their names by commas, BLAST and DIAMOND
  // by blanks.
  bool commas = list.find(',') != std::string_view::npos;
  std::vector<std::string_view> names;
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find_first_of(commas ? "," : " \t\r\n", at);
    if (end == std::string_view::npos) end = list.size();
    std::string_view name = trimmed(list.substr(at, end - at));
    if (!name.empty()) names.push_back(name);
    at = end + 1;
  }
  // The -outfmt number, as in "6 qseqid sseqid ...", is passed over; 10 is
  // BLAST's comma-separated table.
  if (!commas && !names.empty() &&
      (names[0] == "6" || names[0] == "7" || names[0] == "10")) {
    if (names[0] == "10") fields.separator = ',';
    names.erase(names.begin());
  }
  if (commas) {
    fields.tool = Tool::mmseqs;
  } else {
    // The names of one tool only say which; those both take say neither.
    std::string blast_only, diamond_only;
    for (std::string_view name : names) {
      bool blast = name == "std" || find_field(Tool::blast, name, false);
      bool diamond = find_field(Tool::diamond, name, false);
      if (blast && !diamond && blast_only.empty()) blast_only = name;
      if (diamond && !blast && diamond_only.empty()) diamond_only = name;
    }
    if (!blast_only.empty() && !diamond_only.empty()) {
      fault.message = "the fields mix BLAST's names ('" + blast_only +
                      "') and DIAMOND's ('" + diamond_only + "')";
      fields = TabularFields{};
      return false;
    }
    fields.tool = !blast_only.empty()     ? Tool::blast
                  : !diamond_only.empty() ? Tool::diamond
                                          : Tool::blast_or_diamond;
  }
  for (std::string_view name : names) {
    if (name == "std" && fields.tool == Tool::blast) {
      for (const char* standard : standard_fields)
        add_column(fields, find_field(Tool::blast, standard, false));
      continue;
    }
    const FieldName* field = find_field(fields.tool, name, false);
    if (!field) {
      fault.message = std::string(fields.tool == Tool::mmseqs
                                      ? "unknown MMseqs2 field '"
                                      : "unknown BLAST or DIAMOND field '") +
                      std::string(name) + "'" +
                      (fields.tool == Tool::mmseqs
                           ? ""
                           : " (MMseqs2's names are separated by commas)");
      fields = TabularFields{};
      return false;
    }
    add_column(fields, field);
  }
  finish_columns(fields);
  if (!has_rows(fields)) {
    fault.message = rows_lacking(fields.tool);
    fields = TabularFields{};
    return false;
  }
  return true;
}

namespace {

// A tabular file's place between calls: its columns, and the storage of a
// line's cells.
struct TabularPlace {
  TabularFields fields;
  std::vector<std::string_view> cells;
};

Got read_tabular_line(LineReader& in, TabularFields& fields,
                      std::vector<std::string_view>& cells, Pair& out,
                      Fault& fault) {
  while (next_line(in)) {
    std::string_view line = in.line;
    if (blank_line(line)) continue;
    if (line[0] == '#') {
      if (starts_with(line, "# DIAMOND v")) fields.tool = Tool::diamond;
      if (starts_with(line, "# BLAST")) fields.tool = Tool::blast;
      if (starts_with(line, "# Fields:")) {
        if (fields.tool != Tool::diamond) fields.tool = Tool::blast;
        fields.separator = '\t';
        written_fields(line.substr(9), fields);
        if (!has_rows(fields)) {
          fault.line = in.number;
          fault.message =
              fields.tool == Tool::diamond
                  ? "the fields lack the query and subject sequence with "
                    "gaps, the aligned rows (DIAMOND's aligned parts are "
                    "without their gaps): run diamond with -f 6 ... "
                    "qseq_gapped sseq_gapped"
                  : "the fields lack the query and subject seq, the aligned "
                    "rows: run BLAST with -outfmt \"7 std qseq sseq\"";
          return Got::fatal;
        }
      }
      continue;
    }
    fault.line = in.number;
    // MMseqs2's --format-mode 4 and DIAMOND's --header simple open with a
    // line of the field names, which name the columns as a "# Fields:" line
    // does.
    if (!fields.header_checked) {
      fields.header_checked = true;
      if (header_line(line, &fields)) {
        if (!has_rows(fields)) {
          fault.message =
              fields.tool == Tool::mmseqs
                  ? "the header line names no aligned rows (MMseqs2's qseq "
                    "and tseq are the whole sequences): run mmseqs with "
                    "--format-output \"query,target,evalue,bits,qaln,taln\""
                  : "the header line names no aligned rows (DIAMOND's qseq "
                    "and sseq are the aligned parts without their gaps): run "
                    "diamond with -f 6 ... qseq_gapped sseq_gapped";
          return Got::fatal;
        }
        continue;
      }
    }
    if (fields.columns.empty()) {
      fault.message =
          "no field list: the file names its columns in no \"# Fields:\" or "
          "header line; give the list the tool was given with --fields";
      return Got::fatal;
    }
    const std::size_t count =
        split_cells(line, fields.separator, cells, fields.columns.size());
    if (count != fields.columns.size()) {
      fault.message = "the line has " +
                      (count > fields.columns.size()
                           ? "more than " + std::to_string(count - 1)
                           : std::to_string(count)) +
                      " cells; the fields name " +
                      std::to_string(fields.columns.size());
      if (count == 1 && fields.separator == '\t' &&
          line.find(',') != std::string_view::npos)
        fault.message +=
            " (for BLAST's comma-separated -outfmt 10, give --fields as "
            "\"10 ...\")";
      return Got::fault;
    }
    out.line = in.number;
    long stated = -1;       // the alignment's columns, when a column gives them
    long stated_gaps = -1;  // its gap columns, likewise
    const std::string* query_row = nullptr;
    const std::string* subject_row = nullptr;
    std::string_view query_title, subject_title;
    bool query_titled = false, subject_titled = false;
    // The figures written so far, over the last pair's when out has none.
    std::size_t figures = out.figures.size();
    reuse_figures(out);
    for (std::size_t i = 0; i < count; ++i) {
      const TabularFields::Column& column = fields.columns[i];
      std::string_view cell = trimmed(cells[i]);
      if (column.figure) {
        // Written over the last pair's figures, whose names are these.
        if (figures == out.figures.size()) out.figures.emplace_back();
        Figure& figure = out.figures[figures++];
        if (!same_name(figure.name, column.name)) figure.name = column.name;
        figure.value.assign(cell.data(), cell.size());
      }
      switch (column.role) {
        case Role::query_row:
        case Role::subject_row: {
          if (cell.size() > max_row_columns) {
            fault.message = row_too_long_message(column.name);
            out.figures.resize(figures);
            return Got::fault;
          }
          std::size_t wrong = wrong_row_character(cell);
          if (wrong < cell.size()) {
            fault.message = std::string("character '") + cell[wrong] + "' in " +
                            column.name;
            out.figures.resize(figures);
            return Got::fault;
          }
          bool query = column.role == Role::query_row;
          (query ? out.a : out.b).text.assign(cell.data(), cell.size());
          (query ? query_row : subject_row) = &column.name;
          break;
        }
        case Role::query_start:
        case Role::query_end:
        case Role::subject_start:
        case Role::subject_end: {
          Row& row =
              column.role == Role::query_start || column.role == Role::query_end
                  ? out.a
                  : out.b;
          long& place = column.role == Role::query_start ||
                                column.role == Role::subject_start
                            ? row.start
                            : row.end;
          if (!whole_number(cell, place)) {
            fault.message = column.name + " " + quoted_text(cell) +
                            " is not a residue number";
            out.figures.resize(figures);
            return Got::fault;
          }
          break;
        }
        case Role::columns:
          if (!whole_number(cell, stated)) stated = -1;
          break;
        case Role::gap_columns:
          if (!whole_number(cell, stated_gaps)) stated_gaps = -1;
          break;
        case Role::query_id:
          out.a.id.assign(cell.data(), cell.size());
          break;
        case Role::subject_id:
          out.b.id.assign(cell.data(), cell.size());
          break;
        case Role::query_title:
          query_title = cells[i];
          query_titled = true;
          break;
        case Role::subject_title:
          subject_title = cells[i];
          subject_titled = true;
          break;
        default:
          break;
      }
    }
    out.figures.resize(figures);
    // Rows that do not line up: cut short, or parts that are not the rows.
    // Their gaps are counted only where a column states them.
    std::size_t gaps = 0;
    if (stated_gaps >= 0)
      for (const std::string* row : {&out.a.text, &out.b.text})
        for (char c : *row) gaps += c == '-';
    std::string wrong;
    if (out.a.text.size() != out.b.text.size())
      wrong = " differ in length";
    else if (stated >= 0 &&
             out.a.text.size() != static_cast<std::size_t>(stated))
      wrong = " have " + std::to_string(out.a.text.size()) +
              " columns, where the alignment length is " +
              std::to_string(stated);
    else if (stated_gaps >= 0 && gaps != static_cast<std::size_t>(stated_gaps))
      wrong = " hold " + std::to_string(gaps) + " gaps, where the gaps are " +
              std::to_string(stated_gaps);
    if (!wrong.empty()) {
      fault.message = *query_row + " and " + *subject_row + wrong;
      if (out.a.text.size() != out.b.text.size())
        fault.message += " (" + std::to_string(out.a.text.size()) + " and " +
                         std::to_string(out.b.text.size()) + " columns)";
      if (fields.tool == Tool::blast_or_diamond)
        fault.message +=
            "; DIAMOND's qseq and sseq are the aligned parts without their "
            "gaps: run diamond with -f 6 ... qseq_gapped sseq_gapped";
      return Got::fault;
    }
    // Without id columns, the rows are named as what they are.
    if (!has_role(fields, Role::query_id)) out.a.id = "query";
    if (!has_role(fields, Role::subject_id)) out.b.id = "subject";
    if (out.a.id.empty() || out.b.id.empty() || holds_blank(out.a.id) ||
        holds_blank(out.b.id)) {
      fault.message = "a query or subject id that is empty or holds a blank";
      return Got::fault;
    }
    if (query_titled) take_title(query_title, out.a);
    if (subject_titled) take_title(subject_title, out.b);
    return Got::item;
  }
  return Got::end;
}

// The place of a tabular file: its columns, given or named by its own
// lines as they come.
void* make_tabular_place(const PairOptions& options) {
  TabularPlace* place = new TabularPlace();
  place->fields = options.fields;
  return place;
}

Got read_tabular_in(LineReader& in, TabularPlace& place, Pair& out,
                    Fault& fault) {
  return read_tabular_line(in, place.fields, place.cells, out, fault);
}

}  // namespace

Got read_tabular(LineReader& in, TabularFields& fields, Pair& out,
                 Fault& fault) {
  std::vector<std::string_view> cells;
  return read_tabular_line(in, fields, cells, out, fault);
}

const FormatReader tabular_reader =
    pair_reader(tabular_lines, read_pair_in<TabularPlace, read_tabular_in>,
                make_tabular_place, free_place<TabularPlace>);

}  // namespace hcapair
