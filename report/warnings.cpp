#include "report/warnings.h"

#include "pairs/pairs.h"

namespace hcapair {

const char fasta_format_hint[] =
    "read it as FASTA with --format fasta to keep them";

namespace {

void append_count(std::string& text, int count, const char* one,
                  const char* many) {
  text += std::to_string(count);
  text += ' ';
  text += count == 1 ? one : many;
}

// "5 lower-case letters", "5 lower-case letters and 2 '.'", "1 digit, 3 '.'
// and 1 '~'": the counts that are not 0, in a fixed order.
std::string skipped_text(const SkippedBytes& skipped) {
  struct Named {
    int count;
    const char* one;
    const char* many;
  };
  const Named named[] = {
      {skipped.lower_case, "lower-case letter", "lower-case letters"},
      {skipped.digits, "digit", "digits"},
      {skipped.dots, "'.'", "'.'"},
      {skipped.tildes, "'~'", "'~'"},
  };
  int left = 0;
  for (const Named& n : named) left += n.count > 0;
  std::string text;
  for (const Named& n : named) {
    if (n.count == 0) continue;
    append_count(text, n.count, n.one, n.many);
    --left;
    if (left > 1) text += ", ";
    if (left == 1) text += " and ";
  }
  return text;
}

// Whether `text` reads as exactly one FASTA pair: then its lower case and its
// '.' and '~' would be residues and gaps. A digit, for one, is a fault there.
bool reads_as_fasta(std::string_view text) {
  std::string_view rest = text;
  PairOptions options;
  options.format = Format::fasta;
  PairReader reader;
  start_pairs(reader, memory_source(&rest), options);
  Pair pair;
  Fault fault;
  if (next_pair(reader, pair, fault) != Got::item) return false;
  return next_pair(reader, pair, fault) == Got::end;
}

}  // namespace

void find_warnings(const Judgement& judged, std::string_view text,
                   std::string_view fasta_hint, std::vector<std::string>& out) {
  int fasta = -1;  // whether text reads as FASTA; -1 until asked
  for (int n = 0; n < 2; ++n) {
    const SkippedBytes& skipped = judged.records[n].skipped;
    if (skipped.lower_case + skipped.digits + skipped.dots + skipped.tildes ==
        0)
      continue;
    std::string line = "record " + std::to_string(n + 1) + " skips ";
    line += skipped_text(skipped);
    if (!fasta_hint.empty()) {
      if (fasta < 0) fasta = reads_as_fasta(text);
      if (fasta) {
        line += "; ";
        line += fasta_hint;
      }
    }
    out.push_back(std::move(line));
  }
  const RecordRead& a = judged.records[0];
  const RecordRead& b = judged.records[1];
  if (a.status == ReadStatus::complete && b.status == ReadStatus::complete &&
      a.record.stored_length != b.record.stored_length)
    out.push_back("records differ in stored length: " +
                  std::to_string(a.record.stored_length) + " and " +
                  std::to_string(b.record.stored_length));
}

}  // namespace hcapair
