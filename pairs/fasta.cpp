// Aligned FASTA, A2M, A3M and PIR: each file is one multiple alignment, read
// whole. Unpadded rows (A3M, hmmalign's A2M) have their lower-case insertions
// laid out in columns as hmmalign lays them out in Stockholm.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// Moves to the next line, without the byte order mark some editors put
// before the first.
bool next_text_line(LineReader& in) {
  if (!next_line(in)) return false;
  if (in.number == 1 && starts_with(in.line, "\xEF\xBB\xBF"))
    in.line.remove_prefix(3);
  return true;
}

// Reads on to the end of the file, so that the next call finds nothing: a
// file is one alignment, and a malformed one leaves nothing to read on with.
Got give_up(LineReader& in, Fault& fault, long line, std::string message) {
  fault.line = line;
  fault.message = std::move(message);
  while (next_line(in)) {
  }
  return Got::fault;
}

std::string refused(char c, const std::string& id) {
  return std::string("character '") + c + "' in the row of '" + id + "'";
}

std::string too_long(const std::string& id) {
  return row_too_long_message("the row of '" + id + "'");
}

// The columns a row line adds: its bytes but blanks.
std::size_t row_columns(std::string_view line) {
  return line.size() - static_cast<std::size_t>(
                           std::count_if(line.begin(), line.end(), blank));
}

// --- FASTA, A2M, A3M -------------------------------------------------------

// HH-suite's annotation records: secondary structure and solvent
// accessibility strings (ss_conf holds digits), not sequences.
bool annotation_record(const std::string& id) {
  static const char* const names[] = {"ss_pred", "ss_conf", "ss_dssp",
                                      "sa_dssp", "aa_dssp", "aa_astra"};
  for (const char* name : names)
    if (id == name) return true;
  return false;
}

// In unpadded rows: an inserted residue, or the padding of an insert column.
bool insertion(char c) { return (c >= 'a' && c <= 'z') || c == '.'; }

std::size_t match_columns(const std::string& text) {
  std::size_t matches = 0;
  for (std::size_t at = 0; at < text.size();) {
    // Capitals and '-', eight at a time: a row is mostly those.
    std::size_t end = stored_run_end(text, at);
    if (end > at) {
      matches += end - at;
      at = end;
      continue;
    }
    matches += !insertion(text[at++]);
  }
  return matches;
}

// Where a run of `run` inserted residues puts its first `left`, against the
// match column before it: hmmalign puts a run against the first match
// column after it (the N-terminal block), after the last match column (the
// C-terminal block), and between two match columns half against each, the
// longer half on the right. The rest go against the block's right end.
std::size_t left_part(std::size_t run, bool first_block, bool last_block) {
  return first_block ? 0 : last_block ? run : run / 2;
}

// Writes one row's run of inserted residues into its insert column block of
// `width`, where hmmalign puts it.
void place_run(std::string& out, std::string_view run, std::size_t width,
               bool first_block, bool last_block) {
  std::size_t pad = width - run.size();
  std::size_t left = left_part(run.size(), first_block, last_block);
  out.append(run.substr(0, left));
  out.append(pad, '.');
  out.append(run.substr(left));
}

// A row's text as written, read one block of insert columns at a time.
struct RowWalk {
  std::string_view text;
  std::size_t at = 0;    // the first byte not read yet
  std::string_view run;  // the block's inserted residues, padding left out
  std::string kept;      // a run that held padding, without it
  // Reads the inserted residues up to the next match column, or the end.
  void next_run() {
    std::size_t from = at, padding = 0;
    for (; at < text.size() && insertion(text[at]); ++at)
      padding += text[at] == '.';
    run = text.substr(from, at - from);
    if (padding == 0) return;
    kept.clear();
    for (char c : run)
      if (c != '.') kept += c;
    run = kept;
  }
};

// Lays out rows of different lengths as A3M: capitals, '-' (and '~', '*')
// are match columns; lower-case runs between them are insertions, each
// insertion block as wide as the longest run any row has there. `lines`
// gives each row's '>' line. The widths go into the alignment; the rows are
// laid out when they are paired (lay_out_rows, lay_out_pair_rows).
Got find_insert_widths(Alignment& alignment, const std::vector<long>& lines,
                       Fault& fault) {
  const std::vector<Row>& rows = alignment.rows;
  const std::size_t matches = match_columns(rows[0].text);
  // The widest run of each block: before the first match column, between
  // each two, after the last. Each row is walked once, for its match
  // columns and its runs both: a row with other match columns than the
  // first is the fault, and what was found of the widths is let go.
  std::vector<std::size_t>& widths = alignment.insert_widths;
  widths.assign(matches + 1, 0);
  auto close_run = [&widths](std::size_t block, std::size_t run) {
    if (block < widths.size()) widths[block] = std::max(widths[block], run);
  };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::size_t block = 0, run = 0;
    const std::string& text = rows[r].text;
    for (std::size_t at = 0; at < text.size(); ++at) {
      // Eight match columns: the first closes the run before it, and the
      // blocks before the other seven hold none.
      std::size_t end = stored_run_end(text, at);
      if (end > at) {
        close_run(block, run);
        block += end - at;
        run = 0;
        at = end - 1;
        continue;
      }
      char c = text[at];
      if (!insertion(c)) {
        close_run(block, run);
        ++block;
        run = 0;
      } else if (c != '.') {
        ++run;
      }
    }
    close_run(block, run);
    if (block != matches) {  // its match columns
      widths.clear();
      fault.line = lines[r];
      fault.message = "the row of '" + rows[r].id + "' has " +
                      std::to_string(block) +
                      " match columns (capitals and '-'), the first row " +
                      std::to_string(matches);
      return Got::fault;
    }
  }
  if (matches == 0) {
    widths.clear();
    fault.line = lines[0];
    fault.message =
        "rows differ in length and hold no match columns (capitals or '-')";
    return Got::fault;
  }
  return Got::item;
}

}  // namespace

Got read_fasta(LineReader& in, Alignment& out, bool& a3m, Fault& fault,
               std::size_t most_rows, bool unaligned) {
  out = Alignment{};
  a3m = false;
  if (in.ended) return Got::end;

  std::vector<long> lines;  // each row's '>' line
  bool in_record = false;
  bool skipping = false;  // in an annotation record
  bool lower = false;     // some row holds a lower-case letter
  while (next_text_line(in)) {
    std::string_view line = in.line;
    if (!line.empty() && line[0] == '>') {
      Row row;
      split_name(std::string_view(line).substr(1), row);
      if (row.id.empty())
        return give_up(in, fault, in.number, "a '>' line without a name");
      in_record = true;
      skipping = annotation_record(row.id);
      if (skipping) continue;
      if (out.rows.empty()) out.line = in.number;
      if (most_rows > 0 && out.rows.size() == most_rows) {
        std::size_t rows = most_rows + 1;
        while (next_text_line(in)) {
          if (in.line.empty() || in.line[0] != '>') continue;
          split_name(std::string_view(in.line).substr(1), row);
          if (!row.id.empty() && !annotation_record(row.id)) ++rows;
        }
        return refuse_rows(out, rows, most_rows, fault);
      }
      // Rows of an alignment are mostly of one length: the last row's
      // room, taken at once, spares growing each row a line at a time. A3M
      // rows are a few insertions longer or shorter than the last: a little
      // more room spares copying such a row into twice its room.
      if (!out.rows.empty()) {
        std::size_t last = out.rows.back().text.size();
        row.text.reserve(last + last / 32 + 16);
      }
      out.rows.push_back(std::move(row));
      lines.push_back(in.number);
      continue;
    }
    if (!in_record) {
      if (blank_line(line) || line[0] == '#') continue;
      return give_up(in, fault, in.number,
                     "a sequence line before the first '>' line");
    }
    if (skipping) continue;
    Row& row = out.rows.back();
    if (line.size() > max_row_columns - row.text.size() &&
        row.text.size() + row_columns(line) > max_row_columns)
      return give_up(in, fault, in.number, too_long(row.id));
    for (std::size_t i = 0; i < line.size();) {
      std::size_t run = stored_run_end(line, i);
      if (run > i) {
        row.text.append(line.data() + i, run - i);
        i = run;
        continue;
      }
      char c = line[i++];
      if (blank(c)) continue;
      if (!row_character(c))
        return give_up(in, fault, in.number, refused(c, row.id));
      if (c >= 'a' && c <= 'z') lower = true;
      row.text += c;
    }
  }

  for (std::size_t r = 0; r < out.rows.size(); ++r) {
    std::string& text = out.rows[r].text;
    // A '*' closing a record ends its sequence; any other stays a residue.
    if (!text.empty() && text.back() == '*') text.pop_back();
    if (text.empty()) {
      fault.line = lines[r];
      fault.message =
          "the record of '" + out.rows[r].id + "' holds no sequence";
      return Got::fault;
    }
  }
  for (std::size_t r = 1; r < out.rows.size(); ++r) {
    std::size_t length = out.rows[r].text.size();
    std::size_t first = out.rows[0].text.size();
    if (length == first) continue;
    if (!lower) {
      if (unaligned) continue;
      fault.line = lines[r];
      fault.message =
          "rows differ in length and hold no insertions (lower case): the "
          "row of '" +
          out.rows[r].id + "' has " + std::to_string(length) +
          " columns, the first row " + std::to_string(first);
      return Got::fault;
    }
    a3m = true;
    return find_insert_widths(out, lines, fault);
  }
  return Got::item;
}

void lay_out_rows(Alignment& alignment) {
  const std::vector<std::size_t>& widths = alignment.insert_widths;
  if (widths.empty()) return;
  std::size_t columns = widths.size() - 1;
  for (std::size_t width : widths) columns += width;
  std::string laid;
  RowWalk walk;
  for (Row& row : alignment.rows) {
    laid.clear();
    laid.reserve(columns);
    walk.text = row.text;
    walk.at = 0;
    for (std::size_t block = 0; block < widths.size(); ++block) {
      walk.next_run();
      bool last = block + 1 == widths.size();
      place_run(laid, walk.run, widths[block], block == 0, last);
      if (!last) laid += walk.text[walk.at++];
    }
    row.text.swap(laid);
  }
  alignment.insert_widths.clear();
}

void lay_out_pair_rows(const Alignment& alignment, std::size_t a, std::size_t b,
                       std::string& text_a, std::string& text_b) {
  const std::vector<std::size_t>& widths = alignment.insert_widths;
  text_a.clear();
  text_b.clear();
  RowWalk x, y;
  x.text = alignment.rows[a].text;
  y.text = alignment.rows[b].text;
  text_a.reserve(x.text.size() + y.text.size());
  text_b.reserve(x.text.size() + y.text.size());
  auto judged = [](char c) {
    return judged_character[static_cast<unsigned char>(c)];
  };
  for (std::size_t block = 0; block < widths.size(); ++block) {
    // Eight match columns with no residue inserted before any of them in
    // either row: their blocks' padding is dropped in both, and the match
    // columns, capitals and '-' already the judge's, are copied as they are.
    // Each row has a match column for every block but the last, so the loop
    // below still meets the last block.
    std::size_t common = 0;
    for (std::uint64_t capitals;
         x.at + common + 8 <= x.text.size() &&
         y.at + common + 8 <= y.text.size() &&
         all_stored(eight_bytes(x.text.data() + x.at + common), capitals) &&
         all_stored(eight_bytes(y.text.data() + y.at + common), capitals);
         common += 8) {
    }
    if (common > 0) {
      text_a.append(x.text.data() + x.at, common);
      text_b.append(y.text.data() + y.at, common);
      x.at += common;
      y.at += common;
      block += common;
    }
    x.next_run();
    y.next_run();
    const bool first = block == 0, last = block + 1 == widths.size();
    const std::size_t nx = x.run.size(), ny = y.run.size();
    const std::size_t lx = left_part(nx, first, last);
    const std::size_t ly = left_part(ny, first, last);
    // Each residue's column in the block, as place_run puts it; the
    // columns of both rows in order, each once.
    auto column = [&widths, block](std::size_t i, std::size_t run,
                                   std::size_t left) {
      return i < left ? i : widths[block] - run + i;
    };
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    for (std::size_t i = 0, j = 0; i < nx || j < ny;) {
      std::size_t cx = i < nx ? column(i, nx, lx) : none;
      std::size_t cy = j < ny ? column(j, ny, ly) : none;
      text_a += cx <= cy ? judged(x.run[i++]) : '-';
      text_b += cy <= cx ? judged(y.run[j++]) : '-';
    }
    if (!last) {
      text_a += judged(x.text[x.at++]);
      text_b += judged(y.text[y.at++]);
    }
  }
}

// --- PIR -------------------------------------------------------------------

namespace {

// The residue range of MODELLER's description line, "TYPE:CODE:START:CHAIN:
// END:CHAIN:...": its third and fifth fields, when both are whole numbers of
// a forward range; `start` and `end` are left alone otherwise (FIRST, LAST,
// blank, or a number with an insertion code).
void modeller_range(std::string_view line, long& start, long& end) {
  std::string_view field[5];
  for (std::string_view& f : field) {
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return;
    f = trimmed(line.substr(0, colon));
    line.remove_prefix(colon + 1);
  }
  long first = 0, last = 0;
  if (!whole_number(field[2], first) || !whole_number(field[4], last) ||
      first < 1 || last < first)
    return;
  start = first;
  end = last;
}

}  // namespace

bool pir_header(std::string_view line) {
  static const char* const types[] = {"P1", "F1", "DL", "DC", "RL",
                                      "RC", "N3", "N1", "XX"};
  if (line.size() < 4 || line[0] != '>' || line[3] != ';') return false;
  for (const char* type : types)
    if (line.substr(1, 2) == type) return true;
  return false;
}

Got read_pir(LineReader& in, Alignment& out, Fault& fault,
             std::size_t most_rows) {
  out = Alignment{};
  if (in.ended) return Got::end;

  std::vector<long> lines;  // each row's header line
  while (next_text_line(in)) {
    std::string_view line = in.line;
    // Between records: blank lines, and MODELLER's comment lines.
    if (blank_line(line) || starts_with(line, "C;") || starts_with(line, "R;"))
      continue;
    if (!pir_header(line))
      return give_up(in, fault, in.number,
                     line[0] == '>'
                         ? "not a PIR header: '>', a sequence type such as "
                           "P1, ';' and the name"
                         : "text outside a record: a PIR record begins with "
                           "a '>P1;' line");
    Row row;
    split_name(std::string_view(line).substr(4), row);
    if (row.id.empty())
      return give_up(in, fault, in.number, "a PIR header without a name");
    const long header = in.number;
    if (out.rows.empty()) out.line = header;
    if (most_rows > 0 && out.rows.size() == most_rows) {
      std::size_t rows = most_rows + 1;
      while (next_text_line(in))
        if (pir_header(in.line)) ++rows;
      return refuse_rows(out, rows, most_rows, fault);
    }

    // Exactly one description line, whatever it holds: MODELLER's
    // "structureX:1abc:1:A:..." is not a row.
    if (!next_text_line(in))
      return give_up(in, fault, header,
                     "the record of '" + row.id + "' ends at its header");
    if (starts_with(in.line, ">"))
      return give_up(
          in, fault, in.number,
          "the record of '" + row.id + "' lacks its description line");
    row.description = std::string(trimmed(in.line));
    modeller_range(row.description, row.start, row.end);
    if (!out.rows.empty()) row.text.reserve(out.rows.back().text.size());

    bool closed = false;
    while (!closed && next_text_line(in)) {
      if (!in.line.empty() && in.line[0] == '>') {
        unread_line(in);
        break;
      }
      for (std::size_t i = 0; i < in.line.size(); ++i) {
        std::size_t run = stored_run_end(in.line, i);
        if (run > i && row.text.size() + (run - i) <= max_row_columns) {
          row.text.append(in.line.data() + i, run - i);
          i = run - 1;
          continue;
        }
        char c = in.line[i];
        if (blank(c)) continue;
        if (c == '*') {
          if (!blank_line(std::string_view(in.line).substr(i + 1)))
            return give_up(in, fault, in.number,
                           "text after the '*' that closes the record of '" +
                               row.id + "'");
          closed = true;
          break;
        }
        if (!row_character(c))
          return give_up(in, fault, in.number, refused(c, row.id));
        if (row.text.size() == max_row_columns)
          return give_up(in, fault, in.number, too_long(row.id));
        row.text += c;
      }
    }
    if (!closed)
      return give_up(in, fault, header,
                     "the record of '" + row.id + "' is not closed by '*'");
    if (row.text.empty())
      return give_up(in, fault, header,
                     "the record of '" + row.id + "' holds no sequence");
    out.rows.push_back(std::move(row));
    lines.push_back(header);
  }

  for (std::size_t r = 1; r < out.rows.size(); ++r) {
    std::size_t length = out.rows[r].text.size();
    std::size_t first = out.rows[0].text.size();
    if (length != first) {
      fault.line = lines[r];
      fault.message = "the row of '" + out.rows[r].id + "' has " +
                      std::to_string(length) + " columns, the first row " +
                      std::to_string(first);
      return Got::fault;
    }
  }
  return Got::item;
}

namespace {

Got read_fasta_alignment(LineReader& in, const PairOptions& options,
                         Alignment& out, Fault& fault) {
  bool a3m = false;  // as insert_widths says
  return read_fasta(in, out, a3m, fault, options.most_rows, options.unaligned);
}

}  // namespace

// Both detected by their records, not by first lines.
const FormatReader pir_reader =
    alignment_reader(nullptr, read_alignment_of<read_pir>);
const FormatReader fasta_reader =
    alignment_reader(nullptr, read_fasta_alignment, Format::a3m);

}  // namespace hcapair
