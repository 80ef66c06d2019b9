// The programs' one option parser: the same rules for every program.
#include "cli/options.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "apps/hcabatch/options.h"
#include "cli/messages.h"

namespace {

using hcapair::OptionFault;

// Numbered from 1, so the expected texts below show count as #1, name as #2, flag as #3 and other
// as #4.
enum Key { count = 1, name, flag, other };

// Each rule gives the long name, the short letter, whether a value is taken, and the key. Between
// them they cover an option with both forms, one without a short letter (0) and one without a long
// name (nullptr).
const std::vector<hcapair::OptionRule> rules = {
    {"count", 'c', true, count},
    {"name", 0, true, name},
    {"flag", 'f', false, flag},
    {nullptr, 'o', false, other},
};

// Options as "key=value" texts, then the operands, or the fault.
std::string parsed(std::vector<std::string> args) {
  // The parser takes the first argument as the program's own name, so one is put in front for the
  // cases to list only what follows it.
  args.insert(args.begin(), "prog");
  hcapair::CommandLine line = hcapair::parse_command_line(args, rules);
  std::string text;
  // The name is the spelling used on the command line, dashes included, while the key is the same
  // for both forms: --count=3 and -c4 give "--count#1=3 -c#1=4".
  for (const auto& option : line.options)
    text += option.name + "#" + std::to_string(option.key) + "=" +
            option.value + " ";
  text += "|";
  for (const auto& operand : line.operands) text += " [" + operand + "]";
  switch (line.fault) {
    case OptionFault::none:
      break;
    case OptionFault::unknown:
      text += " unknown " + line.fault_name;
      break;
    case OptionFault::needs_value:
      text += " needs_value " + line.fault_name;
      break;
    case OptionFault::takes_no_value:
      text += " takes_no_value " + line.fault_name;
      break;
  }
  return text;
}

// Options read before a fault are kept: "a -fx" still reports -f and the operand a, then the
// unknown -x.
TEST(Options, one_set_of_rules_for_values_operands_and_faults) {
  struct Case {
    std::vector<std::string> args;
    std::string parsed;
  };
  // A value may be attached or be the next argument, even one that starts with a dash, as in
  // "--name -x"; "--name=" gives an empty value, not a fault. Letters may be joined, so -fc7 is -f
  // and then -c with 7. A lone "-" and an empty argument are operands, and after "--" everything
  // is.
  const std::vector<Case> cases = {
      {{"a", "--count", "3", "b"}, "--count#1=3 | [a] [b]"},
      {{"--count=3", "-c4", "-c", "5"}, "--count#1=3 -c#1=4 -c#1=5 |"},
      {{"--name", "-x", "--name="}, "--name#2=-x --name#2= |"},
      {{"-fo", "-", "", "-fc7"}, "-f#3= -o#4= -f#3= -c#1=7 | [-] []"},
      // A long name is taken whole, never by its start.
      {{"--fl", "a"}, "| unknown --fl"},
      {{"--fla=1"}, "| unknown --fla"},
      {{"--cou"}, "| unknown --cou"},
      {{"--c=3"}, "| unknown --c"},
      {{"a", "--", "-f", "--count"}, "| [a] [-f] [--count]"},
      {{"-x"}, "| unknown -x"},
      {{"a", "-fx"}, "-f#3= | [a] unknown -x"},
      {{"--colour=red"}, "| unknown --colour"},
      {{"--flag=1"}, "| takes_no_value --flag"},
      {{"a", "--count"}, "| [a] needs_value --count"},
      {{"-c"}, "| needs_value -c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parsed);
    EXPECT_EQ(parsed(c.args), c.parsed);
    // The parser keeps no state between calls.
    EXPECT_EQ(parsed(c.args), c.parsed);
  }
}

TEST(Options, whole_numbers_within_bounds_only) {
  struct Case {
    const char* text;
    long low, high;
    bool ok;
  };
  // Only digits pass, leading zeros included. "-5" is refused even though -9 to 2799 would admit
  // it, so the sign itself is the reason; the twenty nines must be refused rather than wrap round
  // into the range.
  for (Case c : std::vector<Case>{{"1", 1, 256, true},
                                  {"256", 1, 256, true},
                                  {"0", 1, 256, false},
                                  {"257", 1, 256, false},
                                  {"0007", 1, 256, true},
                                  {"2799", 1, 2799, true},
                                  {"2800", 1, 2799, false},
                                  {"99999999999999999999", 1, 2799, false},
                                  {"", 1, 2799, false},
                                  {"+5", 1, 2799, false},
                                  {"-5", -9, 2799, false},
                                  {"1e2", 1, 2799, false},
                                  {" 5", 1, 2799, false}}) {
    long value = -1;
    EXPECT_EQ(hcapair::parse_whole_number(c.text, c.low, c.high, &value), c.ok)
        << c.text;
    if (c.ok) {
      EXPECT_EQ(value, std::stol(c.text));
    }
  }
}

TEST(Options, faults_are_worded_once_for_every_program) {
  // The tab in the argument appears as a backslash and a t, so the message stays on one line.
  EXPECT_EQ(hcapair::option_fault_message(OptionFault::unknown, "--x\ty"),
            "unknown option '--x\\ty'");
  EXPECT_EQ(hcapair::option_fault_message(OptionFault::needs_value, "-o"),
            "option '-o' needs a value");
  EXPECT_EQ(
      hcapair::option_fault_message(OptionFault::takes_no_value, "--help"),
      "option '--help' takes no value");
  EXPECT_EQ(hcapair::option_fault_message(OptionFault::none, "-o"), "");
  EXPECT_EQ(hcapair::with_reason("File failed to open", "Is a directory"),
            "File failed to open (Is a directory)");
  // Without a reason the brackets are left out too.
  EXPECT_EQ(hcapair::with_reason("File failed to open", ""),
            "File failed to open");
}

// -j 0 asks for what the default gives, one thread per processor.
TEST(Options, jobs_zero_is_one_thread_per_processor) {
  // The standard lets this return 0 when the number is not known, and then one thread is expected.
  // A count above max_jobs is cut down to it.
  unsigned processors = std::thread::hardware_concurrency();
  std::size_t expected = processors == 0                  ? 1
                         : processors > hcapair::max_jobs ? hcapair::max_jobs
                                                          : processors;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"hcabatch", "-j", "0", "x.aln"},
        {"hcabatch", "--jobs=0", "x.aln"},
        {"hcabatch", "x.aln"}}) {
    // Fresh options for each call, so the last case, without -j, shows the default and not a
    // number left by the call before.
    hcapair::BatchOptions options;
    std::string error;
    ASSERT_EQ(hcapair::parse_options(args, options, error),
              hcapair::Parsed::run)
        << error;
    EXPECT_EQ(options.jobs, expected);
  }
  hcapair::BatchOptions options;
  std::string error;
  ASSERT_EQ(
      hcapair::parse_options({"hcabatch", "-j3", "x.aln"}, options, error),
      hcapair::Parsed::run);
  EXPECT_EQ(options.jobs, 3u);
}

}  // namespace
