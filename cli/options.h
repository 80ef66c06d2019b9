// Command-line options for the programs that take them (hcabatch, hcaplot):
// one parser with one set of rules, built on getopt_long. Options and
// operands may come in any order; "--" ends the options; "-" and the empty
// argument are operands; a long option's value follows as the next argument
// or after '=', a short option's joined or as the next argument; short
// options without values may be grouped (-q0); a long option is known by
// its whole name only, never by an abbreviation. The messages for the
// faults this returns are worded in messages.h.
#pragma once

#include <string>
#include <vector>

namespace hcapair {

struct OptionRule {
  const char* long_name;  // without "--"; nullptr when there is none
  char short_name;        // the letter after '-'; 0 when there is none
  bool takes_value;
  int key;  // what a ParsedOption of this option carries; not 0
};

struct ParsedOption {
  int key;            // the OptionRule's key
  std::string name;   // as given: "-j" or "--jobs", without any "=value"
  std::string value;  // empty for an option without a value
};

enum class OptionFault {
  none,
  unknown,         // no such option
  needs_value,     // its value is missing at the end of the arguments
  takes_no_value,  // "--name=value" for an option without one
};

struct CommandLine {
  std::vector<ParsedOption> options;  // in the order given
  std::vector<std::string> operands;  // in the order given
  OptionFault fault = OptionFault::none;
  std::string fault_name;  // the option at fault, as given (see ParsedOption)
};

// Parses args[1..]. Stops at the first fault; `options` and `operands` then
// hold what came before it.
CommandLine parse_command_line(const std::vector<std::string>& args,
                               const std::vector<OptionRule>& rules);

// Reads `text` as a whole number from `low` to `high`: decimal digits only, no
// sign, no blanks.
bool parse_whole_number(const std::string& text, long low, long high,
                        long* value);

}  // namespace hcapair
