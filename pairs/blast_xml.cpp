// BLAST XML (blastp -outfmt 5, diamond blastp -f 5) as pairs, one HSP at a
// time, read as a stream of tags: only the elements a pair needs are kept,
// their text with XML's entities decoded. Ids, descriptions, ranges and
// figures are those the same HSP gets from the pairwise text (-outfmt 0),
// made here for BLAST JSON too (blast_hsp_pair); PSI-BLAST's iterations are
// its rounds.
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
    std::string BlastHsp::*slot;
  };
  static const Slot slots[] = {
      {"Iteration_query-ID", &BlastHsp::query_id},
      {"Iteration_query-def", &BlastHsp::query_def},
      {"Hit_id", &BlastHsp::hit_id},
      {"Hit_def", &BlastHsp::hit_def},
      {"Hsp_qseq", &BlastHsp::qseq},
      {"Hsp_hseq", &BlastHsp::hseq},
      {"Hsp_query-from", &BlastHsp::query_from},
      {"Hsp_query-to", &BlastHsp::query_to},
      {"Hsp_hit-from", &BlastHsp::hit_from},
      {"Hsp_hit-to", &BlastHsp::hit_to},
      {"Hsp_bit-score", &BlastHsp::bit_score},
      {"Hsp_score", &BlastHsp::score},
      {"Hsp_evalue", &BlastHsp::evalue},
      {"Hsp_identity", &BlastHsp::identity},
      {"Hsp_positive", &BlastHsp::positive},
      {"Hsp_gaps", &BlastHsp::gaps},
      {"Hsp_align-len", &BlastHsp::align_len},
  };
  for (const Slot& slot : slots)
    if (tag == slot.tag) return &(place.hsp.*slot.slot);
  if (tag == "BlastOutput_program") return &place.program;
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

void clear_hsp(BlastHsp& hsp) {
  for (std::string* slot :
       {&hsp.qseq, &hsp.hseq, &hsp.query_from, &hsp.query_to, &hsp.hit_from,
        &hsp.hit_to, &hsp.bit_score, &hsp.score, &hsp.evalue, &hsp.identity,
        &hsp.positive, &hsp.gaps, &hsp.align_len})
    slot->clear();
}

constexpr BlastHspNames xml_names = {"Hsp_qseq", "Hsp_hseq", "Hsp_align-len"};

std::string open_tags(const BlastXmlPlace& place) {
  std::string list;
  for (std::size_t i = place.open.size(); i-- > 0;)
    list += (list.empty() ? "<" : ", <") + place.open[i].name + ">";
  return list;
}

}  // namespace

Got blast_hsp_pair(const BlastHsp& hsp, const BlastHspNames& names, Pair& out,
                   Fault& fault) {
  out.line = hsp.line;
  fault.line = hsp.line;
  name_row(hsp.query_id, hsp.query_def,
           starts_with(hsp.query_id, "Query_") || hsp.query_id.empty(), out.a);
  name_row(hsp.hit_id, hsp.hit_def,
           starts_with(hsp.hit_id, "gnl|BL_ORD_ID|") || hsp.hit_id.empty(),
           out.b);
  if (out.a.id.empty() || out.b.id.empty()) {
    fault.message = "an HSP whose query or hit has no id";
    return Got::fault;
  }
  if (hsp.qseq.empty() || hsp.hseq.empty()) {
    fault.message =
        std::string("an HSP without ") + names.qseq + " and " + names.hseq;
    return Got::fault;
  }
  for (const std::string* row : {&hsp.qseq, &hsp.hseq})
    if (row->size() > max_row_columns) {
      fault.message =
          row_too_long_message(row == &hsp.qseq ? names.qseq : names.hseq);
      return Got::fault;
    }
  for (const std::string* row : {&hsp.qseq, &hsp.hseq})
    for (char c : *row)
      if (!row_character(c)) {
        fault.message = std::string("character '") + c + "' in " +
                        (row == &hsp.qseq ? names.qseq : names.hseq);
        return Got::fault;
      }
  long columns = 0;
  if (!hsp.align_len.empty() &&
      (!whole_number(hsp.align_len, columns) || columns < 1 ||
       hsp.qseq.size() != static_cast<std::size_t>(columns) ||
       hsp.hseq.size() != static_cast<std::size_t>(columns))) {
    fault.message = std::string(names.qseq) + " and " + names.hseq + " have " +
                    std::to_string(hsp.qseq.size()) + " and " +
                    std::to_string(hsp.hseq.size()) + " columns, where " +
                    names.align_len + " gives " + hsp.align_len;
    return Got::fault;
  }
  struct Range {
    const std::string& text;
    long& place;
  };
  for (Range range :
       {Range{hsp.query_from, out.a.start}, Range{hsp.query_to, out.a.end},
        Range{hsp.hit_from, out.b.start}, Range{hsp.hit_to, out.b.end}})
    if (!range.text.empty() && !whole_number(range.text, range.place)) {
      fault.message = "'" + range.text + "' is not a residue number";
      return Got::fault;
    }
  out.a.text = hsp.qseq;
  out.b.text = hsp.hseq;
  if (!hsp.round.empty()) out.figures.push_back({round_figure, hsp.round});
  if (!hsp.bit_score.empty())
    out.figures.push_back({"Bit score", hsp.bit_score});
  if (!hsp.score.empty()) out.figures.push_back({"Score", hsp.score});
  if (!hsp.evalue.empty()) out.figures.push_back({"E-value", hsp.evalue});
  struct Count {
    const char* name;
    const std::string& text;
  };
  for (Count count :
       {Count{"Identities", hsp.identity}, Count{"Positives", hsp.positive},
        Count{"Gaps", hsp.gaps}}) {
    long value = 0;
    if (columns > 0 && whole_number(count.text, value))
      out.figures.push_back({count.name, count_of(value, columns)});
  }
  return Got::item;
}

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
        // Only PSI-BLAST's iterations are rounds: every query of blastp's
        // report is an iteration numbered 1.
        if (name == "Iteration_query-ID" && place.program == "psiblast") {
          if (place.hsp.query_id != place.round_query) place.rounds = 0;
          place.round_query = place.hsp.query_id;
          place.hsp.round = std::to_string(++place.rounds);
        }
      } else if (name == "Hsp") {
        Got got = blast_hsp_pair(place.hsp, xml_names, out, fault);
        clear_hsp(place.hsp);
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
      place.hsp.query_id.clear();
      place.hsp.query_def.clear();
      place.hsp.round.clear();
    } else if (name == "Hit") {
      place.hsp.hit_id.clear();
      place.hsp.hit_def.clear();
    } else if (name == "Hsp") {
      clear_hsp(place.hsp);
      place.hsp.line = in.number;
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

namespace {

// "<?xml ...?>" then BLAST's DOCTYPE, or the root element itself.
bool blast_xml_lines(std::string_view line, std::string_view second) {
  return (starts_with(line, "<?xml") &&
          starts_with(second, "<!DOCTYPE BlastOutput")) ||
         starts_with(line, "<BlastOutput>");
}

}  // namespace

const FormatReader blast_xml_reader =
    pair_reader(blast_xml_lines, read_pair_in<BlastXmlPlace, read_blast_xml>,
                make_place<BlastXmlPlace>, free_place<BlastXmlPlace>);

}  // namespace hcapair
