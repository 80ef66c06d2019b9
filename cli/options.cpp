#include "cli/options.h"

#include <getopt.h>

#include <cstring>

namespace hcapair {

namespace {

// Keys for long options without a letter start above every char value.
constexpr int long_only_base = 256;

std::string given_name(const char* arg) {
  std::string name = arg;
  std::string::size_type equals = name.find('=');
  if (name.compare(0, 2, "--") == 0 && equals != std::string::npos)
    name.erase(equals);
  return name;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args,
                               const std::vector<OptionRule>& rules) {
  CommandLine line;
  // "-" first: operands come back in place, as option 1, whatever
  // POSIXLY_CORRECT says; ":" next: a missing value is told apart from an
  // unknown option.
  std::string short_options = "-:";
  std::vector<option> long_options;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const OptionRule& rule = rules[i];
    int code = rule.short_name != 0
                   ? static_cast<unsigned char>(rule.short_name)
                   : long_only_base + static_cast<int>(i);
    if (rule.short_name != 0) {
      short_options += rule.short_name;
      if (rule.takes_value) short_options += ':';
    }
    if (rule.long_name != nullptr)
      long_options.push_back(
          {rule.long_name, rule.takes_value ? required_argument : no_argument,
           nullptr, code});
  }
  long_options.push_back({nullptr, 0, nullptr, 0});

  std::vector<std::string> copies(args);
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(copies.size());

  // getopt keeps its place in globals: start afresh, and let the caller's
  // messages be the only ones.
  optind = 0;
  opterr = 0;
  for (;;) {
    // Options are taken in order, never permuted: unless getopt is inside a
    // group of short options, argv[before] is the argument it reads next,
    // and a long option is always a whole argument.
    int before = optind == 0 ? 1 : optind;
    int code = getopt_long(argc, argv.data(), short_options.c_str(),
                           long_options.data(), nullptr);
    if (code == -1) break;
    if (code == 1) {
      line.operands.push_back(optarg);
      continue;
    }
    const char* current = before < argc ? argv[before] : "";
    bool is_long = current[0] == '-' && current[1] == '-';
    std::string name =
        is_long
            ? given_name(current)
            : std::string("-") +
                  static_cast<char>(code == '?' || code == ':' ? optopt : code);
    bool faulty = code == '?' || code == ':';
    // The option getopt took the argument for; null when it knows none.
    const OptionRule* rule = nullptr;
    int matched = faulty ? optopt : code;
    for (std::size_t i = 0; i < rules.size() && matched != 0; ++i) {
      if (matched == static_cast<unsigned char>(rules[i].short_name) ||
          matched == long_only_base + static_cast<int>(i))
        rule = &rules[i];
    }
    // getopt_long also takes any unambiguous start of a long name: refused,
    // since an option added later could make it mean another.
    if (is_long && rule &&
        (rule->long_name == nullptr ||
         name != "--" + std::string(rule->long_name))) {
      rule = nullptr;
      faulty = true;
    }
    if (faulty) {
      // A known long option given "=value" that it does not take: glibc
      // returns '?' for it, the BSD getopt of mingw-w64 ':'.
      line.fault = !rule ? OptionFault::unknown
                   : is_long && std::strchr(current, '=') != nullptr
                       ? OptionFault::takes_no_value
                   : code == ':' ? OptionFault::needs_value
                                 : OptionFault::unknown;
      line.fault_name = name;
      return line;
    }
    ParsedOption parsed;
    parsed.key = rule->key;
    parsed.name = name;
    if (rule->takes_value) parsed.value = optarg;
    line.options.push_back(parsed);
  }
  for (int i = optind; i < argc; ++i) line.operands.push_back(copies[i]);
  return line;
}

bool parse_whole_number(const std::string& text, long low, long high,
                        long* value) {
  // Enough digits for any bound the programs use, and no overflow.
  if (text.empty() || text.size() > 9) return false;
  long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return false;
  *value = n;
  return true;
}

}  // namespace hcapair
