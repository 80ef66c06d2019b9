// How Windows text streams change bytes, as pure rules over bytes: reading,
// CR LF arrives as LF, a CR not followed by LF stays a CR, and the first 0x1A
// byte ends the input; writing, every LF goes out as CR LF. The Windows
// platform code applies them to real files; tests apply the same rules to
// derive what a Windows build must give from what the Linux build gives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "alignment/byte_source.h"

namespace hcapair {

// The state of a text-mode read over a raw source.
struct TextModeInput {
  explicit TextModeInput(ByteSource source) : raw(source) {}
  ByteSource raw;
  // A CR was read last and is not yet handed on: whether it stays depends on
  // the byte after it, which may come with the next raw read.
  bool cr_pending = false;
  bool ended = false;    // the raw source ended, or a 0x1A byte was read
  std::size_t next = 0;  // first unconverted byte in `buffer`
  std::size_t end = 0;   // one past the last raw byte in `buffer`
  char buffer[1 << 15];
};

// The bytes of `input`'s raw source as a text-mode read delivers them.
// `input` must outlive the source.
ByteSource text_mode_source(TextModeInput& input);

// `bytes` as a text-mode read delivers them.
std::string text_mode_read(std::string_view bytes);

// Appends `text` as a text-mode write puts it in a file: each LF as CR LF.
void append_text_mode_written(std::string& out, std::string_view text);

inline std::string text_mode_written(std::string_view text) {
  std::string out;
  append_text_mode_written(out, text);
  return out;
}

}  // namespace hcapair
