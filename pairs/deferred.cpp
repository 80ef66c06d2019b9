// Deferred pairs: what next_pair hands out with its ids alone
// (PairOptions::defer_rows), made later on the judging thread, and the walk
// through a shared alignment's pairs there (PairWalk). Speed only: each pair
// made is the pair next_pair would have made.
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pairs/reading.h"

namespace hcapair {

namespace {

// A pair its reader handed out deferred (an .hhr hit's lines), read on its
// own by the format's FormatReader::read_deferred.
bool read_deferred_pair(Pair& pair, Fault& fault) {
  // The reader empties the pair; what it reads from is kept aside meanwhile.
  DeferredRows kept = std::move(pair.deferred);
  const long number = pair.number;
  const Format format = pair.format;
  Got got = format_reader(format)->read_deferred(kept, pair, fault);
  pair.number = number;
  pair.format = format;
  pair.deferred = std::move(kept);
  if (got != Got::item) return false;  // a fault, as the lines open a hit
  clean_names(pair);
  return project_pair(pair, fault);
}

// Rows `a` and `b` of a shared alignment, made into `pair`.
bool make_shared_rows(const SharedAlignment& shared, std::size_t a,
                      std::size_t b, Pair& pair, Fault& fault) {
  if (!shared.alignment.insert_widths.empty())
    return a3m_pair(shared.alignment, a, b, pair, fault);
  copy_row(shared.alignment.rows[a], pair.a);
  copy_row(shared.alignment.rows[b], pair.b);
  clean_names(pair);
  return project_judged_pair(pair, shared.refused[a], shared.refused[b], fault);
}

// The deferred pair's rows, made.
bool make_rows(Pair& pair, Fault& fault) {
  const DeferredRows& deferred = pair.deferred;
  if (!deferred.alignment) return read_deferred_pair(pair, fault);
  return make_shared_rows(*deferred.alignment, deferred.a, deferred.b, pair,
                          fault);
}

// Calls `make`; when memory runs out, empties what was made of `pair` but
// its place, and says so in `fault`.
template <typename Make>
bool made_or_no_memory(Pair& pair, Fault& fault, Make make) {
  const long number = pair.number, line = pair.line;
  const Format format = pair.format;
  try {
    return make();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  // What was made of it is let go; the pair keeps its place.
  clear_pair(pair);
  pair.a.text.shrink_to_fit();
  pair.b.text.shrink_to_fit();
  pair.number = number;
  pair.line = line;
  pair.format = format;
  fault = Fault{line, no_memory_to_read};
  return false;
}

}  // namespace

bool make_deferred_rows(Pair& pair, Fault& fault) {
  if (!pair.deferred.pending) return true;
  pair.deferred.pending = false;
  return made_or_no_memory(pair, fault, [&] { return make_rows(pair, fault); });
}

PairWalk start_pair_walk(const Pair& first, bool all) {
  PairWalk walk;
  walk.alignment = first.deferred.alignment.get();
  walk.a = first.deferred.a;
  walk.b = first.deferred.b;
  walk.all = all;
  walk.number = first.number;
  walk.line = first.line;
  walk.format = first.format;
  return walk;
}

bool walk_to_next_pair(PairWalk& walk, Pair& out, Fault& fault) {
  const std::vector<Row>& rows = walk.alignment->alignment.rows;
  // As advance moves through the alignment.
  if (walk.all) {
    if (++walk.b == rows.size()) {
      ++walk.a;
      walk.b = walk.a + 1;
    }
  } else {
    do {
      ++walk.b;
    } while (walk.b == walk.a);
  }
  clear_pair(out);
  out.number = ++walk.number;
  out.line = walk.line;
  out.format = walk.format;
  out.a.id = rows[walk.a].id;
  out.b.id = rows[walk.b].id;
  clean_names(out);
  return made_or_no_memory(out, fault, [&] {
    return make_shared_rows(*walk.alignment, walk.a, walk.b, out, fault);
  });
}

std::size_t pass_deferred_pairs(PairReader& reader, std::size_t most) {
  PairReaderState& state = *reader.state;
  std::size_t passed = 0;
  if (!state.shared) return 0;
  for (; passed < most && state.alignment_open; ++passed) {
    ++state.pairs;
    state.alignment_open = advance(state);
  }
  return passed;
}

}  // namespace hcapair
