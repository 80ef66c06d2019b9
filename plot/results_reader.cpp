#include "plot/results_reader.h"

#include <algorithm>

namespace hcapair {

namespace {

constexpr int cell_count = 15;

// The header's cell names, for the messages about a cell.
const char* const cell_names[cell_count] = {
    "FILE.ALN",         "Align length",
    "Identities",       "Hydrophobic A",
    "Length A",         "Hydrophobic B",
    "Length B",         "Common Hydrophobic",
    "HCA score",        "Proline score",
    "Charged aa score", "-log P\xC2\xB4",
    "Length (no gaps)", "Length",
    "Threshold"};

// How each cell after the first reads: a whole number (0) or a number with
// that many decimals. The last cell is the verdict and the threshold.
constexpr int cell_decimals[cell_count] = {0, 0, 0, 0, 0, 0, 0, 0,
                                           2, 6, 6, 2, 0, 0, 2};

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Reads an optional '-', 1 to 12 digits and, when `decimals` > 0, a point and
// exactly that many digits, as a count of units of the last digit.
bool read_number(std::string_view s, int decimals, long long* value) {
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  long long v = 0;
  int digits = 0;
  while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
    if (++digits > 12) return false;
    v = v * 10 + (s.front() - '0');
    s.remove_prefix(1);
  }
  if (digits == 0) return false;
  if (decimals > 0) {
    if (s.empty() || s.front() != '.' || s.size() != std::size_t(decimals) + 1)
      return false;
    for (char c : s.substr(1)) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
  } else if (!s.empty()) {
    return false;
  }
  *value = negative ? -v : v;
  return true;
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
  s += cell_names[cell];
  s += ") ";
  s += what;
  return s;
}

// Reads one line into `row`; returns the fault's message, empty when none.
std::string read_row(std::string_view line, TableRow& row) {
  std::string_view cells[cell_count];
  int found = 0;
  for (;;) {
    std::size_t tab = line.find('\t');
    if (found < cell_count) cells[found] = line.substr(0, tab);
    ++found;
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  if (found != cell_count)
    return "expected " + std::to_string(cell_count) +
           " tab-separated cells, found " + std::to_string(found);

  // hcapair writes the path and one blank; a path may hold blanks of its own.
  row.file = cells[0];
  if (!row.file.empty() && row.file.back() == ' ') row.file.remove_suffix(1);
  long long values[cell_count] = {};
  for (int i = 1; i < cell_count - 1; ++i) {
    cells[i] = trim_blanks(cells[i]);
    if (!read_number(cells[i], cell_decimals[i], &values[i]))
      return cell_fault(i, cell_decimals[i] == 0 ? "is not a whole number"
                           : cell_decimals[i] == 2
                               ? "is not a number with 2 decimals"
                               : "is not a number with 6 decimals");
  }
  std::string_view last = trim_blanks(cells[cell_count - 1]);
  std::size_t colon = last.rfind(": ");
  if (colon == std::string_view::npos ||
      !read_verdict(last.substr(0, colon), &row.verdict))
    return cell_fault(cell_count - 1, "does not start with a verdict");
  row.threshold_text = last.substr(colon + 2);
  long long threshold;
  if (!read_number(row.threshold_text, 2, &threshold))
    return cell_fault(cell_count - 1,
                      "does not end with a threshold with 2 decimals");
  if (values[13] < -2799 || values[13] > 2799)
    return cell_fault(13, "is not a window length the records allow");
  // Significance stays far inside this range for every window the records
  // allow; a larger value would not be a row hcapair wrote.
  if (values[11] < none_shared_hundredths || values[11] > 100000000)
    return cell_fault(11, "is out of range");
  for (int i = 0; i < cell_count; ++i) row.cells[i] = cells[i];
  row.cells[0] = row.file;
  row.cells[cell_count - 1] = last;
  row.length = static_cast<int>(values[13]);
  row.significance = static_cast<long>(values[11]);
  row.length_text = cells[13];
  row.common_text = cells[7];
  row.hca_text = cells[8];
  row.significance_text = cells[11];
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
    if (line.substr(0, line.find('\t')) == "FILE.ALN") continue;
    if (line.empty()) {
      table.faults.push_back({number, "empty line"});
      continue;
    }
    TableRow row;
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
