// BLAST XML (blastp -outfmt 5, diamond blastp -f 5) as pairs, one HSP at a
// time, read as a stream of tags: only the elements a pair needs are kept,
// their text with XML's entities decoded. Ids, descriptions, ranges and
// figures are those the same HSP gets from the pairwise text (-outfmt 0).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pairs/pairs.h"
#include "pairs/readers.h"
#include "pairs/text.h"

namespace hcapair {

namespace {

// Decodes XML's entities in `text` into `out`; false at one that is none.
bool decode_entities(std::string_view text, std::string& out) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t amp = text.find('&', at);
    out.append(text.substr(at, amp - at));
    if (amp == std::string_view::npos) return true;
    std::size_t semi = text.find(';', amp);
    if (semi == std::string_view::npos) return false;
    std::string_view name = text.substr(amp + 1, semi - amp - 1);
    at = semi + 1;
    if (name == "amp")
      out += '&';
    else if (name == "lt")
      out += '<';
    else if (name == "gt")
      out += '>';
    else if (name == "quot")
      out += '"';
    else if (name == "apos")
      out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
      // A character by its number; names and descriptions are ASCII.
      bool hex = name[1] == 'x';
      long code = 0;
      std::string_view digits = name.substr(hex ? 2 : 1);
      if (digits.empty() || digits.size() > 6) return false;
      for (char c : digits) {
        int digit = c >= '0' && c <= '9'          ? c - '0'
                    : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
        if (digit < 0) return false;
        code = code * (hex ? 16 : 10) + digit;
      }
      if (code < 1 || code > 127) return false;
      out += static_cast<char>(code);
    } else {
      return false;
    }
  }
  return true;
}

// The elements whose text is kept, each into its slot of BlastXmlPlace.
std::string* slot_of(BlastXmlPlace& place, std::string_view tag) {
  struct Slot {
    const char* tag;
    std::string BlastXmlPlace::*slot;
  };
  static const Slot slots[] = {
      {"Iteration_query-ID", &BlastXmlPlace::query_id},
      {"Iteration_query-def", &BlastXmlPlace::query_def},
      {"Hit_id", &BlastXmlPlace::hit_id},
      {"Hit_def", &BlastXmlPlace::hit_def},
      {"Hsp_qseq", &BlastXmlPlace::qseq},
      {"Hsp_hseq", &BlastXmlPlace::hseq},
      {"Hsp_query-from", &BlastXmlPlace::query_from},
      {"Hsp_query-to", &BlastXmlPlace::query_to},
      {"Hsp_hit-from", &BlastXmlPlace::hit_from},
      {"Hsp_hit-to", &BlastXmlPlace::hit_to},
      {"Hsp_bit-score", &BlastXmlPlace::bit_score},
      {"Hsp_score", &BlastXmlPlace::score},
      {"Hsp_evalue", &BlastXmlPlace::evalue},
      {"Hsp_identity", &BlastXmlPlace::identity},
      {"Hsp_positive", &BlastXmlPlace::positive},
      {"Hsp_gaps", &BlastXmlPlace::gaps},
      {"Hsp_align-len", &BlastXmlPlace::align_len},
  };
  for (const Slot& slot : slots)
    if (tag == slot.tag) return &(place.*slot.slot);
  return nullptr;
}

// "70/80 (88%)", as the pairwise text writes a count of the columns, its
// share rounded to the nearest whole per cent.
std::string count_of(long count, long columns) {
  long percent = (200 * count + columns) / (2 * columns);
  return std::to_string(count) + "/" + std::to_string(columns) + " (" +
         std::to_string(percent) + "%)";
}

// Ids as the pairwise text has them: BLAST names a query without a Seq-id
// "Query_N" and a database sequence without one "gnl|BL_ORD_ID|N", the
// defline then holding the id as its first word.
void name_row(const std::string& id, const std::string& def, bool local,
              Row& row) {
  if (local && !def.empty()) {
    split_name(def, row);
  } else {
    row.id = id;
    row.description = std::string(trimmed(def));
  }
}

// The pair of the HSP whose closing tag was just read.
Got make_pair(BlastXmlPlace& place, Pair& out, Fault& fault) {
  out.line = place.hsp_line;
  fault.line = place.hsp_line;
  name_row(place.query_id, place.query_def,
           starts_with(place.query_id, "Query_") || place.query_id.empty(),
           out.a);
  name_row(place.hit_id, place.hit_def,
           starts_with(place.hit_id, "gnl|BL_ORD_ID|") || place.hit_id.empty(),
           out.b);
  if (out.a.id.empty() || out.b.id.empty()) {
    fault.message = "an HSP whose query or hit has no id";
    return Got::fault;
  }
  if (place.qseq.empty() || place.hseq.empty()) {
    fault.message = "an HSP without Hsp_qseq and Hsp_hseq";
    return Got::fault;
  }
  for (const std::string* row : {&place.qseq, &place.hseq})
    for (char c : *row)
      if (!row_character(c)) {
        fault.message = std::string("character '") + c + "' in " +
                        (row == &place.qseq ? "Hsp_qseq" : "Hsp_hseq");
        return Got::fault;
      }
  long columns = 0;
  if (!place.align_len.empty() &&
      (!whole_number(place.align_len, columns) || columns < 1 ||
       place.qseq.size() != static_cast<std::size_t>(columns) ||
       place.hseq.size() != static_cast<std::size_t>(columns))) {
    fault.message = "Hsp_qseq and Hsp_hseq have " +
                    std::to_string(place.qseq.size()) + " and " +
                    std::to_string(place.hseq.size()) +
                    " columns, where Hsp_align-len gives " + place.align_len;
    return Got::fault;
  }
  struct Range {
    const std::string& text;
    long& place;
  };
  for (Range range :
       {Range{place.query_from, out.a.start}, Range{place.query_to, out.a.end},
        Range{place.hit_from, out.b.start}, Range{place.hit_to, out.b.end}})
    if (!range.text.empty() && !whole_number(range.text, range.place)) {
      fault.message = "'" + range.text + "' is not a residue number";
      return Got::fault;
    }
  out.a.text = place.qseq;
  out.b.text = place.hseq;
  if (!place.bit_score.empty())
    out.figures.push_back({"Bit score", place.bit_score});
  if (!place.score.empty()) out.figures.push_back({"Score", place.score});
  if (!place.evalue.empty()) out.figures.push_back({"E-value", place.evalue});
  struct Count {
    const char* name;
    const std::string& text;
  };
  for (Count count :
       {Count{"Identities", place.identity}, Count{"Positives", place.positive},
        Count{"Gaps", place.gaps}}) {
    long value = 0;
    if (columns > 0 && whole_number(count.text, value))
      out.figures.push_back({count.name, count_of(value, columns)});
  }
  return Got::item;
}

void clear_hsp(BlastXmlPlace& place) {
  for (std::string* slot :
       {&place.qseq, &place.hseq, &place.query_from, &place.query_to,
        &place.hit_from, &place.hit_to, &place.bit_score, &place.score,
        &place.evalue, &place.identity, &place.positive, &place.gaps,
        &place.align_len})
    slot->clear();
}

std::string open_tags(const BlastXmlPlace& place) {
  std::string list;
  for (std::size_t i = place.open.size(); i-- > 0;)
    list += (list.empty() ? "<" : ", <") + place.open[i].name + ">";
  return list;
}

}  // namespace

namespace {

Got read_tags(LineReader& in, BlastXmlPlace& place, Pair& out, Fault& fault) {
  for (;;) {
    if (place.at >= place.line.size()) {
      if (!next_line(in)) {
        place.ended = true;
        if (in.too_long != 0 || place.open.empty()) return Got::end;
        // A file cut short: what is still open is named where it opened.
        fault.line = place.open.back().line;
        fault.message = "the file ends inside " + open_tags(place) +
                        " (a closing tag missing)";
        return Got::fault;
      }
      place.line.assign(in.line);
      place.at = 0;
      if (place.kept) *place.kept += '\n';
    }
    std::string_view line = place.line;
    std::size_t open = line.find('<', place.at);
    if (place.kept) place.kept->append(line.substr(place.at, open - place.at));
    if (open == std::string_view::npos) {
      place.at = line.size();
      continue;
    }
    std::size_t close = line.find('>', open);
    if (close == std::string_view::npos) {
      fault.line = in.number;
      fault.message = "a tag not closed on its line";
      return Got::fatal;
    }
    place.at = close + 1;
    std::string_view tag = line.substr(open + 1, close - open - 1);
    // Declarations, the DOCTYPE and comments hold no element.
    if (starts_with(tag, "?") || starts_with(tag, "!")) continue;
    if (!tag.empty() && tag.back() == '/') continue;  // an empty element
    if (starts_with(tag, "/")) {
      std::string_view name = tag.substr(1);
      if (place.open.empty() || place.open.back().name != name) {
        fault.line = in.number;
        fault.message =
            "</" + std::string(name) + "> where " +
            (place.open.empty() ? std::string("no element")
                                : "<" + place.open.back().name + "> of line " +
                                      std::to_string(place.open.back().line)) +
            " is open (a closing tag missing)";
        return Got::fatal;
      }
      place.open.pop_back();
      if (place.kept) {
        std::string text;
        std::string raw = std::move(*place.kept);
        place.kept = nullptr;
        if (!decode_entities(trimmed(raw), text)) {
          fault.line = in.number;
          fault.message = "an unknown entity in <" + std::string(name) + ">";
          return Got::fatal;
        }
        *slot_of(place, name) = std::move(text);
      } else if (name == "Hsp") {
        Got got = make_pair(place, out, fault);
        clear_hsp(place);
        return got;
      }
      continue;
    }
    std::string_view name = tag.substr(0, word_end(tag, 0));
    if (name == "Iteration" || name == "Hit" || name == "Hsp")
      for (const BlastXmlPlace::Open& outer : place.open)
        if (outer.name == name) {
          fault.line = in.number;
          fault.message = "<" + std::string(name) + "> inside <" + outer.name +
                          "> of line " + std::to_string(outer.line) +
                          " (a closing tag missing)";
          return Got::fatal;
        }
    place.open.push_back({std::string(name), in.number});
    if (name == "Iteration") {
      place.query_id.clear();
      place.query_def.clear();
    } else if (name == "Hit") {
      place.hit_id.clear();
      place.hit_def.clear();
    } else if (name == "Hsp") {
      clear_hsp(place);
      place.hsp_line = in.number;
    }
    std::string* slot = slot_of(place, name);
    if (slot) {
      slot->clear();
      place.raw.clear();
      place.kept = &place.raw;
    } else if (place.kept) {
      // An element inside a kept one: BLAST writes none there.
      fault.line = in.number;
      fault.message = "<" + std::string(name) + "> inside <" +
                      place.open[place.open.size() - 2].name + ">";
      return Got::fatal;
    }
  }
}

}  // namespace

Got read_blast_xml(LineReader& in, BlastXmlPlace& place, Pair& out,
                   Fault& fault) {
  if (place.ended) return Got::end;
  Got got = read_tags(in, place, out, fault);
  // After a fault in the file's structure nothing later is read: what is
  // open is no longer known, and the file's end has been told.
  if (got == Got::fatal) place.ended = true;
  return got;
}

const FormatReader blast_xml_reader =
    pair_reader(read_pair_in<BlastXmlPlace, read_blast_xml>,
                make_place<BlastXmlPlace>, free_place<BlastXmlPlace>);

}  // namespace hcapair
