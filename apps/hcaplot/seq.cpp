/*
 * Reads the command line of `hcaplot seq` and turns one sequence of a file into an SVG picture.
 * One option table serves both the test of whether seq is called and the parsing, so the two agree
 * on which words are operands. A run parses into Options, lets start_command settle wrong calls
 * and --help, then opens the file, draws, reports notes and writes the picture. A step that fails
 * ends the run with its status, and the output is written last.
 */
#include "apps/hcaplot/seq.h"

#include "apps/hcaplot/run.h"
#include "apps/hcaplot/too_large.h"
#include "batch/input_files.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "family/sequence.h"
#include "report/console.h"

namespace hcapair {

namespace {}  // namespace

// A const array at namespace scope has internal linkage by default; the extern declaration in
// seq.h is what lets other sources link to this one.
const char seq_synopsis[] =
    "hcaplot seq FILE [--id ID] [--pair N] [--format NAME] [--width N]"
    " [-o OUT.svg]\n";

namespace {

const std::string usage = std::string("usage: ") + seq_synopsis;

// The limits are spelled out here by hand, while parse() takes its bound from max_stored_length,
// so a changed constant needs this text changed too.
const char help[] =
    "\nDraws one sequence's hydrophobic cluster plot as SVG: its helix net\n"
    "in two copies (more where a cluster winds further), clusters outlined,\n"
    "P, G, T and S as symbols, residues numbered every 10 in the sequence's\n"
    "own numbering (a Stockholm NAME/START-END, a hit's first residue; else\n"
    "from 1). Gaps are removed.\n\n"
    "  FILE         any file hcabatch reads; - for standard input\n"
    "  --id ID      the sequence whose id is ID (a row of a multiple\n"
    "               alignment, or either row of a file's pairs); default\n"
    "               the file's first\n"
    "  --pair N     one of the two rows of the file's Nth pair, as hcaplot\n"
    "               pair --pair N counts them: the first, or the one --id\n"
    "               names\n"
    "  --format NAME  how the file is read, as for hcabatch (default:\n"
    "               detected)\n"
    "  --width N    residues per block, 1 to 2799 (default 100); a width\n"
    "               whose picture would exceed 32767 pixels on a side is\n"
    "               refused, naming the nearest that fits\n"
    "  -o OUT.svg   write the picture to OUT.svg, whole or not at all,\n"
    "               instead of to standard output (which must then not\n"
    "               be a terminal)\n"
    "  --help       show this help and exit\n";

enum Key { output = 1, width_key, id_key, pair_key, format_key, help_key };

const std::vector<OptionRule> rules = {
    {nullptr, 'o', true, output},    {"width", 0, true, width_key},
    {"id", 0, true, id_key},         {"pair", 0, true, pair_key},
    {"format", 0, true, format_key}, {"help", 'h', false, help_key},
};

struct Options {
  std::string output;  // empty: standard output
  SequenceOptions sequence;
  bool help = false;
};

// Fills `options`; false with `wrong` set for a wrong call.
bool parse(const std::vector<std::string>& args, Options& options,
           std::string& wrong) {
  // Options are handled before line.fault and the operand count, so --help needs no FILE. A bad
  // value handled before it still fails: `--width 0 --help` is a wrong call. A repeated option
  // overwrites the earlier value.
  CommandLine line = parse_command_line(args, rules);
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
      case width_key: {
        long n;
        if (!parse_whole_number(option.value, 1, max_stored_length, &n)) {
          wrong = "--width takes a whole number from 1 to " +
                  std::to_string(max_stored_length);
          return false;
        }
        // The range check above bounds n, so the narrowing to int loses nothing.
        options.sequence.block_width = static_cast<int>(n);
        break;
      }
      case id_key:
        options.sequence.id = option.value;
        if (option.value.empty()) {
          wrong = "--id needs an id";
          return false;
        }
        break;
      case pair_key:
        // The upper bound fits a long even where that has 32 bits.
        if (!parse_whole_number(option.value, 1, 1000000000L,
                                &options.sequence.pair)) {
          wrong = "--pair takes a whole number from 1";
          return false;
        }
        break;
      case format_key:
        if (!parse_format(option.value, options.sequence.reading.format, wrong))
          return false;
        break;
    }
  }
  if (line.fault != OptionFault::none) {
    wrong = option_fault_message(line.fault, line.fault_name);
    return false;
  }
  // The subcommand's own name counts as an operand: `hcaplot seq a.sto` gives "seq" and "a.sto",
  // so the file is operands[1].
  if (line.operands.size() != 2) {
    wrong = "seq takes one file";
    return false;
  }
  options.sequence.path = line.operands[1];
  return true;
}

}  // namespace

bool calls_seq(const std::vector<std::string>& args) {
  // With seq's own rules, `hcaplot --width 80 seq a.sto` reads 80 as the option's value, and "seq"
  // is still the first operand.
  return calls_command(args, rules, "seq");
}

int run_seq(const std::vector<std::string>& args, std::FILE* out,
            std::FILE* err) {
  Options options;
  std::string wrong;
  const bool parsed = parse(args, options, wrong);
  const int status = start_command(parsed, wrong, options.help, usage.c_str(),
                                   help, options.output, out, err);
  if (status >= 0) return status;

  const std::string& path = options.sequence.path;
  InputPairs inputs;  // only for how a program opens its files
  OpenedInput opened;
  if (!open_picture_file(path, inputs, opened, err)) return 1;
  SequencePicture picture =
      draw_sequence(opened.raw, opened.text_mode, options.sequence);
  // Closed only after draw_sequence has read opened.raw, and on failed drawings too, since the
  // status is looked at later.
  if (inputs.close) inputs.close();
  for (const FamilyNote& note : picture.notes)
    write_path_message(err, "hcaplot", note.name, note.text);
  if (picture.status == 2) {
    // Too wide a picture needs shorter blocks, so the hint names the widest that fits; otherwise
    // the height is at fault, and longer blocks, hence fewer of them, bring it down. When both
    // sides are too large the width decides the wording. A fitting_width of 0 leaves the hint out.
    const bool wide = picture.size.width > max_picture_side;
    std::string why =
        width_too_large(options.sequence.block_width, picture.size);
    if (picture.fitting_width > 0)
      why += std::string(wide ? "; the widest" : "; the narrowest") +
             " that fits is --width " + std::to_string(picture.fitting_width);
    write_path_message(err, "hcaplot", path, why);
  }
  // Returning here keeps a failed drawing from touching the output file.
  if (picture.status != 0) return picture.status;
  return write_picture(options.output, picture.svg, out, err);
}

}  // namespace hcapair
