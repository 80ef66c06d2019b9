#include "judge/judge.h"

namespace hcapair {

namespace {

Stop stop_of(const RecordRead& read) {
  switch (read.status) {
    case ReadStatus::ended_before_header:
      return Stop::ended_before_header;
    case ReadStatus::ended_in_header:
      return Stop::ended_in_header;
    case ReadStatus::ended_in_body:
      return Stop::ended_in_body;
    case ReadStatus::too_long:
      return Stop::too_long;
    case ReadStatus::complete:
      break;
  }
  return read.record.residue_count == 0 ? Stop::no_residue : Stop::none;
}

}  // namespace

const char* stop_name(Stop stop) {
  switch (stop) {
    case Stop::none:
      return nullptr;
    case Stop::ended_before_header:
      return "ended_before_header";
    case Stop::ended_in_header:
      return "ended_in_header";
    case Stop::ended_in_body:
      return "ended_in_body";
    case Stop::too_long:
      return "too_long";
    case Stop::no_residue:
      return "no_residue";
  }
  return nullptr;
}

namespace {

// The second record as it stands when the first one stops judging: not read.
void clear_second(Judgement& out) {
  out.records[1].header.clear();
  out.records[1].status = ReadStatus::ended_before_header;
  out.records[1].record = AlignmentRecord{};
  out.records[1].skipped = SkippedBytes{};
  out.records[1].record.first_non_gap = out.records[1].record.last_non_gap = -1;
}

// The statistics and the verdict of two usable records.
void judge_usable(Judgement& out) {
  const AlignmentRecord& first = out.records[0].record;
  const AlignmentRecord& second = out.records[1].record;
  out.columns = count_columns(first, second);
  out.scores = pair_scores(out.columns.counts, out.columns.window);
  out.significance = significance(out.columns.counts, out.columns.window);
  out.share = static_cast<double>(out.columns.counts.ungapped_columns) /
              out.columns.window.length;
  out.threshold = significance_threshold(out.columns.window.length);
  out.verdict = choose_verdict(out.significance.score, out.threshold,
                               out.scores.ungapped_fraction);
}

// Notes how record i (0 or 1) stands; true when it stops judging.
bool stops_at(Judgement& out, int i) {
  out.stop = stop_of(out.records[i]);
  if (out.stop == Stop::none) return false;
  out.stopped_record = i + 1;
  return true;
}

}  // namespace

void judge_alignment(ByteSource source, Judgement& out) {
  ByteCursor cursor(source);
  out.stopped_record = 0;
  clear_second(out);
  for (int i = 0; i < 2; ++i) {
    read_alignment_record(cursor, out.records[i]);
    if (stops_at(out, i)) return;
  }
  judge_usable(out);
}

void judge_pair(const Pair& pair, Judgement& out) {
  if (pair.format == Format::own) {
    judge_bytes(pair.text, out);
    return;
  }
  // The records own_format_text would write, as the reader would read them:
  // the second not at all when the first stops judging.
  out.stopped_record = 0;
  clear_second(out);
  const Row* rows[2] = {&pair.a, &pair.b};
  for (int i = 0; i < 2; ++i) {
    std::string& header = out.records[i].header;
    header.clear();
    append_header_line(header, *rows[i]);
    record_of_row(rows[i]->text, out.records[i]);
    if (stops_at(out, i)) return;
  }
  judge_usable(out);
}

void judge_bytes(std::string_view bytes, Judgement& out) {
  judge_alignment(memory_source(&bytes), out);
}

}  // namespace hcapair
