#include "report/results_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace hcapair {

namespace {

// Bounds on the values hcapair can write; anything beyond is not its row.
constexpr long longest_window = 2799;
constexpr double lowest_log_p = -10000;  // no column hydrophobic in both
constexpr double highest_log_p = 1000000;

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Checks for an optional '-', 1 to 12 digits and, when `decimals` > 0, a point
// and exactly that many digits.
bool is_number(std::string_view s, int decimals) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  std::size_t digits = 0;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
  if (digits == 0 || digits > 12) return false;
  s.remove_prefix(digits);
  if (decimals == 0) return s.empty();
  if (s.size() != std::size_t(decimals) + 1 || s.front() != '.') return false;
  return std::all_of(s.begin() + 1, s.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

bool read_whole(std::string_view s, long* value) {
  return is_number(s, 0) &&
         std::from_chars(s.data(), s.data() + s.size(), *value).ec ==
             std::errc();
}

// The nearest double to the text, or the not-a-number and infinities that a
// row shows as nan, inf and -inf.
bool read_real(std::string_view s, int decimals, double* value) {
  if (s == "nan") {
    *value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (s == "inf" || s == "-inf") {
    *value = s == "inf" ? std::numeric_limits<double>::infinity()
                        : -std::numeric_limits<double>::infinity();
    return true;
  }
  if (!is_number(s, decimals)) return false;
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

std::string cell_fault(int cell, const char* what) {
  std::string s = "cell ";
  s += std::to_string(cell + 1);
  s += " (";
  s += results_columns[cell].name;
  s += ") ";
  s += what;
  return s;
}

std::string number_fault(int cell) {
  int decimals = results_columns[cell].decimals;
  if (decimals == 0) return cell_fault(cell, "is not a whole number");
  return cell_fault(
      cell, ("is not a number with " + std::to_string(decimals) + " decimals")
                .c_str());
}

// Reads one line into `row`; returns the fault's message, empty when none.
std::string read_row(std::string_view line, ResultsRow& row) {
  std::string_view cells[results_column_count];
  int found = 0;
  for (;;) {
    std::size_t tab = line.find('\t');
    if (found < results_column_count) cells[found] = line.substr(0, tab);
    ++found;
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  if (found != results_column_count)
    return "expected " + std::to_string(results_column_count) +
           " tab-separated cells, found " + std::to_string(found);

  // hcapair writes the path and one blank; a path may hold blanks of its own.
  row.file = cells[column_file];
  if (!row.file.empty() && row.file.back() == ' ') row.file.remove_suffix(1);

  for (int i = column_file + 1; i < column_threshold; ++i) {
    const ResultsColumn& column = results_columns[i];
    std::string_view text = trim_blanks(cells[i]);
    bool read = column.decimals == 0
                    ? read_whole(text, &(row.*column.whole))
                    : read_real(text, column.decimals, &(row.*column.real));
    if (!read) return number_fault(i);
  }
  std::string_view last = trim_blanks(cells[column_threshold]);
  std::size_t colon = last.rfind(verdict_separator);
  if (colon == std::string_view::npos ||
      !read_verdict(last.substr(0, colon), &row.verdict))
    return cell_fault(column_threshold, "does not start with a verdict");
  if (!read_real(last.substr(colon + verdict_separator.size()),
                 results_columns[column_threshold].decimals, &row.threshold))
    return cell_fault(column_threshold,
                      "does not end with a threshold with 2 decimals");
  if (row.length < -longest_window || row.length > longest_window)
    return cell_fault(column_length,
                      "is not a window length the records allow");
  if (std::isfinite(row.log_p) &&
      (row.log_p < lowest_log_p || row.log_p > highest_log_p))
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
    // A header row, also one in another encoding or appended below rows.
    if (line.substr(0, line.find('\t')) == results_columns[column_file].header)
      continue;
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

}  // namespace hcapair
