// The GCG MSF reader: the header's Name: lines, blocks with and without a
// ruler, the faults of a malformed file, the first lines that name the
// format, and the files Clustal Omega, Kalign and needle write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats_test_support.h"
#include "pairs/pairs.h"

namespace hcapair {
namespace {

using Read = AlignmentRead;

// Runs read_msf over a text held in memory and hands back the whole outcome: got, the alignment,
// the fault and what came after. The row limit test and read_file check these parts themselves,
// while the two case tables pass read_msf straight to the shared helpers.
Read read_text(const std::string& text) {
  return read_alignment_text(read_msf, text);
}

const std::string header =
    "!!AA_MULTIPLE_ALIGNMENT 1.0\n"
    " x.msf  MSF: 12  Type: P  January 03, 2027  Check: 1  ..\n\n"
    " Name: a  Len: 12  Check: 1  Weight: 1.00\n"
    " Name: b  Len: 12  Check: 2  Weight: 1.00\n\n//\n\n";

// Rows of 45 columns, for lines long enough to hold whole groups of ten.
const std::string long_header =
    "MSF: 45 Check: 1 ..\nName: a Len: 45\nName: b Len: 45\n//\n";

// Rows are joined per name across the blocks, with gap characters kept as written: "-KLM" and then
// "N" give "-KLMN". Blanks and tabs inside a row line are dropped and take up no column.
TEST(Msf, ReadsBlocksIntoRows) {
  // The case with a sequence named "1" sets a ruler beside a row that also opens with a digit: " 3
  // 4" stands where the row of 's1' is due and is passed over, while "1 GH" after that row must be
  // read as residues.
  const GoodCase cases[] = {
      {"rulers, groups of ten, '.' and '~' gaps",
       header + "           1                   14\n"
                "a  ~~KLMNPQRS TV\n"
                "b  AC.DE.GHIK LM\n",
       {"a", "b"},
       {"~~KLMNPQRSTV", "AC.DE.GHIKLM"}},
      {"no ruler, blocks apart by two blank lines (Kalign)",
       "!!NA_MULTIPLE_ALIGNMENT 1.0\n\n"
       " k.msf  MSF: 3  Type: N  Check: 1  ..\n\n"
       " Name: a    Len:    3  Check: 1  Weight: 1.00\n"
       " Name: b    Len:    3  Check: 1  Weight: 1.00\n\n//\n\n"
       "a       -KLM\n"
       "b       AC-D\n\n\n"
       "a       N\n"
       "b       -\n",
       {"a", "b"},
       {"-KLMN", "AC-D-"}},
      {"a file opening with its MSF: line, a ruler over a later block",
       "x.msf MSF: 4 Type: P Check: 9 ..\n"
       "Name: s1 Len: 4\nName: 1 Len: 4\n//\n"
       "s1 AB\n1 CD\n\n 3 4\ns1 EF\n1 GH\n",
       {"s1", "1"},
       {"ABEF", "CDGH"}},
      {"long lines: groups of ten, lower case, '*', tabs, runs of blanks",
       long_header +
           "a  abcdefghik LMNPQRSTVW\tY*~.EF GHI  KLMN    PQRSTVWYAC DE\n"
           "b \t..........  ACDEFGHIKL MNPQRSTVWY ACDEFGHIKL MNPQR\t\n",
       {"a", "b"},
       {"abcdefghikLMNPQRSTVWY*~.EFGHIKLMNPQRSTVWYACDE",
        "..........ACDEFGHIKLMNPQRSTVWYACDEFGHIKLMNPQR"}},
      {"blocks without a blank line between them, CR LF lines",
       "PileUp\r\n\r\n MSF: 4  Check: 1 ..\r\n Name: a\r\n Name: b\r\n"
       "//\r\na AB\r\nb CD\r\na EF\r\nb GH\r\n",
       {"a", "b"},
       {"ABEF", "CDGH"}},
  };
  expect_good_cases(read_msf, cases);
}

TEST(Msf, FaultsNameTheLine) {
  // Columns in the messages count row characters over all blocks, without blanks. In "ACDEF
  // 5HIKLMNPQ" the '5' is column 6; in the later block case 10 columns come from the first block
  // and 31 precede the bad byte in the second, hence column 42.
  const FaultCase cases[] = {
      {"rows in another order", header + "b  ACDEFGHIKLMNPQ\na  A\n",
       Got::fault, 9,
       "expected the row of 'a' here, in the header's order, "
       "not 'b'"},
      {"a block short of a row",
       header + "a  ACDEFGH\nb  ACDEFGH\n\na  IKLMNPQ\n\n", Got::fault, 12,
       "this block ends after 1 of the header's 2 sequences: 'b' is missing"},
      {"a file cut short at a block's end", header + "a  ACDEFGH\nb  ACDEFGH\n",
       Got::fault, 9, "the row of 'a' has 7 columns, fewer than its Len: 12"},
      {"rows of different lengths",
       "MSF: 4 Check: 1 ..\nName: a\nName: b\n//\na ABCD\nb ABC\n", Got::fault,
       6, "the row of 'b' has 3 columns, the row of 'a' 4"},
      {"a digit inside a row", header + "a  ACDEF 5HIKLMNPQ\n", Got::fault, 9,
       "character '5' in the row of 'a', column 6"},
      // Each place a row line's bytes are looked at from: the first eight
      // of a group of ten, its last two, a run of blanks, the line's end.
      {"a wrong character in a group's first eight",
       long_header + "a  ACDEFGHIKL MNP#RSTVWY ACDEFGHIKL\n", Got::fault, 5,
       "character '#' in the row of 'a', column 14"},
      {"a wrong character in a group's last two",
       long_header + "a  ACDEFGHIKL MNPQRSTVW5 ACDEFGHIKL\n", Got::fault, 5,
       "character '5' in the row of 'a', column 20"},
      {"a wrong character after a tab and a blank",
       long_header + "a  ACDEFGHIKL\t MNPQRSTV\tW!YACDEFGHIKL\n", Got::fault, 5,
       "character '!' in the row of 'a', column 20"},
      {"a wrong character at a line's end",
       long_header + "a  ACDEFGHIKL MNPQRSTVWY ACDEF@\n", Got::fault, 5,
       "character '@' in the row of 'a', column 26"},
      {"a wrong character in a later block",
       long_header + "a  ACDEFGHIKL\nb  ACDEFGHIKL\n\na  MNPQRSTVWY Ac-EF"
                     "GHIKL MNPQRSTVWY A\x01\n",
       Got::fault, 8, "character '\x01' in the row of 'a', column 42"},
      {"a ruler under a block's first row",
       header + "a  ACDEFGHIKLMNPQ\n 1 14\n", Got::fault, 10,
       "expected the row of 'b' here, in the header's order, not '1'"},
      {"no \"//\" line", "MSF: 4 Check: 1 ..\nName: a\nName: b\n", Got::fault,
       3, "the GCG MSF header has no \"//\" line before the alignment"},
      {"no MSF: line", "!!AA_MULTIPLE_ALIGNMENT\nName: a\n//\na AB\n",
       Got::fault, 3, "the GCG MSF header has no MSF: line before \"//\""},
      {"no Name: line", "MSF: 4 Check: 1 ..\n//\n", Got::fault, 2,
       "the GCG MSF header names no sequence (Name: lines)"},
      {"a name twice", "MSF: 4 Check: 1 ..\nName: a\nName: a\n//\n", Got::fault,
       3, "'a' is named twice in the header"},
      {"a Len: that is no number", "MSF: 4 Check: 1 ..\nName: a Len: 4x\n//\n",
       Got::fault, 2, "the Len: of 'a' is not a number"},
      // A name twice is told before any fault of a later header line, and
      // after any of an earlier one.
      {"a name twice, then a Len: that is no number",
       "MSF: 4 Check: 1 ..\nName: a\nName: b\nName: a\nName: c Len: x\n//\n",
       Got::fault, 4, "'a' is named twice in the header"},
      {"a name twice, then an empty Name: line",
       "MSF: 4 Check: 1 ..\nName: a\nName: a Len: x\nName:\n//\n", Got::fault,
       3, "'a' is named twice in the header"},
      {"a name twice, and no \"//\" line",
       "MSF: 4 Check: 1 ..\nName: a\nName: b\nName: b\n", Got::fault, 4,
       "'b' is named twice in the header"},
      {"a Len: that is no number, then a name twice",
       "MSF: 4 Check: 1 ..\nName: a\nName: b Len: x\nName: a\n//\n", Got::fault,
       3, "the Len: of 'b' is not a number"},
      {"no MSF mark on the first line", "CLUSTAL\n\na AB\n", Got::fatal, 1,
       "a GCG MSF file opens with a !!AA_MULTIPLE_ALIGNMENT, "
       "!!NA_MULTIPLE_ALIGNMENT, PileUp or MSF: line"},
  };
  expect_fault_cases(read_msf, cases);
}

// A row that would grow past the most columns a row holds is refused at
// the first group that takes it past, unless a wrong character comes
// before that group: in the line that does it or in a row of one block.
TEST(Msf, RowsPastTheMostColumns) {
  const std::string most = std::to_string(max_row_columns);
  const std::string head = "MSF: 4 Check: 1 ..\nName: a\n//\n";
  // Five columns short of the limit, so a second block decides the outcome: a group of ten passes
  // the limit by five, while "AB#" stays below it and puts the '#' at column max_row_columns - 5 +
  // 3, which is max_row_columns - 2.
  const std::string near = "a " + std::string(max_row_columns - 5, 'A') + "\n";
  const std::string too_long =
      "the row of 'a' is longer than " + most + " columns";
  // The blank before '#' is what separates the first two cases. With it, the overlong group is
  // complete and refused before '#' is looked at; without it, '#' belongs to that same group and
  // is the fault told.
  const FaultCase cases[] = {
      {"one line past it, a wrong character after",
       head + "a " + std::string(max_row_columns + 1, 'A') + " #\n", Got::fault,
       4, too_long},
      {"one line past it, a wrong character in the group that passes it",
       head + "a " + std::string(max_row_columns + 1, 'A') + "#\n", Got::fault,
       4,
       "character '#' in the row of 'a', column " +
           std::to_string(max_row_columns + 2)},
      {"a later block past it, a wrong character after",
       head + near + "\na ACDEFGHIKL #\n", Got::fault, 6, too_long},
      {"a later block up to it, a wrong character in it",
       head + near + "\na AB#\n", Got::fault, 6,
       "character '#' in the row of 'a', column " +
           std::to_string(max_row_columns - 2)},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    Read read = read_text(c.text);
    // An ASSERT here ends the whole test, not just this case, since the fault checked below means
    // nothing if the read ended another way.
    ASSERT_EQ(read.got, c.got);
    EXPECT_EQ(read.fault.line, c.line);
    // Compares only the start of the message, so the reader may add more after the expected text.
    // A message shorter than expected still fails, as substr then returns all of it.
    EXPECT_EQ(read.fault.message.substr(0, c.message.size()), c.message);
  }
}

TEST(Msf, FirstLinesNameTheFormat) {
  // An opening marker or PileUp is enough alone, but an MSF: line counts only in its full form,
  // ending in the two dots.
  for (const char* line :
       {"!!AA_MULTIPLE_ALIGNMENT 1.0", "!!NA_MULTIPLE_ALIGNMENT 1.0", "PileUp",
        " x.msf  MSF: 154  Type: P  Check: 6102  .."})
    EXPECT_EQ(named_by_first_lines(line, ""), Format::msf) << line;
  // Near misses: no Check: or closing dots, another "!!" heading, a full MSF: line behind '>', and
  // one that lacks only the dots. Any answer other than msf passes, as the test does not fix which
  // format such a line gets.
  for (const char* line : {"MSF: 154", "!!RICH_SEQUENCE 1.0",
                           ">MSF: 3 Check: 1 ..", "x MSF: 3 Check: 1"})
    EXPECT_NE(named_by_first_lines(line, ""), Format::msf) << line;
  // Starts as unknown so that the check below proves format_from_name set it.
  Format format = Format::unknown;
  ASSERT_TRUE(format_from_name("msf", format));
  EXPECT_EQ(format, Format::msf);
  EXPECT_TRUE(multiple_alignment_format(Format::msf));
}

// Uses EXPECT throughout because gtest's ASSERT macros return without a value and cannot stand in
// a function that returns one. A failed read therefore still returns its alignment, and callers
// must check the number of rows before they index them.
Alignment read_file(const std::string& name) {
  std::string text = data_file("msf/" + name);
  EXPECT_FALSE(text.empty()) << name;
  Read read = read_text(text);
  EXPECT_EQ(read.got, Got::item) << name << ": " << read.fault.message;
  EXPECT_EQ(read.after, Got::end) << name;
  return read.alignment;
}

// Strips the three gap characters so that rows aligned differently can be compared: "~~KL.M-"
// becomes "KLM". Letter case is kept, so 'k' and 'K' still differ.
std::string residues(const std::string& row) {
  std::string kept;
  for (char c : row)
    if (c != '-' && c != '.' && c != '~') kept += c;
  return kept;
}

// Each tool's rows hold the same residues: the five globins whole.
TEST(Msf, ReadsWhatClustalOmegaKalignTCoffeeAndNeedleWrite) {
  Alignment clustalo = read_file("clustalo_globins.msf");
  // Must hold before rows[0] is used further down; this alignment is the reference for the other
  // tools' files.
  ASSERT_EQ(clustalo.rows.size(), 5u);
  // T-Coffee writes "PileUp", then Name: lines with "oo" after the name.
  for (const char* name : {"kalign_globins.msf", "tcoffee_globins.msf"}) {
    SCOPED_TRACE(name);
    Alignment other = read_file(name);
    ASSERT_EQ(other.rows.size(), 5u);
    // Rows are matched by id, so the tools may write them in different orders. A name given twice
    // is a fault in the header, so five rows on each side and a match for every id pair them one
    // to one.
    for (const Row& row : clustalo.rows) {
      bool found = false;
      for (const Row& theirs : other.rows)
        if (theirs.id == row.id) {
          found = true;
          EXPECT_EQ(residues(theirs.text), residues(row.text)) << row.id;
        }
      // Without this, an id missing from the other file would skip the residue comparison and pass
      // unnoticed.
      EXPECT_TRUE(found) << row.id;
    }
  }
  Alignment needle = read_file("needle_globins.msf");
  ASSERT_EQ(needle.rows.size(), 2u);
  // Compared by position, not by id: the first row of each file must be the same sequence. The
  // second needle row is only counted.
  EXPECT_EQ(residues(needle.rows[0].text), residues(clustalo.rows[0].text));
  // Checks a larger header and its blocks by count alone; read_file has already required a read
  // without fault up to the end.
  EXPECT_EQ(read_file("clustalo_globins45.msf").rows.size(), 45u);
}

}  // namespace
}  // namespace hcapair
