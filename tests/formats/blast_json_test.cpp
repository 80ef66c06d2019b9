// The BLAST JSON reader (-outfmt 15, -outfmt 13's files), against the
// reports blastp and psiblast wrote (data/blast-json) and the same searches
// as XML and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats_test_support.h"
#include "pairs/pairs.h"

namespace hcapair {
namespace {

// One HSP object of `qseq` against `hseq`, on one line.
std::string hsp(const std::string& qseq, const std::string& hseq,
                const std::string& align_len = "4") {
  // The ranges stay 1-4 and 2-5 whatever the rows are, so hsp("AC", "AD", "2") still reads back as
  // a:1-4 b:2-5. align_len is not worked out from the rows either: a case with other than four
  // columns passes its own number, or leaves the 4 to get the mismatch fault. No line end is
  // added, because the expected faults count one line for an HSP.
  return "{\"num\": 1, \"bit_score\": 20.5, \"score\": 40, \"evalue\": "
         "0.5, \"identity\": 3, \"query_from\": 1, \"query_to\": 4, "
         "\"hit_from\": 2, \"hit_to\": 5, \"align_len\": " +
         align_len + ", \"qseq\": \"" + qseq + "\", \"hseq\": \"" + hseq +
         "\"}";
}

// A hit: its description list on its own line, its HSPs one a line.
std::string hit(const std::string& id, const std::string& title,
                const std::vector<std::string>& hsps) {
  std::string out = "{\"num\": 1, \"description\": [{\"id\": \"" + id +
                    "\", \"title\": \"" + title +
                    "\"}, {\"id\": \"other\", \"title\": \"not it\"}],\n"
                    "\"len\": 9, \"hsps\": [\n";
  // A ',' goes between HSPs but not after the last, since JSON allows none before a closing
  // bracket.
  for (std::size_t i = 0; i < hsps.size(); ++i)
    out += hsps[i] + (i + 1 < hsps.size() ? ",\n" : "\n");
  // The closing brackets get a line of their own but no line end, so that search() can put a ','
  // right behind them.
  return out + "]}";
}

// A query's search: its names on one line, then its hits.
std::string search(const std::string& id, const std::string& title,
                   const std::vector<std::string>& hits) {
  // An empty title is written as "" rather than left out, and an empty list of hits still opens
  // and closes its array.
  std::string out = "{\"query_id\": \"" + id + "\", \"query_title\": \"" +
                    title + "\", \"hits\": [\n";
  for (std::size_t i = 0; i < hits.size(); ++i)
    out += hits[i] + (i + 1 < hits.size() ? ",\n" : "\n");
  // "stat" comes after the hits, so the reader has to go on past the last hit through an object
  // that gives no pair.
  return out + "], \"stat\": {\"db_num\": 2}}";
}

// Lines 1 to 3 open the report, then each search opens on its line.
std::string report(const std::vector<std::string>& searches,
                   bool rounds = false) {
  std::string out =
      "{\n\"BlastOutput2\": [\n{\"report\": {\"program\": \"blastp\", "
      "\"results\": ";
  // Without rounds the first search alone is used, and at(0) throws if there is none. The three
  // '}' close the results, the report and the element of the outer array.
  if (!rounds) return out + "{\"search\": " + searches.at(0) + "\n}}}\n]\n}\n";
  out += "{\"iterations\": [\n";
  for (std::size_t i = 0; i < searches.size(); ++i)
    out += "{\"iter_num\": " + std::to_string(i + 1) +
           ", \"search\": " + searches[i] + "}" +
           (i + 1 < searches.size() ? ",\n" : "\n");
  return out + "]}}}\n]\n}\n";
}

std::vector<std::string> results(const std::string& text) {
  TextLines in(text);
  // The lines and the place are made once, outside the lambda, and captured by reference, so that
  // each call of the reader goes on from where the one before it stopped.
  BlastJsonPlace place;
  return pair_results([&](Pair& pair, Fault& fault) {
    return read_blast_json(in.lines, place, pair, fault);
  });
}

std::string crlf(std::string text) {
  // After the insertion the '\n' stands at at + 1, so the search must go on from at + 2; a step of
  // 1 would find the same '\n' again without end. In "a\nb" the find gives 1, the text becomes
  // "a\r\nb", and the next search starts at 3, on the 'b'.
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;
       at += 2)
    text.insert(at, 1, '\r');
  return text;
}

// The first `lines` lines of `text`.
std::string cut_after(const std::string& text, int lines) {
  std::size_t at = 0;
  // Each pass moves to the first byte after the next line end, so the cut text keeps its last
  // '\n'. The text must have at least `lines` line ends: a failed find gives npos, and npos + 1 is
  // 0, which starts again from the top.
  for (int i = 0; i < lines; ++i) at = text.find('\n', at) + 1;
  return text.substr(0, at);
}

// Each case lists all that its report gives, in order. The cases show two kinds of fault: one that
// concerns a single HSP, such as missing or overlong rows, after which the next HSP is still read,
// and one in the JSON itself, such as a missing bracket, which is the last thing said.
TEST(BlastJson, Rules) {
  const std::string one = hsp("ACDE", "ACFE");
  // The id has the form BLAST makes up for itself, so "s1", the title's first word, must come out
  // as the subject's id.
  const std::string local = hit("gnl|BL_ORD_ID|0", "s1 a subject", {one});
  // What a good HSP is expected to give: query id, subject id, the two rows, then the range of
  // each.
  const std::string pair = "q1 s1 ACDE ACFE a:1-4 b:2-5";
  // Lines: the search opens on 3, the hit on 4, its first HSP on 6.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> said;
  } cases[] = {
      {"BLAST's own ids stand for none: the title's first word is the id",
       report({search("Query_1", "q1 the query", {local})}),
       {pair}},
      {"a Seq-id is the id; the first description names the hit",
       report({search("sp|P1|Q1", "a query",
                      {hit("sp|P2|S2", "a subject", {one})})}),
       {"sp|P1|Q1 sp|P2|S2 ACDE ACFE a:1-4 b:2-5"}},
      {"a query without a title keeps BLAST's id",
       report({search("Query_1", "", {local})}),
       {"Query_1 s1 ACDE ACFE a:1-4 b:2-5"}},
      {"escapes are decoded, in names and rows",
       report({search(
           "Query_1", "q\\u0031 x \\\"y\\\"",
           {hit("gnl|BL_ORD_ID|0", "s\\/1", {hsp("AC\\u0044E", "ACFE")})})}),
       {"q1 s/1 ACDE ACFE a:1-4 b:2-5"}},
      {"each HSP a pair, each round's search its own",
       report(
           {search("Query_1", "q1",
                   {hit("gnl|BL_ORD_ID|0", "s1", {one, hsp("AC", "AD", "2")})}),
            search("Query_1", "q1", {local})},
           true),
       {pair, "q1 s1 AC AD a:1-4 b:2-5", pair}},
      {"CR LF lines read as LF ones",
       crlf(report({search("Query_1", "q1", {local})})),
       {pair}},
      {"a query with no hits gives no pair",
       report({search("Query_1", "q1", {})}),
       {}},
      {"rows that do not span align_len are a fault at the HSP",
       report(
           {search("Query_1", "q1",
                   {hit("gnl|BL_ORD_ID|0", "s1", {hsp("ACD", "ACF"), one})})}),
       {"line 6: qseq and hseq have 3 and 3 columns, where align_len gives 4",
        pair}},
      {"a character no row holds",
       report({search("Query_1", "q1",
                      {hit("gnl|BL_ORD_ID|0", "s1", {hsp("AC1E", "ACFE")})})}),
       {"line 6: character '1' in qseq"}},
      {"an HSP without its rows",
       report({search("Query_1", "q1",
                      {hit("gnl|BL_ORD_ID|0", "s1", {"{\"num\": 1}", one})})}),
       {"line 6: an HSP without qseq and hseq", pair}},
      {"a file cut short: the pairs before it, then the bracket open",
       cut_after(report({search("Query_1", "q1", {local, local})}), 8),
       {pair,
        "line 8: the file ends inside '{' of line 8, 8 brackets open (a "
        "closing bracket missing)"}},
      {"a closing bracket missing is a fault where the next value opens",
       "{\"BlastOutput2\": [{\"report\": {\"results\": {\"search\":\n" +
           search("Query_1", "q1",
                  {hit("gnl|BL_ORD_ID|0", "s1", {"{\"qseq\": \"A\"", one})}) +
           "}}}]}\n",
       {"line 6: '{' where a key is expected (a closing bracket missing?)"}},
      {"a ',' missing",
       "{\"BlastOutput2\": [\n{\"a\": 1 \"b\": 2}]}\n",
       {"line 2: a string where ',' or '}' is expected (a ',' missing?)"}},
      {"a ':' missing",
       "{\"BlastOutput2\": [\n{\"a\" 1}]}\n",
       {"line 2: '1' where ':' is expected"}},
      {"a ',' before a closing bracket",
       "{\"BlastOutput2\": [1,\n]}\n",
       {"line 2: ']' where a value is expected"}},
      {"a bracket closed by the other kind",
       "{\"BlastOutput2\": [\n{\"report\": 1}\n}\n",
       {"line 3: '}' where '[' of line 1 is open (a closing bracket missing)"}},
      {"a string not closed on its line",
       "{\"BlastOutput2\": [\n{\"report\": \"abc\n\"}]}\n",
       {"line 2: a string not closed on its line"}},
      {"text after the report",
       report({search("Query_1", "q1", {local})}) + "{}\n",
       {pair, "line 12: text after the report's closing bracket"}},
      {"a word that is no JSON value",
       "{\"BlastOutput2\": [\n{\"report\": nan}]}\n",
       {"line 2: 'nan' is no JSON value"}},
      {"a long word is quoted by its first 40 bytes",
       "{\"BlastOutput2\": [\n{\"report\": " + std::string(100, 'x') + "}]}\n",
       {"line 2: '" + std::string(40, 'x') + "' is no JSON value"}},
      {"a long word out of place likewise",
       "{\"BlastOutput2\": [\n{\"report\" " + std::string(100, '1') + "}]}\n",
       {"line 2: " + std::string(40, '1') + " where ':' is expected"}},
      {"brackets nested past 64: a fault at the line of the 65th",
       "{\"BlastOutput2\":\n" + std::string(1000000, '[') + "\n",
       {"line 2: brackets nested deeper than 64"}},
      {"a row past the columns a row may hold",
       report({search("Query_1", "q1",
                      {hit("gnl|BL_ORD_ID|0", "s1",
                           {hsp(std::string(max_row_columns + 1, 'A'),
                                std::string(max_row_columns + 1, 'A'),
                                std::to_string(max_row_columns + 1)),
                            one})})}),
       {"line 6: " + row_too_long_message("qseq"), pair}},
  };
  // The whole list is compared, so a pair too many, a second fault or a changed order fails the
  // case as much as a wrong word does. The overlong row passes a matching align_len, so that its
  // length is the one thing wrong with it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(results(c.text), c.said);
  }
}

// The same search as XML and JSON (and as text), pair by pair: ids,
// descriptions, rows, ranges, and figures by name and value.
void expect_same_pairs(const FilePairs& json, const FilePairs& xml,
                       std::size_t pairs) {
  EXPECT_EQ(json.format, Format::blast_json);
  EXPECT_TRUE(json.faults.empty());
  // Both counts are asserted, not just expected, because the loop indexes the two lists up to
  // `pairs`.
  ASSERT_EQ(json.pairs.size(), pairs);
  ASSERT_EQ(xml.pairs.size(), pairs);
  for (std::size_t i = 0; i < pairs; ++i) {
    SCOPED_TRACE(i);
    const Pair& j = json.pairs[i];
    const Pair& x = xml.pairs[i];
    EXPECT_EQ(j.format, Format::blast_json);
    // The names are joined into one string a side, so a failure shows all four at once.
    EXPECT_EQ(
        j.a.id + " " + j.a.description + " " + j.b.id + " " + j.b.description,
        x.a.id + " " + x.a.description + " " + x.b.id + " " + x.b.description);
    EXPECT_EQ(j.a.text, x.a.text);
    EXPECT_EQ(j.b.text, x.b.text);
    EXPECT_EQ(std::vector<long>({j.a.start, j.a.end, j.b.start, j.b.end}),
              std::vector<long>({x.a.start, x.a.end, x.b.start, x.b.end}));
    // figure_words writes the figures as "name=value" in their order, so this also holds the JSON
    // reader to the XML reader's order of figures and to its unrounded values.
    EXPECT_EQ(figure_words(j), figure_words(x));
  }
}

TEST(BlastJson, SameHitsAsTheXmlReport) {
  expect_same_pairs(file_pairs(data_file("blast-json/blastp_globins.json")),
                    file_pairs(data_file("blast-xml/blastp_globins.xml")), 16);
}

TEST(BlastJson, PsiBlastsRoundsAsInItsXmlAndText) {
  FilePairs json = file_pairs(data_file("blast-json/psiblast_rounds.json"));
  FilePairs xml = file_pairs(data_file("blast-xml/psiblast_rounds.xml"));
  FilePairs text = file_pairs(data_file("blast/psiblast_rounds.txt"));
  // The text report is left out of this comparison because it rounds its figures, as with 148 for
  // 148.673; the loop below holds it to the ids and rounds alone.
  expect_same_pairs(json, xml, 40);
  // Every round of each query, in file order: the XML numbers its
  // iterations on through the second query, the text and the JSON start
  // each query's anew.
  std::vector<std::string> rounds;
  for (std::size_t i = 0; i < json.pairs.size(); ++i) {
    const Pair& pair = json.pairs[i];
    // Asserted because the next line reads the first figure, which must be the round.
    ASSERT_FALSE(pair.figures.empty());
    EXPECT_EQ(pair.figures[0].name, "round");
    std::string round(pair_round(pair));
    EXPECT_EQ(round, std::string(pair_round(xml.pairs[i])));
    EXPECT_EQ(round, std::string(pair_round(text.pairs[i])));
    EXPECT_EQ(pair.a.id, text.pairs[i].a.id);
    EXPECT_EQ(pair.b.id, text.pairs[i].b.id);
    // An entry is "id/round" and, after a space, the number of the pair that opened it. The part
    // before the space is compared with this pair's, so an entry is added only when the query or
    // the round changes. Pairs 1 to 7 are HBB_HUMAN's round 1; pair 8 has round 2 and adds
    // "HBB_HUMAN/2 8". The empty list is tested first, as back() needs an element.
    if (rounds.empty() || rounds.back().substr(0, rounds.back().find(' ')) !=
                              pair.a.id + "/" + round)
      rounds.push_back(pair.a.id + "/" + round + " " + std::to_string(i + 1));
  }
  // The numbers give the size of each round too: the last entry starts at 38, and with 40 pairs in
  // all that round has three.
  EXPECT_EQ(rounds, std::vector<std::string>(
                        {"HBB_HUMAN/1 1", "HBB_HUMAN/2 8", "HBB_HUMAN/3 18",
                         "TIE1_HUMAN/447-533/1 29", "TIE1_HUMAN/447-533/2 35",
                         "TIE1_HUMAN/447-533/3 38"}));
  // blastp's reports have no rounds.
  for (const char* file :
       {"blast-json/blastp_globins.json", "blast-xml/blastp_globins.xml",
        "blast/blastp_globins.txt"})
    for (const Pair& pair : file_pairs(data_file(file)).pairs)
      EXPECT_EQ(pair_round(pair), "") << file;
}

TEST(BlastJson, OutfmtThirteensFilesAreReadAndItsListRefused) {
  FilePairs one = file_pairs(data_file("blast-json/blastp_outfmt13_1.json"));
  EXPECT_EQ(one.format, Format::blast_json);
  EXPECT_TRUE(one.faults.empty());
  EXPECT_FALSE(one.pairs.empty());
  // The first ten characters are the first figure's name and its '=', so this also shows that no
  // round stands before the bit score.
  EXPECT_EQ(figure_words(one.pairs[0]).substr(0, 10), "Bit score=");
  FilePairs list = file_pairs(data_file("refused/blastp_outfmt13_list.json"));
  EXPECT_TRUE(list.pairs.empty());
  // The list gives one fault and no pair; the count is asserted because the fault's text is read
  // next.
  ASSERT_EQ(list.faults.size(), 1u);
  // Just the phrase that points to the files to use instead is looked for, so the rest of the
  // message can be reworded without touching the test.
  EXPECT_NE(list.faults[0].find("-outfmt 13's files"), std::string::npos)
      << list.faults[0];
}

}  // namespace
}  // namespace hcapair
