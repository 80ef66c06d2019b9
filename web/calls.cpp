#include "web/calls.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "alignment/byte_source.h"
#include "alignment/text_mode.h"
#include "entry/entry.h"
#include "family/map.h"
#include "family/matrix.h"
#include "family/msa.h"
#include "family/sequence.h"
#include "judge/judge.h"
#include "pairs/pairs.h"
#include "plot/pair_geometry.h"
#include "plot/pair_picture.h"
#include "plot/table_svg.h"
#include "report/console.h"
#include "report/jsonl.h"
#include "report/results_table.h"
#include "web/words.h"

namespace {

using namespace hcapair;
using nlohmann::ordered_json;

// The statuses are hcabatch's, in the same order.
static_assert(web_judged == static_cast<int>(FileStatus::judged));
static_assert(web_path_breaks_row == static_cast<int>(FileStatus::path_unfit));
static_assert(web_not_opened == static_cast<int>(FileStatus::not_opened));
static_assert(web_stopped == static_cast<int>(FileStatus::stopped));
static_assert(web_malformed == static_cast<int>(FileStatus::malformed));

std::string slots[web_slot_count];
std::string input;

// The file whose pairs are being taken, through the programs' entry over
// the bytes the page holds.
std::unique_ptr<Entry> file;
PairResult item;
// The columns web_fields named, given to each file opened.
TabularFields fields;

// The figures of a file's pair go with its row, whether or not it was
// judged, so that a hit too long to judge still ranks by them.
std::string figures_text(const std::vector<Figure>& figures) {
  if (figures.empty()) return {};
  ordered_json object = ordered_json::object();
  for (const Figure& figure : figures) {
    double value = 0;
    object[as_utf8(figure.name)] = {
        {"written", as_utf8(figure.value)},
        {"number", figure_number(figure.value, value) ? ordered_json(value)
                                                      : ordered_json()}};
  }
  return object.dump();
}

// hcaplot's message lines without its name.
std::string notes_text(const std::vector<FamilyNote>& notes) {
  std::string text;
  for (const FamilyNote& note : notes)
    text += note.name + ": " + note.text + '\n';
  return text;
}

// The slots every taken pair fills, and its status.
int show_item() {
  slots[web_name] = item.name;
  slots[web_format] = item.opened ? format_name(item.pair.format) : "";
  slots[web_figures] = item.opened ? figures_text(item.pair.figures) : "";
  return static_cast<int>(item.status);
}

void clear_pair_slots() {
  for (int slot = 0; slot < web_rows; ++slot) slots[slot].clear();
  slots[web_name].clear();
  slots[web_format].clear();
  slots[web_warnings].clear();
  slots[web_figures].clear();
  slots[web_record].clear();
  slots[web_pair_ids].clear();
  slots[web_clusters].clear();
  slots[web_several].clear();
}

// The item taken, judged, into the slots.
int show_judged() {
  slots[web_record] = std::move(item.json);
  item.json.clear();
  slots[web_clusters] = std::move(item.clusters);
  item.clusters.clear();
  slots[web_console] = std::move(item.console);
  slots[web_row] = std::move(item.row);
  slots[web_message] = page_message(item.message);
  for (const std::string& warning : item.warnings)
    slots[web_warnings] += warning + '\n';
  slots[web_several] = item.several ? "1" : "";
  return show_item();
}

// What the open file's next results carry beside their rows.
void want(bool console, bool record) {
  JudgeWants& wants = file->options.wants;
  wants.console = console;
  wants.json = record;
  wants.clusters = true;
}

int judge_next(bool console, bool record = false) {
  clear_pair_slots();
  if (!file) return web_done;
  want(console, record);
  if (!next_result(*file, item)) return web_done;
  return show_judged();
}

}  // namespace

extern "C" {

int web_fields(const char* list) {
  clear_pair_slots();
  // A blank box names none, where hcabatch has no --fields.
  if (std::string_view(list).find_first_not_of(" \t\r\n") ==
      std::string_view::npos) {
    fields = TabularFields{};
    return 1;
  }
  Fault fault;
  if (parse_tabular_fields(list, fields, fault)) return 1;
  slots[web_message] = page_fields_fault(fault.message);
  return 0;
}

void web_open(const char* bytes, std::size_t size, const char* path) {
  web_open_pairs(bytes, size, path, 0);
}

void web_open_pairs(const char* bytes, std::size_t size, const char* path,
                    int all) {
  file = std::make_unique<Entry>();
  EntryOptions options;
  options.reading.choice.all = all != 0;
  options.reading.fields = fields;
  open_bytes(*file, bytes, size, path, std::move(options));
}

int web_next(int keep_console) { return judge_next(keep_console != 0); }

int web_next_record() { return judge_next(false, true); }

int web_pair(int number, int block_width) {
  clear_pair_slots();
  if (!file || number < 1) return web_done;
  want(true, false);
  PairPicture picture;
  if (numbered_result(*file, number, item, block_width, &picture) < number)
    return web_done;
  const int status = show_judged();
  if (item.read)
    slots[web_pair_ids] = item.pair.a.id + '\n' + item.pair.b.id + '\n';
  slots[web_picture] = std::move(picture.svg);
  return status;
}

int web_next_row() {
  int status = judge_next(false);
  slots[web_rows] += slots[web_row];
  append_text_mode_written(slots[web_rows_crlf], slots[web_row]);
  return status;
}

void web_family(const char* bytes, std::size_t size, const char* path) {
  slots[web_family_picture].clear();
  slots[web_family_notes].clear();
  const std::string_view whole(bytes, size);
  FamilyOptions options;
  options.path = path;
  options.fit_width = true;  // the page has no width to choose, as hcaplot
  std::string_view rest = whole;
  FamilyPicture family = draw_family(memory_source(&rest), false, options);
  slots[web_family_picture] = std::move(family.svg);
  slots[web_family_notes] = notes_text(family.notes);
  if (family.fitted.block_width > 0)
    slots[web_family_notes] +=
        options.path + ": " + page_family_fitted(family.fitted) + '\n';
  if (too_large(family))
    slots[web_family_notes] +=
        options.path + ": " + page_family_too_large(family.too_large) + '\n';
}

int web_matrix(const char* bytes, std::size_t size, const char* path,
               int cluster, int width, int first) {
  slots[web_matrix_picture].clear();
  slots[web_matrix_notes].clear();
  if (width == 0) width = widest_matrix;
  if (width < least_matrix_width || width > most_matrix_width ||
      (first != 0 &&
       (first < least_matrix_sequences || first > most_matrix_sequences)))
    return 0;
  // Every pair judged on this thread, one after another, as hcaplot's
  // pipeline would hand them over in file order.
  Entry pairs;
  EntryOptions reading;
  reading.wants = matrix_judge_wants();
  open_bytes(pairs, bytes, size, path, std::move(reading));
  start_matrix_inputs(pairs.inputs, PairOptions(), first);
  MatrixGathering gathering;
  for (;;) {
    PairResult pair;
    if (!next_result(pairs, pair)) break;
    if (!take_matrix_item(gathering, pair)) break;
  }
  MatrixPicture matrix = finish_matrix(gathering, path, cluster != 0, width);
  slots[web_matrix_picture] = std::move(matrix.svg);
  slots[web_matrix_notes] = notes_text(matrix.notes);
  return matrix.sequences;
}

int web_map(const char* bytes, std::size_t size, const char* path) {
  slots[web_map_picture].clear();
  slots[web_map_notes].clear();
  std::string_view rest(bytes, size);
  MapOptions options;
  options.choice.path = path;
  MapPicture map = draw_map(memory_source(&rest), false, options);
  slots[web_map_picture] = std::move(map.svg);
  slots[web_map_notes] = notes_text(map.notes);
  if (map.too_many > 0)
    slots[web_map_notes] +=
        options.choice.path + ": " + page_map_too_many(map.too_many) + '\n';
  return map.sequences;
}

int web_sequence(const char* bytes, std::size_t size, const char* path,
                 const char* id, int pair, int block_width) {
  slots[web_sequence_picture].clear();
  slots[web_sequence_notes].clear();
  SequenceOptions options;
  options.path = path;
  options.id = id;
  options.pair = pair > 0 ? pair : 0;
  if (block_width < 1 || block_width > max_stored_length) return 2;
  options.block_width = block_width;
  std::string_view rest(bytes, size);
  SequencePicture picture = draw_sequence(memory_source(&rest), false, options);
  slots[web_sequence_picture] = std::move(picture.svg);
  slots[web_sequence_notes] = notes_text(picture.notes);
  if (picture.status == 2)
    slots[web_sequence_notes] +=
        options.path + ": a picture " + picture_size_fault(picture.size) + '\n';
  return picture.status;
}

void web_clear_rows() {
  slots[web_rows].clear();
  slots[web_rows_crlf].clear();
}

char* web_input(std::size_t size) {
  if (input.size() < size) input.resize(size);
  return input.data();
}

int web_table_picture(const char* bytes, std::size_t size, const char* name) {
  ResultsTable table = read_results_table(std::string_view(bytes, size));
  slots[web_picture] = table_svg(table, table_geometry(table), name);
  return static_cast<int>(table.faults.size());
}

void web_crlf(const char* bytes, std::size_t size) {
  slots[web_converted].clear();
  append_text_mode_written(slots[web_converted], std::string_view(bytes, size));
}

void web_header() { slots[web_converted] = results_header; }

const char* web_text(int slot) { return slots[slot].data(); }

std::size_t web_text_size(int slot) { return slots[slot].size(); }

const char* web_constants() {
  static const std::string text = [] {
    ordered_json constants;
    const std::pair<const char*, int> numbered[] = {
        {"console", web_console},
        {"row", web_row},
        {"message", web_message},
        {"picture", web_picture},
        {"converted", web_converted},
        {"rows", web_rows},
        {"rowsCrlf", web_rows_crlf},
        {"name", web_name},
        {"format", web_format},
        {"done", web_done},
        {"judged", web_judged},
        {"pathBreaksRow", web_path_breaks_row},
        {"notOpened", web_not_opened},
        {"stopped", web_stopped},
        {"malformed", web_malformed},
        {"warnings", web_warnings},
        {"figures", web_figures},
        {"familyPicture", web_family_picture},
        {"familyNotes", web_family_notes},
        {"matrixPicture", web_matrix_picture},
        {"matrixNotes", web_matrix_notes},
        {"record", web_record},
        {"sequencePicture", web_sequence_picture},
        {"sequenceNotes", web_sequence_notes},
        {"pairIds", web_pair_ids},
        {"clusters", web_clusters},
        {"mapPicture", web_map_picture},
        {"mapNotes", web_map_notes},
        {"several", web_several},
    };
    for (const auto& [name, value] : numbered) constants[name] = value;
    // The page shows these cells of a row, under its own names.
    ordered_json& cells = constants["cells"];
    cells["window"] = column_length;
    cells["hca"] = column_hca_score;
    cells["proline"] = column_proline_score;
    cells["charged"] = column_charged_score;
    cells["significance"] = column_log_p;
    cells["threshold"] = column_threshold;
    constants["verdictSeparator"] = std::string(verdict_separator);
    // In the order the page's filter offers them; each name is also its
    // style's.
    ordered_json& verdicts = constants["verdicts"];
    verdicts["above"] = verdict_text(Verdict::above_threshold);
    verdicts["gaps"] = verdict_text(Verdict::too_many_gaps);
    verdicts["below"] = verdict_text(Verdict::below_threshold);
    constants["blockWidth"] = default_block_width;
    // Named as pairs/hhr.cpp and pairs/blast.cpp name them, so that a BLAST
    // hit's E-value shares the column of an .hhr hit's.
    ordered_json& figures = constants["figureColumns"];
    figures["prob"] = "Prob";
    figures["evalue"] = "E-value";
    constants["familySequences"] = most_family_sequences;
    constants["mapSequences"] = most_map_sequences;
    // The matrix's Width and Sequences, as hcaplot matrix bounds them.
    ordered_json& width = constants["matrixWidth"];
    width["default"] = widest_matrix;
    width["least"] = least_matrix_width;
    width["most"] = most_matrix_width;
    ordered_json& sequences = constants["matrixSequences"];
    sequences["least"] = least_matrix_sequences;
    sequences["most"] = most_matrix_sequences;
    // The formats of multiple alignments, whose files the family lists, as
    // the table of formats has them.
    ordered_json& family_formats = constants["familyFormats"];
    family_formats = ordered_json::array();
    for (const std::string& name : format_names()) {
      Format format = Format::unknown;
      if (format_from_name(name, format) && name == format_name(format) &&
          multiple_alignment_format(format))
        family_formats.push_back(name);
    }
    return constants.dump();
  }();
  return text.c_str();
}
}
