#include "alignment/text_mode.h"

#include <memory>

namespace hcapair {

namespace {

constexpr char end_of_text = '\x1A';  // Ctrl-Z

std::size_t read_text_mode(void* context, char* out, std::size_t capacity) {
  auto& in = *static_cast<TextModeInput*>(context);
  std::size_t n = 0;
  while (n < capacity) {
    if (in.next == in.end) {
      if (in.ended) break;
      in.next = 0;
      in.end = in.raw.read(in.raw.context, in.buffer, sizeof in.buffer);
      if (in.end == 0) {
        in.ended = true;
        break;
      }
    }
    char c = in.buffer[in.next];
    if (in.cr_pending) {
      // The CR is settled by the byte after it, which is only consumed here
      // when it is the LF the pair turns into.
      in.cr_pending = false;
      if (c == '\n') ++in.next;
      out[n++] = c == '\n' ? '\n' : '\r';
      continue;
    }
    ++in.next;
    if (c == end_of_text) {
      in.ended = true;
      in.next = in.end;
      break;
    }
    if (c == '\r')
      in.cr_pending = true;
    else
      out[n++] = c;
  }
  // A CR that the input ends on has no LF to join.
  if (in.ended && in.next == in.end && in.cr_pending && n < capacity) {
    in.cr_pending = false;
    out[n++] = '\r';
  }
  return n;
}

}  // namespace

ByteSource text_mode_source(TextModeInput& input) {
  return ByteSource{read_text_mode, &input};
}

std::string text_mode_read(std::string_view bytes) {
  auto input = std::make_unique<TextModeInput>(memory_source(&bytes));
  ByteSource source = text_mode_source(*input);
  std::string out;
  char chunk[4096];
  while (std::size_t n = source.read(source.context, chunk, sizeof chunk))
    out.append(chunk, n);
  return out;
}

void append_text_mode_written(std::string& out, std::string_view text) {
  for (std::size_t feed; (feed = text.find('\n')) != text.npos;) {
    out.append(text.data(), feed);
    out += "\r\n";
    text.remove_prefix(feed + 1);
  }
  out += text;
}

}  // namespace hcapair
