// The platform interface on Windows: names are UTF-8 in the program and wide
// characters at every system call, so any file name works; the alignment file
// is read by the text-mode rules and the table gets CR LF, as the platform's
// text streams would give; rows are appended under an exclusive lock and a
// new table's header file is moved into place without replacing anything.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <string>

#include "alignment/text_mode.h"
#include "platform/platform.h"

namespace hcapair {

namespace {

// Both false when `utf8` is not valid UTF-8: such a name names no file.
bool to_wide(const char* utf8, std::wstring& wide) {
  int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1,
                                   nullptr, 0);
  if (size <= 0) return false;
  wide.assign(static_cast<std::size_t>(size), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1,
                            wide.data(), size) != size)
    return false;
  wide.pop_back();  // the terminator, counted in `size`
  return true;
}

std::string to_utf8(const wchar_t* wide, int length) {
  if (length == 0) return std::string();
  int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0,
                                   nullptr, nullptr);
  if (size <= 0) return std::string();
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr,
                        nullptr);
  return utf8;
}

// The system's description of `code`, without the line end and full stop
// Windows puts after it, as strerror gives it on POSIX systems.
std::string system_message(DWORD code) {
  wchar_t* text = nullptr;
  DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 && text
                            ? to_utf8(text, static_cast<int>(length))
                            : "system error " + std::to_string(code);
  if (text) ::LocalFree(text);
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' ||
          message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message;
}

constexpr DWORD share_all =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE open_file(const std::wstring& path, DWORD access, DWORD disposition) {
  return ::CreateFileW(path.c_str(), access, share_all, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool write_fully(HANDLE handle, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, data, chunk, &written, nullptr) || written == 0)
      return false;
    data += written;
    size -= written;
  }
  return true;
}

// 0 at the end of the file; -1 when the read failed.
long read_some(HANDLE handle, char* buffer, std::size_t capacity) {
  DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
  DWORD got = 0;
  if (!::ReadFile(handle, buffer, chunk, &got, nullptr)) return -1;
  return static_cast<long>(got);
}

}  // namespace

// --- The process ----------------------------------------------------------

std::vector<std::string> command_line(int argc, char** argv) {
  // The narrow argv holds the arguments in the local code page, which cannot
  // spell most file names; the wide command line holds them all.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i)
    args.push_back(to_utf8(wide[i], static_cast<int>(std::wcslen(wide[i]))));
  ::LocalFree(wide);
  return args;
}

bool standard_error_is_terminal() {
  HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) == FILE_TYPE_CHAR &&
         ::GetConsoleMode(handle, &mode);
}

// --- Whole files -----------------------------------------------------------

bool read_whole_file(const char* path, std::string& bytes, std::string& error) {
  bytes.clear();
  std::wstring wide;
  if (!to_wide(path, wide)) {
    error = system_message(ERROR_INVALID_NAME);
    return false;
  }
  HANDLE handle = open_file(wide, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) {
    error = system_message(::GetLastError());
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    long n = read_some(handle, buffer, sizeof buffer);
    if (n < 0) {
      error = system_message(::GetLastError());
      ::CloseHandle(handle);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::CloseHandle(handle);
  return true;
}

bool write_whole_file(const char* path, std::string_view bytes,
                      std::string& error) {
  // The private file sits in the target's directory, so the move never
  // crosses volumes and replaces the target in one step.
  static std::atomic<unsigned> serial{0};
  std::wstring target;
  if (!to_wide(path, target)) {
    error = system_message(ERROR_INVALID_NAME);
    return false;
  }
  std::wstring::size_type slash = target.find_last_of(L"/\\");
  std::wstring directory = slash == std::wstring::npos
                               ? std::wstring()
                               : target.substr(0, slash + 1);
  std::wstring temp = directory + L".hca-" +
                      std::to_wstring(::GetCurrentProcessId()) + L"-" +
                      std::to_wstring(serial++) + L".tmp";
  HANDLE handle = open_file(temp, GENERIC_WRITE, CREATE_NEW);
  if (handle == INVALID_HANDLE_VALUE) {
    error = system_message(::GetLastError());
    return false;
  }
  bool ok = write_fully(handle, bytes);
  DWORD saved = ::GetLastError();
  if (!::CloseHandle(handle) && ok) {
    ok = false;
    saved = ::GetLastError();
  }
  if (ok &&
      !::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    ok = false;
    saved = ::GetLastError();
  }
  if (!ok) {
    ::DeleteFileW(temp.c_str());
    error = system_message(saved);
  }
  return ok;
}

// --- Alignment files -------------------------------------------------------

struct InputFile {
  HANDLE handle;
  // The first read, made when opening so that a file that cannot be read
  // counts as not opened; handed out before anything else is read.
  std::size_t primed = 0;
  std::size_t primed_used = 0;
  char first[1 << 15];
  // The raw bytes above, read by the text-mode rules.
  TextModeInput text{ByteSource{read_raw, this}};

  static std::size_t read_raw(void* context, char* buffer,
                              std::size_t capacity) {
    auto* file = static_cast<InputFile*>(context);
    if (file->primed_used < file->primed) {
      std::size_t n = std::min(file->primed - file->primed_used, capacity);
      std::copy(file->first + file->primed_used,
                file->first + file->primed_used + n, buffer);
      file->primed_used += n;
      return n;
    }
    long n = read_some(file->handle, buffer, capacity);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
};

InputFile* open_input(const char* path) {
  std::wstring wide;
  if (!to_wide(path, wide)) return nullptr;
  // A directory does not open without FILE_FLAG_BACKUP_SEMANTICS, so it
  // counts as not opened here as on other systems.
  HANDLE handle = open_file(wide, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  auto* file = new InputFile;
  file->handle = handle;
  long n = read_some(handle, file->first, sizeof file->first);
  if (n < 0) {
    close_input(file);
    return nullptr;
  }
  file->primed = static_cast<std::size_t>(n);
  return file;
}

ByteSource input_source(InputFile* file) {
  return text_mode_source(file->text);
}

void close_input(InputFile* file) {
  if (!file) return;
  ::CloseHandle(file->handle);
  delete file;
}

// --- The results table -----------------------------------------------------

struct TableFile {
  HANDLE handle;  // open for writing; every write goes to the end
};

namespace {

// Windows has no append mode that keeps concurrent writes whole: each append
// takes an exclusive lock, seeks to the end and writes once. The lock is on
// one byte far past any real end of file, so it serialises appenders without
// blocking anyone who only reads the table.
constexpr DWORD lock_offset_high = 0x40000000;  // byte 2^62

bool append_locked(HANDLE handle, std::string_view bytes) {
  OVERLAPPED at{};
  at.OffsetHigh = lock_offset_high;
  if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at))
    return false;
  LARGE_INTEGER zero{};
  bool ok = ::SetFilePointerEx(handle, zero, nullptr, FILE_END) &&
            write_fully(handle, bytes);
  ::UnlockFileEx(handle, 0, 1, 0, &at);
  return ok;
}

enum class Created { yes, lost_race, failed };

// Writes the header into a private file and moves that into place without
// replacing anything, so no run ever sees the table without its header and
// exactly one run's header becomes the table.
Created create_with_header(const std::wstring& name, std::string_view header) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring temp;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = L".results." + std::to_wstring(::GetCurrentProcessId()) + L"." +
           std::to_wstring(attempt) + L".tmp";
    handle = open_file(temp, GENERIC_WRITE, CREATE_NEW);
    if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
      break;
  }
  if (handle == INVALID_HANDLE_VALUE) return Created::failed;
  bool written = write_fully(handle, header);
  bool closed = ::CloseHandle(handle);
  bool moved =
      written && closed && ::MoveFileExW(temp.c_str(), name.c_str(), 0);
  DWORD move_error = ::GetLastError();
  if (moved) return Created::yes;
  ::DeleteFileW(temp.c_str());
  if (written && closed &&
      (move_error == ERROR_ALREADY_EXISTS || move_error == ERROR_FILE_EXISTS))
    return Created::lost_race;
  return Created::failed;
}

}  // namespace

TableFile* open_table(const char* name, std::string_view header) {
  std::wstring wide;
  if (!to_wide(name, wide)) return nullptr;
  std::string header_bytes = text_mode_written(header);

  HANDLE probe = open_file(wide, GENERIC_READ, OPEN_EXISTING);
  DWORD probe_error = ::GetLastError();
  if (probe != INVALID_HANDLE_VALUE) ::CloseHandle(probe);
  bool missing =
      probe == INVALID_HANDLE_VALUE && probe_error == ERROR_FILE_NOT_FOUND;
  // Present but not readable by its permissions: the table counts as new and
  // gains a header. A file another program holds open without sharing it is
  // busy, not new, and gets none.
  bool unreadable =
      probe == INVALID_HANDLE_VALUE && probe_error == ERROR_ACCESS_DENIED;

  if (missing) {
    Created created = create_with_header(wide, header_bytes);
    if (created == Created::failed) return nullptr;
    // Created here, or by another run, header and all: append to it.
  }
  HANDLE handle = open_file(wide, GENERIC_WRITE, OPEN_ALWAYS);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (unreadable && !append_locked(handle, header_bytes)) {
    ::CloseHandle(handle);
    return nullptr;
  }
  return new TableFile{handle};
}

bool append_to_table(TableFile* table, std::string_view bytes) {
  return table && append_locked(table->handle, text_mode_written(bytes));
}

void close_table(TableFile* table) {
  if (!table) return;
  ::CloseHandle(table->handle);
  delete table;
}

}  // namespace hcapair
