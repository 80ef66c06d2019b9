#include "entry/input_pairs.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "pairs/fast.h"
#include "pairs/input.h"
#include "report/console.h"
#include "report/results_table.h"

namespace hcapair {

struct InputPairsState {
  std::string path;
  bool open = false;     // its pairs are being read
  DecodedInput decoded;  // its bytes, inflated when gzip
  PairReader reader;
  long taken = 0;     // items of this file read, handed out or passed over
  long numbered = 0;  // the number of its last pair read; 0 before the first
  // The pair read ahead: whether a file holds one pair or several is known
  // only once the next one has been asked for.
  Got next_got = Got::end;
  Pair next;
  Fault next_fault;
  bool next_damaged = false;  // it is the file's damaged gzip stream
};

InputPairs::InputPairs() : state(std::make_unique<InputPairsState>()) {}
InputPairs::~InputPairs() {
  if (state->open && close) close();
}

namespace {

void fail(PairItem& item, FileStatus status, std::string message) {
  item.status = status;
  item.read = false;
  item.message = std::move(message);
}

void close_file(InputPairs& inputs) {
  if (inputs.close) inputs.close();
  inputs.state->open = false;
}

// Reads the file's next pair ahead. A damaged gzip stream ends the file
// with its own message. A pair a reader made whole is judged, since each
// reader refuses a pair cut short (rows of two lengths, a missing end, rows
// short of the ranges or lengths the file states; for the own format, its
// two records not both closed); a fault, or an own format pair not closed,
// once the stream is known to be damaged, is a consequence of the damage and
// gives way to it. Which pairs are judged so depends on the bytes alone, not
// on how far a buffer had read ahead when the damage showed. At the last
// pair the stream is read to its end, which a reader may not need, so that
// no damage goes unsaid. The damage is the file's, named by its path alone
// and numbered as no pair.
void read_ahead(InputPairsState& state) {
  state.next_got = next_pair(state.reader, state.next, state.next_fault);
  std::string message;
  if (state.next_got == Got::end)
    state.next_damaged = stream_damaged(state.decoded, message);
  else if (state.next_got == Got::item &&
           (state.reader.format != Format::own || own_pair_closed(state.next)))
    state.next_damaged = false;
  else
    state.next_damaged = decoding_failed(state.decoded, message);
  if (state.next_damaged) {
    state.next_got = Got::fatal;
    state.next_fault = Fault{0, message};
    state.next.number = 0;
    state.next.format = state.reader.format;
  }
}

}  // namespace

void make_pair_row_name(std::string& name, const std::string& path,
                        const Pair& pair, bool ids_known) {
  name.assign(path);
  name += '#';
  char digits[24];
  name.append(digits,
              std::to_chars(digits, digits + sizeof digits, pair.number).ptr);
  if (ids_known) {
    name += ' ';
    name += pair.a.id;
    name += '/';
    name += pair.b.id;
    std::string_view round = pair_round(pair);
    if (!round.empty()) {
      name += " round ";
      name += round;
    }
  }
}

std::string pair_row_name(const std::string& path, const Pair& pair,
                          bool ids_known) {
  std::string name;
  make_pair_row_name(name, path, pair, ids_known);
  return name;
}

void give_one_path(InputPairs& inputs, std::string path) {
  inputs.next_path = [path = std::move(path),
                      given = false](std::string& next) mutable {
    if (given) return false;
    given = true;
    next = path;
    return true;
  };
}

std::string pair_range_past_message(const PairRange& range, long pairs) {
  return "pair range " + std::to_string(range.first) + "-" +
         std::to_string(range.last) + " is past the file's " +
         std::to_string(pairs) + (pairs == 1 ? " pair" : " pairs");
}

bool next_input_pair(InputPairs& inputs, PairItem& item) {
  InputPairsState& state = *inputs.state;
  const PairRange& range = inputs.range;
  item.console.clear();
  item.row.clear();
  item.message.clear();
  item.reason.clear();
  item.json.clear();
  item.run = 0;
  for (;;) {
    if (!state.open) {
      if (!inputs.next_path(state.path)) return false;
      item.path = state.path;
      item.name = state.path;
      item.several = false;
      item.opened = false;
      item.last = true;
      item.ends_reading = true;
      item.pair = Pair{};
      if (inputs.names_are_rows && !path_fits_row(state.path.c_str())) {
        fail(item, FileStatus::path_unfit, path_breaks_row);
        return true;
      }
      OpenedInput opened;
      if (!inputs.open(state.path, opened)) {
        fail(item, FileStatus::not_opened, file_failed_to_open);
        item.reason = opened.failure;
        return true;
      }
      start_decoded(state.decoded, opened.raw, opened.text_mode);
      state.open = true;
      if (range.first > 1 && !inputs.options.defer_rows) {
        // The pairs read past are never made: only their ids are read.
        PairOptions deferred = inputs.options;
        deferred.defer_rows = true;
        start_pairs(state.reader, decoded_source(state.decoded), deferred);
      } else {
        start_pairs(state.reader, decoded_source(state.decoded),
                    inputs.options);
      }
      state.taken = 0;
      state.numbered = 0;
      read_ahead(state);
    }
    item.path = state.path;
    item.opened = true;
    item.detected = state.reader.detected;
    if (state.next_got == Got::end) {
      close_file(inputs);
      item.name = state.path;
      item.several = false;
      item.last = true;
      item.pair = Pair{};
      if (state.taken == 0) {
        item.ends_reading = true;
        fail(item, FileStatus::malformed,
             "the file holds no alignment" +
                 detected_format_note(state.reader.format, item.detected,
                                      Fault{}));
        return true;
      }
      // Read to its end without reaching the range: never silently empty.
      if (range.first == 0 || state.numbered >= range.first) continue;
      item.ends_reading = false;
      fail(item, FileStatus::malformed,
           pair_range_past_message(range, state.numbered));
      return true;
    }
    Got got = state.next_got;
    Fault fault = std::move(state.next_fault);
    bool damaged = state.next_damaged;
    swap(item.pair, state.next);
    // The pairs after this one of its alignment, passed over here and made
    // where they are judged.
    if (got == Got::item && !damaged && inputs.run_pairs > 1 &&
        item.pair.deferred.pending && item.pair.deferred.alignment &&
        (range.first == 0 || item.pair.number >= range.first)) {
      std::size_t most = inputs.run_pairs - 1;
      if (range.first != 0)
        most = static_cast<std::size_t>(
            std::max(0L, std::min<long>(static_cast<long>(most),
                                        range.last - item.pair.number)));
      item.run = pass_deferred_pairs(state.reader, most);
      item.run_all = inputs.options.choice.all;
    }
    if (got == Got::fatal) {
      close_file(inputs);
      state.next_got = Got::end;
      state.next_damaged = false;
    } else {
      read_ahead(state);
    }
    bool several = state.taken > 0 || item.run > 0 ||
                   (state.next_got != Got::end && !state.next_damaged);
    state.taken += 1 + static_cast<long>(item.run);
    if (!damaged)
      state.numbered = item.pair.number + static_cast<long>(item.run);
    // Only the range's pairs are handed out, and what stops the file's
    // reading before the range is over. Past the range reading stops, but
    // for a damaged stream found right after its last pair: the damage is
    // then the range's to say.
    bool range_over = false;
    if (range.first != 0 && got != Got::fatal) {
      if (state.numbered < range.first) continue;
      range_over = state.numbered >= range.last && !state.next_damaged;
    }
    item.results.last = state.next_got == Got::end || range_over;
    item.last = item.results.last && item.run == 0;
    item.ends_reading = got == Got::fatal;
    item.several = several && !damaged;
    if (item.several)
      make_pair_row_name(item.name, state.path, item.pair, got == Got::item);
    else
      item.name = state.path;
    if (got == Got::item) {
      item.status = FileStatus::judged;
      item.read = true;
    } else {
      fail(item, FileStatus::malformed,
           fault_text(fault) +
               (damaged ? std::string()
                        : detected_format_note(state.reader.format,
                                               item.detected, fault)));
    }
    if (item.results.last && state.open) close_file(inputs);
    return true;
  }
}

long take_numbered_pair(InputPairs& inputs, long number, PairItem& chosen) {
  PairItem item;
  long count = 0;
  while (next_input_pair(inputs, item)) {
    ++count;
    // What stops the file's reading before the `number`th pair is kept: it
    // says why there is no such pair.
    if (count == number || (count < number && item.ends_reading && !item.read))
      std::swap(chosen, item);
  }
  return count;
}

bool input_damaged(InputPairs& inputs, std::string& message) {
  return stream_damaged(inputs.state->decoded, message);
}

}  // namespace hcapair
