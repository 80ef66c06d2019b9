// The rules both platform files share, as pure functions: where a private
// file goes, and which names a wildcard pattern matches.
#include "platform/rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PlatformRules, private_file_goes_beside_its_target) {
  struct Case {
    const char* target;
    const char* separators;
    std::string expected;
  };
  const Case cases[] = {
      {"results.txt", "/", ".results-42-7.tmp"},
      {"out/t.txt", "/", "out/.results-42-7.tmp"},
      {"/abs/dir/t.txt", "/", "/abs/dir/.results-42-7.tmp"},
      {"a\\b.txt", "/", ".results-42-7.tmp"},  // a backslash is a name byte
      {"a\\b.txt", "/\\:", "a\\.results-42-7.tmp"},
      {"d/e\\t.txt", "/\\:", "d/e\\.results-42-7.tmp"},
      {"C:t.txt", "/\\:", "C:.results-42-7.tmp"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hcapair::private_name(c.target, c.separators, "results", 42, 7),
              c.expected)
        << c.target;
}

TEST(PlatformRules, wildcards_match_whole_names) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.aln", "x.aln", true},
      {"*.aln", ".aln", true},
      {"*.aln", "x.alnx", false},
      {"*.aln", "x.aln.bak", false},
      {"*.aln", "X.ALN", true},  // file names on Windows ignore case
      {"*.ALN", "x.aln", true},
      {"?.aln", "x.aln", true},
      {"?.aln", "xy.aln", false},
      {"?.aln", ".aln", false},
      {"?.aln", "\xC3\xA9.aln", true},  // one character, two bytes
      {"??.aln", "\xC3\xA9.aln", false},
      {"\xC3\x89.aln", "\xC3\xA9.aln", false},  // only A to Z fold
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "abcbc", true},
      {"a*b*c", "acb", false},
      {"*", "anything", true},
      {"*", "", true},
      {"**x", "abx", true},
      {"pair_*_?.aln", "pair_12_3.aln", true},
      {"pair_*_?.aln", "pair_12_34.aln", false},
      {"plain.aln", "plain.aln", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hcapair::wildcard_matches(c.pattern, c.name), c.matches)
        << c.pattern << " on " << c.name;
}

}  // namespace
