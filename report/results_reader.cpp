#include "report/results_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "stats/significance.h"

namespace hcapair {

namespace {

// Bounds on the values hcapair can write; anything beyond is not its row.
// The lowest -log P´ is the one a window with no shared column gets.
constexpr long longest_window = 2799;
constexpr double highest_log_p = 1000000;

static_assert(results_columns[column_log_p].decimals == 2,
              "log_p_hundredths counts the printed digits");

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Checks for an optional '-', 1 to 12 digits and, when `decimals` > 0, a point
// and exactly that many digits, or with `fewer` a point and 1 to that many
// digits, or neither.
bool is_number(std::string_view s, int decimals, bool fewer) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
  if (digits == 0 || digits > 12) return false;
  s.remove_prefix(digits);
  if (decimals == 0 || (fewer && s.empty())) return s.empty();
  if (s.empty() || s.front() != '.') return false;
  s.remove_prefix(1);
  if (fewer ? s.empty() || s.size() > std::size_t(decimals)
            : s.size() != std::size_t(decimals))
    return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool read_whole(std::string_view s, long* value) {
  return is_number(s, 0, false) &&
         std::from_chars(s.data(), s.data() + s.size(), *value).ec ==
             std::errc();
}

// The nearest double to the text, or the not-a-number and infinities that a
// row shows as nan, inf and -inf; where `fewer` allows another program's
// way of writing numbers, also as pandas writes nan (an empty cell) and as
// R writes them (NaN, Inf, -Inf).
bool read_real(std::string_view s, int decimals, bool fewer, double* value) {
  if (s == "nan" || (fewer && (s.empty() || s == "NaN"))) {
    *value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (s == "inf" || (fewer && s == "Inf")) {
    *value = std::numeric_limits<double>::infinity();
    return true;
  }
  if (s == "-inf" || (fewer && s == "-Inf")) {
    *value = -std::numeric_limits<double>::infinity();
    return true;
  }
  if (!is_number(s, decimals, fewer)) return false;
#ifdef __EMSCRIPTEN__
  // Emscripten's C++ library has no floating-point from_chars; strtod, in
  // the C locale the programs never leave, gives the same nearest double.
  char text[32];  // a sign, 12 digits, a point and the decimals at most
  s.copy(text, s.size());
  text[s.size()] = '\0';
  *value = std::strtod(text, nullptr);
  return true;
#else
  return std::from_chars(s.data(), s.data() + s.size(), *value,
                         std::chars_format::fixed)
             .ec == std::errc();
#endif
}

bool read_verdict(std::string_view s, Verdict* verdict) {
  for (Verdict v : {Verdict::below_threshold, Verdict::too_many_gaps,
                    Verdict::above_threshold}) {
    if (s == verdict_text(v)) {
      *verdict = v;
      return true;
    }
  }
  return false;
}

// `name` is the column's name where the verdict stands in a cell of its own,
// which shifts the threshold to cell 16.
std::string cell_fault(int cell, const char* name, const std::string& what) {
  return "cell " + std::to_string(cell + 1) + " (" + name + ") " + what;
}

std::string cell_fault(int cell, const std::string& what) {
  return cell_fault(cell, results_columns[cell].name, what);
}

std::string decimals_fault(int decimals, bool fewer) {
  return std::string("is not a number with ") + (fewer ? "at most " : "") +
         std::to_string(decimals) + " decimals";
}

std::string number_fault(int cell, bool fewer) {
  int decimals = results_columns[cell].decimals;
  if (decimals == 0) return cell_fault(cell, "is not a whole number");
  return cell_fault(cell, decimals_fault(decimals, fewer));
}

// A header row, also one in another encoding or appended below rows.
bool is_header(std::string_view line) {
  return line.substr(0, line.find('\t')) == results_columns[column_file].header;
}

// Reads one line into `row`; returns the fault's message, empty when none.
std::string read_row(std::string_view line, ResultsRow& row) {
  constexpr int most_cells = results_column_count + 1;
  std::string_view cells[most_cells];
  int found = 0;
  for (;;) {
    std::size_t tab = line.find('\t');
    if (found < most_cells) cells[found] = line.substr(0, tab);
    ++found;
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  if (found != results_column_count && found != most_cells)
    return "expected " + std::to_string(results_column_count) +
           " tab-separated cells, or " + std::to_string(most_cells) +
           " with the verdict apart, found " + std::to_string(found);
  const bool apart = found == most_cells;

  // hcapair writes the path and one blank; a path may hold blanks of its own.
  row.file = cells[column_file];
  if (!row.file.empty() && row.file.back() == ' ') row.file.remove_suffix(1);

  // hcapair opens every number's cell with a blank; another program that
  // saved the table wrote numbers its own way.
  const bool fewer = cells[column_align_length].substr(0, 1) != " ";
  for (int i = column_file + 1; i < column_threshold; ++i) {
    const ResultsColumn& column = results_columns[i];
    std::string_view text = trim_blanks(cells[i]);
    bool read = column.decimals == 0 ? read_whole(text, &(row.*column.whole))
                                     : read_real(text, column.decimals, fewer,
                                                 &(row.*column.real));
    if (!read) return number_fault(i, fewer);
  }
  const int decimals = results_columns[column_threshold].decimals;
  if (apart) {
    if (!read_verdict(trim_blanks(cells[column_threshold]), &row.verdict))
      return cell_fault(column_threshold, "Verdict", "is not a verdict");
    if (!read_real(trim_blanks(cells[column_threshold + 1]), decimals, fewer,
                   &row.threshold))
      return cell_fault(column_threshold + 1, "Threshold",
                        decimals_fault(decimals, fewer));
  } else {
    std::string_view last = trim_blanks(cells[column_threshold]);
    std::size_t colon = last.rfind(verdict_separator);
    if (colon == std::string_view::npos ||
        !read_verdict(last.substr(0, colon), &row.verdict))
      return cell_fault(column_threshold, "does not start with a verdict");
    if (!read_real(last.substr(colon + verdict_separator.size()), decimals,
                   fewer, &row.threshold))
      return cell_fault(column_threshold,
                        std::string("does not end with a threshold with ") +
                            (fewer ? "at most " : "") +
                            std::to_string(decimals) + " decimals");
  }
  if (row.length < -longest_window || row.length > longest_window)
    return cell_fault(column_length,
                      "is not a window length the records allow");
  if (std::isfinite(row.log_p) &&
      (log_p_hundredths(row.log_p) < log_p_hundredths(no_shared_sentinel) ||
       row.log_p > highest_log_p))
    return cell_fault(column_log_p, "is out of range");
  return std::string();
}

}  // namespace

ResultsTable read_results_table(std::string_view bytes) {
  ResultsTable table;
  table.rows.reserve(static_cast<std::size_t>(
      std::count(bytes.begin(), bytes.end(), '\n') + 1));
  long number = 0;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (is_header(line)) {
      ++table.header_rows;
      continue;
    }
    if (line.empty()) {
      table.faults.push_back({number, "empty line"});
      continue;
    }
    ResultsRow row;
    std::string fault = read_row(line, row);
    if (fault.empty()) {
      table.rows.push_back(row);
    } else {
      table.faults.push_back({number, std::move(fault)});
    }
  }
  return table;
}

bool read_results_row(std::string_view line, ResultsRow& row) {
  if (line.empty() || is_header(line)) return false;
  return read_row(line, row).empty();
}

TornLine torn_last_line(std::string_view bytes) {
  TornLine torn;
  if (bytes.empty() || bytes.back() == '\n') return torn;
  std::size_t end = bytes.rfind('\n');
  torn.start = end == std::string_view::npos ? 0 : end + 1;
  torn.line = static_cast<long>(
                  std::count(bytes.begin(), bytes.begin() + torn.start, '\n')) +
              1;
  return torn;
}

bool is_results_table(const ResultsTable& table) {
  return !table.rows.empty() || table.header_rows > 0 || table.faults.empty();
}

long long log_p_hundredths(double log_p) { return std::llround(log_p * 100); }

bool shows_no_shared_column(const ResultsRow& row) {
  return std::isfinite(row.log_p) &&
         log_p_hundredths(row.log_p) == log_p_hundredths(no_shared_sentinel);
}

}  // namespace hcapair
