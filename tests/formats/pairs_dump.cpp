// Prints the pairs a file holds as the readers see them, one line each, for
// the comparison with an independent parser (biopython_check.py):
//   NUMBER \t FORMAT \t A_ID \t B_ID \t A_ROW \t B_ROW \t FIGURES
// (FIGURES: NAME=VALUE of each of the tool's figures, joined by ';')
// or, for a malformed pair or file:
//   NUMBER \t fault|fatal \t LINE \t MESSAGE
// Usage: pairs_dump [--format NAME] [--all] [--query ID] [--fields L]
// FILE
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "pairs/pairs.h"

int main(int argc, char** argv) {
  using namespace hcapair;
  PairOptions options;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--format") && i + 1 < argc) {
      if (!format_from_name(argv[++i], options.format)) return 2;
    } else if (!std::strcmp(argv[i], "--all")) {
      options.choice.all = true;
    } else if (!std::strcmp(argv[i], "--query") && i + 1 < argc) {
      options.choice.query = argv[++i];
    } else if ((!std::strcmp(argv[i], "--fields") ||
                !std::strcmp(argv[i], "--blast-fields")) &&
               i + 1 < argc) {
      Fault fault;
      if (!parse_tabular_fields(argv[++i], options.fields, fault)) {
        std::fprintf(stderr, "%s\n", fault.message.c_str());
        return 2;
      }
    } else {
      path = argv[i];
    }
  }
  if (!path) return 2;
  std::ifstream in(path, std::ios::binary);
  if (!in) return 2;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string bytes_held = buffer.str();
  std::string_view bytes = bytes_held;
  PairReader reader;
  start_pairs(reader, memory_source(&bytes), options);
  Pair pair;
  Fault fault;
  for (;;) {
    Got got = next_pair(reader, pair, fault);
    if (got == Got::end) break;
    if (got == Got::item) {
      std::string figures;
      for (const Figure& figure : pair.figures)
        figures +=
            (figures.empty() ? "" : ";") + figure.name + "=" + figure.value;
      std::printf("%ld\t%s\t%s\t%s\t%s\t%s\t%s\n", pair.number,
                  format_name(pair.format), pair.a.id.c_str(),
                  pair.b.id.c_str(), pair.a.text.c_str(), pair.b.text.c_str(),
                  figures.c_str());
    } else {
      std::printf("%ld\t%s\t%ld\t%s\n", pair.number,
                  got == Got::fatal ? "fatal" : "fault", fault.line,
                  fault.message.c_str());
      if (got == Got::fatal) break;
    }
  }
  return 0;
}
