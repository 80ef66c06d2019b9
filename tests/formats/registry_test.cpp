// The registry of formats against the lists kept by hand: every name
// --format takes is in hcabatch's manual and in the README, and they name no
// other; and every format's row names a reader the pair iterator can call.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"

namespace hcapair {
namespace {

std::string source_file(const std::string& name) {
  std::ifstream in(std::string(HCAPAIR_SOURCE) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The text from `from` to `to`, both in it; empty when either is missing.
std::string between(const std::string& text, const std::string& from,
                    const std::string& to) {
  std::size_t start = text.find(from);
  if (start == std::string::npos) return {};
  start += from.size();
  std::size_t end = text.find(to, start);
  if (end == std::string::npos) return {};
  return text.substr(start, end - start);
}

// The words set in bold in a manual's paragraph (".B name", ".BR name ,"),
// groff's "\-" as '-'.
std::set<std::string> bold_words(const std::string& paragraph) {
  std::set<std::string> words;
  std::istringstream lines(paragraph);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".B ", 0) != 0 && line.rfind(".BR ", 0) != 0) continue;
    std::istringstream parts(line);
    std::string macro, word, plain;
    parts >> macro >> word;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (!(word[i] == '\\' && i + 1 < word.size() && word[i + 1] == '-'))
        plain += word[i];
    words.insert(plain);
  }
  return words;
}

// The words in backquotes in a README passage.
std::set<std::string> quoted_words(const std::string& passage) {
  std::set<std::string> words;
  for (std::size_t at = passage.find('`'); at != std::string::npos;) {
    std::size_t end = passage.find('`', at + 1);
    if (end == std::string::npos) break;
    words.insert(passage.substr(at + 1, end - at - 1));
    at = passage.find('`', end + 1);
  }
  return words;
}

std::set<std::string> registry_names() {
  std::vector<std::string> names = format_names();
  return std::set<std::string>(names.begin(), names.end());
}

TEST(Registry, ManualListsEveryFormat) {
  std::string manual = source_file("docs/hcabatch.1");
  ASSERT_FALSE(manual.empty());
  std::string paragraph = between(manual, ".BI \\-\\-format \" NAME\"\n",
                                  "instead of detecting it.");
  ASSERT_FALSE(paragraph.empty()) << "no --format paragraph in hcabatch.1";
  EXPECT_EQ(bold_words(paragraph), registry_names());
}

TEST(Registry, ReadmeListsEveryFormat) {
  std::string readme = source_file("README.md");
  ASSERT_FALSE(readme.empty());
  std::string passage =
      between(readme, "(`--format NAME` forces one: ", "). Bytes that begin");
  ASSERT_FALSE(passage.empty()) << "no --format list in the README";
  EXPECT_EQ(quoted_words(passage), registry_names());
}

TEST(Registry, EveryFormatNamesItsReader) {
  for (Format format : formats()) {
    SCOPED_TRACE(format_name(format));
    const FormatReader* reader = format_reader(format);
    if (format == Format::own) {
      EXPECT_EQ(reader, nullptr);  // the judge reads it
      continue;
    }
    ASSERT_NE(reader, nullptr);
    // Alignments or pairs, not both; a place made is freed.
    EXPECT_NE(reader->read_alignment == nullptr, reader->read_pair == nullptr);
    EXPECT_EQ(reader->make_place == nullptr, reader->free_place == nullptr);
    EXPECT_EQ(multiple_alignment_format(format),
              reader->read_alignment != nullptr);
  }
}

}  // namespace
}  // namespace hcapair
