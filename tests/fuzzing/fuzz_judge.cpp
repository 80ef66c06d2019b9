// Fuzz target over the judge: the input bytes are an alignment file, judged
// from memory, and once more through the text-mode filter as the Windows
// build reads them, in short uneven reads. The filtered run must judge the
// bytes the text-mode rules give; the console text must end its line, the row
// must be one line of 15 cells that reads back as the same figures. Linked
// with libFuzzer (docs/fuzzing.md) or with replay_main.cpp, which replays the
// committed corpus under CTest.
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "alignment/text_mode.h"
#include "fuzz_support.h"
#include "judge/judge.h"
#include "report/console.h"
#include "report/results_reader.h"
#include "report/results_table.h"

namespace {

using hcapair_fuzz::fail;

constexpr const char* row_path = "fuzz.aln";

// The console text ends with a line feed whatever happened: a message on a
// line of its own, or the share line.
void check_console(const std::string& text) {
  if (text.empty() || text.back() != '\n')
    fail("console text does not end its line", text);
}

// Every row must stay one intact line of 15 cells: the table is shared by
// many runs, and a stray tab or line feed would shift every later reader's
// columns. Read back, it must give the figures it was made from.
void check_row(const std::string& row, const hcapair::Judgement& judgement) {
  std::size_t tabs = 0, line_feeds = 0;
  for (char c : row) {
    tabs += c == '\t';
    line_feeds += c == '\n';
  }
  std::string lead = std::string(row_path) + " \t ";
  if (tabs != 14 || line_feeds != 1 || row.back() != '\n' ||
      row.compare(0, lead.size(), lead) != 0)
    fail("malformed row", row);
  hcapair::ResultsTable table = hcapair::read_results_table(row);
  if (table.rows.size() != 1 || !table.faults.empty())
    fail("row does not read back as one row", row);
  const hcapair::ResultsRow& read = table.rows[0];
  bool placeholder = hcapair::shows_no_shared_column(read);
  if (read.file != row_path || read.length != judgement.columns.window.length ||
      read.verdict != judgement.verdict ||
      placeholder != (judgement.columns.counts.shared_hydrophobic == 0))
    fail("row reads back as other figures", row);
}

// Console text and row of a judgement; the row is empty when judging stopped.
struct Output {
  std::string console, row;
};

Output output_of(const hcapair::Judgement& judgement) {
  Output out{hcapair::console_text(judgement), {}};
  if (judgement.stop == hcapair::Stop::none)
    out.row = hcapair::format_results_row(row_path, judgement);
  return out;
}

// The text-mode rules written out once more, byte by byte, as the Windows C
// runtime applies them: the first 0x1A ends the input, CR LF becomes LF, any
// other CR stays.
std::string text_mode_reference(std::string_view raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size() && raw[i] != '\x1a'; ++i)
    if (raw[i] != '\r' || i + 1 == raw.size() || raw[i + 1] != '\n')
      text += raw[i];
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // Judgements and the text-mode state are large; kept between runs.
  static auto judgement = std::make_unique<hcapair::Judgement>();
  static auto other = std::make_unique<hcapair::Judgement>();
  static auto text_input =
      std::make_unique<hcapair::TextModeInput>(hcapair::ByteSource{});
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  hcapair::judge_bytes(bytes, *judgement);
  Output expected = output_of(*judgement);
  check_console(expected.console);
  if (judgement->stop == hcapair::Stop::none)
    check_row(expected.row, *judgement);

  // The Windows build reads through the text-mode filter: what it judges is
  // what the rules make of the bytes, whatever lengths the file's reads and
  // the reader's refills come in.
  std::string text = text_mode_reference(bytes);
  if (text != bytes) {
    hcapair::judge_bytes(text, *other);
    expected = output_of(*other);
    check_console(expected.console);
    if (other->stop == hcapair::Stop::none) check_row(expected.row, *other);
  }
  std::string_view rest = bytes;
  hcapair_fuzz::SplitSource file{hcapair::memory_source(&rest), bytes};
  // The filter's buffer is large and needs no clearing: built in place.
  new (text_input.get())
      hcapair::TextModeInput(hcapair_fuzz::split_source(file));
  hcapair_fuzz::SplitSource filtered{hcapair::text_mode_source(*text_input),
                                     bytes.substr(bytes.size() / 2)};
  hcapair::judge_alignment(hcapair_fuzz::split_source(filtered), *other);
  Output streamed = output_of(*other);
  if (streamed.console != expected.console || streamed.row != expected.row)
    fail("the text-mode filter over split reads judges otherwise",
         streamed.console);
  return 0;
}
