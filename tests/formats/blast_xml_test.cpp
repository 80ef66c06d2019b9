// The BLAST XML reader (-outfmt 5, diamond -f 5), against the reports
// blastp and DIAMOND wrote (data/blast-xml) and the same search as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats_test_support.h"
#include "pairs/pairs.h"

namespace hcapair {
namespace {

// One <Hsp> element of `qseq` against `hseq` from query 1 and hit 2.
std::string hsp(const std::string& qseq, const std::string& hseq,
                const std::string& align_len = "4") {
  return "<Hsp>\n<Hsp_bit-score>20.5</Hsp_bit-score>\n"
         "<Hsp_score>40</Hsp_score>\n<Hsp_evalue>0.5</Hsp_evalue>\n"
         "<Hsp_query-from>1</Hsp_query-from>\n<Hsp_query-to>4</Hsp_query-to>\n"
         "<Hsp_hit-from>2</Hsp_hit-from>\n<Hsp_hit-to>5</Hsp_hit-to>\n"
         "<Hsp_identity>3</Hsp_identity>\n<Hsp_align-len>" +
         align_len + "</Hsp_align-len>\n<Hsp_qseq>" + qseq +
         "</Hsp_qseq>\n<Hsp_hseq>" + hseq + "</Hsp_hseq>\n</Hsp>\n";
}

std::string hit(const std::string& id, const std::string& def,
                const std::string& hsps) {
  // The hit's HSPs start four lines below its <Hit>. `hsps` is put in as it stands, so a case can
  // pass two HSPs, a broken one, or one opened inside another.
  return "<Hit>\n<Hit_id>" + id + "</Hit_id>\n<Hit_def>" + def +
         "</Hit_def>\n<Hit_hsps>\n" + hsps + "</Hit_hsps>\n</Hit>\n";
}

std::string iteration(const std::string& id, const std::string& def,
                      const std::string& hits) {
  return "<Iteration>\n<Iteration_query-ID>" + id +
         "</Iteration_query-ID>\n<Iteration_query-def>" + def +
         "</Iteration_query-def>\n<Iteration_hits>\n" + hits +
         "</Iteration_hits>\n</Iteration>\n";
}

// Lines 1 to 4; the first <Iteration> is on line 5.
std::string report(const std::string& iterations, bool closed = true) {
  // With `closed` false the last two closing tags are left out, so both elements are still open
  // where the text ends, and the fault for a file cut short has to name them.
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE BlastOutput PUBLIC \"x\">\n"
         "<BlastOutput>\n<BlastOutput_iterations>\n" +
         iterations +
         (closed ? "</BlastOutput_iterations>\n</BlastOutput>\n" : "");
}

std::vector<std::string> results(const std::string& text) {
  TextLines in(text);
  // Made once for the whole text and shared by all calls through the lambda's references, as each
  // call reads just the next pair or fault.
  BlastXmlPlace place;
  return pair_results([&](Pair& pair, Fault& fault) {
    return read_blast_xml(in.lines, place, pair, fault);
  });
}

// As in a report with a single bad HSP, a fault in the rows lets the next HSP be read, while a tag
// missing or out of place is the last thing said. The pairs completed before such a fault still
// come out first.
TEST(BlastXml, Rules) {
  const std::string one = hsp("ACDE", "ACFE");
  // The id is of the kind BLAST makes up itself, so the subject must be named by the first word of
  // its defline, "s1".
  const std::string local = hit("gnl|BL_ORD_ID|0", "s1 a subject", one);
  // Line numbers: <Iteration> 5, its <Hit> 9, the <Hit>'s <Hsp> 13.
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> said;
  } cases[] = {
      {"BLAST's own ids stand for none: the defline's first word is the id",
       report(iteration("Query_1", "q1 the query", local)),
       {"q1 s1 ACDE ACFE a:1-4 b:2-5"}},
      {"a Seq-id is the id, the defline its description",
       report(
           iteration("sp|P1|Q1", "a query", hit("sp|P2|S2", "a subject", one))),
       {"sp|P1|Q1 sp|P2|S2 ACDE ACFE a:1-4 b:2-5"}},
      {"a query without a defline keeps BLAST's id",
       report(iteration("Query_1", "", local)),
       {"Query_1 s1 ACDE ACFE a:1-4 b:2-5"}},
      {"entities are decoded, in names and rows",
       report(iteration("Query_1", "q&amp;1 x",
                        hit("gnl|BL_ORD_ID|0", "&lt;s&#62; y",
                            hsp("AC&#68;E", "AC&#x46;E")))),
       {"q&1 <s> ACDE ACFE a:1-4 b:2-5"}},
      {"each iteration its query, each hit its own name",
       report(iteration("Query_1", "q1", local + hit("H", "", one)) +
              iteration("Query_2", "q2", local)),
       {"q1 s1 ACDE ACFE a:1-4 b:2-5", "q1 H ACDE ACFE a:1-4 b:2-5",
        "q2 s1 ACDE ACFE a:1-4 b:2-5"}},
      {"rows that do not span Hsp_align-len are a fault at the HSP",
       report(iteration("Query_1", "q1",
                        hit("gnl|BL_ORD_ID|0", "s1", hsp("ACD", "ACF") + one))),
       {"line 13: Hsp_qseq and Hsp_hseq have 3 and 3 columns, where "
        "Hsp_align-len gives 4",
        "q1 s1 ACDE ACFE a:1-4 b:2-5"}},
      {"a character no row holds",
       report(iteration("Query_1", "q1",
                        hit("gnl|BL_ORD_ID|0", "s1", hsp("AC1E", "ACFE")))),
       {"line 13: character '1' in Hsp_qseq"}},
      {"an unknown entity",
       report(iteration("Query_1", "q&nbsp;1", local)),
       {"line 7: an unknown entity in <Iteration_query-def>"}},
      {"a file cut short: the pairs before it, then what is open",
       report(iteration("Query_1", "q1", local) +
                  "<Iteration>\n<Iteration_query-ID>Query_2</"
                  "Iteration_query-ID>\n<Iteration_hits>\n<Hit>\n",
              false),
       {"q1 s1 ACDE ACFE a:1-4 b:2-5",
        "line 33: the file ends inside <Hit>, <Iteration_hits>, <Iteration>, "
        "<BlastOutput_iterations>, <BlastOutput> (a closing tag missing)"}},
      {"a closing tag missing, as DIAMOND leaves out </Hit_hsps> and </Hit>",
       report(iteration("Query_1", "q1",
                        "<Hit>\n<Hit_id>s1</Hit_id>\n<Hit_hsps>\n" + one)),
       {"q1 s1 ACDE ACFE a:1-4 b:2-5",
        "line 25: </Iteration_hits> where <Hit_hsps> of line 11 is open (a "
        "closing tag missing)"}},
      {"an HSP opened inside an HSP",
       report(iteration("Query_1", "q1", hit("s1", "", "<Hsp>\n" + one))),
       {"line 14: <Hsp> inside <Hsp> of line 13 (a closing tag missing)"}},
      {"an HSP without its rows",
       report(
           iteration("Query_1", "q1", hit("s1", "", "<Hsp>\n</Hsp>\n" + one))),
       {"line 13: an HSP without Hsp_qseq and Hsp_hseq",
        "q1 s1 ACDE ACFE a:1-4 b:2-5"}},
  };
  // Comparing the full list also catches a pair or fault that should not be there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(results(c.text), c.said);
  }
}

TEST(BlastXml, SameHitsAsTheTextReport) {
  FilePairs xml = file_pairs(data_file("blast-xml/blastp_globins.xml"));
  EXPECT_EQ(xml.format, Format::blast_xml);
  EXPECT_TRUE(xml.faults.empty());
  FilePairs text = file_pairs(data_file("blast/blastp_globins.txt"));
  ASSERT_EQ(xml.pairs.size(), 16u);
  // The loop takes its count from the XML and indexes the text's pairs with it, so unequal counts
  // must end the test here.
  ASSERT_EQ(xml.pairs.size(), text.pairs.size());
  // The XML's figures are BLAST's unrounded ones.
  EXPECT_EQ(figure_words(xml.pairs[0]),
            "Bit score=148.673 Score=374 E-value=4.62149e-52 "
            "Identities=70/80 (88%) Positives=76/80 (95%) Gaps=0/80 (0%)");
  for (std::size_t i = 0; i < xml.pairs.size(); ++i) {
    SCOPED_TRACE(i);
    const Pair& x = xml.pairs[i];
    const Pair& t = text.pairs[i];
    EXPECT_EQ(x.format, Format::blast_xml);
    EXPECT_EQ(x.a.id, t.a.id);
    EXPECT_EQ(x.b.id, t.b.id);
    EXPECT_EQ(x.b.description, t.b.description);
    EXPECT_EQ(x.a.text, t.a.text);
    EXPECT_EQ(x.b.text, t.b.text);
    EXPECT_EQ(std::vector<long>({x.a.start, x.a.end, x.b.start, x.b.end}),
              std::vector<long>({t.a.start, t.a.end, t.b.start, t.b.end}));
    // The same figures by name, the counts written as the text writes them.
    std::vector<std::string> names_x, names_t;
    // The names are compared as lists, so a figure missing on one side or standing in another
    // order fails even where the values are not looked at.
    for (const Figure& f : x.figures) names_x.push_back(f.name);
    for (const Figure& f : t.figures) names_t.push_back(f.name);
    EXPECT_EQ(names_x, names_t);
    // The first three figures, bit score, score and E-value, are left out: the text rounds them,
    // with 148 and 5e-52 where the XML has 148.673 and 4.62149e-52. From Identities on, both must
    // read alike, as "70/80 (88%)". The loop stops at the shorter list because the check of the
    // names does not end the test.
    for (std::size_t f = 3; f < x.figures.size() && f < t.figures.size(); ++f)
      EXPECT_EQ(x.figures[f].value, t.figures[f].value);
  }
}

TEST(BlastXml, QueryKeepsThatQuerysHits) {
  const std::string bytes = data_file("blast-xml/blastp_globins.xml");
  PairOptions options;
  // The choice is made by the query's id, the first word of its defline, not by the id BLAST gave
  // it.
  options.choice.query = "MYG_ESCGI";
  FilePairs kept = file_pairs(bytes, options);
  EXPECT_TRUE(kept.faults.empty());
  ASSERT_EQ(kept.pairs.size(), 3u);
  for (const Pair& pair : kept.pairs) EXPECT_EQ(pair.a.id, "MYG_ESCGI");
  // Numbering counts the pairs kept: the report's first pair belongs to HBB_HUMAN, yet the first
  // one kept here is number 1.
  EXPECT_EQ(kept.pairs[0].number, 1);
  options.choice.query = "HBA_HUMAN";
  FilePairs none = file_pairs(bytes, options);
  EXPECT_TRUE(none.pairs.empty());
  EXPECT_EQ(none.faults, std::vector<std::string>(
                             {"fault 0: no pair of the file has the query "
                              "'HBA_HUMAN'"}));
}

TEST(BlastXml, DiamondsMissingClosingTagsAreAFaultAfterItsPairs) {
  FilePairs file = file_pairs(data_file("blast-xml/diamond_globins.xml"));
  EXPECT_EQ(file.format, Format::blast_xml);
  // The three pairs read before the broken place are kept, even though the file as a whole ends in
  // a fatal fault.
  ASSERT_EQ(file.pairs.size(), 3u);
  std::vector<std::string> ids;
  for (const Pair& pair : file.pairs)
    ids.push_back(pair.a.id + " " + pair.b.id);
  EXPECT_EQ(ids, std::vector<std::string>({"HBB_HUMAN HBB_RABIT",
                                           "HBB_HUMAN HBB_COLLI",
                                           "HBB_HUMAN HBBL_RANCA"}));
  EXPECT_EQ(file.pairs[0].b.description,
            "Hemoglobin subunit beta-1/2 OS=Oryctolagus cuniculus (Rabbit) a "
            "description long enough to be wrapped onto a second line by the "
            "report");
  EXPECT_EQ(file.faults,
            std::vector<std::string>(
                {"fatal 109: </Iteration_hits> where <Hit_hsps> of line 89 "
                 "is open (a closing tag missing)"}));
  // Nothing after it is read, however often the reader is called.
  std::string bytes = data_file("blast-xml/diamond_globins.xml");
  TextLines in(bytes);
  BlastXmlPlace place;
  std::vector<Got> got;
  // The reader is called directly here, since file_pairs would not show what happens after the
  // end. Three calls give the pairs and the fourth the fatal fault. The last two must give the
  // end, not the fault again, so a caller that keeps asking neither loops on it nor reports it
  // twice.
  for (int call = 0; call < 6; ++call) {
    Pair pair;
    Fault fault;
    got.push_back(read_blast_xml(in.lines, place, pair, fault));
  }
  EXPECT_EQ(got, std::vector<Got>({Got::item, Got::item, Got::item, Got::fatal,
                                   Got::end, Got::end}));
}

}  // namespace
}  // namespace hcapair
