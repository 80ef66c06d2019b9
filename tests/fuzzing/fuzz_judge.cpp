// Fuzz target over the whole judge: the input bytes are the alignment file,
// judged from memory through the reader, counts, scores and significance,
// then turned into console text, a results row and the pair picture; the same
// bytes are also read as a results table and drawn. Both pictures must be
// well-formed XML whatever the bytes hold. Linked with libFuzzer
// (docs/fuzzing.md) or with replay_main.cpp, which replays the committed
// corpus under CTest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "judge/judge.h"
#include "plot/pair_geometry.h"
#include "plot/pair_svg.h"
#include "report/results_reader.h"
#include "plot/table_plot.h"
#include "report/console.h"
#include "report/results_table.h"
#include "xml_check.h"

namespace {

// Every row the judge produces must stay one intact line of 15 cells: the
// table is shared by many runs, and a stray tab or line feed would shift
// every later reader's columns.
void check_row(const std::string& row, const char* path) {
  std::size_t tabs = 0, line_feeds = 0;
  for (char c : row) {
    tabs += c == '\t';
    line_feeds += c == '\n';
  }
  std::string lead = std::string(path) + " \t ";
  if (tabs != 14 || line_feeds != 1 || row.back() != '\n' ||
      row.compare(0, lead.size(), lead) != 0) {
    std::fprintf(stderr, "malformed row: %s", row.c_str());
    std::abort();
  }
}

// The console text ends with a line feed whatever happened: a message on a
// line of its own, or the share line.
void check_console(const std::string& text) {
  if (text.empty() || text.back() != '\n') {
    std::fprintf(stderr, "console text does not end its line\n");
    std::abort();
  }
}

// A browser refuses a picture over one broken tag or byte.
void check_picture(const std::string& svg, const char* what) {
  std::string fault = hcapair_test::xml_fault(svg);
  if (!fault.empty()) {
    std::fprintf(stderr, "%s is not well-formed XML: %s\n", what,
                 fault.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  static auto judgement = std::make_unique<hcapair::Judgement>();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  hcapair::judge_bytes(bytes, *judgement);
  check_console(hcapair::console_text(*judgement));
  const char* path = "fuzz.aln";
  if (judgement->stop == hcapair::Stop::none) {
    check_row(hcapair::format_results_row(path, *judgement), path);
    // A narrow block width makes links cross block edges often.
    for (int width : {hcapair::default_block_width, 7})
      check_picture(hcapair::pair_svg(
                        *judgement, hcapair::pair_geometry(*judgement, width)),
                    "pair picture");
  }
  hcapair::ResultsTable table = hcapair::read_results_table(bytes);
  check_picture(
      hcapair::table_svg(table, hcapair::table_geometry(table), bytes),
      "table picture");
  return 0;
}
