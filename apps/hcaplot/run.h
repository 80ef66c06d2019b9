// The hcaplot command: draws one alignment's pair of hydrophobic cluster
// plots, or a results table's verdicts, as SVG to a file or to `out`.
// Messages go to `err` as "hcaplot: PATH: message". main() only forwards.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "batch/input_files.h"
#include "cli/options.h"

namespace hcapair {

// `args` is the command line, program name first. Returns the process
// status: 0 done, 1 failed (nothing written), 2 wrong call.
int run_hcaplot(const std::vector<std::string>& args, std::FILE* out,
                std::FILE* err);

// What every subcommand does with its picture: writes it whole to `output`,
// or to `out` when that is empty. Returns 0, or 1 once the reason is
// written to `err`.
int write_picture(const std::string& output, const std::string& svg,
                  std::FILE* out, std::FILE* err);

// True, once `err` says why, when the picture would go to a terminal.
bool refuse_terminal(const std::string& output, std::FILE* out, std::FILE* err);

// What the subcommands with option tables of their own (seq, map) share:
// whether `args`, read with their `rules`, call `name` (the first operand);
// --format's name into `format`, false with `wrong` set for one unknown;
// and the file opened as hcaplot opens its files (`inputs` then closes it),
// false once `err` says why.
bool calls_command(const std::vector<std::string>& args,
                   const std::vector<OptionRule>& rules, std::string_view name);
bool parse_format(const std::string& value, Format& format, std::string& wrong);
bool open_picture_file(const std::string& path, InputPairs& inputs,
                       OpenedInput& opened, std::FILE* err);
// How such a subcommand starts once its command line is read (`parsed`, or
// `wrong` says why not): the status of a wrong call (2, its usage on
// `err`), of --help (0, its usage and help on `out`) or of a picture that
// would go to a terminal (2); -1 to go on and draw.
int start_command(bool parsed, const std::string& wrong, bool help,
                  const char* usage, const std::string& help_text,
                  const std::string& output, std::FILE* out, std::FILE* err);

// --conserved's fraction: a plain decimal number, above 0 and at most 1.
bool parse_fraction(const std::string& text, double* value);

// --names' ids: separated by commas, none empty; appended to `names`.
bool parse_names(const std::string& text, std::vector<std::string>& names);

}  // namespace hcapair
