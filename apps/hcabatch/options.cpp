#include "apps/hcabatch/options.h"

#include <thread>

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

bool parse_jobs(const std::string& text, std::size_t& jobs) {
  if (text.empty() || text.size() > 3) return false;
  std::size_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  if (n < 1 || n > max_jobs) return false;
  jobs = n;
  return true;
}

}  // namespace

Parsed parse_options(const std::vector<std::string>& args,
                     BatchOptions& options, std::string& error) {
  options = BatchOptions{};
  options.table = results_file_name;
  unsigned processors = std::thread::hardware_concurrency();
  options.jobs = processors == 0         ? 1
                 : processors > max_jobs ? max_jobs
                                         : processors;
  bool only_files = false;
  bool have_list = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_files || arg == "-" || arg.empty() || arg[0] != '-') {
      options.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      only_files = true;
      continue;
    }
    // An option's value follows as the next argument, or after '=' for long
    // options, or joined to -j.
    std::string name = arg, value;
    bool joined = false;
    std::string::size_type equals = arg.find('=');
    if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
      joined = true;
    } else if (arg.compare(0, 2, "-j") == 0 && arg.size() > 2) {
      name = "-j";
      value = arg.substr(2);
      joined = true;
    }
    bool takes_value = name == "-j" || name == "--jobs" ||
                       name == "--files-from" || name == "--table";
    if (takes_value && !joined) {
      if (i + 1 == args.size()) {
        error = "option " + name + " needs a value";
        return Parsed::usage_error;
      }
      value = args[++i];
    } else if (!takes_value && joined) {
      error = "option " + name + " takes no value";
      return Parsed::usage_error;
    }

    if (name == "-h" || name == "--help") return Parsed::help;
    if (name == "--version") return Parsed::version;
    if (name == "-j" || name == "--jobs") {
      if (!parse_jobs(value, options.jobs)) {
        error = "-j needs a whole number from 1 to " +
                std::to_string(max_jobs) + ", not '" + value + "'";
        return Parsed::usage_error;
      }
    } else if (name == "--files-from") {
      if (have_list || value.empty()) {
        error = have_list ? "--files-from may be given once"
                          : "--files-from needs a list's path";
        return Parsed::usage_error;
      }
      have_list = true;
      options.files_from = value;
    } else if (name == "--table") {
      if (value.empty()) {
        error = "--table needs a file name";
        return Parsed::usage_error;
      }
      options.table = value;
    } else if (name == "-0" || name == "--null") {
      options.separator = '\0';
    } else if (name == "--trace") {
      options.trace = true;
    } else if (name == "-q" || name == "--quiet") {
      options.quiet = true;
    } else {
      error = "unknown option " + name;
      return Parsed::usage_error;
    }
  }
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
