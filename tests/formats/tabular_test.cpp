// The tabular reader: BLAST+ -outfmt 6, 7 and 10, DIAMOND -f 6 and MMseqs2's
// --format-output, against reports those tools wrote (data/blast-tab,
// data/mmseqs) and the tabular reports among Biopython's test files.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "formats_test_support.h"
#include "pairs/pairs.h"
#include "pairs/readers.h"

namespace hcapair {

namespace {

// Everything read_tabular makes of `text` with the -outfmt 6 `fields`.
std::vector<std::string> tab_results(std::string_view text,
                                     std::string_view fields = "") {
  // This one list is handed to read_tabular on each turn of the loop below. With no fields given
  // it starts out empty-handed, and the text has to name its own columns, or the first data line
  // is fatal.
  TabularFields given;
  Fault fault;
  if (!fields.empty()) {
    // An EXPECT, since the ASSERT macros return without a value and so cannot stand in a function
    // that returns a vector. A list that fails to parse marks the test as failed, but the reading
    // below still runs.
    EXPECT_TRUE(parse_tabular_fields(fields, given, fault));
  }
  TextLines in(text);
  std::vector<std::string> out;
  for (;;) {
    // A fresh Pair for each record, so that an id, description or figure of one line cannot show
    // up in the summary of the next.
    Pair pair;
    Got got = read_tabular(in.lines, given, pair, fault);
    // The end adds no entry, so an empty vector means that there was neither a pair nor a fault.
    // An ordinary fault is written down and reading goes on with the next line; a fatal one is
    // written down too, but is the last entry.
    if (got == Got::end) break;
    out.push_back(summary(got, pair, fault));
    if (got == Got::fatal) break;
  }
  return out;
}

// A field list as parse_tabular_fields makes it: the tool, then each
// column's name, ':' and what it gives ('r' row, 'i' id, 'f' figure, 't'
// text, 'T' title); or the fault's message.
std::string field_list(std::string_view list) {
  TabularFields fields;
  Fault fault;
  // The message takes the place of the description, so one table can hold accepted and refused
  // lists alike, and a refused list is checked by its exact words.
  if (!parse_tabular_fields(list, fields, fault)) return fault.message;
  using Role = TabularFields::Role;
  // Indexed by the number of fields.tool, so the strings must stay in the order of that enum's
  // values, and a new tool needs its string here. "blast|diamond" is for lists whose names fit
  // both tools, such as "qseqid sseqid evalue bitscore qseq sseq".
  const char* tools[] = {"blast", "diamond", "blast|diamond", "mmseqs"};
  std::string out = tools[static_cast<int>(fields.tool)];
  // This is what separates the cells of the report, not the names in the list: "10 qseqid ..." is
  // marked, while MMseqs2's "query,target,..." has commas in the list itself and is not.
  if (fields.separator == ',') out += " (commas)";
  for (const TabularFields::Column& column : fields.columns) {
    // The figure flag only decides between 'f' and 't'; each role tested below overwrites it. An
    // id column that is not the chosen one keeps its 't', as qacc does beside qseqid.
    char role = column.figure ? 'f' : 't';
    if (column.role == Role::query_row || column.role == Role::subject_row)
      role = 'r';
    if (column.role == Role::query_id || column.role == Role::subject_id)
      role = 'i';
    if (column.role == Role::query_title || column.role == Role::subject_title)
      role = 'T';
    // The sum runs from left to right and is a std::string from its first step, so role is
    // appended as a character. Grouped as (":" + role) it would be pointer arithmetic instead.
    out += " " + column.name + ":" + role;
  }
  return out;
}

// The accepted lists come first, then those refused: for an unknown name, for names of two tools
// mixed, and for lacking the aligned rows. The last kind has a message for each tool, because the
// names to add differ.
TEST(Tabular, FieldLists) {
  struct Case {
    const char* list;
    const char* read;
  };
  // "std" stands for twelve columns, so the first case reads fourteen. Names may be parted by runs
  // of blanks or a tab, as in the third case, while commas between names select MMseqs2's
  // vocabulary, which is why 'sseq' is unknown there.
  const Case cases[] = {
      {"std qseq sseq",
       "blast qaccver:i saccver:i pident:f length:f mismatch:f gapopen:f "
       "qstart:f qend:f sstart:f send:f evalue:f bitscore:f qseq:r sseq:r"},
      // BLAST's -outfmt number is passed over; 10 separates by commas.
      {"6 qseqid sseqid evalue bitscore qseq sseq",
       "blast|diamond qseqid:i sseqid:i evalue:f bitscore:f qseq:r sseq:r"},
      {"10 qseqid  sseqid\tqseq sseq stitle",
       "blast|diamond (commas) qseqid:i sseqid:i qseq:r sseq:r stitle:T"},
      // One id column of each: the first of qseqid, qaccver, qacc.
      {"qacc qseqid qaccver sseqid qseq sseq",
       "blast qacc:t qseqid:i qaccver:t sseqid:i qseq:r sseq:r"},
      // DIAMOND's names: its qseq and sseq are text, not rows.
      {"qseqid sseqid qtitle qseq sseq qseq_gapped sseq_gapped scovhsp",
       "diamond qseqid:i sseqid:i qtitle:T qseq:t sseq:t qseq_gapped:r "
       "sseq_gapped:r scovhsp:f"},
      {"query,target,fident,alnlen,qseq,theader,qaln,taln,lddt",
       "mmseqs query:i target:i fident:f alnlen:f qseq:t theader:T qaln:r "
       "taln:r lddt:f"},
      {"qseqid qident qseq sseq",
       "unknown BLAST or DIAMOND field 'qident' (MMseqs2's names are "
       "separated by commas)"},
      {"query,target,qseq,sseq", "unknown MMseqs2 field 'sseq'"},
      {"qaccver qseq_gapped sseq_gapped",
       "the fields mix BLAST's names ('qaccver') and DIAMOND's "
       "('qseq_gapped')"},
      {"std",
       "the BLAST fields lack qseq and sseq, the aligned rows (add "
       "\"qseq sseq\")"},
      {"qseqid sseqid qseq",
       "the fields lack the aligned rows: BLAST's \"qseq sseq\", or DIAMOND's "
       "\"qseq_gapped sseq_gapped\""},
      {"qseqid full_sseq qseq sseq",
       "the DIAMOND fields lack qseq_gapped and sseq_gapped, the aligned rows "
       "(DIAMOND's qseq and sseq are the aligned parts without their gaps): "
       "add \"qseq_gapped sseq_gapped\""},
      {"query,target,qseq,tseq",
       "the MMseqs2 fields lack qaln and taln, the aligned rows (MMseqs2's "
       "qseq and tseq are the whole sequences): add \"qaln,taln\""},
  };
  // field_list returns a std::string, so this compares the characters and not the pointers. The
  // list is printed on failure, since the cases have no other name.
  for (const Case& c : cases) EXPECT_EQ(field_list(c.list), c.read) << c.list;
}

const char fields_line[] =
    "# Fields: query id, subject id, evalue, subject title, query seq, "
    "subject seq\n";

TEST(Tabular, Rules) {
  struct Case {
    const char* what;
    // A std::string, where the other members are plain literals, because several texts are put
    // together at run time from fields_line or from long runs of one character.
    std::string text;
    const char* fields;  // given with --fields; "" for none
    // One entry for each pair or fault, in the order of the lines. A fault entry begins with the
    // number of its line, counted from 1 with comment lines included.
    std::vector<std::string> expected;
  };
  // Some counts are easy to upset. DIAMOND's "Subject ID, , Query sequence" has an empty name that
  // still holds a column: five names for the five cells, with 12.5 under the empty one. In the
  // length case, ACE against ACFE is 3 and 4 columns, then 4 columns stand against a length of 6,
  // and the third line agrees with its 4. A list at fault is fatal at the line that names the
  // columns, so at 2 below a version comment and at 1 for a header line.
  const Case cases[] = {
      {"a Fields line names the columns, comments are passed over",
       std::string("# BLASTP 2.12.0+\n# Query: q1\n") + fields_line +
           "q1\ts1\t1e-5\ts1 title\tAC-E\tACFE\n# 0 hits found\n\n"
           "q2\ts2\t0.1\ts2\tA*\tAG\n",
       "",
       {"q1 s1 AC-E ACFE", "q2 s2 A* AG"}},
      {"CR LF line ends are read as LF ones",
       "# BLASTP 2.12.0+\r\n# Fields: query id, subject id, query seq, "
       "subject seq\r\nq1\ts1\tAC-E\tACFE\r\n",
       "",
       {"q1 s1 AC-E ACFE"}},
      {"too few or too many cells: a fault at that line; reading goes on",
       std::string(fields_line) + "q1\ts1\t1e-5\tt\tACDE\n"
                                  "q1\ts1\t1e-5\tt\tACDE\tACFE\textra\n"
                                  "q1\ts2\t1e-5\tt\tACDE\tACFE\n",
       "",
       {"fault 2: the line has 5 cells; the fields name 6",
        "fault 3: the line has more than 6 cells; the fields name 6",
        "q1 s2 ACDE ACFE"}},
      {"a Fields line replaces the given fields",
       std::string(fields_line) + "q1\ts1\t1e-5\tt\tACDE\tACFE\n",
       "qseq sseq",
       {"q1 s1 ACDE ACFE"}},
      {"a column BLAST names unknown to the table is passed over",
       "# Fields: query id, subject id, future field, query seq, subject seq\n"
       "q1\ts1\t42\tACDE\tACFE\n",
       "",
       {"q1 s1 ACDE ACFE"}},
      {"DIAMOND's --header lines name the columns in its words",
       "# DIAMOND v2.1.3. http://github.com/bbuchfink/diamond\n"
       "# Fields: Query ID, Subject ID, , Query sequence with gaps, Subject "
       "sequence with gaps\nq1\ts1\t12.5\tAC-E\tACFE\n",
       "",
       {"q1 s1 AC-E ACFE"}},
      {"a DIAMOND Fields line without the gapped rows",
       "# DIAMOND v2.1.3.\n# Fields: Query ID, Subject ID, Aligned part of "
       "query sequence, Aligned part of subject sequence\nq1\ts1\tACE\tACFE\n",
       "",
       {"fatal 2: the fields lack the query and subject sequence with gaps, "
        "the aligned rows (DIAMOND's aligned parts are without their gaps): "
        "run diamond with -f 6 ... qseq_gapped sseq_gapped"}},
      {"a header line of DIAMOND's names without the gapped rows",
       "qseqid\tsseqid\tqseq\tsseq\nq1\ts1\tACE\tACFE\n",
       "",
       {"fatal 1: the header line names no aligned rows (DIAMOND's qseq and "
        "sseq are the aligned parts without their gaps): run diamond with -f "
        "6 ... qseq_gapped sseq_gapped"}},
      {"an MMseqs2 header line names the columns",
       "query\ttarget\tqaln\ttaln\nq1\ts1\tAC-E\tACFE\n",
       "",
       {"q1 s1 AC-E ACFE"}},
      {"without id columns, the rows are named query and subject",
       "ACDE\tACFE\n",
       "qseq sseq",
       {"query subject ACDE ACFE"}},
      {"-outfmt 10 separates the cells by commas",
       "q1,s1,ACDE,ACFE\nq1\ts1\tACDE\tACFE\n",
       "10 qseqid sseqid qseq sseq",
       {"q1 s1 ACDE ACFE", "fault 2: the line has 1 cells; the fields name 4"}},
      {"commas without 10 are told how to read them",
       "q1,s1,ACDE,ACFE\n",
       "qseqid sseqid qseq sseq",
       {"fault 1: the line has 1 cells; the fields name 4 (for BLAST's "
        "comma-separated -outfmt 10, give --fields as \"10 ...\")"}},
      {"rows that do not line up, with DIAMOND's right names as a hint when "
       "the names may be its",
       "q1\ts1\t4\tACE\tACFE\nq1\ts2\t6\tACDE\tACFE\n"
       "q1\ts3\t4\tACDE\tACFE\n",
       "qseqid sseqid length qseq sseq",
       {"fault 1: qseq and sseq differ in length (3 and 4 columns); DIAMOND's "
        "qseq and sseq are the aligned parts without their gaps: run diamond "
        "with -f 6 ... qseq_gapped sseq_gapped",
        "fault 2: qseq and sseq have 4 columns, where the alignment length is "
        "6; DIAMOND's qseq and sseq are the aligned parts without their gaps: "
        "run diamond with -f 6 ... qseq_gapped sseq_gapped",
        "q1 s3 ACDE ACFE"}},
      {"rows of BLAST's names, or DIAMOND's gapped rows, are not hinted at",
       "q1\ts1\t1\tAC-E\tACFE\nq1\ts2\t0\tAC-E\tACFE\n",
       "qaccver saccver gaps qseq sseq",
       {"q1 s1 AC-E ACFE",
        "fault 2: qseq and sseq hold 1 gaps, where the gaps are 0"}},
      {"the gapped rows of DIAMOND",
       "q1\ts1\t1\tAC-E\tACFE\nq1\ts2\t1\tACE\tACFE\n",
       "qseqid sseqid gaps qseq_gapped sseq_gapped",
       {"q1 s1 AC-E ACFE",
        "fault 2: qseq_gapped and sseq_gapped differ in length (3 and 4 "
        "columns)"}},
      {"a digit in a row",
       std::string(fields_line) + "q1\ts1\t1e-5\tt\tAC1E\tACFE\n",
       "",
       {"fault 2: character '1' in qseq"}},
      {"a range that is no number",
       "query\ttarget\ttstart\tqaln\ttaln\nq1\ts1\tx\tACDE\tACFE\n",
       "",
       {"fault 2: tstart 'x' is not a residue number"}},
      {"a range cell is quoted by its first 40 bytes",
       "query\ttarget\ttstart\tqaln\ttaln\nq1\ts1\t" + std::string(50, 'x') +
           "\tACDE\tACFE\n",
       "",
       {"fault 2: tstart '" + std::string(40, 'x') +
        "' is not a residue number"}},
      {"a row past the columns a row may hold",
       "q1\ts1\t" + std::string(max_row_columns + 1, 'A') + "\tA\n" +
           "q1\ts2\tA\t" + std::string(max_row_columns + 1, 'A') +
           "\nq1\ts3\tA\tA\n",
       "qseqid sseqid qseq sseq",
       {"fault 1: " + row_too_long_message("qseq"),
        "fault 2: " + row_too_long_message("sseq"), "q1 s3 A A"}},
      {"a line of a million separators has too many cells, counted no "
       "further than one past its columns",
       "q1\ts1\tA\tA" + std::string(1000000, '\t') + "\n",
       "qseqid sseqid qseq sseq",
       {"fault 1: the line has more than 4 cells; the fields name 4"}},
      {"an empty id",
       std::string(fields_line) + "\ts1\t1e-5\tt\tACDE\tACFE\n",
       "",
       {"fault 2: a query or subject id that is empty or holds a blank"}},
      {"a data line before any field list",
       "q1\ts1\tACDE\tACFE\n",
       "",
       {"fatal 1: no field list: the file names its columns in no \"# "
        "Fields:\" or header line; give the list the tool was given with "
        "--fields"}},
      {"a Fields line without the rows",
       "# BLASTP 2.12.0+\n# Fields: query id, subject id, evalue\n"
       "q1\ts1\t1e-5\n",
       "",
       {"fatal 2: the fields lack the query and subject seq, the aligned "
        "rows: run BLAST with -outfmt \"7 std qseq sseq\""}},
  };
  // The whole vectors are compared, so a record too many after the expected ones fails the case
  // just as a wrong one does.
  for (const Case& c : cases)
    EXPECT_EQ(tab_results(c.text, c.fields), c.expected) << c.what;
}

// Each column's figure under the tool's name, titles as descriptions.
TEST(Tabular, FiguresAndTitles) {
  // Both descriptions are checked in each case, with "" for the side that has no title column, so
  // a title given to the wrong sequence is caught.
  struct Case {
    const char* fields;
    const char* line;
    std::vector<Figure> figures;
    const char* description_a;
    const char* description_b;
  };
  // Ids, rows and titles give no figure: the first case has eight columns, five of them of those
  // kinds, and leaves three figures. A title loses its leading id, so "s1 a subject" becomes "a
  // subject", but "another s1" stays whole because the id is not at its start. Figures keep the
  // text of the cell, as "0.750" shows. The range 3 to 6 fits the four residues of ACDE.
  const Case cases[] = {
      {"qseqid sseqid qstart qend evalue stitle qseq sseq",
       "q1\ts1\t3\t6\t1e-5\ts1 a subject\tACDE\tACFE\n",
       figures({{"qstart", "3"}, {"qend", "6"}, {"evalue", "1e-5"}}), "",
       "a subject"},
      {"qseqid sseqid corrected_bitscore qtitle qseq_gapped sseq_gapped",
       "q1\ts1\t40.1\tq1 the query\tACDE\tACFE\n",
       figures({{"corrected_bitscore", "40.1"}}), "the query", ""},
      {"query,target,bits,fident,alntmscore,theader,qaln,taln",
       "q1\ts1\t30\t0.750\t0.51\tanother s1\tACDE\tACFE\n",
       figures({{"bits", "30"}, {"fident", "0.750"}, {"alntmscore", "0.51"}}),
       "", "another s1"},
  };
  for (const Case& c : cases) {
    TabularFields fields;
    Fault fault;
    // ASSERT here and at the read below: without a parsed list and a pair, the checks at the end
    // of the loop would look at values that were never filled in.
    ASSERT_TRUE(parse_tabular_fields(c.fields, fields, fault)) << c.fields;
    TextLines in(c.line);
    Pair pair;
    ASSERT_EQ(read_tabular(in.lines, fields, pair, fault), Got::item)
        << fault.message;
    EXPECT_EQ(pair.figures, c.figures) << c.fields;
    EXPECT_EQ(pair.a.description, c.description_a) << c.fields;
    EXPECT_EQ(pair.b.description, c.description_b) << c.fields;
  }
}

// The pairs of a file of data/ read as its .args file's --fields say.
FilePairs pairs_with_args(const std::string& name) {
  PairOptions options;
  std::string args = data_file(name + ".args");
  // When there is no text to take a list from, options keeps its default fields and the file is
  // read by what it says of itself.
  if (!args.empty()) {
    // Drops the first word and the blank after it, so "--fields qseqid sseqid" leaves "qseqid
    // sseqid". Without a blank, find gives npos, and npos + 1 wraps round to 0, which keeps the
    // whole text. The line feeds at the end are then taken off before parsing.
    std::string list = args.substr(args.find(' ') + 1);
    while (!list.empty() && list.back() == '\n') list.pop_back();
    Fault fault;
    EXPECT_TRUE(parse_tabular_fields(list, options.fields, fault))
        << fault.message;
  }
  return file_pairs(data_file(name), options);
}

// Only ids and aligned rows go into the strings. Line numbers are left out on purpose of the
// comparison, as header lines shift them between two files of the same search.
std::vector<std::string> rows_of(const FilePairs& file) {
  std::vector<std::string> rows;
  for (const Pair& pair : file.pairs)
    rows.push_back(pair.a.id + " " + pair.b.id + " " + pair.a.text + " " +
                   pair.b.text);
  return rows;
}

// The same search written with and without its own header lines, or in
// another layout, gives the same pairs.
TEST(Tabular, ToolsFilesAgree) {
  struct Case {
    const char* a;
    const char* b;
    std::size_t pairs;
  };
  // Each entry pairs two files of one search with the number of alignments both must give.
  const Case cases[] = {
      {"blast-tab/blastp_std.tab", "blast-tab/blastp_csv.csv", 16},
      {"diamond/diamond_gapped.tsv", "diamond/diamond_header.tsv", 14},
      {"diamond/diamond_gapped.tsv", "diamond/diamond_header_simple.tsv", 14},
      {"mmseqs/easy_search.tsv", "mmseqs/easy_search_header.tsv", 5},
  };
  for (const Case& c : cases) {
    FilePairs a = pairs_with_args(c.a), b = pairs_with_args(c.b);
    EXPECT_EQ(a.format, Format::blast_tab) << c.a;
    EXPECT_EQ(b.format, Format::blast_tab) << c.b;
    EXPECT_TRUE(a.faults.empty() && b.faults.empty()) << c.a;
    // Without a fixed number, two files that both gave nothing would agree. The count of b needs
    // no check of its own, since its rows are compared with those of a.
    EXPECT_EQ(a.pairs.size(), c.pairs) << c.a;
    EXPECT_EQ(rows_of(a), rows_of(b)) << c.a;
  }
  // DIAMOND's gapped rows, with the ranges and every figure.
  FilePairs diamond = pairs_with_args("diamond/diamond_gapped.tsv");
  // The fourth pair is read next, so the test has to stop here if there are fewer than four.
  ASSERT_GT(diamond.pairs.size(), 3u);
  const Pair& gapped = diamond.pairs[3];
  EXPECT_EQ(gapped.b.id, "HBA_MACFA");
  EXPECT_EQ(gapped.a.text.substr(0, 20), "LTPEEKSAVTALWGKV--NV");
  // The parentheses around the braces are needed: the preprocessor splits macro arguments at
  // commas inside bare braces, but not inside parentheses.
  EXPECT_EQ(std::vector<long>(
                {gapped.a.start, gapped.a.end, gapped.b.start, gapped.b.end}),
            std::vector<long>({3, 145, 2, 140}));
  EXPECT_EQ(gapped.figures.size(), 19u);
  // Figures stand in the order of their columns, so index 18 is the last of the 19.
  EXPECT_EQ(gapped.figures[18].name, "scovhsp");
  // MMseqs2's theader is the target's whole defline.
  FilePairs mmseqs = pairs_with_args("mmseqs/easy_search.tsv");
  ASSERT_FALSE(mmseqs.pairs.empty());
  EXPECT_EQ(mmseqs.pairs[0].figures[12].name, "evalue");
  // Compared as text, with the capital E and all the digits the tool wrote, and not as a number.
  EXPECT_EQ(mmseqs.pairs[0].figures[12].value, "6.244E-92");
}

// DIAMOND's own qseq and sseq, and MMseqs2's qseq and tseq, as the tools
// write them: refused with the names that give the rows.
TEST(Tabular, ToolsRowsThatAreNotAligned) {
  // The 9 faults and the 5 pairs checked below make 14, the number of pairs diamond_gapped.tsv
  // gives: each alignment is either read or refused, and a refused one does not stop the rest.
  FilePairs ungapped = pairs_with_args("diamond/diamond_ungapped.tsv");
  ASSERT_EQ(ungapped.faults.size(), 9u);
  // The two lengths are those of the ranges checked for the fourth gapped pair in ToolsFilesAgree:
  // 3 to 145 is 143 residues, and 2 to 140 is 139.
  EXPECT_EQ(ungapped.faults[0],
            "fault 4: qseq and sseq differ in length (143 and 139 columns); "
            "DIAMOND's qseq and sseq are the aligned parts without their "
            "gaps: run diamond with -f 6 ... qseq_gapped sseq_gapped");
  // The alignments without gaps are their own rows.
  EXPECT_EQ(ungapped.pairs.size(), 5u);
  FilePairs whole = pairs_with_args("mmseqs/easy_search_whole.tsv");
  EXPECT_EQ(whole.faults,
            std::vector<std::string>{
                "fatal 1: the header line names no aligned rows (MMseqs2's "
                "qseq and tseq are the whole sequences): run mmseqs with "
                "--format-output \"query,target,evalue,bits,qaln,taln\""});
}

TEST(Tabular, StdReport) {
  // No options are given, so both the format and the columns have to be found from the bytes
  // alone.
  FilePairs file = file_pairs(data_file("blast-tab/blastp_std.tab"));
  EXPECT_EQ(file.format, Format::blast_tab);
  EXPECT_TRUE(file.faults.empty());
  ASSERT_EQ(file.pairs.size(), 16u);
  const Pair& second = file.pairs[1];
  EXPECT_EQ(second.a.id, "HBB_HUMAN");
  EXPECT_EQ(second.b.id, "HBB_RABIT");
  // The line in the file, not the number of the record. Only one pair and no fault come before it,
  // so five of the first six lines were passed over and still counted.
  EXPECT_EQ(second.line, 7);
  EXPECT_EQ(std::vector<long>(
                {second.a.start, second.a.end, second.b.start, second.b.end}),
            std::vector<long>({17, 77, 95, 143}));
  // The numbers hang together: 17 to 77 is 61 residues, the whole length, while 95 to 143 is 49,
  // which leaves 12 gap columns in the subject row. 27.869 percent of 61 is 17 identities, and 17
  // + 32 mismatches + 12 gaps make 61 again. The two ids and the two rows are not among the
  // figures.
  EXPECT_EQ(second.figures, figures({{"pident", "27.869"},
                                     {"length", "61"},
                                     {"mismatch", "32"},
                                     {"gapopen", "2"},
                                     {"qstart", "17"},
                                     {"qend", "77"},
                                     {"sstart", "95"},
                                     {"send", "143"},
                                     {"evalue", "0.007"},
                                     {"bitscore", "21.9"}}));
  // The same HSP as the text report gives, column for column.
  FilePairs text = file_pairs(data_file("blast/blastp_globins.txt"));
  // The loop indexes both lists by the size of the first, so unequal counts must end the test
  // before it.
  ASSERT_EQ(text.pairs.size(), file.pairs.size());
  for (std::size_t i = 0; i < file.pairs.size(); ++i) {
    EXPECT_EQ(file.pairs[i].a.text, text.pairs[i].a.text) << i;
    EXPECT_EQ(file.pairs[i].b.text, text.pairs[i].b.text) << i;
  }
}

TEST(Tabular, TitlesAndScores) {
  FilePairs file = file_pairs(data_file("blast-tab/blastp_titles.tab"));
  EXPECT_TRUE(file.faults.empty());
  ASSERT_EQ(file.pairs.size(), 10u);
  const Pair& first = file.pairs[0];
  // The title comes back as one unbroken line without the subject id in front.
  EXPECT_EQ(first.b.description,
            "Hemoglobin subunit beta-1/2 OS=Oryctolagus cuniculus (Rabbit) a "
            "description long enough to be wrapped onto a second line by the "
            "report");
  // The order is that of this report's columns, with evalue first and pident after the scores,
  // unlike the std order in StdReport. The vectors are compared in order, so figures sorted in
  // some other way would fail.
  EXPECT_EQ(first.figures, figures({{"evalue", "4.62e-52"},
                                    {"bitscore", "148"},
                                    {"score", "374"},
                                    {"pident", "87.500"},
                                    {"qstart", "1"},
                                    {"qend", "80"},
                                    {"sstart", "1"},
                                    {"send", "80"}}));
}

TEST(Tabular, GivenFields) {
  std::string bytes = data_file("blast-tab/blastp_fields.tsv");
  // The same bytes are read twice. With nothing in the file to name the columns and no list given,
  // the format is not guessed from the tabs.
  FilePairs unnamed = file_pairs(bytes);
  EXPECT_EQ(unnamed.format, Format::unknown);
  PairOptions options;
  Fault fault;
  ASSERT_TRUE(parse_tabular_fields("qseqid sseqid evalue bitscore qseq sseq",
                                   options.fields, fault));
  // options.format is left alone: the field list by itself is enough for the bytes to be read as
  // tabular.
  FilePairs file = file_pairs(bytes, options);
  EXPECT_EQ(file.format, Format::blast_tab);
  EXPECT_TRUE(file.faults.empty());
  ASSERT_EQ(file.pairs.size(), 16u);
  EXPECT_EQ(file.pairs[15].a.id, "TWIN");
  EXPECT_EQ(file.pairs[15].b.id, "HBB_RABIT");
  EXPECT_EQ(file.pairs[15].figures,
            figures({{"evalue", "3.79e-10"}, {"bitscore", "43.5"}}));
}

TEST(Tabular, BiopythonsBlastPlusReports) {
  // With every field, qseq and sseq among them; and -outfmt 6 and 7 without
  // the rows, which give no pair.
  struct Case {
    const char* name;
    std::size_t pairs;
    const char* fault;  // "" for none
  };
  const Case cases[] = {
      {"tab_2226_tblastn_011.txt", 12, ""},
      {"tab_2228_tblastx_001.txt", 243, ""},
      {"tab_2226_tblastn_001.txt", 0,
       "fatal 1: no field list: the file names its columns in no \"# "
       "Fields:\" or header line; give the list the tool was given with "
       "--fields"},
      {"tab_2226_tblastn_005.txt", 0,
       "fatal 8: the fields lack the query and subject seq, the aligned rows: "
       "run BLAST with -outfmt \"7 std qseq sseq\""},
  };
  // Counts the files that were found, so that a run in which no file was there can be told from
  // one in which all the checks passed.
  std::size_t read = 0;
  for (const Case& c : cases) {
    std::string bytes = biopython_blast_file(c.name);
    // An absent file is passed over without failing, so the test still checks whichever of the
    // four are installed.
    if (bytes.empty()) continue;
    ++read;
    PairOptions options;
    // The format is set rather than detected, so that a report without any column names reaches
    // the tabular reader and gets its "no field list" fault; left to detection, such bytes can
    // come out as Format::unknown, as in GivenFields.
    options.format = Format::blast_tab;
    FilePairs file = file_pairs(bytes, options);
    EXPECT_EQ(file.pairs.size(), c.pairs) << c.name;
    // "" has to become an empty vector. A vector holding one empty string would not equal the
    // empty list of faults of a good file.
    EXPECT_EQ(file.faults, std::string(c.fault).empty()
                               ? std::vector<std::string>{}
                               : std::vector<std::string>{c.fault})
        << c.name;
  }
  // Reports the test as skipped and not as passed, but only when none of the files was found.
  if (read == 0)
    GTEST_SKIP() << "Biopython's test files (python-biopython-doc) are not "
                    "installed";
}

}  // namespace
}  // namespace hcapair
