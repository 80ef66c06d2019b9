// hcaplot map: each mark against hcabatch's row for the
// same pair, the bars and groups against hcaplot msa --clusters, the packed
// PNG read back by zlib, the embedded strips of a family of 1,000 against
// the clusters, and the command's limits and wrong calls.
#include "family/map.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "fuzzing/xml_check.h"
#include "plot/png.h"
#include "png_bytes.h"
#include "report/format.h"
#include "report/results_reader.h"
#include "stats/significance.h"
#include "tool_runner.h"

namespace {

using hcapair_test::file_exists;
using hcapair_test::read_file;
using hcapair_test::run_plot;
using hcapair_test::TempDir;
using hcapair_test::write_file;
using namespace hcapair;

const std::string globins = std::string(HCAPAIR_EXAMPLES) + "/globins.sto";
const std::string fn3 =
    std::string(HCAPAIR_FORMATS) + "/fasta/hmmalign_fn3.sto";
const std::string family_fasta =
    std::string(HCAPLOT_PICTURES) + "/family.fasta";

// Each match of `pattern`'s groups 1 and 2 in `text`, in order.
std::vector<std::pair<std::string, std::string>> matches(
    const std::string& text, const std::string& pattern) {
  std::vector<std::pair<std::string, std::string>> found;
  std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re);
       it != std::sregex_iterator(); ++it)
    found.push_back({(*it)[1], (*it)[2]});
  return found;
}

// The strips' marks, reference first: "reference", "above", "gaps",
// "below" or "not-judged", and each name's tooltip.
std::vector<std::string> marks_of(const std::string& svg) {
  std::vector<std::string> marks;
  std::string rows = svg.substr(svg.find("<g class=\"marks\">"));
  for (const auto& m :
       matches(rows, "<rect x=\"(\\d+)\" [^>]*data-verdict=\"([a-z-]+)\""))
    marks.push_back(m.second);
  return marks;
}

struct Decoded {
  std::uint32_t width = 0, height = 0;
  std::string rows;  // each with its filter byte
};

// The PNG's size and its inflated scanlines, by zlib.
Decoded decode_png(const std::string& png) {
  Decoded d;
  std::string idat;
  for (std::size_t at = 8; at + 8 <= png.size();) {
    std::uint32_t length = u32(png, at);
    std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      d.width = u32(png, at + 8);
      d.height = u32(png, at + 12);
    }
    if (type == "IDAT") idat += png.substr(at + 8, length);
    at += 12 + length;
  }
  d.rows.assign(static_cast<std::size_t>(d.width + 1) * d.height + 1, '\0');
  uLongf size = d.rows.size();
  int status = uncompress(reinterpret_cast<Bytef*>(&d.rows[0]), &size,
                          reinterpret_cast<const Bytef*>(idat.data()),
                          static_cast<uLong>(idat.size()));
  d.rows.resize(status == Z_OK ? size : 0);
  return d;
}

std::string base64_decoded(const std::string& text) {
  static const std::string digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t held = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    held = held << 6 | static_cast<std::uint32_t>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((held >> bits) & 0xFF);
    }
  }
  return out;
}

// A file drawn with options.
struct Drawn {
  std::string file;
  std::vector<std::string> options;
};

// Packed, an image of runs and repeated rows reads back through zlib as
// every pixel, in far fewer bytes than stored; so do rows that repeat none
// (every byte a literal), and runs longer than one copy takes (258).
TEST(Map, a_packed_png_reads_back_as_its_pixels) {
  struct Case {
    const char* name;
    int width, height;
    unsigned char (*pixel)(int x, int y);
  };
  const std::vector<Case> cases = {
      {"strips", 900, 120,
       [](int x, int y) {
         return static_cast<unsigned char>(y % 12 >= 8 ? 0
                                                       : (x / 30 + y / 12) % 5);
       }},
      {"noise", 257, 31,
       [](int x, int y) {
         return static_cast<unsigned char>((x * 131 + y * 71 + x * y) % 11);
       }},
      {"long runs", 2000, 3,
       [](int x, int y) { return static_cast<unsigned char>(x < 1000 + y); }},
      {"one pixel", 1, 1,
       [](int, int) { return static_cast<unsigned char>(3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IndexedImage image;
    image.width = c.width;
    image.height = c.height;
    image.palette.assign(11, PngColour{1, 2, 3});
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) image.pixels.push_back(c.pixel(x, y));
    std::string packed = packed_png_bytes(image);
    Decoded d = decode_png(packed);
    ASSERT_EQ(d.width, static_cast<std::uint32_t>(c.width));
    ASSERT_EQ(d.rows.size(), static_cast<std::size_t>(c.width + 1) * c.height);
    for (int y = 0; y < c.height; ++y) {
      ASSERT_EQ(d.rows[static_cast<std::size_t>(y) * (c.width + 1)], '\0');
      ASSERT_EQ(d.rows.compare(
                    static_cast<std::size_t>(y) * (c.width + 1) + 1, c.width,
                    reinterpret_cast<const char*>(image.pixels.data()) +
                        static_cast<std::size_t>(y) * c.width,
                    c.width),
                0)
          << "row " << y;
    }
    if (std::string(c.name) == "strips") {
      EXPECT_LT(packed.size() * 20, png_bytes(image).size());
    }
  }
}

// Each strip's bars are its clusters and their groups as hcaplot msa
// --clusters lists them, and the shaded groups are msa's; the reference
// and --conserved as for msa.
TEST(Map, bars_and_groups_are_the_clusters_hcaplot_msa_lists) {
  const std::vector<Drawn> cases = {
      {family_fasta, {}},
      {family_fasta, {"--conserved", "1"}},
      {fn3, {}},
      {fn3, {"--query", "TIE2_HUMAN/445-529", "--conserved", "0.3"}},
      {globins, {}},
  };
  for (const Drawn& c : cases) {
    SCOPED_TRACE(c.file + " " + (c.options.empty() ? "" : c.options[1]));
    TempDir dir;
    std::vector<std::string> map = {"map", c.file};
    map.insert(map.end(), c.options.begin(), c.options.end());
    std::vector<std::string> msa = map;
    msa[0] = "msa";
    msa.insert(msa.end(), {"--clusters", "-", "-o", "msa.svg"});
    auto drawn = run_plot(dir.path, map);
    auto listed = run_plot(dir.path, msa);
    ASSERT_EQ(drawn.status, 0) << drawn.errors;
    ASSERT_EQ(listed.status, 0) << listed.errors;
    // From the map: per strip, "first-last:group" of each bar.
    std::vector<std::string> strips;
    for (const auto& strip :
         matches(drawn.console, "<g data-row=\"(\\d+)\">(.*)</g>")) {
      std::string bars;
      for (const auto& bar : matches(strip.second,
                                     "<rect [^>]*?(?:data-group=\"(\\d+)\" )?"
                                     "fill=\"[^\"]*\"/>"))
        (void)bar;
      std::regex one("data-columns=\"(\\d+-\\d+)\"( data-group=\"(\\d+)\")?");
      for (auto it = std::sregex_iterator(strip.second.begin(),
                                          strip.second.end(), one);
           it != std::sregex_iterator(); ++it)
        bars += std::string((*it)[1]) + ":" +
                ((*it)[3].matched ? std::string((*it)[3]) : "null") + " ";
      strips.push_back(bars);
    }
    // From msa's list, the same.
    std::vector<std::string> want;
    std::string json = listed.console;
    std::regex sequence(
        "\\{\"id\":\"[^\"]*\",\"clusters\":\\[([^\\]]*)\\],\"groups\":\\[([^\\]"
        "]*)\\]\\}");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), sequence);
         it != std::sregex_iterator(); ++it) {
      std::string clusters = (*it)[1], groups = (*it)[2], bars;
      auto columns =
          matches(clusters, "\"first_column\":(\\d+),\"last_column\":(\\d+)");
      std::vector<std::string> group;
      std::regex item("(null|\\d+)");
      for (auto g = std::sregex_iterator(groups.begin(), groups.end(), item);
           g != std::sregex_iterator(); ++g)
        group.push_back((*g)[1]);
      ASSERT_EQ(columns.size(), group.size());
      for (std::size_t k = 0; k < columns.size(); ++k)
        bars +=
            columns[k].first + "-" + columns[k].second + ":" + group[k] + " ";
      want.push_back(bars);
    }
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(strips, want);
    auto spans = [](const std::string& text, const std::string& pattern) {
      std::vector<std::string> out;
      for (const auto& m : matches(text, pattern))
        out.push_back(m.first + "-" + m.second);
      return out;
    };
    EXPECT_EQ(
        spans(drawn.console, "columns (\\d+)\xE2\x80\x93(\\d+)</title></rect>"),
        spans(json,
              "\"first_column\":(\\d+),\"last_column\":(\\d+),\"reference_"
              "cluster\""));
  }
}

// Each strip's mark is the verdict of hcabatch's row for its pair with the
// reference, the first row or --query's; its tooltip gives -log P´ as the
// row prints it.
TEST(Map, each_mark_is_the_verdict_of_hcabatchs_row_for_that_pair) {
  const std::map<Verdict, std::string> marks = {
      {Verdict::above_threshold, "above"},
      {Verdict::too_many_gaps, "gaps"},
      {Verdict::below_threshold, "below"}};
  const std::vector<Drawn> cases = {
      {globins, {}},
      {globins, {"--query", "HBB_COLLI"}},
      {fn3, {}},
      {fn3, {"--query", "TENA_CHICK/1495-1571"}},
  };
  for (const Drawn& c : cases) {
    SCOPED_TRACE(c.file + (c.options.empty() ? "" : " " + c.options[1]));
    TempDir dir;
    const std::string name = c.file.substr(c.file.rfind('/') + 1);
    write_file(dir.file(name), read_file(c.file));
    std::vector<std::string> args = {name};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto batch = hcapair_test::run_batch(dir.path, args);
    ASSERT_EQ(batch.status, 0) << batch.errors;
    args.insert(args.begin(), "map");
    auto run = run_plot(dir.path, args);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> want = {"reference"};
    std::vector<std::string> tips;
    std::smatch first;
    ASSERT_TRUE(std::regex_search(
        run.console, first,
        std::regex("<title>([^<]*) \xC2\xB7 reference</title>")));
    const std::string reference = first[1];
    const std::string table = read_file(dir.file("results.txt"));
    ResultsTable rows = read_results_table(table);
    ASSERT_TRUE(rows.faults.empty());
    for (const ResultsRow& row : rows.rows) {
      want.push_back(marks.at(row.verdict));
      // "FILE#N A/B": A, the reference, named in the map's first tooltip.
      std::string pair(row.file.substr(row.file.find(' ') + 1));
      std::string id = pair.substr(reference.size() + 1);
      id = id.substr(0, id.find_last_not_of(' ') + 1);
      tips.push_back("<title>" + id + " \xC2\xB7 " + verdict_text(row.verdict) +
                     " \xC2\xB7 -log P\xC2\xB4 " + format_fixed(row.log_p, 2) +
                     "</title>");
    }
    EXPECT_EQ(marks_of(run.console), want);
    for (const std::string& tip : tips)
      EXPECT_NE(run.console.find(tip), std::string::npos) << tip;
  }
}

// 1,000 sequences of 300 columns: one embedded PNG, under 5 MB, each strip
// 12 pixels within 32,767; its pixels, read back by zlib, show each of the
// first 100 strips' clusters where msa --clusters puts them, residues
// light, gaps transparent, and the 4 pixel rows under each strip empty.
TEST(Map, a_family_of_1000_is_one_image_whose_strips_are_the_clusters) {
  TempDir dir;
  auto made = hcapair_test::run_program(
      "/usr/bin/env", dir.path,
      {"python3", std::string(HCAPAIR_SOURCE) + "/bench/make_family.py", "1000",
       "300", "0.6", "11", "s"});
  ASSERT_EQ(made.status, 0) << made.errors;
  write_file(dir.file("f.sto"), made.console);
  auto run = run_plot(dir.path, {"map", "f.sto", "-o", "f.svg"});
  ASSERT_EQ(run.status, 0) << run.errors;
  std::string svg = read_file(dir.file("f.svg"));
  EXPECT_LT(svg.size(), 5000000u);
  EXPECT_EQ(hcapair_test::xml_fault(svg), "");
  EXPECT_NE(
      svg.find(" height=\"" + std::to_string(140 + 1000 * 12 + 16) + "\""),
      std::string::npos);
  EXPECT_EQ(marks_of(svg).size(), 1000u);
  std::string image_text;
  // std::regex recurses per character: the image's text is cut out by hand.
  const std::string opening = "<image class=\"strips\" x=\"";
  const std::size_t at = svg.find(opening);
  ASSERT_NE(at, std::string::npos);
  const std::size_t href = svg.find("base64,", at) + 7;
  std::smatch image;
  const std::string tag = svg.substr(at, href - at);
  ASSERT_TRUE(std::regex_search(
      tag, image,
      std::regex("x=\"(\\d+)\" y=\"140\" width=\"(\\d+)\" "
                 "height=\"12000\" xlink:href=\"data:image/png;base64,")));
  image_text = svg.substr(href, svg.find('"', href) - href);
  Decoded d = decode_png(base64_decoded(image_text));
  ASSERT_EQ(d.width, static_cast<std::uint32_t>(std::stoi(image[2])));
  ASSERT_EQ(d.height, 12000u);
  ASSERT_EQ(d.rows.size(), (d.width + 1) * 12000u);
  const std::size_t per_column = d.width / 300;
  ASSERT_EQ(per_column * 300, d.width);

  auto listed = run_plot(dir.path, {"msa", "f.sto", "--max", "100",
                                    "--clusters", "-", "-o", "msa.svg"});
  ASSERT_EQ(listed.status, 0) << listed.errors;
  std::vector<std::string> rows;
  {
    std::string sto = made.console;
    std::regex row("\\n(s\\d+) ([A-Z-]+)");
    for (auto it = std::sregex_iterator(sto.begin(), sto.end(), row);
         it != std::sregex_iterator(); ++it)
      rows.push_back((*it)[2]);
  }
  ASSERT_EQ(rows.size(), 1000u);
  std::regex sequence("\\{\"id\":\"s(\\d+)\",\"clusters\":\\[([^\\]]*)\\]");
  int checked = 0;
  for (auto it = std::sregex_iterator(listed.console.begin(),
                                      listed.console.end(), sequence);
       it != std::sregex_iterator(); ++it, ++checked) {
    const int s = std::stoi((*it)[1]);
    std::string kinds(300, 'r');
    for (int c = 0; c < 300; ++c)
      if (rows[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)] == '-')
        kinds[static_cast<std::size_t>(c)] = '.';
    for (const auto& m :
         matches(std::string((*it)[2]),
                 "\"first_column\":(\\d+),\"last_column\":(\\d+)"))
      for (int c = std::stoi(m.first); c <= std::stoi(m.second); ++c)
        kinds[static_cast<std::size_t>(c - 1)] = 'c';
    std::string shown(300, '?');
    const std::size_t top = static_cast<std::size_t>(s) * 12;
    for (std::size_t c = 0; c < 300; ++c)
      for (std::size_t k = 0; k < per_column; ++k)
        for (std::size_t y : {top, top + 7}) {
          unsigned char index = static_cast<unsigned char>(
              d.rows[y * (d.width + 1) + 1 + c * per_column + k]);
          char kind = index == 0 ? '.' : index == 1 ? 'r' : 'c';
          if (shown[c] == '?') shown[c] = kind;
          if (shown[c] != kind) shown[c] = '!';
        }
    EXPECT_EQ(shown, kinds) << "strip " << s;
    EXPECT_GE(d.rows.find_first_not_of('\0', (top + 8) * (d.width + 1)),
              (top + 12) * (d.width + 1))
        << "the gap under strip " << s;
  }
  EXPECT_EQ(checked, 100);
}

// More sequences than a map draws is refused before the picture, naming
// the options that choose fewer; --max then draws them.
TEST(Map, more_sequences_than_a_map_draws_are_refused_until_chosen) {
  TempDir dir;
  std::string fasta;
  for (long s = 0; s <= most_map_sequences; ++s)
    fasta += ">s" + std::to_string(s) + "\nAKLIVLAKDE\n";
  write_file(dir.file("many.fasta"), fasta);
  auto run = run_plot(dir.path, {"map", "many.fasta", "-o", "m.svg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors,
            "hcaplot: many.fasta: 2501 sequences; a map draws at most 2500: "
            "choose them with --max N (the first N) or --names LIST\n");
  EXPECT_FALSE(file_exists(dir.file("m.svg")));
  auto chosen = run_plot(dir.path, {"map", "many.fasta", "--max", "2500"});
  EXPECT_EQ(chosen.status, 0) << chosen.errors;
  EXPECT_EQ(marks_of(chosen.console).size(), 2500u);
  EXPECT_NE(chosen.console.find(" height=\"30156\""), std::string::npos);
  auto named = run_plot(dir.path, {"map", "many.fasta", "--names", "s7,s3"});
  EXPECT_EQ(named.status, 0) << named.errors;
  EXPECT_NE(named.console.find("(3 of 2501 sequences)"), std::string::npos);
}

TEST(Map, a_wrong_call_or_a_file_that_gives_no_map_says_why) {
  TempDir dir;
  write_file(dir.file("one.fasta"), ">a\nAKLIV\n");
  write_file(dir.file("f.fasta"), ">a\nAKLIV\n>b\nAKLIV\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string error;
  };
  const std::string usage_line =
      "usage: hcaplot map ALIGNMENT_FILE [--query ID] [--conserved F] [--max "
      "N]\n";
  const std::vector<Case> cases = {
      {{"map"}, 2, "hcaplot: map takes one alignment file\n"},
      {{"map", "f.fasta", "--max", "0"},
       2,
       "hcaplot: --max takes a whole number from 1 to 2500\n"},
      {{"map", "f.fasta", "--max", "2501"},
       2,
       "hcaplot: --max takes a whole number from 1 to 2500\n"},
      {{"map", "f.fasta", "--conserved", "0"},
       2,
       "hcaplot: --conserved takes a fraction above 0 and at most 1\n"},
      {{"map", "f.fasta", "--max", "2", "--names", "a"},
       2,
       "hcaplot: --max and --names choose sequences each their own way; give "
       "one\n"},
      {{"map", "f.fasta", "--width", "10"},
       2,
       "hcaplot: unknown option '--width'\n"},
      {{"map", "f.fasta", "--query", "z"},
       1,
       "hcaplot: f.fasta: --query: no sequence is named 'z'\n"},
      {{"map", "one.fasta"},
       1,
       "hcaplot: one.fasta: the alignment holds 1 sequence; a family needs "
       "two\n"},
      {{"map", "none.fasta"}, 1, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "out.svg"});
    SCOPED_TRACE(args[1]);
    auto run = run_plot(dir.path, args);
    EXPECT_EQ(run.status, c.status);
    if (c.status == 2)
      EXPECT_EQ(run.errors.substr(0, c.error.size() + usage_line.size()),
                c.error + usage_line);
    else if (!c.error.empty())
      EXPECT_EQ(run.errors, c.error);
    else
      EXPECT_EQ(run.errors.rfind("hcaplot: none.fasta: ", 0), 0u) << run.errors;
    EXPECT_FALSE(file_exists(dir.file("out.svg")));
  }
  auto help = run_plot(dir.path, {"map", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.console.rfind(usage_line, 0), 0u);
  EXPECT_NE(help.console.find("up to 2500 sequences"), std::string::npos);
}

}  // namespace
