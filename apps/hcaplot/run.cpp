#include "apps/hcaplot/run.h"

#include <memory>
#include <string_view>

#include "judge/judge.h"
#include "platform/platform.h"
#include "plot/pair_geometry.h"
#include "plot/pair_svg.h"
#include "plot/results_reader.h"
#include "plot/table_plot.h"
#include "report/console.h"
#include "report/results_table.h"

namespace hcapair {

namespace {

const char usage[] =
    "usage: hcaplot pair ALIGNMENT_FILE [--width N] [-o OUT.svg]\n"
    "       hcaplot table [RESULTS_FILE] [-o OUT.svg]\n"
    "       hcaplot --help | --version\n";

const char help[] =
    "\nDraws hcapair's judgements as SVG pictures.\n\n"
    "  pair ALIGNMENT_FILE   the two sequences' hydrophobic cluster plots,\n"
    "                        aligned, with the judge's figures in the title\n"
    "  table [RESULTS_FILE]  one point per row of a results table (default\n"
    "                        results.txt) against the threshold line\n\n"
    "  -o OUT.svg   write the picture to OUT.svg, whole or not at all,\n"
    "               instead of to standard output\n"
    "  --width N    pair: columns per block, 1 to 2799 (default 100)\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n";

struct Options {
  std::string command;                // "pair" or "table"
  std::vector<std::string> operands;  // the files named
  std::string output;                 // empty: standard output
  int block_width = default_block_width;
};

void report(std::FILE* err, std::string_view path, std::string_view message) {
  std::string line = "hcaplot: ";
  line.append(path.data(), path.size());
  line += ": ";
  line.append(message.data(), message.size());
  line += '\n';
  write_message(err, line);
}

int usage_error(std::FILE* err, const std::string& message) {
  std::string text = "hcaplot: " + message + "\n" + usage;
  std::fwrite(text.data(), 1, text.size(), err);
  return 2;
}

bool read_width(const std::string& text, int* width) {
  if (text.empty() || text.size() > 4) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > max_stored_length) return false;
  *width = value;
  return true;
}

// Fills `options` from args[1..]; returns an empty text or the reason the
// call is wrong.
std::string parse(const std::vector<std::string>& args, Options& options) {
  if (args.size() < 2) return "no command given";
  options.command = args[1];
  if (options.command != "pair" && options.command != "table")
    return "unknown command '" + options.command + "'";
  bool operands_only = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (operands_only || arg == "-" || arg.empty() || arg[0] != '-') {
      options.operands.push_back(arg);
    } else if (arg == "--") {
      operands_only = true;
    } else if (arg == "-o") {
      if (++i == args.size()) return "-o needs a file name";
      options.output = args[i];
      if (options.output.empty()) return "-o needs a file name";
    } else if (arg == "--width" || arg.compare(0, 8, "--width=") == 0) {
      if (options.command != "pair") return "--width is for pair only";
      std::string value;
      if (arg.size() > 7) {
        value = arg.substr(8);
      } else if (++i < args.size()) {
        value = args[i];
      }
      if (!read_width(value, &options.block_width))
        return "--width takes a whole number from 1 to 2799";
    } else {
      return "unknown option '" + arg + "'";
    }
  }
  if (options.command == "pair" && options.operands.size() != 1)
    return "pair takes one alignment file";
  if (options.command == "table" && options.operands.size() > 1)
    return "table takes at most one results file";
  return std::string();
}

// Writes the picture whole to its file, or to `out`.
int emit(const Options& options, const std::string& svg, std::FILE* out,
         std::FILE* err) {
  if (options.output.empty()) {
    use_binary_mode(out);  // the picture's bytes, as a file would hold them
    bool written = std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
    if (std::fflush(out) != 0 || !written) {
      report(err, "standard output", "could not be written");
      return 1;
    }
    return 0;
  }
  std::string error;
  if (!write_whole_file(options.output.c_str(), svg, error)) {
    report(err, options.output, error);
    return 1;
  }
  return 0;
}

int draw_pair(const Options& options, std::FILE* out, std::FILE* err) {
  const std::string& path = options.operands[0];
  InputFile* file = open_input(path.c_str());
  if (!file) {
    report(err, path, file_failed_to_open);
    return 1;
  }
  auto judgement = std::make_unique<Judgement>();
  judge_alignment(input_source(file), *judgement);
  close_input(file);
  if (judgement->stop != Stop::none) {
    report(err, path, stop_message(*judgement));
    return 1;
  }
  std::string svg =
      pair_svg(*judgement, pair_geometry(*judgement, options.block_width));
  return emit(options, svg, out, err);
}

int draw_table(const Options& options, std::FILE* out, std::FILE* err) {
  std::string path =
      options.operands.empty() ? results_file_name : options.operands[0];
  std::string bytes, error;
  if (!read_whole_file(path.c_str(), bytes, error)) {
    report(err, path, error);
    return 1;
  }
  ResultsTable table = read_results_table(bytes);
  for (const TableFault& fault : table.faults)
    report(err, path,
           "line " + std::to_string(fault.line) + ": " + fault.message +
               "; skipped");
  std::string svg = table_svg(table, table_geometry(table), path);
  return emit(options, svg, out, err);
}

}  // namespace

int run_hcaplot(const std::vector<std::string>& args, std::FILE* out,
                std::FILE* err) {
  for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      std::fputs(usage, out);
      std::fputs(help, out);
      return 0;
    }
    if (args[i] == "--version") {
      std::fputs("hcaplot " HCAPAIR_VERSION "\n", out);
      return 0;
    }
  }
  Options options;
  std::string wrong = parse(args, options);
  if (!wrong.empty()) return usage_error(err, wrong);
  if (options.command == "pair") return draw_pair(options, out, err);
  return draw_table(options, out, err);
}

}  // namespace hcapair
