// The hydrophobic clusters against a slow reference that shares no code with
// them: every pair of residues tried as neighbours, clusters grown by a flood
// over that table, correspondences counted column by column. Compared on
// hand-worked sequences, on seeded random ones, and, through hcabatch
// --clusters as a user runs it, on every pair of the other tools' files.
#include "stats/clusters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "judge/judge.h"
#include "pairs/pairs.h"
#include "tool_runner.h"

namespace {

using hcapair_test::read_file;
using hcapair_test::run_batch;
using hcapair_test::TempDir;
using hcapair_test::ToolRun;

struct Slow {
  int first, last, first_column, last_column;
  std::string code;
  bool operator==(const Slow& o) const {
    return first == o.first && last == o.last &&
           first_column == o.first_column && last_column == o.last_column &&
           code == o.code;
  }
};

bool slow_hydrophobic(char c) {
  return std::string("VILFMYW").find(c) != std::string::npos;
}

// The residues of `aligned`, gaps left out, and each one's column.
void slow_residues(const std::string& aligned, std::string& letters,
                   std::vector<int>& columns) {
  for (std::size_t c = 0; c < aligned.size(); ++c)
    if (aligned[c] != '-') {
      letters += aligned[c];
      columns.push_back(static_cast<int>(c));
    }
}

// Per residue, its cluster (numbered by first residue) or -1.
std::vector<int> slow_membership(const std::string& aligned) {
  std::string letters;
  std::vector<int> columns;
  slow_residues(aligned, letters, columns);
  const int n = static_cast<int>(letters.size());
  auto neighbours = [&](int i, int j) {
    if (!slow_hydrophobic(letters[i]) || !slow_hydrophobic(letters[j]))
      return false;
    int step = j > i ? j - i : i - j;
    if (step != 1 && step != 3 && step != 4) return false;
    for (int k = std::min(i, j) + 1; k < std::max(i, j); ++k)
      if (letters[k] == 'P') return false;
    return true;
  };
  std::vector<int> member(n, -1);
  int clusters = 0;
  for (int start = 0; start < n; ++start) {
    if (!slow_hydrophobic(letters[start]) || member[start] >= 0) continue;
    std::vector<int> stack{start};
    member[start] = clusters;
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      for (int j = 0; j < n; ++j)
        if (member[j] < 0 && neighbours(i, j)) {
          member[j] = clusters;
          stack.push_back(j);
        }
    }
    ++clusters;
  }
  return member;
}

std::vector<Slow> slow_clusters(const std::string& aligned) {
  std::string letters;
  std::vector<int> columns;
  slow_residues(aligned, letters, columns);
  std::vector<int> member = slow_membership(aligned);
  std::vector<Slow> out;
  for (int id = 0;; ++id) {
    std::vector<int> residues;
    for (std::size_t r = 0; r < member.size(); ++r)
      if (member[r] == id) residues.push_back(static_cast<int>(r));
    if (residues.empty()) break;
    Slow s{residues.front(), residues.back(), columns[residues.front()],
           columns[residues.back()], ""};
    for (int r = s.first; r <= s.last; ++r)
      s.code += member[r] == id ? '1' : '0';
    out.push_back(s);
  }
  return out;
}

// Per pair of clusters, ordered by a then b: the columns holding a residue of
// both.
std::vector<std::vector<int>> slow_pairs(const std::string& a,
                                         const std::string& b) {
  auto cluster_at = [](const std::string& aligned) {
    std::vector<int> member = slow_membership(aligned);
    std::vector<int> at(aligned.size(), -1);
    int r = 0;
    for (std::size_t c = 0; c < aligned.size(); ++c)
      if (aligned[c] != '-') at[c] = member[r++];
    return at;
  };
  std::vector<int> in_a = cluster_at(a), in_b = cluster_at(b);
  std::vector<std::vector<int>> out;
  int count_a = static_cast<int>(slow_clusters(a).size());
  int count_b = static_cast<int>(slow_clusters(b).size());
  for (int i = 0; i < count_a; ++i)
    for (int j = 0; j < count_b; ++j) {
      int shared = 0;
      for (std::size_t c = 0; c < std::min(a.size(), b.size()); ++c)
        shared += in_a[c] == i && in_b[c] == j;
      if (shared > 0) out.push_back({i, j, shared});
    }
  return out;
}

std::vector<Slow> fast_clusters(const std::string& aligned) {
  hcapair::SequenceClusters clusters = hcapair::sequence_clusters(
      aligned.data(), static_cast<int>(aligned.size()));
  std::vector<Slow> out;
  for (const hcapair::Cluster& c : clusters.clusters)
    out.push_back({c.first, c.last, c.first_column, c.last_column, c.code});
  return out;
}

std::vector<std::vector<int>> fast_pairs(const std::string& a,
                                         const std::string& b) {
  auto ca = hcapair::sequence_clusters(a.data(), static_cast<int>(a.size()));
  auto cb = hcapair::sequence_clusters(b.data(), static_cast<int>(b.size()));
  std::vector<std::vector<int>> out;
  for (const hcapair::ClusterMatch& m : hcapair::corresponding_clusters(ca, cb))
    out.push_back({m.a, m.b, m.shared});
  return out;
}

// Sequence -> each cluster's code, its first residue (0-based) and first
// column, worked by hand.
struct HandCase {
  const char* sequence;
  std::vector<Slow> clusters;
};

TEST(Clusters, hand_worked_sequences_give_their_clusters) {
  const HandCase cases[] = {
      {"LAAAL", {{0, 4, 0, 4, "10001"}}},                     // step 4
      {"LALAL", {{0, 4, 0, 4, "10001"}, {2, 2, 2, 2, "1"}}},  // interleaved
      {"LL", {{0, 1, 0, 1, "11"}}},                           // step 1
      {"LAAL", {{0, 3, 0, 3, "1001"}}},                       // step 3
      {"LAL", {{0, 0, 0, 0, "1"}, {2, 2, 2, 2, "1"}}},        // step 2: none
      {"LAAAAL", {{0, 0, 0, 0, "1"}, {5, 5, 5, 5, "1"}}},     // step 5: none
      {"LPAL", {{0, 0, 0, 0, "1"}, {3, 3, 3, 3, "1"}}},       // proline between
      {"LAPAL", {{0, 0, 0, 0, "1"}, {4, 4, 4, 4, "1"}}},
      {"PLLP", {{1, 2, 1, 2, "11"}}},         // proline outside
      {"L--AAA-L", {{0, 4, 0, 7, "10001"}}},  // gaps inside
      {"VIL-FMYW", {{0, 6, 0, 7, "1111111"}}},
      {"GASTDEKRNQHC", {}},
      {"--W--", {{0, 0, 2, 2, "1"}}},
      // Interleaved: 0,4,8 step 4 apart; 2,6 between them, each lone.
      {"LALALALAL", {{0, 8, 0, 8, "100010001"}, {2, 6, 2, 6, "10001"}}},
  };
  for (const HandCase& c : cases) {
    SCOPED_TRACE(c.sequence);
    EXPECT_EQ(fast_clusters(c.sequence), c.clusters);
    EXPECT_EQ(slow_clusters(c.sequence), c.clusters);
  }
}

TEST(Clusters, correspondences_count_the_columns_both_clusters_hold) {
  // a: one cluster, L L and the L four residues on (columns 0, 1, 5). b: L
  // at column 1, and L-L four residues apart at columns 4 and 8. Only column
  // 1 holds a cluster's residue in both.
  const std::string a = "LLAAALAAA", b = "-LA-LAAAL";
  const std::vector<std::vector<int>> one = {{0, 0, 1}};
  EXPECT_EQ(fast_pairs(a, b), one);
  EXPECT_EQ(slow_pairs(a, b), one);
  // LL and a lone L five on, in both: each answers its own counterpart.
  const std::vector<std::vector<int>> two = {{0, 0, 2}, {1, 1, 1}};
  EXPECT_EQ(fast_pairs("LLAAAAL", "LLAAAAL"), two);
  EXPECT_EQ(slow_pairs("LLAAAAL", "LLAAAAL"), two);
}

TEST(Clusters, random_sequences_agree_with_the_slow_reference) {
  std::mt19937 random(38);
  const std::string alphabet = "VILFMYWPPAGSTDEK--";
  for (int round = 0; round < 3000; ++round) {
    std::uniform_int_distribution<int> length(0, 60);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string a, b;
    int n = length(random);
    for (int i = 0; i < n; ++i) {
      a += alphabet[pick(random)];
      b += alphabet[pick(random)];
    }
    SCOPED_TRACE(a + " / " + b);
    ASSERT_EQ(fast_clusters(a), slow_clusters(a));
    ASSERT_EQ(fast_pairs(a, b), slow_pairs(a, b));
  }
}

std::string stored(const hcapair::AlignmentRecord& record) {
  return std::string(record.sequence, record.stored_length);
}

nlohmann::json slow_json(const std::string& aligned, long start) {
  nlohmann::json list = nlohmann::json::array();
  for (const Slow& s : slow_clusters(aligned))
    list.push_back({{"first", start + s.first},
                    {"last", start + s.last},
                    {"first_column", s.first_column + 1},
                    {"last_column", s.last_column + 1},
                    {"code", s.code}});
  return list;
}

// Every judged pair of every file another tool wrote: hcabatch --clusters
// gives the reference's clusters in the sequences' own numbering.
TEST(Clusters, every_real_pair_agrees_with_the_slow_reference) {
  const std::filesystem::path data =
      std::filesystem::path(HCAPAIR_SOURCE) / "tests/formats/data";
  int pairs_checked = 0, numbered = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(data)) {
    const std::filesystem::path path = entry.path();
    const std::string ext = path.extension().string();
    if (!entry.is_regular_file() || ext == ".sh" || ext == ".args" ||
        ext == ".gz" || path.parent_path().filename() == "gzip")
      continue;
    SCOPED_TRACE(path.string());
    std::vector<std::string> args = {"-q", "--pairs", "all", "--clusters",
                                     "c.jsonl"};
    hcapair::PairOptions options;
    options.choice.all = true;
    std::string fields_file = path.string() + ".args";
    std::string fields = read_file(fields_file);
    if (!fields.empty()) {
      std::string list = fields.substr(fields.find(' ') + 1);
      while (!list.empty() && list.back() == '\n') list.pop_back();
      hcapair::Fault fault;
      ASSERT_TRUE(hcapair::parse_tabular_fields(list, options.fields, fault));
      args.push_back("--blast-fields");
      args.push_back(list);
    }
    args.push_back(path.string());
    TempDir dir;
    ToolRun run = run_batch(dir.path, args);
    std::string text = read_file(dir.file("c.jsonl"));

    std::string bytes = read_file(path.string());
    std::string_view left = bytes;
    hcapair::PairReader reader;
    hcapair::start_pairs(reader, hcapair::memory_source(&left), options);
    hcapair::Pair pair;
    hcapair::Fault fault;
    auto judged = std::make_unique<hcapair::Judgement>();
    std::size_t at = 0;
    for (hcapair::Got got; (got = hcapair::next_pair(reader, pair, fault)) !=
                           hcapair::Got::end;) {
      if (got != hcapair::Got::item) continue;
      hcapair::judge_pair(pair, *judged);
      if (judged->stop != hcapair::Stop::none) continue;
      std::size_t end = text.find('\n', at);
      ASSERT_NE(end, std::string::npos) << run.errors;
      nlohmann::json line = nlohmann::json::parse(text.substr(at, end - at));
      at = end + 1;
      const std::string a = stored(judged->records[0].record);
      const std::string b = stored(judged->records[1].record);
      long start_a = pair.a.start > 0 ? pair.a.start : 1;
      long start_b = pair.b.start > 0 ? pair.b.start : 1;
      numbered += pair.a.start > 1 || pair.b.start > 1;
      EXPECT_EQ(line["a"], slow_json(a, start_a));
      EXPECT_EQ(line["b"], slow_json(b, start_b));
      EXPECT_EQ(line["pairs"], nlohmann::json(slow_pairs(a, b)));
      ++pairs_checked;
    }
    EXPECT_EQ(at, text.size());
  }
  // The files hold hundreds of pairs, many numbered from their own start.
  EXPECT_GT(pairs_checked, 100);
  EXPECT_GT(numbered, 10);
}

}  // namespace

namespace {

// hcabatch --clusters as a user runs it: the exact bytes, to a file or to
// standard output, none for a pair that is not judged, and a file that
// cannot be made stops the batch before it judges anything.
TEST(Clusters, hcabatch_writes_each_judged_pairs_clusters) {
  TempDir dir;
  hcapair_test::write_file(dir.file("x.aln"),
                           hcapair_test::pair("LAAALPL-AL", "LL-AAVPLGA"));
  hcapair_test::write_file(dir.file("cut.aln"), ">a\nLL*\n>b\nLL");
  // a: L..L four apart; the L after the proline and the last L on their own.
  // b: L, L and V four on, one cluster; the L after the proline on its own.
  // Only column 1 holds a cluster's residue in both.
  const std::string expected =
      "{\"name\":\"x.aln\",\"a\":["
      "{\"first\":1,\"last\":5,\"first_column\":1,\"last_column\":5,"
      "\"code\":\"10001\"},"
      "{\"first\":7,\"last\":7,\"first_column\":7,\"last_column\":7,"
      "\"code\":\"1\"},"
      "{\"first\":9,\"last\":9,\"first_column\":10,\"last_column\":10,"
      "\"code\":\"1\"}],\"b\":["
      "{\"first\":1,\"last\":5,\"first_column\":1,\"last_column\":6,"
      "\"code\":\"11001\"},"
      "{\"first\":7,\"last\":7,\"first_column\":8,\"last_column\":8,"
      "\"code\":\"1\"}],"
      "\"pairs\":[[0,0,1]]}\n";
  ToolRun to_file =
      run_batch(dir.path, {"-q", "--clusters", "c.jsonl", "x.aln", "cut.aln"});
  EXPECT_EQ(to_file.status, 1);
  ToolRun to_output = run_batch(
      dir.path, {"-q", "--table", "t.txt", "--clusters", "-", "x.aln"});
  EXPECT_EQ(to_output.status, 0);
  EXPECT_EQ(to_output.console, read_file(dir.file("c.jsonl")));
  ToolRun both =
      run_batch(dir.path, {"--table", "-", "--clusters", "-", "x.aln"});
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.errors.find("--table - and --clusters - both write to "
                             "standard output"),
            std::string::npos);
  ToolRun nowhere = run_batch(dir.path, {"-q", "--table", "u.txt", "--clusters",
                                         "no/such/folder/c.jsonl", "x.aln"});
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_FALSE(hcapair_test::file_exists(dir.file("u.txt")));
  EXPECT_EQ(read_file(dir.file("c.jsonl")), expected);
}

}  // namespace
