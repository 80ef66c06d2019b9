#include "platform/rules.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/platform.h"

namespace hcapair {

std::size_t take_first_read(FirstRead& first, char* buffer,
                            std::size_t capacity) {
  std::size_t n = std::min(first.size - first.used, capacity);
  std::copy(first.bytes + first.used, first.bytes + first.used + n, buffer);
  first.used += n;
  return n;
}

std::string_view folder_of(std::string_view target,
                           std::string_view separators) {
  std::string_view::size_type end = target.find_last_of(separators);
  return target.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

std::string private_name(std::string_view target, std::string_view separators,
                         const char* stem, unsigned long process,
                         unsigned long serial) {
  std::string name(folder_of(target, separators));
  name += '.';
  name += stem;
  name += '-' + std::to_string(process) + '-' + std::to_string(serial) + ".tmp";
  return name;
}

CallResult begin_private_file(const FileCalls& calls, const std::string& path,
                              PrivateFile& file) {
  // Several threads may write pictures at once: each gets its own name.
  static std::atomic<unsigned long> serial{0};
  file.target = path;
  file.temp.clear();
  file.handle = -1;
  file.written = CallResult{};
  if (calls.open_device(path, &file.handle).ok()) return CallResult{};
  file.temp =
      private_name(path, calls.separators, "hca", calls.process(), serial++);
  return calls.create_new(file.temp, &file.handle);
}

bool add_to_private_file(const FileCalls& calls, PrivateFile& file,
                         std::string_view bytes) {
  if (file.written.ok()) file.written = calls.write_private(file.handle, bytes);
  return file.written.ok();
}

CallResult finish_private_file(const FileCalls& calls, PrivateFile& file) {
  CallResult result = file.written;
  if (file.temp.empty()) {  // a device: nothing to sync or to rename
    CallResult closed = calls.close(file.handle);
    file.handle = -1;
    return result.ok() ? closed : result;
  }
  // Synced before the rename: a rename can reach the disk before the bytes
  // do, leaving an empty file under the final name after a power cut.
  if (result.ok()) result = calls.sync(file.handle);
  CallResult closed = calls.close(file.handle);
  file.handle = -1;
  if (result.ok()) result = closed;
  if (result.ok()) result = calls.replace(file.temp, file.target);
  if (!result.ok()) {
    calls.remove(file.temp);
    return result;
  }
  calls.sync_folder(std::string(folder_of(file.target, calls.separators)));
  return result;
}

void discard_private_file(const FileCalls& calls, PrivateFile& file) {
  if (file.handle != -1) calls.close(file.handle);
  file.handle = -1;
  if (!file.temp.empty()) calls.remove(file.temp);
}

CallResult probe_folder(const FileCalls& calls, const std::string& folder) {
  // Any name in the folder serves: only its folder part makes the private
  // name.
  PrivateFile probe;
  CallResult result = begin_private_file(calls, folder + "/x", probe);
  if (result.ok()) discard_private_file(calls, probe);
  return result;
}

CallResult write_then_rename(const FileCalls& calls, const std::string& path,
                             std::string_view bytes) {
  PrivateFile file;
  CallResult result = begin_private_file(calls, path, file);
  if (!result.ok()) return result;
  add_to_private_file(calls, file, bytes);
  return finish_private_file(calls, file);
}

// platform.h's whole files written in parts.

struct WholeFile {
  PrivateFile file;
};

namespace {

// Whether `result` is a success; else `error` says why.
bool succeeded(CallResult result, std::string& error) {
  if (!result.ok()) error = failure_text(result.code);
  return result.ok();
}

}  // namespace

WholeFile* start_whole_file(const char* path, std::string& error) {
  auto file = std::make_unique<WholeFile>();
  if (!succeeded(begin_private_file(platform_file_calls(), path, file->file),
                 error))
    return nullptr;
  return file.release();
}

bool add_to_whole_file(WholeFile* file, std::string_view bytes) {
  return add_to_private_file(platform_file_calls(), file->file, bytes);
}

bool finish_whole_file(WholeFile* file, std::string& error) {
  std::unique_ptr<WholeFile> owned(file);
  return succeeded(finish_private_file(platform_file_calls(), owned->file),
                   error);
}

void drop_whole_file(WholeFile* file) {
  if (file) discard_private_file(platform_file_calls(), file->file);
  delete file;
}

bool folder_takes_files(const char* folder, std::string& error) {
  return succeeded(probe_folder(platform_file_calls(), folder), error);
}

namespace {

// The table created by exclusive creation and given its header there: for
// file systems that cannot publish a private file. Only a row appended in the
// moment between the creation and the header could then precede the header.
// Sets *lost_race when another run created it first.
Handle create_exclusively(const FileCalls& calls, const std::string& name,
                          std::string_view header, bool* lost_race) {
  Handle handle = -1;
  CallResult opened = calls.open_append(name, true, &handle);
  *lost_race = opened.failure == Failure::exists;
  if (!opened.ok()) return -1;
  if (!calls.write_all(handle, header).ok()) {
    calls.close(handle);
    return -1;
  }
  return handle;
}

}  // namespace

Handle open_table_once(const FileCalls& calls, const std::string& name,
                       std::string_view header) {
  Handle handle = -1;
  // The usual case, a table there to read and append to, settled in one
  // call; whatever that call refuses is decided as follows.
  if (calls.open_existing(name, &handle).ok()) return handle;
  CallResult probe = calls.probe_read(name);
  if (probe.failure == Failure::missing) {
    std::string temp;
    CallResult created;
    for (unsigned long attempt = 0; attempt < 100; ++attempt) {
      temp = private_name(name, calls.separators, "results", calls.process(),
                          attempt);
      created = calls.create_new(temp, &handle);
      if (created.failure != Failure::exists) break;
    }
    bool published = false, lost_race = false;
    if (created.ok()) {
      bool written = calls.write_all(handle, header).ok();
      bool closed = calls.close(handle).ok();
      if (!written || !closed) {
        calls.remove(temp);
        return -1;
      }
      CallResult publish = calls.publish(temp, name);
      calls.remove(temp);
      published = publish.ok();
      lost_race = publish.failure == Failure::exists;
    }
    if (!published && !lost_race) {
      handle = create_exclusively(calls, name, header, &lost_race);
      if (handle != -1 || !lost_race) return handle;
    }
    // Made here or by another run, header and all: append like any table.
  }
  if (!calls.open_append(name, false, &handle).ok()) return -1;
  if (probe.failure == Failure::unreadable &&
      !calls.write_all(handle, header).ok()) {
    calls.close(handle);
    return -1;
  }
  return handle;
}

namespace {

// The line feeds in `bytes`, eight bytes at a time: a batch's table goes out
// in appends of tens of kilobytes, and counting its rows byte by byte took
// as long as writing them. A byte of word ^ '\n' is zero exactly at a line
// feed; adding 0x7f to its low bits sets its top bit in every other byte,
// with no carry between bytes.
std::size_t line_feeds(std::string_view bytes) {
  constexpr std::uint64_t ones = 0x0101010101010101, tops = ones * 0x80;
  std::size_t count = 0, i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, sizeof word);
    word ^= ones * '\n';
    std::uint64_t zero = ~(((word & ~tops) + ~tops) | word | ~tops);
    for (; zero != 0; zero &= zero - 1) ++count;
  }
  return count + static_cast<std::size_t>(std::count(
                     bytes.begin() + static_cast<long>(i), bytes.end(), '\n'));
}

}  // namespace

AppendOutcome append_whole_lines(const AppendCalls& calls, Handle handle,
                                 std::string_view bytes) {
  AppendOutcome outcome;
  std::size_t done = 0;
  long long start = -1, end = -1;  // where the bytes written so far lie
  bool together = true;            // with no other writer's bytes between
  while (done < bytes.size()) {
    long code = 0;
    long n = calls.write_some(handle, bytes.data() + done, bytes.size() - done,
                              &code);
    if (n <= 0) {  // a write that makes no progress: the disk takes no more
      outcome.code = n < 0 ? code : calls.no_space;
      break;
    }
    long long at = calls.position(handle);
    if (at < 0 || (end >= 0 && at - n != end)) together = false;
    if (start < 0) start = at - n;
    end = at;
    done += static_cast<std::size_t>(n);
  }
  if (done == 0) return outcome;
  // The byte before the first one written tells whether the table ended
  // with a whole row. It is read after the write, not before: another
  // writer's row may reach the file in parts, each seen at once, but every
  // write that began before this one has ended by the time it lands.
  int before = start > 0 ? calls.byte_at(handle, start - 1) : '\n';
  std::size_t keep = 0;
  if (before >= 0 && before != '\n') {
    outcome.ended_torn = true;
    outcome.code = 0;
  } else if (done == bytes.size() && together) {
    outcome.written = true;
    outcome.kept = done;
    outcome.rows = line_feeds(bytes);
    return outcome;
  } else {
    std::size_t whole = bytes.substr(0, done).rfind('\n');
    keep = whole == std::string_view::npos ? 0 : whole + 1;
    outcome.kept = keep;
    outcome.rows = line_feeds(bytes.substr(0, keep));
    if (keep == done && together) return outcome;  // it broke between lines
  }
  outcome.left_torn =
      !together || start < 0 || calls.size(handle) != end ||
      !calls.truncate(handle, start + static_cast<long long>(keep));
  return outcome;
}

bool ends_torn(const AppendCalls& calls, Handle handle, int looks,
               void (*pause)()) {
  long long size = calls.size(handle);
  for (int look = 0;; ++look) {
    int last = size > 0 ? calls.byte_at(handle, size - 1) : '\n';
    if (last < 0 || last == '\n') return false;
    if (look == looks) return true;
    pause();
    size = calls.size(handle);
  }
}

namespace {

char folded(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Bytes of the UTF-8 sequence that starts at `at`: the lead byte and the
// continuation bytes after it.
std::size_t sequence_size(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() &&
         (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    ++end;
  return end - at;
}

}  // namespace

bool wildcard_matches(std::string_view pattern, std::string_view name) {
  // One backtracking point is enough: a later '*' covers whatever an earlier
  // one would have taken more of.
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      star_n = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += sequence_size(name, n);
    } else if (p < pattern.size() && folded(pattern[p]) == folded(name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star;
      star_n += sequence_size(name, star_n);
      n = star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace hcapair
