#include "apps/hcaplot/run.h"

#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "apps/hcaplot/map.h"
#include "apps/hcaplot/matrix.h"
#include "apps/hcaplot/msa.h"
#include "apps/hcaplot/seq.h"
#include "apps/hcaplot/too_large.h"
#include "batch/input_files.h"
#include "batch/jobs.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "family/matrix.h"
#include "judge/judge.h"
#include "platform/platform.h"
#include "plot/pair_geometry.h"
#include "plot/pair_picture.h"
#include "plot/pair_svg.h"
#include "plot/table_svg.h"
#include "report/console.h"
#include "report/results_reader.h"
#include "report/results_table.h"
#include "report/warnings.h"
#include "step/file_step.h"

namespace hcapair {

namespace {

// seq's and map's lines are their own usages'.
const std::string usage =
    std::string("usage: ") + seq_synopsis +
    "       hcaplot pair ALIGNMENT_FILE [--pair N] [--width N] [-o OUT.svg]\n"
    "       hcaplot table [RESULTS_FILE] [--log-length] [--label N]"
    " [-o OUT.svg]\n"
    "       hcaplot msa ALIGNMENT_FILE [--query ID] [--conserved F] [--max N]\n"
    "                   [--names LIST] [--width N] [-o OUT.svg]\n"
    "       " +
    map_synopsis +
    "       hcaplot matrix ALIGNMENT_FILE [--order file|cluster] [--width N]\n"
    "                   [--max N] [-j N] [-o OUT.svg]\n"
    "       hcaplot --help | --version\n";

const char help[] =
    "\nDraws hcapair's judgements as SVG pictures.\n\n"
    "  seq FILE              one sequence's hydrophobic cluster plot, its\n"
    "                        residues numbered (hcaplot seq --help)\n"
    "  pair ALIGNMENT_FILE   the two sequences' hydrophobic cluster plots,\n"
    "                        aligned, with the judge's figures in the title\n"
    "  table [RESULTS_FILE]  one point per row of a results table (default\n"
    "                        results.txt) against the threshold line\n"
    "  msa ALIGNMENT_FILE    every sequence's plot stacked in alignment\n"
    "                        register, each with its verdict against the\n"
    "                        reference, and the conserved clusters marked\n"
    "  map ALIGNMENT_FILE    one thin strip per sequence, each cluster a bar,\n"
    "                        the conserved groups shaded and each verdict a\n"
    "                        mark, for families of thousands (hcaplot map\n"
    "                        --help)\n"
    "  matrix ALIGNMENT_FILE every pair of a multiple alignment judged as\n"
    "                        hcabatch --pairs all judges it: -log P\xC2\xB4\n"
    "                        minus the threshold as a heatmap\n\n"
    "  -o OUT.svg   write the picture to OUT.svg, whole or not at all,\n"
    "               instead of to standard output (which must then not\n"
    "               be a terminal)\n"
    "  --width N    pair, msa: columns per block, 1 to 2799 (default 100); a\n"
    "               width whose picture would exceed 32767 pixels on a\n"
    "               side is refused (for pair, naming the nearest that\n"
    "               fits); without it, msa widens its blocks until the\n"
    "               picture fits, and says so;\n"
    "               matrix: the matrix's side at most, in pixels, 100 to\n"
    "               2000 (default 1000); past that many sequences each\n"
    "               pixel shows a block of cells\n"
    "  --pair N     pair: the file's Nth pair (default 1), for a file of\n"
    "               several (another tool's format is detected as hcabatch\n"
    "               detects it)\n"
    "  --format NAME, --query ID, --pairs first|all, --fields LIST\n"
    "               pair: how the file is read, as for hcabatch; msa\n"
    "               takes --format, --fields, and --query for its\n"
    "               reference (default the first sequence);\n"
    "               matrix takes --format\n"
    "  --conserved F  msa: a reference cluster is conserved when clusters\n"
    "               answering it (sharing the most columns with it) are\n"
    "               in at least F x N of the N sequences drawn; F above\n"
    "               0, at most 1 (default 0.5)\n"
    "  --max N      msa: draw the reference and the file's first others,\n"
    "               N in all, 1 to 100; more than 100 need this or --names;\n"
    "               matrix: the file's first N sequences, 2 to 5000\n"
    "  --names LIST msa: draw the reference and the sequences whose ids\n"
    "               the comma-separated LIST names\n"
    "  --clusters FILE\n"
    "               msa: also write the drawn sequences' clusters and the\n"
    "               conserved groups to FILE as one JSON object; - for\n"
    "               standard output when -o names the picture's file\n"
    "  --order file|cluster\n"
    "               matrix: rows in the file's order (the default) or in\n"
    "               the order of an average-linkage tree, drawn beside them\n"
    "  -j, --jobs N matrix: judge on N threads; 0, the default, is one per\n"
    "               processor\n"
    "  --log-length table: window length on a logarithmic axis\n"
    "  --label N    table: name the N rows farthest above the threshold\n"
    "               and the N farthest below it, 1 to 50\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n";

struct Options {
  std::string command;                // "pair", "table", "msa" or "matrix"
  std::vector<std::string> operands;  // the files named
  std::string output;                 // empty: standard output
  int block_width = default_block_width;
  bool width_given = false;  // --width given, not the default
  bool log_length = false;
  long labels = 0;         // table: rows named on each side of the threshold
  long pair = 1;           // which pair of the file, 1-based
  PairOptions pairs;       // how the alignment file is read
  double conserved = 0.5;  // msa: the conserved fraction, (0, 1]
  long max = 0;            // msa: sequences drawn; 0 for all
  std::vector<std::string> names;  // msa: ids drawn; empty for all
  std::string clusters;  // msa: the clusters file; empty for none, "-" for
                         // standard output
  bool cluster = false;  // matrix: --order cluster
  int matrix_width = widest_matrix;  // matrix: --width, in pixels
  bool order_given = false;
  std::size_t jobs = 0;  // matrix: worker threads; 0 until given
};

void report(std::FILE* err, std::string_view path, std::string_view message) {
  write_path_message(err, "hcaplot", path, message);
}

int usage_error(std::FILE* err, const std::string& message) {
  return write_usage_error(err, "hcaplot", message, usage.c_str());
}

enum Key {
  output = 1,
  width,
  log_length_key,
  help_key,
  version_key,
  pair_key,
  format_key,
  query_key,
  pairs_key,
  fields_key,
  label_key,
  conserved_key,
  max_key,
  names_key,
  order_key,
  jobs_key,
  clusters_key,
};

const std::vector<OptionRule> rules = {
    {nullptr, 'o', true, output},
    {"width", 0, true, width},
    {"log-length", 0, false, log_length_key},
    {"help", 'h', false, help_key},
    {"version", 0, false, version_key},
    {"pair", 0, true, pair_key},
    {"format", 0, true, format_key},
    {"query", 0, true, query_key},
    {"pairs", 0, true, pairs_key},
    {"fields", 0, true, fields_key},
    {"blast-fields", 0, true, fields_key},
    {"label", 0, true, label_key},
    {"conserved", 0, true, conserved_key},
    {"max", 0, true, max_key},
    {"names", 0, true, names_key},
    {"clusters", 0, true, clusters_key},
    {"order", 0, true, order_key},
    {"jobs", 'j', true, jobs_key},
};

enum class Call { run, show_help, show_version, wrong };

// Fills `options` from args[1..]; on a wrong call, `wrong` says why.
Call parse(const std::vector<std::string>& args, Options& options,
           std::string& wrong) {
  CommandLine line = parse_command_line(args, rules);
  bool& width_given = options.width_given;
  // --width and --max measure other things for matrix.
  const bool for_matrix =
      !line.operands.empty() && line.operands[0] == "matrix";
  bool pair_options_given = false;
  bool format_given = false;   // --format
  bool reading_given = false;  // --query, --fields
  bool family_given = false;   // --conserved, --names
  bool max_given = false;
  for (const ParsedOption& option : line.options) {
    switch (option.key) {
      case help_key:
        return Call::show_help;
      case version_key:
        return Call::show_version;
      case output:
        options.output = option.value;
        if (options.output.empty()) {
          wrong = "-o needs a file name";
          return Call::wrong;
        }
        break;
      case width: {
        long n;
        if (for_matrix) {
          if (!parse_whole_number(option.value, least_matrix_width,
                                  most_matrix_width, &n)) {
            wrong = "--width takes a whole number of pixels from " +
                    std::to_string(least_matrix_width) + " to " +
                    std::to_string(most_matrix_width);
            return Call::wrong;
          }
          options.matrix_width = static_cast<int>(n);
          break;
        }
        if (!parse_whole_number(option.value, 1, max_stored_length, &n)) {
          wrong = "--width takes a whole number from 1 to 2799";
          return Call::wrong;
        }
        options.block_width = static_cast<int>(n);
        width_given = true;
        break;
      }
      case log_length_key:
        options.log_length = true;
        break;
      case label_key:
        if (!parse_whole_number(option.value, 1, most_labels,
                                &options.labels)) {
          wrong = "--label takes a whole number from 1 to " +
                  std::to_string(most_labels);
          return Call::wrong;
        }
        break;
      case pair_key:
        if (!parse_whole_number(option.value, 1, 1000000000L, &options.pair)) {
          wrong = "--pair takes a whole number from 1";
          return Call::wrong;
        }
        pair_options_given = true;
        break;
      case format_key:
        if (!parse_format(option.value, options.pairs.format, wrong))
          return Call::wrong;
        format_given = true;
        break;
      case query_key:
        options.pairs.choice.query = option.value;
        reading_given = true;
        break;
      case pairs_key:
        if (option.value != "first" && option.value != "all") {
          wrong = "--pairs takes first or all";
          return Call::wrong;
        }
        options.pairs.choice.all = option.value == "all";
        pair_options_given = true;
        break;
      case order_key:
        if (option.value != "file" && option.value != "cluster") {
          wrong = "--order takes file or cluster";
          return Call::wrong;
        }
        options.cluster = option.value == "cluster";
        options.order_given = true;
        break;
      case jobs_key: {
        long n;
        if (!parse_whole_number(option.value, 0, max_jobs, &n)) {
          wrong = "-j needs a whole number from 0 to " +
                  std::to_string(max_jobs) + ", not '" +
                  shown_path(option.value) + "'";
          return Call::wrong;
        }
        options.jobs = n == 0 ? default_jobs() : static_cast<std::size_t>(n);
        break;
      }
      case fields_key: {
        Fault fault;
        if (!parse_tabular_fields(option.value, options.pairs.fields, fault)) {
          wrong = option.name + ": " + fault.message;
          return Call::wrong;
        }
        reading_given = true;
        break;
      }
      case conserved_key:
        if (!parse_fraction(option.value, &options.conserved)) {
          wrong = "--conserved takes a fraction above 0 and at most 1";
          return Call::wrong;
        }
        family_given = true;
        break;
      case max_key: {
        const long least = for_matrix ? least_matrix_sequences : 1;
        const long most =
            for_matrix ? most_matrix_sequences : most_family_sequences;
        if (!parse_whole_number(option.value, least, most, &options.max)) {
          wrong = "--max takes a whole number from " + std::to_string(least) +
                  " to " + std::to_string(most);
          return Call::wrong;
        }
        max_given = true;
        break;
      }
      case names_key:
        options.names.clear();
        if (!parse_names(option.value, options.names)) {
          wrong = "--names takes ids separated by commas";
          return Call::wrong;
        }
        family_given = true;
        break;
      case clusters_key:
        options.clusters = option.value;
        if (options.clusters.empty()) {
          wrong = "--clusters needs a file name";
          return Call::wrong;
        }
        break;
    }
  }
  if (line.fault != OptionFault::none) {
    wrong = option_fault_message(line.fault, line.fault_name);
    return Call::wrong;
  }
  if (line.operands.empty()) {
    wrong = "no command given";
    return Call::wrong;
  }
  options.command = line.operands[0];
  options.operands.assign(line.operands.begin() + 1, line.operands.end());
  const bool msa = options.command == "msa";
  const bool matrix = options.command == "matrix";
  if (options.command != "pair" && options.command != "table" && !msa &&
      !matrix) {
    wrong = "unknown command '" + shown_path(options.command) + "'";
    return Call::wrong;
  }
  if (width_given && options.command == "table") {
    wrong = "--width is for pair, msa and matrix only";
    return Call::wrong;
  }
  if (pair_options_given && options.command != "pair") {
    wrong = "--pair and --pairs are for pair only";
    return Call::wrong;
  }
  if (format_given && options.command == "table") {
    wrong = "--format is for pair, msa and matrix only";
    return Call::wrong;
  }
  if (reading_given && (options.command == "table" || matrix)) {
    wrong = "--query and --fields are for pair and msa only";
    return Call::wrong;
  }
  if (family_given && !msa) {
    wrong = "--conserved and --names are for msa only";
    return Call::wrong;
  }
  if (max_given && !msa && !matrix) {
    wrong = "--max is for msa and matrix only";
    return Call::wrong;
  }
  if ((options.order_given || options.jobs > 0) && !matrix) {
    wrong = "--order and -j are for matrix only";
    return Call::wrong;
  }
  if (matrix && options.operands.size() != 1) {
    wrong = "matrix takes one alignment file";
    return Call::wrong;
  }
  if (options.max > 0 && !options.names.empty()) {
    wrong = "--max and --names choose sequences each their own way; give one";
    return Call::wrong;
  }
  if (options.log_length && options.command != "table") {
    wrong = "--log-length is for table only";
    return Call::wrong;
  }
  if (options.labels > 0 && options.command != "table") {
    wrong = "--label is for table only";
    return Call::wrong;
  }
  if (options.command == "pair" && options.operands.size() != 1) {
    wrong = "pair takes one alignment file";
    return Call::wrong;
  }
  if (!options.clusters.empty() && !msa) {
    wrong = "--clusters is for msa only";
    return Call::wrong;
  }
  if (options.clusters == "-" && options.output.empty()) {
    wrong = "--clusters - and the picture both write to standard output";
    return Call::wrong;
  }
  if (msa && options.operands.size() != 1) {
    wrong = "msa takes one alignment file";
    return Call::wrong;
  }
  if (options.command == "table" && options.operands.size() > 1) {
    wrong = "table takes at most one results file";
    return Call::wrong;
  }
  return Call::run;
}

int emit(const Options& options, const std::string& svg, std::FILE* out,
         std::FILE* err) {
  return write_picture(options.output, svg, out, err);
}

int draw_pair(const Options& options, std::FILE* out, std::FILE* err) {
  const std::string& path = options.operands[0];
  // Every pair is read, to say how many the file holds; only the one asked
  // for is judged and drawn.
  Entry entry;
  EntryOptions reading;
  reading.reading = options.pairs;
  reading.names_are_rows = false;
  reading.wants.fasta_hint = fasta_format_hint;
  open_path(entry, path, std::move(reading));
  PairResult chosen;
  PairPicture picture;
  long count = numbered_result(entry, options.pair, chosen, options.block_width,
                               &picture);
  std::string damage;
  if (input_damaged(entry.inputs, damage)) {  // no picture of a file cut short
    report(err, path, damage);
    return 1;
  }
  // A file read to no pair says why, as it does without --pair.
  if (count < options.pair && !chosen.ends_reading) {
    report(err, path,
           "--pair " + std::to_string(options.pair) + ": the file holds " +
               std::to_string(count) + (count == 1 ? " pair" : " pairs"));
    return 1;
  }
  if (chosen.read) {
    for (const std::string& warning : chosen.warnings)
      report(err, chosen.name, "warning: " + warning);
    for (const Fault& dropped : chosen.pair.dropped_tracks)
      report(err, chosen.name, "warning: " + fault_text(dropped));
  }
  if (chosen.status != FileStatus::judged) {
    report(err, chosen.name, with_reason(chosen.message, chosen.reason));
    return 1;
  }
  if (picture.svg.empty()) {
    // Renderers refuse larger pictures; say which width would do.
    const PictureSize size = picture.size;
    bool wide = size.width > max_picture_side;
    std::string why = width_too_large(options.block_width, size);
    int fitting = picture.fitting_width;
    if (fitting > 0)
      why += std::string(wide ? "; the widest" : "; the narrowest") +
             " that fits is --width " + std::to_string(fitting);
    report(err, path, why);
    return 2;
  }
  return emit(options, picture.svg, out, err);
}

int draw_matrix_picture(const Options& options, std::FILE* out,
                        std::FILE* err) {
  MatrixRequest request;
  request.path = options.operands[0];
  request.pairs = options.pairs;
  request.cluster = options.cluster;
  request.first = options.max;
  request.widest = options.matrix_width;
  request.jobs = options.jobs > 0 ? options.jobs : default_jobs();
  std::string svg;
  int status = draw_matrix(request, svg, err);
  if (svg.empty()) return status;
  int written = emit(options, svg, out, err);
  return written != 0 ? written : status;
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
  if (!is_results_table(table)) {
    const TableFault& first = table.faults.front();
    report(err, path,
           "not a results table: no line is a row (line " +
               std::to_string(first.line) + ": " + first.message + ")");
    return 1;
  }
  for (const TableFault& fault : table.faults)
    report(err, path,
           "line " + std::to_string(fault.line) + ": " + fault.message +
               "; skipped");
  std::string svg = table_svg(table,
                              table_geometry(table, options.log_length,
                                             static_cast<int>(options.labels)),
                              path);
  return emit(options, svg, out, err);
}

}  // namespace

bool calls_command(const std::vector<std::string>& args,
                   const std::vector<OptionRule>& command_rules,
                   std::string_view name) {
  CommandLine line = parse_command_line(args, command_rules);
  return !line.operands.empty() && line.operands[0] == name;
}

bool parse_format(const std::string& value, Format& format,
                  std::string& wrong) {
  if (format_from_name(value, format) && format != Format::unknown) return true;
  wrong = unknown_format_message(shown_path(value));
  return false;
}

bool open_picture_file(const std::string& path, InputPairs& inputs,
                       OpenedInput& opened, std::FILE* err) {
  open_as_files(inputs);
  if (inputs.open(path, opened)) return true;
  report(err, path, with_reason(file_failed_to_open, opened.failure));
  return false;
}

int start_command(bool parsed, const std::string& wrong, bool asked_help,
                  const char* command_usage, const std::string& help_text,
                  const std::string& output, std::FILE* out, std::FILE* err) {
  if (!parsed) return write_usage_error(err, "hcaplot", wrong, command_usage);
  if (asked_help) {
    std::fputs(command_usage, out);
    std::fputs(help_text.c_str(), out);
    return 0;
  }
  return refuse_terminal(output, out, err) ? 2 : -1;
}

bool parse_fraction(const std::string& text, double* value) {
  if (text.empty() || text.find_first_not_of("0123456789.") != text.npos)
    return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return *end == '\0' && *value > 0 && *value <= 1;
}

bool parse_names(const std::string& text, std::vector<std::string>& names) {
  std::size_t at = 0;
  for (;;) {
    std::size_t comma = text.find(',', at);
    std::string id = text.substr(at, comma - at);
    if (id.empty()) return false;
    names.push_back(id);
    if (comma == text.npos) return true;
    at = comma + 1;
  }
}

int write_picture(const std::string& output, const std::string& svg,
                  std::FILE* out, std::FILE* err) {
  if (output.empty()) {
    use_binary_mode(out);  // the picture's bytes, as a file would hold them
    bool written = std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
    if (std::fflush(out) != 0 || !written) {
      report(err, "standard output", "could not be written");
      return 1;
    }
    return 0;
  }
  std::string error;
  if (!write_whole_file(output.c_str(), svg, error)) {
    report(err, output, error);
    return 1;
  }
  return 0;
}

bool refuse_terminal(const std::string& output, std::FILE* out,
                     std::FILE* err) {
  // A picture is no text to read: on a terminal it would only fill the
  // screen with markup.
  if (!output.empty() || !is_terminal(out)) return false;
  write_program_message(err, "hcaplot",
                        "will not write a picture to a terminal; give "
                        "-o OUT.svg or redirect standard output");
  return true;
}

int run_hcaplot(const std::vector<std::string>& args, std::FILE* out,
                std::FILE* err) {
  // seq and map have their own options; the others share this file's.
  if (calls_seq(args)) return run_seq(args, out, err);
  if (calls_map(args)) return run_map(args, out, err);
  Options options;
  std::string wrong;
  switch (parse(args, options, wrong)) {
    case Call::show_help:
      std::fputs(usage.c_str(), out);
      std::fputs(help, out);
      return 0;
    case Call::show_version:
      std::fputs("hcaplot " HCAPAIR_VERSION "\n", out);
      return 0;
    case Call::wrong:
      return usage_error(err, wrong);
    case Call::run:
      break;
  }
  if (refuse_terminal(options.output, out, err)) return 2;
  if (options.command == "pair") return draw_pair(options, out, err);
  if (options.command == "msa") {
    FamilyOptions family;
    family.path = options.operands[0];
    family.reading = options.pairs;
    family.fraction = options.conserved;
    family.max = options.max;
    family.names = options.names;
    family.block_width = options.block_width;
    family.fit_width = !options.width_given;
    std::string svg, clusters;
    int status = family_picture(family, svg, clusters, err);
    if (status != 0) return status;
    if (!options.clusters.empty()) {
      Options data = options;
      data.output = options.clusters == "-" ? "" : options.clusters;
      if (int failed = emit(data, clusters, out, err)) return failed;
    }
    return emit(options, svg, out, err);
  }
  if (options.command == "matrix")
    return draw_matrix_picture(options, out, err);
  return draw_table(options, out, err);
}

}  // namespace hcapair
