#include "cli/messages.h"

#include "platform/platform.h"

namespace hcapair {

std::string shown_path(std::string_view text) {
  std::string shown;
  for (char c : text) {
    if (c == '\t')
      shown += "\\t";
    else if (c == '\n')
      shown += "\\n";
    else if (c == '\r')
      shown += "\\r";
    else
      shown += c;
  }
  return shown;
}

std::string option_fault_message(OptionFault fault, std::string_view name) {
  std::string quoted = "'" + shown_path(name) + "'";
  switch (fault) {
    case OptionFault::none:
      break;
    case OptionFault::unknown:
      return "unknown option " + quoted;
    case OptionFault::needs_value:
      return "option " + quoted + " needs a value";
    case OptionFault::takes_no_value:
      return "option " + quoted + " takes no value";
  }
  return std::string();
}

void write_path_message(std::FILE* stream, std::string_view program,
                        std::string_view path, std::string_view message) {
  std::string line(program);
  line += ": ";
  line += shown_path(path);
  line += ": ";
  line += message;
  line += '\n';
  write_message(stream, line);
}

void write_program_message(std::FILE* stream, std::string_view program,
                           std::string_view message) {
  std::string line(program);
  line += ": ";
  line += message;
  line += '\n';
  write_message(stream, line);
}

int write_usage_error(std::FILE* stream, std::string_view program,
                      std::string_view message, std::string_view usage) {
  std::string text(program);
  text += ": ";
  text += message;
  text += '\n';
  text += usage;
  write_message(stream, text);
  return 2;
}

}  // namespace hcapair
