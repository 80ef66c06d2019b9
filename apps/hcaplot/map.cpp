#include "apps/hcaplot/map.h"

#include "apps/hcaplot/run.h"
#include "apps/hcaplot/too_large.h"
#include "batch/input_files.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "family/map.h"
#include "plot/map_geometry.h"
#include "report/console.h"

namespace hcapair {

namespace {}  // namespace

const char map_synopsis[] =
    "hcaplot map ALIGNMENT_FILE [--query ID] [--conserved F] [--max N]\n"
    "                   [--names LIST] [--format NAME] [-o OUT.svg]\n";

namespace {

const std::string usage = std::string("usage: ") + map_synopsis;

// The help's figures come from the constants that rule them.
std::string help_text() {
  return "\nDraws a multiple alignment at a glance as SVG: one thin strip per\n"
         "sequence in alignment register, light where it holds residues, each\n"
         "hydrophobic cluster a bar over its columns (a conserved group's in\n"
         "its colour), the conserved groups' columns shaded behind all the\n"
         "strips, a column ruler on top, and beside each strip its id and a\n"
         "mark for its verdict against the reference, the pair judged as\n"
         "hcabatch judges it (its figures in the name's tooltip). Past " +
         std::to_string(most_shaped_marks) +
         "\nbars and residue runs the strips are one embedded PNG image.\n\n"
         "  ALIGNMENT_FILE  any multiple alignment hcabatch reads; - for\n"
         "               standard input; up to " +
         std::to_string(most_map_sequences) +
         " sequences\n"
         "  --query ID   the reference (default the first sequence)\n"
         "  --conserved F  a reference cluster is conserved when clusters\n"
         "               answering it are in at least F x N of the N\n"
         "               sequences drawn; F above 0, at most 1 (default 0.5)\n"
         "  --max N      draw the reference and the file's first others, N\n"
         "               in all, 1 to " +
         std::to_string(most_map_sequences) +
         "\n"
         "  --names LIST draw the reference and the sequences whose ids the\n"
         "               comma-separated LIST names\n"
         "  --format NAME, --fields LIST\n"
         "               how the file is read, as for hcabatch\n"
         "  -o OUT.svg   write the picture to OUT.svg, whole or not at all,\n"
         "               instead of to standard output (which must then not\n"
         "               be a terminal)\n"
         "  --help       show this help and exit\n";
}

enum Key {
  output = 1,
  query_key,
  conserved_key,
  max_key,
  names_key,
  format_key,
  fields_key,
  help_key
};

const std::vector<OptionRule> rules = {
    {nullptr, 'o', true, output},
    {"query", 0, true, query_key},
    {"conserved", 0, true, conserved_key},
    {"max", 0, true, max_key},
    {"names", 0, true, names_key},
    {"format", 0, true, format_key},
    {"fields", 0, true, fields_key},
    {"blast-fields", 0, true, fields_key},
    {"help", 'h', false, help_key},
};

struct Options {
  std::string output;  // empty: standard output
  MapOptions map;
  bool help = false;
};

// Fills `options`; false with `wrong` set for a wrong call.
bool parse(const std::vector<std::string>& args, Options& options,
           std::string& wrong) {
  CommandLine line = parse_command_line(args, rules);
  FamilyChoice& choice = options.map.choice;
  for (const ParsedOption& option : line.options) {
    switch (option.key) {
      case help_key:
        options.help = true;
        return true;
      case output:
        options.output = option.value;
        if (options.output.empty()) {
          wrong = "-o needs a file name";
          return false;
        }
        break;
      case query_key:
        choice.reading.choice.query = option.value;
        break;
      case conserved_key:
        if (!parse_fraction(option.value, &options.map.fraction)) {
          wrong = "--conserved takes a fraction above 0 and at most 1";
          return false;
        }
        break;
      case max_key:
        if (!parse_whole_number(option.value, 1, most_map_sequences,
                                &choice.max)) {
          wrong = "--max takes a whole number from 1 to " +
                  std::to_string(most_map_sequences);
          return false;
        }
        break;
      case names_key:
        choice.names.clear();
        if (!parse_names(option.value, choice.names)) {
          wrong = "--names takes ids separated by commas";
          return false;
        }
        break;
      case format_key:
        if (!parse_format(option.value, choice.reading.format, wrong))
          return false;
        break;
      case fields_key: {
        Fault fault;
        if (!parse_tabular_fields(option.value, choice.reading.fields, fault)) {
          wrong = option.name + ": " + fault.message;
          return false;
        }
        break;
      }
    }
  }
  if (line.fault != OptionFault::none) {
    wrong = option_fault_message(line.fault, line.fault_name);
    return false;
  }
  if (line.operands.size() != 2) {
    wrong = "map takes one alignment file";
    return false;
  }
  if (choice.max > 0 && !choice.names.empty()) {
    wrong = "--max and --names choose sequences each their own way; give one";
    return false;
  }
  choice.path = line.operands[1];
  return true;
}

}  // namespace

bool calls_map(const std::vector<std::string>& args) {
  return calls_command(args, rules, "map");
}

int run_map(const std::vector<std::string>& args, std::FILE* out,
            std::FILE* err) {
  Options options;
  std::string wrong;
  const bool parsed = parse(args, options, wrong);
  const int status = start_command(parsed, wrong, options.help, usage.c_str(),
                                   help_text(), options.output, out, err);
  if (status >= 0) return status;

  const std::string& path = options.map.choice.path;
  InputPairs inputs;  // only for how a program opens its files
  OpenedInput opened;
  if (!open_picture_file(path, inputs, opened, err)) return 1;
  MapPicture picture = draw_map(opened.raw, opened.text_mode, options.map);
  if (inputs.close) inputs.close();
  for (const FamilyNote& note : picture.notes)
    write_path_message(err, "hcaplot", note.name, note.text);
  if (picture.too_many > 0)
    write_path_message(err, "hcaplot", path, map_too_many(picture.too_many));
  if (picture.status != 0) return picture.status;
  return write_picture(options.output, picture.svg, out, err);
}

}  // namespace hcapair
