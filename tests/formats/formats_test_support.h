// What the format readers' tests share: reading a file of tests/formats/data,
// and a reader's results over bytes in memory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"

namespace hcapair {

inline bool operator==(const Figure& x, const Figure& y) {
  return x.name == y.name && x.value == y.value;
}
inline void PrintTo(const Figure& figure, std::ostream* out) {
  *out << figure.name << "=" << figure.value;
}

// The figures of `list`, in order.
inline std::vector<Figure> figures(
    std::initializer_list<std::pair<const char*, const char*>> list) {
  std::vector<Figure> out;
  for (const auto& [name, value] : list) out.push_back({name, value});
  return out;
}

inline std::string data_file(const std::string& name) {
  std::ifstream in(std::string(HCAPAIR_FORMATS_DATA) + "/" + name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A line reader over `text`, which must outlive it.
struct TextLines {
  explicit TextLines(std::string_view text)
      : bytes(text), lines(memory_source(&bytes)) {}
  std::string_view bytes;
  LineReader lines;
};

// A reader of one alignment per file (Clustal, GCG MSF, PHYLIP) over
// `text`: what its first call gives, and what the call after it gives.
using AlignmentReader = Got (*)(LineReader&, Alignment&, Fault&, std::size_t);
struct AlignmentRead {
  Got got = Got::end;
  Alignment alignment;
  Fault fault;
  Got after = Got::end;
};
inline AlignmentRead read_alignment_text(AlignmentReader reader,
                                         const std::string& text) {
  TextLines lines(text);
  AlignmentRead read;
  read.got = reader(lines.lines, read.alignment, read.fault, 0);
  Alignment again;
  Fault ignored;
  read.after = reader(lines.lines, again, ignored, 0);
  return read;
}

// A file of one alignment that reads: what it shows, and the ids and rows
// it gives (as written, without a description or a residue range).
struct GoodCase {
  const char* what;
  std::string text;
  std::vector<std::string> ids;
  std::vector<std::string> rows;
};
// Each case read by `reader`: its alignment, and nothing after it.
template <std::size_t n>
void expect_good_cases(AlignmentReader reader, const GoodCase (&cases)[n]) {
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.what);
    AlignmentRead read = read_alignment_text(reader, c.text);
    ASSERT_EQ(read.got, Got::item) << read.fault.message;
    EXPECT_EQ(read.after, Got::end);
    ASSERT_EQ(read.alignment.rows.size(), c.ids.size());
    ASSERT_EQ(c.rows.size(), c.ids.size());
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      const Row& row = read.alignment.rows[i];
      EXPECT_EQ(row.id, c.ids[i]);
      EXPECT_EQ(row.text, c.rows[i]);
      EXPECT_EQ(row.description, "");
      EXPECT_EQ(row.start, 0);
    }
  }
}

// A file of one alignment that a reader refuses: what it shows, what the
// reader says (Got::fault or Got::fatal), and the line and message of its
// fault.
struct FaultCase {
  const char* what;
  std::string text;
  Got got;
  long line;
  std::string message;
};
// Each case read by `reader`: its fault, and nothing read after it (a file
// holds one alignment).
template <std::size_t n>
void expect_fault_cases(AlignmentReader reader, const FaultCase (&cases)[n]) {
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    AlignmentRead read = read_alignment_text(reader, c.text);
    ASSERT_EQ(read.got, c.got) << read.fault.message;
    EXPECT_EQ(read.fault.line, c.line);
    EXPECT_EQ(read.fault.message, c.message);
    if (c.got == Got::fault) {
      EXPECT_EQ(read.after, Got::end);
    }
  }
}

// A source that lends its bytes in place, at most `chunk` at a time.
struct LendingChunks {
  std::string_view rest;
  std::size_t chunk;

  static std::string_view borrow(void* self) {
    auto* c = static_cast<LendingChunks*>(self);
    std::string_view run = c->rest.substr(0, c->chunk);
    c->rest.remove_prefix(run.size());
    return run;
  }
  static std::size_t read(void* self, char* buffer, std::size_t capacity) {
    std::string_view run = borrow(self);
    std::size_t n = std::min(run.size(), capacity);
    run.copy(buffer, n);
    // What did not fit goes back.
    auto* c = static_cast<LendingChunks*>(self);
    c->rest = std::string_view(run.data() + n, run.size() - n + c->rest.size());
    return n;
  }
  ByteSource source() { return ByteSource{read, this, borrow}; }
};

// Every result of a pairwise reader's calls, one string each: for a pair
// "A B ROW_A ROW_B a:START-END b:START-END", for a fault "line N: MESSAGE".
// A reader that stops making headway fails here instead of hanging.
inline std::vector<std::string> pair_results(
    const std::function<Got(Pair&, Fault&)>& read) {
  std::vector<std::string> out;
  while (out.size() < 50) {
    Pair pair;
    Fault fault;
    Got got = read(pair, fault);
    if (got == Got::end) break;
    if (got == Got::item) {
      out.push_back(pair.a.id + " " + pair.b.id + " " + pair.a.text + " " +
                    pair.b.text + " a:" + std::to_string(pair.a.start) + "-" +
                    std::to_string(pair.a.end) +
                    " b:" + std::to_string(pair.b.start) + "-" +
                    std::to_string(pair.b.end));
    } else {
      out.push_back("line " + std::to_string(fault.line) + ": " +
                    fault.message);
      if (got == Got::fatal) break;
    }
  }
  return out;
}

// A pairwise reader's case: what it shows, its text, and every result of
// the reader's calls over it (pair_results).
struct PairCase {
  const char* what;
  std::string text;
  std::vector<std::string> results;
};

// A pair whole, as one string: its number, line and format, each row with
// its id, description, text and range, the tool's figures, the tracks and
// the tracks dropped.
inline std::string whole_pair(const Pair& pair) {
  std::string out = std::to_string(pair.number) + " line " +
                    std::to_string(pair.line) + " " + format_name(pair.format);
  for (const Row* row : {&pair.a, &pair.b})
    out += " [" + row->id + " '" + row->description + "' " + row->text + " " +
           std::to_string(row->start) + "-" + std::to_string(row->end) + "]";
  for (const Figure& figure : pair.figures)
    out += " " + figure.name + "=" + figure.value;
  for (const std::string* track :
       {&pair.tracks.query_ss_pred, &pair.tracks.query_ss_dssp,
        &pair.tracks.template_ss_pred, &pair.tracks.template_ss_dssp})
    out += " <" + *track + ">";
  for (const Fault& dropped : pair.dropped_tracks)
    out += " {" + std::to_string(dropped.line) + ": " + dropped.message + "}";
  return out;
}

// Every result of next_pair over `text` (whole_pair, or "fault N line L:
// MESSAGE"), with every pair kept until the whole file is read; with
// `defer`, a deferred pair is made only then, and one that cannot be made
// shows as the fault it stands for. `deferred`, when given, counts the pairs
// handed out deferred.
inline std::vector<std::string> kept_pairs(const std::string& text,
                                           PairOptions options, bool defer,
                                           long* deferred = nullptr) {
  options.defer_rows = defer;
  std::string_view bytes = text;
  PairReader reader;
  start_pairs(reader, memory_source(&bytes), options);
  struct Result {
    Got got;
    Pair pair;
    Fault fault;
  };
  std::vector<Result> results;
  for (;;) {
    Result result;
    result.got = next_pair(reader, result.pair, result.fault);
    if (result.got == Got::end) break;
    if (result.pair.deferred.pending) {
      if (deferred) ++*deferred;
      // Only the ids are there yet.
      EXPECT_TRUE(defer && result.pair.a.text.empty() &&
                  result.pair.b.text.empty());
    }
    bool fatal = result.got == Got::fatal;
    results.push_back(std::move(result));
    if (fatal || results.size() > 10000) break;
  }
  std::vector<std::string> out;
  for (Result& result : results) {
    if (result.got == Got::item &&
        !make_deferred_rows(result.pair, result.fault))
      result.got = Got::fault;
    EXPECT_TRUE(make_deferred_rows(result.pair, result.fault));  // made once
    if (result.got == Got::item)
      out.push_back(whole_pair(result.pair));
    else
      out.push_back("fault " + std::to_string(result.pair.number) + " line " +
                    std::to_string(result.fault.line) + ": " +
                    result.fault.message);
  }
  return out;
}

// That `text`, read a few bytes at a time into the reader's own buffer,
// gives the `pairs` pairs it gives read in place: past what detection reads
// ahead, a line then lies in the reader's buffer only until the next line
// is read.
inline void expect_short_reads_give_the_pairs(const std::string& text,
                                              std::size_t pairs) {
  const std::vector<std::string> at_once = kept_pairs(text, {}, false);
  ASSERT_EQ(at_once.size(), pairs);
  for (std::size_t chunk : {7, 64}) {
    LendingChunks chunks{text, chunk};
    PairReader reader;
    start_pairs(reader, ByteSource{LendingChunks::read, &chunks},
                PairOptions{});
    std::vector<std::string> out;
    Pair pair;
    Fault fault;
    for (Got got; (got = next_pair(reader, pair, fault)) != Got::end;)
      out.push_back(got == Got::item ? whole_pair(pair) : fault.message);
    EXPECT_EQ(out, at_once) << chunk;
  }
}

// A reader's result in one line: a pair's ids and rows, or its fault.
inline std::string summary(Got got, const Pair& pair, const Fault& fault) {
  if (got == Got::item)
    return pair.a.id + " " + pair.b.id + " " + pair.a.text + " " + pair.b.text;
  return std::string(got == Got::fault ? "fault " : "fatal ") +
         std::to_string(fault.line) + ": " + fault.message;
}

// The figures of a pair as "NAME=VALUE" words.
inline std::string figure_words(const Pair& pair) {
  std::string out;
  for (const Figure& figure : pair.figures)
    out += (out.empty() ? "" : " ") + figure.name + "=" + figure.value;
  return out;
}

// The pairs of a whole file as start_pairs and next_pair give them.
struct FilePairs {
  Format format = Format::unknown;
  std::vector<Pair> pairs;
  std::vector<std::string> faults;
};

inline FilePairs file_pairs(const std::string& bytes,
                            PairOptions options = {}) {
  std::string_view view = bytes;
  PairReader reader;
  start_pairs(reader, memory_source(&view), options);
  FilePairs out;
  out.format = reader.format;
  for (;;) {
    Pair pair;
    Fault fault;
    Got got = next_pair(reader, pair, fault);
    if (got == Got::end) break;
    if (got == Got::item) {
      out.pairs.push_back(pair);
    } else {
      out.faults.push_back(summary(got, pair, fault));
      if (got == Got::fatal) break;
    }
  }
  return out;
}

// A file of Biopython's tests, decompressed when it is gzipped; empty when
// it is not installed.
inline std::string biopython_blast_file(const std::string& name) {
  std::string path = "/usr/share/doc/python-biopython-doc/Tests/Blast/" + name;
  std::ifstream plain(path, std::ios::binary);
  if (plain) return std::string(std::istreambuf_iterator<char>(plain), {});
  std::ifstream packed(path + ".gz", std::ios::binary);
  if (!packed) return {};
  std::string bytes;
  if (FILE* pipe = popen(("gzip -dc '" + path + ".gz'").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      bytes.append(buffer, n);
    pclose(pipe);
  }
  return bytes;
}

}  // namespace hcapair
