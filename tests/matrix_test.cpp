// hcaplot matrix: the cells against the rows hcabatch --pairs all writes for
// the same file, the value a cell takes from a row, the tree's order with
// its ties, the embedded PNG read back, and the command's failures.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "fuzzing/xml_check.h"
#include "plot/matrix_geometry.h"
#include "plot/png.h"
#include "png_bytes.h"
#include "report/format.h"
#include "report/results_reader.h"
#include "stats/significance.h"
#include "tool_runner.h"

namespace {

using hcapair_test::file_exists;
using hcapair_test::read_file;
using hcapair_test::TempDir;
using hcapair_test::ToolRun;
using hcapair_test::write_file;
using namespace hcapair;

// The tests pass relative names such as m.svg and then look for them through dir.file, so the
// program has to run with dir as its working directory.
ToolRun hcaplot(const std::string& dir, const std::vector<std::string>& args) {
  return hcapair_test::run_tool_named("HCAPLOT_TEST_TOOL", HCAPLOT_BINARY, dir,
                                      args);
}

const std::string globins = std::string(HCAPAIR_EXAMPLES) + "/globins.sto";

// "A / B" -> the data-value of every cell shape, or its mark.
std::map<std::string, std::string> cells_of(const std::string& svg) {
  std::map<std::string, std::string> cells;
  // The data attribute has to be the last one in the rect, with the title right after it; rects
  // without such an attribute are passed over. The name group is greedy and runs to the last ": "
  // of the title, so "a / b: 5.01" gives the key "a / b".
  std::regex shape(
      "<rect [^>]*data-(value|mark)=\"([^\"]*)\"><title>([^<]*): [^<]*"
      "</title>");
  // Two shapes with the same title share one entry and the later one wins, so the size of the map
  // counts distinct ordered pairs.
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), shape);
       it != std::sregex_iterator(); ++it)
    cells[(*it)[3]] = (*it)[2];
  return cells;
}

// Both orders run against the same expectations: cells are looked up by their two names, so moving
// rows and columns about must not change a value.
TEST(Matrix, every_cell_is_the_difference_of_the_two_cells_hcabatch_prints) {
  for (const char* order : {"file", "cluster"}) {
    TempDir dir;
    ToolRun batch = hcapair_test::run_program(
        HCABATCH_BINARY, dir.path,
        {"-q", "--pairs", "all", "--table", "t.txt", globins});
    ASSERT_EQ(batch.status, 0) << batch.errors;
    ToolRun plot =
        hcaplot(dir.path, {"matrix", globins, "--order", order, "-o", "m.svg"});
    ASSERT_EQ(plot.status, 0) << plot.errors;
    EXPECT_EQ(plot.errors, "");
    std::string svg = read_file(dir.file("m.svg"));
    EXPECT_EQ(hcapair_test::xml_fault(svg), "");
    std::map<std::string, std::string> cells = cells_of(svg);
    std::string table = read_file(dir.file("t.txt"));
    ResultsTable rows = read_results_table(table);
    // Ten sequences make 10 * 9 / 2 = 45 pairs, and each pair is drawn twice, which gives the 90
    // cells below.
    ASSERT_EQ(rows.rows.size(), 45u);
    EXPECT_EQ(cells.size(), 90u);  // both triangles, no diagonal
    // A row's name ends like "#1 a/b". The first group is greedy, so the split falls at the last
    // slash and the second id must not hold one.
    std::regex ids("#[0-9]+ (\\S+)/(\\S+)$");
    for (const ResultsRow& row : rows.rows) {
      std::string name(row.file);
      std::smatch m;
      ASSERT_TRUE(std::regex_search(name, m, ids)) << name;
      // The two cells as printed, subtracted by hand from their digits.
      std::string line = table.substr(table.find(name + " \t"));
      line = line.substr(0, line.find('\n'));
      std::vector<std::string> parts;
      // The last field has no tab after it: tab is then npos, the length passed to substr exceeds
      // what is left, and the rest of the line is taken before the loop ends.
      for (std::size_t at = 0;;) {
        std::size_t tab = line.find('\t', at);
        parts.push_back(line.substr(at, tab - at));
        if (tab == std::string::npos) break;
        at = tab + 1;
      }
      // Dropping the point turns "20.01" into 2001, so the subtraction is exact in whole numbers.
      // This needs exactly two decimals in the text; without a point, erase throws.
      auto hundredths = [](std::string text) {
        text = text.substr(text.find_first_not_of(' '));
        text = text.substr(0, text.find(' '));
        text.erase(text.find('.'), 1);
        return std::stoll(text);
      };
      // The threshold column carries a label that ends in ": ", which is skipped to reach its
      // number.
      long long diff = hundredths(parts[column_log_p]) -
                       hundredths(parts[column_threshold].substr(
                           parts[column_threshold].find(": ") + 2));
      std::string expected = format_fixed(static_cast<double>(diff) / 100, 2);
      // Both triangles must show the same figure. A cell that is missing comes back from the map
      // as an empty text, which never equals a formatted number.
      EXPECT_EQ(cells[m.str(1) + " / " + m.str(2)], expected) << name;
      EXPECT_EQ(cells[m.str(2) + " / " + m.str(1)], expected) << name;
    }
  }
}

// `length` residues drawn from `state`, the same on every machine.
std::string random_residues(unsigned& state, int length) {
  const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
  std::string residues;
  for (int i = 0; i < length; ++i) {
    state = state * 1103515245u + 12345u;
    residues += letters[(state >> 16) % 20];
  }
  return residues;
}

ResultsRow row_with(double log_p, double threshold) {
  ResultsRow row{};
  row.log_p = log_p;
  row.threshold = threshold;
  return row;
}

TEST(Matrix, a_cell_takes_the_printed_figures_and_marks_what_measures_nothing) {
  // Unrounded, 20.006 - 15.004 prints 5.00; the table shows 20.01 and 15.00.
  MatrixCell cell = cell_of_row(row_with(20.006, 15.004));
  EXPECT_EQ(cell.kind, CellKind::scored);
  EXPECT_EQ(cell_value_text(cell), "5.01");
  // A valid threshold does not rescue these two rows: a sentinel or a NaN in place of the score
  // decides the kind by itself.
  EXPECT_EQ(cell_of_row(row_with(no_shared_sentinel, 22.1)).kind,
            CellKind::no_shared);
  EXPECT_EQ(cell_of_row(row_with(std::nan(""), 22.1)).kind,
            CellKind::not_judged);
  // An infinite score still counts as scored, so the colour scale has to cope with an infinite
  // difference.
  cell = cell_of_row(row_with(INFINITY, 22.1));
  EXPECT_EQ(cell.kind, CellKind::scored);
  EXPECT_EQ(cell_colour(cell), 2 * colour_steps);  // clamped red
  // The scale runs from 0 to 2 * colour_steps with a zero difference in the middle: -40 - 20 = -60
  // is clamped to the low end, and 20 - 20 = 0 gives colour_steps.
  EXPECT_EQ(cell_colour(cell_of_row(row_with(-40, 20))), 0);
  EXPECT_EQ(cell_colour(cell_of_row(row_with(20, 20))), colour_steps);
}

// Scores are listed by the upper triangle, row by row, so n sequences need n * (n - 1) / 2 of
// them. A NaN stands for a pair that was not judged.
PairMatrix matrix_of(std::vector<double> scores, std::size_t n) {
  PairMatrix m;
  for (std::size_t i = 0; i < n; ++i)
    m.names.push_back("s" + std::to_string(i));
  for (double s : scores) {
    MatrixCell cell;
    cell.kind = std::isnan(s) ? CellKind::not_judged : CellKind::scored;
    cell.value = std::isnan(s) ? 0 : s;
    m.cells.push_back(cell);
  }
  return m;
}

TEST(Matrix, average_linkage_merges_nearest_first_and_breaks_ties_by_index) {
  // Pairs (0,1) (0,2) (0,3) (1,2) (1,3) (2,3): 1-3 and 0-2 closest and equal;
  // the tie goes to the pair holding sequence 0.
  Dendrogram tree = average_linkage(matrix_of({0, 10, 0, 0, 10, 0}, 4));
  ASSERT_EQ(tree.merges.size(), 3u);
  EXPECT_EQ(tree.merges[0].left, 0);
  EXPECT_EQ(tree.merges[0].right, 2);
  EXPECT_EQ(tree.merges[0].height, 0);
  EXPECT_EQ(tree.merges[1].left, 1);
  EXPECT_EQ(tree.merges[1].right, 3);
  EXPECT_EQ(tree.merges[2].height, 10);  // every cross pair: d = 10 - 0
  EXPECT_EQ(tree.leaves, (std::vector<int>{0, 2, 1, 3}));
  // All equal: merged in index order, the file's order kept.
  tree = average_linkage(matrix_of({5, 5, 5, 5, 5, 5}, 4));
  EXPECT_EQ(tree.leaves, (std::vector<int>{0, 1, 2, 3}));
  // A pair not judged lies as far as the lowest score: 2 joins last.
  PairMatrix m = matrix_of({8, NAN, 3, NAN, 3, 1}, 4);
  // The highest score is 8 and the lowest judged one is 1, so both unjudged pairs get 8 - 1 = 7.
  // If the 0 stored in their cells were read as a score, they would get 8.
  EXPECT_EQ(pair_distances(m), (std::vector<double>{0, 7, 5, 7, 5, 7}));
  // 0 and 1 merge at 0. Sequence 3 then lies at 5 from them and sequence 2 at 7, so 3 joins first.
  EXPECT_EQ(average_linkage(m).leaves, (std::vector<int>{0, 1, 3, 2}));
}

// The side chosen bounds the matrix: whole cells of up to 24 pixels below
// it, blocks of cells a pixel each above it.
TEST(Matrix, the_width_bounds_the_side_and_sets_the_cells_a_pixel_shows) {
  struct Case {
    std::size_t n;
    int widest;
    int cell, side, block;
  };
  const std::vector<Case> cases = {
      {10, widest_matrix, 24, 240, 1},  // small: cells at their largest
      {10, 100, 10, 100, 1},
      {130, 100, 1, 100, 2},  // an image of 65 pixels drawn 100 wide
      {2000, widest_matrix, 1, 1000, 2},
      {2000, 2000, 1, 2000, 1},
      {5000, widest_matrix, 1, 1000, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " on " + std::to_string(c.widest));
    PairMatrix m = matrix_of(std::vector<double>(c.n * (c.n - 1) / 2, 1), c.n);
    std::vector<int> order;
    for (std::size_t i = 0; i < c.n; ++i) order.push_back(static_cast<int>(i));
    MatrixLayout g = matrix_layout(m, order, false, "t", c.widest);
    EXPECT_EQ(g.cell, c.cell);
    EXPECT_EQ(g.side, c.side);
    EXPECT_EQ(cells_per_pixel(g.n, g.widest), c.block);
  }
  // As hcaplot draws it: ten globins on 100 pixels, cells of 10.
  TempDir dir;
  ToolRun run =
      hcaplot(dir.path, {"matrix", globins, "--width", "100", "-o", "m.svg"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(read_file(dir.file("m.svg")).find("\" width=\"10\" height=\"10\""),
            std::string::npos);
}

// White is the threshold; the diagonal is neither it nor any other colour
// the matrix uses, in the shapes, in the image and in the legend.
TEST(Matrix, the_diagonal_has_a_colour_of_its_own) {
  const std::vector<PngColour>& palette = matrix_palette();
  ASSERT_EQ(palette.size(), static_cast<std::size_t>(diagonal_colour) + 1);
  const PngColour own = palette[diagonal_colour];
  for (int i = 0; i < diagonal_colour; ++i) {
    const PngColour& other = palette[static_cast<std::size_t>(i)];
    EXPECT_FALSE(other.red == own.red && other.green == own.green &&
                 other.blue == own.blue)
        << i;
  }
  PairMatrix m = matrix_of({1, 2, 3}, 3);
  const std::vector<int> order = {0, 1, 2};
  EXPECT_EQ(block_colour(m, order, 1, 1, 1), diagonal_colour);
  EXPECT_EQ(block_colour(m, order, 0, 1, 1), cell_colour(m.cells[0]));

  TempDir dir;
  ToolRun run = hcaplot(dir.path, {"matrix", globins, "-o", "m.svg"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::string svg = read_file(dir.file("m.svg"));
  std::smatch found;
  ASSERT_TRUE(std::regex_search(
      svg, found,
      std::regex(
          R"re(<path class="diagonal" d="([^"]*)" fill="#000000"/>)re")));
  const std::string squares = found.str(1);
  EXPECT_EQ(std::count(squares.begin(), squares.end(), 'z'), 10);
  // The legend's mark in the same colour, beside its line.
  EXPECT_NE(svg.find("fill=\"#000000\"/>\n<text x=\"34\""), std::string::npos);
  EXPECT_NE(svg.find("the diagonal: each sequence against itself"),
            std::string::npos);
}

// --max N draws what the file of its first N sequences draws, on one
// thread and on several.
TEST(Matrix, max_draws_the_matrix_of_the_files_first_sequences) {
  TempDir whole, first;
  std::string all, four;
  unsigned state = 7;
  for (int row = 0; row < 9; ++row) {
    all +=
        ">r" + std::to_string(row) + "\n" + random_residues(state, 50) + "\n";
    if (row < 4) four = all;
  }
  write_file(whole.file("f.fasta"), all);
  write_file(first.file("f.fasta"), four);
  ToolRun expected = hcaplot(
      first.path, {"matrix", "f.fasta", "--order", "cluster", "-o", "m.svg"});
  ASSERT_EQ(expected.status, 0) << expected.errors;
  for (const char* jobs : {"1", "3"}) {
    ToolRun run =
        hcaplot(whole.path, {"matrix", "f.fasta", "--max", "4", "--order",
                             "cluster", "-j", jobs, "-o", "m.svg"});
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, expected.errors);
    EXPECT_EQ(read_file(whole.file("m.svg")), read_file(first.file("m.svg")))
        << jobs;
  }
}

// An image larger than one stored deflate block (65,535 bytes) reads back
// whole: the blocks, their lengths and the checksum over all of them.
TEST(Matrix, a_png_of_several_stored_blocks_reads_back) {
  IndexedImage image;
  image.width = 400;
  image.height = 400;
  // The values run from 0 to 250 and repeat every 251 pixels. As 400 is not a multiple of 251,
  // neighbouring rows differ, and a row shifted by one place would be noticed.
  for (int i = 0; i < image.width * image.height; ++i)
    image.pixels.push_back(static_cast<unsigned char>(i * 7 % 251));
  image.palette.assign(251, PngColour{1, 2, 3});
  std::string png = png_bytes(image);
  std::string idat;
  // The walk starts after the 8-byte signature. Each chunk adds 12 bytes to its data: length, type
  // and CRC, four each.
  for (std::size_t at = 8; at < png.size();) {
    std::uint32_t length = u32(png, at);
    if (png.substr(at + 4, 4) == "IDAT") idat = png.substr(at + 8, length);
    at += 12 + length;
  }
  // Every row has one filter byte before its 400 pixels, so the data is 401 * 400 = 160,400 bytes:
  // two full blocks of 65,535 and a third with 29,330.
  std::string raw(401 * 400, '\0');
  // On entry size is the room in raw; uncompress replaces it with the number of bytes written,
  // which is why it is compared again afterwards.
  uLongf size = raw.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&raw[0]), &size,
                       reinterpret_cast<const Bytef*>(idat.data()),
                       static_cast<uLong>(idat.size())),
            Z_OK);
  ASSERT_EQ(size, raw.size());
  for (int y = 0; y < image.height; ++y) {
    // Filter type 0 means the row's bytes are stored as they are, so they can be compared with the
    // pixels directly.
    ASSERT_EQ(raw[y * 401], '\0') << y;
    ASSERT_EQ(
        raw.compare(
            y * 401 + 1, 400,
            reinterpret_cast<const char*>(image.pixels.data()) + y * 400, 400),
        0)
        << y;
  }
}

TEST(Matrix, the_png_reads_back_as_its_pixels_palette_and_transparency) {
  IndexedImage image;
  image.width = 3;
  image.height = 2;
  image.pixels = {0, 1, 2, 2, 1, 0};
  image.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  image.transparent = 1;
  std::string png = png_bytes(image);
  ASSERT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  std::map<std::string, std::string> chunks;
  std::vector<std::string> types;
  for (std::size_t at = 8; at < png.size();) {
    std::uint32_t length = u32(png, at);
    std::string type = png.substr(at + 4, 4);
    std::string data = png.substr(at + 8, length);
    // The CRC covers the type and the data but not the length field, hence 4 + length bytes from
    // the type on.
    std::string body = png.substr(at + 4, 4 + length);
    EXPECT_EQ(u32(png, at + 8 + length),
              crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                    static_cast<uInt>(body.size())))
        << type;
    types.push_back(type);
    chunks[type] = data;
    at += 12 + length;
  }
  // The map forgets order and repeats, so the list of types is checked too: PNG wants the palette
  // before the transparency, and both before the image data.
  EXPECT_EQ(types,
            (std::vector<std::string>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
  // Width 3, height 2, 8 bits a pixel, colour type 3 for indexed colour, then three zero bytes.
  // The length 13 is given because the text holds NUL bytes.
  EXPECT_EQ(chunks["IHDR"],
            std::string("\0\0\0\x03\0\0\0\x02\x08\x03\0\0\0", 13));
  EXPECT_EQ(chunks["PLTE"], std::string("\xFF\0\0\0\xFF\0\0\0\xFF", 9));
  // One alpha per palette entry: 255 for entry 0 and 0 for entry 1. The list may stop there, since
  // entries beyond it are opaque.
  EXPECT_EQ(chunks["tRNS"], std::string("\xFF\0", 2));
  std::string raw(64, '\0');
  uLongf size = raw.size();
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&raw[0]), &size,
                       reinterpret_cast<const Bytef*>(chunks["IDAT"].data()),
                       static_cast<uLong>(chunks["IDAT"].size())),
            Z_OK);
  raw.resize(size);
  // Two rows, each a filter byte 0 and three pixels: 0 1 2, then 2 1 0.
  EXPECT_EQ(raw, std::string("\0\0\1\2\0\2\1\0", 8));
  EXPECT_EQ(base64("Ma"), "TWE=");
  EXPECT_EQ(base64("Man"), "TWFu");
  EXPECT_EQ(base64("M"), "TQ==");
}

TEST(Matrix, a_file_that_gives_no_matrix_fails_and_leaves_no_picture) {
  struct Case {
    std::string text;
    std::string message;  // what the error says, in part
  };
  const std::vector<Case> cases = {
      {"# STOCKHOLM 1.0\nonly VVVLLL\n//\n", "holds 1 sequence"},
      {std::string(read_file(std::string(HCAPAIR_EXAMPLES) +
                             "/myoglobin-alpha.needle")),
       "takes a multiple alignment"},
      {"", "ended before record 1"},
  };
  // Each case has its own directory, so a picture found at the end could only come from this run.
  for (const Case& c : cases) {
    TempDir dir;
    write_file(dir.file("in"), c.text);
    ToolRun run = hcaplot(dir.path, {"matrix", "in", "-o", "m.svg"});
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_NE(run.errors.find("hcaplot: in: "), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    EXPECT_FALSE(file_exists(dir.file("m.svg")));
  }
}

// Unlike a file that gives no matrix, pairs that cannot be judged still leave a picture to read,
// although the status is 1.
TEST(Matrix, pairs_not_judged_are_marked_and_counted_with_status_1) {
  TempDir dir;
  // The third row is too long to judge: its two pairs stop.
  std::string long_row(2900, 'L');
  std::string text = ">a\n" + std::string(2900, 'V') + "\n>b\n" +
                     std::string(2900, 'I') + "\n>c\n" + long_row + "\n";
  // Rows of one length, all too long: every pair stops.
  write_file(dir.file("f.fasta"), text);
  ToolRun run = hcaplot(dir.path, {"matrix", "f.fasta", "-o", "m.svg"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.errors.find("3 pairs were not judged and are marked"),
            std::string::npos)
      << run.errors;
  std::map<std::string, std::string> cells =
      cells_of(read_file(dir.file("m.svg")));
  // Three rows make three pairs, and each is marked in both triangles.
  EXPECT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells["a / c"], "not-judged");
}

// Marked apart, and the legend names the value as the pair's row prints it.
TEST(Matrix, a_pair_without_a_shared_hydrophobic_column_is_marked_apart) {
  TempDir dir;
  write_file(dir.file("f.fasta"),
             ">a\nLLLLVVVVLLLL\n>b\nKKKKEEEEKKKK\n>c\nLLLIVVVVLLIL\n");
  ToolRun run = hcaplot(dir.path, {"matrix", "f.fasta", "-o", "m.svg"});
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::string svg = read_file(dir.file("m.svg"));
  std::map<std::string, std::string> cells = cells_of(svg);
  EXPECT_EQ(cells["a / b"], "no-shared");
  EXPECT_EQ(cells["c / b"], "no-shared");
  EXPECT_NE(cells["a / c"], "no-shared");
  EXPECT_NE(cells["a / c"], "not-judged");

  ToolRun batch = hcapair_test::run_program(
      HCABATCH_BINARY, dir.path,
      {"-q", "--pairs", "all", "--table", "t.txt", "f.fasta"});
  ASSERT_EQ(batch.status, 0) << batch.errors;
  const std::string table = read_file(dir.file("t.txt"));
  std::string row = table.substr(table.find("f.fasta#1 a/b \t"));
  for (int i = 0; i < column_log_p; ++i) row.erase(0, row.find('\t') + 1);
  const std::string cell = row.substr(1, row.find(" \t") - 1);
  EXPECT_NE(svg.find("no column hydrophobic in both (-log P\xC2\xB4 " + cell +
                     ") (2 pairs)"),
            std::string::npos)
      << cell;
}

TEST(Matrix, the_picture_is_the_same_on_any_number_of_threads) {
  TempDir dir;
  for (const char* jobs : {"1", "3"}) {
    ToolRun run =
        hcaplot(dir.path, {"matrix", globins, "--order", "cluster", "-j", jobs,
                           "-o", std::string(jobs) + ".svg"});
    EXPECT_EQ(run.status, 0) << run.errors;
  }
  EXPECT_EQ(read_file(dir.file("1.svg")), read_file(dir.file("3.svg")));
  // Two empty texts would compare equal as well, so the picture must also hold something.
  EXPECT_NE(read_file(dir.file("1.svg")), "");
}

// On several threads the pairs go out in runs, their cells read off on the
// judging threads: pairs not judged and pairs with no shared hydrophobic
// column inside a run, and a second alignment after the first, must make the
// same picture and messages as one thread.
TEST(Matrix, runs_of_pairs_draw_what_one_thread_draws) {
  TempDir dir;
  std::string text = "# STOCKHOLM 1.0\n";
  unsigned state = 3;
  for (int row = 0; row < 30; ++row) {
    std::string line = random_residues(state, 40);
    if (row == 9) line.assign(40, '-');         // every pair of it stops
    if (row == 4) line = std::string(40, 'K');  // no hydrophobic column
    text += "s" + std::to_string(row) + " " + line + "\n";
  }
  text += "//\n# STOCKHOLM 1.0\nx MKVL\ny MKVI\n//\n";
  write_file(dir.file("f.sto"), text);
  std::string results[2];
  const char* const jobs[] = {"1", "3"};
  for (int i = 0; i < 2; ++i) {
    ToolRun run = hcaplot(dir.path, {"matrix", "f.sto", "-j", jobs[i], "-o",
                                     std::string(jobs[i]) + ".svg"});
    EXPECT_EQ(run.status, 1);
    results[i] =
        run.errors + read_file(dir.file(std::string(jobs[i]) + ".svg"));
  }
  EXPECT_NE(results[0].find("29 pairs were not judged"), std::string::npos)
      << results[0];
  EXPECT_NE(results[0].find("no column hydrophobic in both"),
            std::string::npos);
  EXPECT_EQ(results[1], results[0]);
}

// The directory holds no file named a, yet the message is about the arguments: they are judged
// before the input is opened. Status 2 sets this apart from the status 1 of a bad input file.
TEST(Matrix, a_wrong_call_says_why_with_status_2) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"matrix", "a", "--order", "tree"}, "--order takes file or cluster"},
      {{"matrix", "a", "b"}, "matrix takes one alignment file"},
      {{"matrix"}, "matrix takes one alignment file"},
      {{"matrix", "a", "-j", "300"}, "-j needs a whole number from 0 to 256"},
      {{"pair", "a", "--order", "file"}, "--order and -j are for matrix only"},
      {{"table", "--format", "fasta"},
       "--format is for pair, msa and matrix only"},
      {{"matrix", "a", "--pair", "2"}, "are for pair only"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ToolRun run = hcaplot(dir.path, c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
}

}  // namespace
