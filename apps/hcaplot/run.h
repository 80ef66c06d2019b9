// The hcaplot command: draws one alignment's pair of hydrophobic cluster
// plots, or a results table's verdicts, as SVG to a file or to `out`.
// Messages go to `err` as "hcaplot: PATH: message". main() only forwards.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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

// --conserved's fraction: a plain decimal number, above 0 and at most 1.
bool parse_fraction(const std::string& text, double* value);

// --names' ids: separated by commas, none empty; appended to `names`.
bool parse_names(const std::string& text, std::vector<std::string>& names);

}  // namespace hcapair
