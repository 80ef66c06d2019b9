// The PHYLIP reader: a first line of the row count and the column count,
// then the rows, strict (a name of ten characters, which Clustal Omega
// writes with no blank after it) or relaxed (a name of one word), laid out
// interleaved (the names in the first block only) or sequential (each row
// whole, over as many lines as it takes). The file does not say which: the
// four readings are tried, and only the ones that give every row its column
// count stand. Readings that stand and give other rows make the file a
// fault, never a guess. One alignment per file.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// A line that is not blank: its number, and its bytes as kept (Lines).
struct Line {
  long number;
  const char* at;
  std::size_t size;
};

// The file's lines but blanks, their bytes kept one after another in blocks
// of a few megabytes: a block is never grown, so a line's bytes are copied
// once and no memory is taken twice while it grows.
struct Lines {
  static constexpr std::size_t block_bytes = std::size_t{4} << 20;
  std::vector<std::unique_ptr<char[]>> blocks;
  char* free_at = nullptr;  // where the last block's unused room begins
  std::size_t room = 0;     // and its size
  std::vector<Line> lines;
  std::size_t size() const { return lines.size(); }
  bool empty() const { return lines.empty(); }
  const Line& back() const { return lines.back(); }
  std::string_view text(std::size_t i) const {
    return std::string_view(lines[i].at, lines[i].size);
  }
  void add(long number, std::string_view line) {
    if (line.size() > room) {
      room = std::max(block_bytes, line.size());
      blocks.emplace_back(new char[room]);
      free_at = blocks.back().get();
    }
    std::memcpy(free_at, line.data(), line.size());
    lines.push_back(Line{number, free_at, line.size()});
    free_at += line.size();
    room -= line.size();
  }
};

struct Reading {
  std::vector<Row> rows;
  long fault_line = 0;  // where the reading failed; 0 when it stands
  std::string message;
  // A relaxed reading whose every name line, as far as it read, ends its
  // name within the first ten characters, with only blanks after it up to
  // the tenth: the strict reading of the same layout takes the same names
  // and, blanks left out, the same residues from each, so it reads exactly
  // as this one.
  bool strict_alike = true;
};

// Appends the residues of `text`, blanks left out; false, with the fault
// set, at a character no row holds or past `columns`.
bool add_residues(std::string_view text, Row& row, long columns, long line,
                  Reading& reading) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t run = stored_run_end(text, i);
    if (run > i && static_cast<long>(row.text.size() + (run - i)) <= columns) {
      row.text.append(text.data() + i, run - i);
      i = run - 1;
      continue;
    }
    char c = text[i];
    if (blank(c)) continue;
    if (!row_character(c)) {
      reading.fault_line = line;
      reading.message = std::string("character '") + c + "' in the row of " +
                        quoted(row.id) + ", column " +
                        std::to_string(row.text.size() + 1);
      return false;
    }
    if (static_cast<long>(row.text.size()) == columns) {
      reading.fault_line = line;
      reading.message = "the row of " + quoted(row.id) +
                        " holds more than the " + std::to_string(columns) +
                        " columns of the first line";
      return false;
    }
    row.text += c;
  }
  return true;
}

// A name line: the name, and the rest of the line after it.
bool split_name_line(const Lines& lines, std::size_t i, bool strict, Row& row,
                     std::string_view& rest, Reading& reading) {
  const Line& line = lines.lines[i];
  std::string_view text = lines.text(i);
  std::string_view name;
  if (strict) {
    name = trimmed(text.substr(0, 10));
    rest = text.size() > 10 ? text.substr(10) : std::string_view();
    while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  } else {
    std::size_t at = 0;
    name = next_word(text, at);
    rest = text.substr(at);
    if (at > 10 ||
        !blank_line(text.substr(at, 10 - std::min<std::size_t>(at, 10))))
      reading.strict_alike = false;
  }
  if (name.empty()) {
    reading.fault_line = line.number;
    reading.message = "this line names no sequence";
    return false;
  }
  row.id = std::string(name);
  return true;
}

Reading read_as(const Lines& lines, long rows, long columns, bool strict,
                bool interleaved) {
  Reading reading;
  // Room for every row at once, as far as the lines could hold them.
  reading.rows.reserve(std::min(static_cast<std::size_t>(rows), lines.size()));
  const std::size_t room =
      std::min<std::size_t>(static_cast<std::size_t>(columns), 4096);
  std::size_t at = 0;
  auto short_row = [&](const Row& row, long line) {
    reading.fault_line = line;
    reading.message = "the row of " + quoted(row.id) + " has " +
                      std::to_string(row.text.size()) +
                      " columns, the first line's " + std::to_string(columns);
    return reading;
  };
  for (long r = 0; r < rows; ++r) {
    if (at == lines.size()) {
      reading.fault_line = lines.empty() ? 1 : lines.back().number;
      reading.message = "the file ends after " + std::to_string(r) +
                        " of the first line's " + std::to_string(rows) +
                        " sequences";
      return reading;
    }
    reading.rows.emplace_back();
    Row& row = reading.rows.back();
    row.text.reserve(room);
    std::string_view rest;
    if (!split_name_line(lines, at, strict, row, rest, reading) ||
        !add_residues(rest, row, columns, lines.lines[at].number, reading))
      return reading;
    ++at;
    if (interleaved) continue;
    while (static_cast<long>(row.text.size()) < columns && at < lines.size()) {
      if (!add_residues(lines.text(at), row, columns, lines.lines[at].number,
                        reading))
        return reading;
      ++at;
    }
    if (static_cast<long>(row.text.size()) < columns)
      return short_row(row, lines.lines[at - 1].number);
  }
  for (std::size_t k = 0; at < lines.size(); ++at, ++k) {
    Row& row = reading.rows[k % reading.rows.size()];
    prefetch_row_end(
        reading.rows[(k + rows_fetched_ahead) % reading.rows.size()]);
    if (!add_residues(lines.text(at), row, columns, lines.lines[at].number,
                      reading))
      return reading;
  }
  for (const Row& row : reading.rows)
    if (static_cast<long>(row.text.size()) != columns)
      return short_row(row, lines.back().number);
  return reading;
}

bool same_rows(const std::vector<Row>& a, const std::vector<Row>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].text != b[i].text) return false;
  return true;
}

// The first line's two counts.
bool counts(std::string_view line, long& rows, long& columns) {
  std::size_t at = 0;
  std::string_view first = next_word(line, at);
  std::string_view second = next_word(line, at);
  return whole_number(first, rows) && whole_number(second, columns) &&
         next_word(line, at).empty() && rows > 0 && columns > 0;
}

// Whether a first line names PHYLIP: its two counts and nothing else.
bool phylip_lines(std::string_view line, std::string_view) {
  long rows = 0, columns = 0;
  return counts(line, rows, columns);
}

}  // namespace

Got read_phylip(LineReader& in, Alignment& out, Fault& fault,
                std::size_t most_rows) {
  out = Alignment{};
  std::string_view first;
  if (!first_filled_line(in, first)) return Got::end;
  long rows = 0, columns = 0;
  if (!counts(first, rows, columns)) {
    fault.line = in.number;
    fault.message =
        "a PHYLIP file opens with a line of its sequence and column counts";
    return Got::fatal;
  }
  out.line = in.number;
  if (most_rows > 0 && static_cast<std::size_t>(rows) > most_rows) {
    skip_to_end(in);
    return refuse_rows(out, static_cast<std::size_t>(rows), most_rows, fault);
  }
  if (columns > static_cast<long>(max_row_columns))
    return fault_to_end(in, fault, in.number, row_too_long_message("each row"));
  Lines lines;
  while (next_line(in))
    if (!blank_line(in.line)) lines.add(in.number, in.line);

  Reading* kept = nullptr;
  const Reading* earliest = nullptr;
  Reading readings[4];
  for (int i = 0; i < 4; ++i) {
    // A strict reading that would read as its relaxed one did adds nothing:
    // the same fault, or the same rows.
    if (i >= 2 && readings[i - 2].strict_alike) continue;
    readings[i] = read_as(lines, rows, columns, i >= 2, i % 2 == 0);
    Reading& reading = readings[i];
    if (reading.fault_line != 0) {
      // Told: the earliest fault, a relaxed reading's on a tie, since a
      // strict one takes a short name line as a name alone.
      if (!earliest || reading.fault_line < earliest->fault_line)
        earliest = &reading;
      continue;
    }
    if (kept && !same_rows(kept->rows, reading.rows)) {
      fault.line = out.line;
      fault.message =
          "the rows read differently as strict or relaxed, interleaved or "
          "sequential PHYLIP; write the alignment in another format";
      return Got::fault;
    }
    if (!kept) kept = &reading;
  }
  if (!kept) {
    fault.line = earliest->fault_line;
    fault.message = earliest->message;
    return Got::fault;
  }
  out.rows = std::move(kept->rows);
  return Got::item;
}

const FormatReader phylip_reader =
    alignment_reader(phylip_lines, read_alignment_of<read_phylip>);

}  // namespace hcapair
