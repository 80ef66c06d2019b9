#include "apps/hcabatch/options.h"

#include <thread>

#include "cli/options.h"
#include "report/results_table.h"

namespace hcapair {

const char usage_line[] =
    "usage: hcabatch [options] FILE...  (hcabatch --help for more)\n";

const char help_text[] =
    "usage: hcabatch [options] FILE...\n"
    "       hcabatch [options] --files-from LIST\n"
    "\n"
    "Judges each alignment FILE as hcapair does and appends its row to\n"
    "results.txt, in the order given, on several threads at once.\n"
    "\n"
    "  -j, --jobs N         judge on N threads (default: one per processor)\n"
    "      --files-from LIST\n"
    "                       also judge the paths in LIST, one a line\n"
    "                       (- reads standard input)\n"
    "  -0, --null           paths in LIST end with a NUL byte, not a line end\n"
    "      --table FILE     append to FILE instead of results.txt\n"
    "      --trace          write each file's trace to standard output, as\n"
    "                       hcapair does\n"
    "  -q, --quiet          no progress display and no summary\n"
    "  -h, --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Exit status: 0 when every file was judged and its row written; 1 when\n"
    "some files could not be judged (each is named on standard error); 2 for\n"
    "a usage error, a list or table that cannot be read or opened, or a row\n"
    "that could not be written.\n";

namespace {

enum Key { jobs = 1, files_from, null, table, trace, quiet, help, version };

const std::vector<OptionRule> rules = {
    {"jobs", 'j', true, jobs},  {"files-from", 0, true, files_from},
    {"null", '0', false, null}, {"table", 0, true, table},
    {"trace", 0, false, trace}, {"quiet", 'q', false, quiet},
    {"help", 'h', false, help}, {"version", 0, false, version},
};

}  // namespace

Parsed parse_options(const std::vector<std::string>& args,
                     BatchOptions& options, std::string& error) {
  options = BatchOptions{};
  options.table = results_file_name;
  unsigned processors = std::thread::hardware_concurrency();
  options.jobs = processors == 0         ? 1
                 : processors > max_jobs ? max_jobs
                                         : processors;
  CommandLine line = parse_command_line(args, rules);
  bool have_list = false;
  for (const ParsedOption& option : line.options) {
    const std::string& value = option.value;
    switch (option.key) {
      case help:
        return Parsed::help;
      case version:
        return Parsed::version;
      case jobs: {
        long n;
        if (!parse_whole_number(value, 1, max_jobs, &n)) {
          error = "-j needs a whole number from 1 to " +
                  std::to_string(max_jobs) + ", not '" + value + "'";
          return Parsed::usage_error;
        }
        options.jobs = static_cast<std::size_t>(n);
        break;
      }
      case files_from:
        if (have_list || value.empty()) {
          error = have_list ? "--files-from may be given once"
                            : "--files-from needs a list's path";
          return Parsed::usage_error;
        }
        have_list = true;
        options.files_from = value;
        break;
      case table:
        if (value.empty()) {
          error = "--table needs a file name";
          return Parsed::usage_error;
        }
        options.table = value;
        break;
      case null:
        options.separator = '\0';
        break;
      case trace:
        options.trace = true;
        break;
      case quiet:
        options.quiet = true;
        break;
    }
  }
  switch (line.fault) {
    case OptionFault::none:
      break;
    case OptionFault::unknown:
      error = "unknown option " + line.fault_name;
      return Parsed::usage_error;
    case OptionFault::needs_value:
      error = "option " + line.fault_name + " needs a value";
      return Parsed::usage_error;
    case OptionFault::takes_no_value:
      error = "option " + line.fault_name + " takes no value";
      return Parsed::usage_error;
  }
  options.files = line.operands;
  if (options.files.empty() && !have_list) {
    error = "no alignment file given";
    return Parsed::usage_error;
  }
  if (options.separator == '\0' && !have_list) {
    error = "-0 applies to a list given with --files-from";
    return Parsed::usage_error;
  }
  return Parsed::run;
}

}  // namespace hcapair
