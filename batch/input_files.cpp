#include "batch/input_files.h"

#include <memory>
#include <utility>

#include "platform/platform.h"

namespace hcapair {

void open_as_files(InputPairs& inputs) {
  inputs.options.resize_block = resize_large_block;
  // The open file, shared by the two calls; the inputs own the calls.
  auto file = std::make_shared<InputFile*>(nullptr);
  inputs.open = [file](const std::string& path, OpenedInput& opened) {
    *file = path == "-" ? open_standard_input(&opened.failure)
                        : open_input(path.c_str(), &opened.failure);
    if (!*file) return false;
    opened.raw = raw_input_source(*file);
    opened.text_mode = inputs_are_text_mode;
    return true;
  };
  inputs.close = [file] {
    close_input(*file);
    *file = nullptr;
  };
}

void open_path(Entry& entry, std::string path, EntryOptions options) {
  start_entry(entry, std::move(path), std::move(options));
  open_as_files(entry.inputs);
}

}  // namespace hcapair
