// The faults of fault_calls.h in the Windows platform file's calls
// (platform/windows_calls.h), with the last error as the system sets it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>
#include <fstream>

#include "fault_calls.h"
#include "platform/windows_calls.h"

namespace fault_test {

namespace {

using hcapair::windows_calls;
using hcapair::WindowsCalls;

// Replaces entries of the Windows call table with fakes that consult the fault settings, then fail
// with a last error or forward to the real calls copied here at start-up. Remembered handles let
// later calls tell the list and the newly created file from the rest. use_fakes resets this state
// and swaps the table, so it comes before the code under test runs; use_real_calls puts the copy
// back.
const WindowsCalls real = hcapair::real_windows_calls();

DWORD error_of(Fault fault) {
  switch (fault) {
    case Fault::disk_full:
      return ERROR_DISK_FULL;
    case Fault::name_taken:
      return ERROR_ALREADY_EXISTS;
    case Fault::unsupported:
      return ERROR_NOT_SUPPORTED;
    case Fault::denied:
      return ERROR_ACCESS_DENIED;
    case Fault::io_error:
      return ERROR_READ_FAULT;
    // Has no Windows error here, so it maps to success; can_happen lets callers leave the case
    // out.
    case Fault::interrupted:
    case Fault::none:
      break;
  }
  return ERROR_SUCCESS;
}

// Sets the last error for `fault` and returns the failing call's FALSE.
int fail(Fault fault) {
  ::SetLastError(error_of(fault));
  return FALSE;
}

Faults faults;
int write_calls = 0;
HANDLE list_handle = INVALID_HANDLE_VALUE;
int list_reads = 0;
HANDLE private_handle = INVALID_HANDLE_VALUE;  // while open
std::vector<std::string> made;

void note(const std::string& call) {
  if (faults.log_calls) made.push_back(call);
}
std::string on(HANDLE handle) {
  return handle == private_handle ? "file" : "other";
}

void* fake_open(const wchar_t* path, unsigned long access,
                unsigned long disposition) {
  bool reading = (access & GENERIC_READ) != 0;
  if (reading && faults.read_open_fault != Fault::none &&
      std::wcscmp(path, L"results.txt") == 0) {
    // Called only to set the last error; its FALSE is dropped because a failed open is told by an
    // invalid handle.
    fail(faults.read_open_fault);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = real.open(path, access, disposition);
  if (reading && std::wcscmp(path, L"list") == 0) list_handle = handle;
  // Creating a file that must not exist yet marks the one that later calls log as file.
  if (disposition == CREATE_NEW) {
    private_handle = handle;
    note("open file");
  }
  return handle;
}

int fake_read(void* handle, void* buffer, unsigned long size,
              unsigned long* got) {
  if (!faults.list_fails || handle != list_handle)
    return real.read(handle, buffer, size, got);
  if (list_reads++ > 0) return fail(Fault::io_error);
  const std::string first = "a.aln\nb.aln\n";
  std::copy(first.begin(), first.end(), static_cast<char*>(buffer));
  *got = static_cast<unsigned long>(first.size());
  return TRUE;
}

int fake_write(void* handle, const void* data, unsigned long size,
               unsigned long* written) {
  int call = write_calls++;
  note("write " + on(handle));
  if (call == faults.fail_write) return fail(faults.write_fault);
  // A write of 9 bytes becomes one of 4; the call can still succeed, and only the written count
  // shows that the rest is due.
  if (call == faults.short_write) size = size / 2;
  if (call == faults.stall_write) {
    *written = 0;
    // Success with a count of 0, so a caller that checks just the return value would not notice
    // the stall.
    return TRUE;
  }
  return real.write(handle, data, size, written);
}

int fake_flush(void* handle) {
  note("sync " + on(handle));
  if (faults.sync_fault != Fault::none) return fail(faults.sync_fault);
  return real.flush(handle);
}

int fake_close(void* handle) {
  note("close " + on(handle));
  if (handle == private_handle) private_handle = INVALID_HANDLE_VALUE;
  return real.close(handle);
}

// A move that may replace its target is a whole file's rename; one that may
// not publishes a new table.
int fake_move(const wchar_t* from, const wchar_t* to, unsigned long flags) {
  if (flags & MOVEFILE_REPLACE_EXISTING) {
    note("rename");
    if (faults.rename_fault != Fault::none) return fail(faults.rename_fault);
  } else if (faults.publish_fault != Fault::none) {
    // The rival table is on disk before the error is returned, so the caller meets the state that
    // a lost race leaves.
    if (!faults.rival_table.empty())
      std::ofstream(std::filesystem::path(to), std::ios::binary)
          << faults.rival_table;
    return fail(faults.publish_fault);
  }
  return real.move(from, to, flags);
}

}  // namespace

const bool syncs_folders = false;

bool can_happen(Fault fault) { return fault != Fault::interrupted; }

std::string described(Fault fault) {
  char* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through the buffer argument, hence the cast of a pointer to a pointer.
  DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error_of(fault), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // If no message is found, text stays null and length is 0, which gives an empty string.
  std::string message(text ? text : "", length);
  if (text) ::LocalFree(text);
  // As the platform file trims it.
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' ||
          message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message;
}

void use_fakes(const Faults& given) {
  faults = given;
  write_calls = 0;
  list_handle = private_handle = INVALID_HANDLE_VALUE;
  list_reads = 0;
  made.clear();
  WindowsCalls& calls = windows_calls();
  calls.open = fake_open;
  calls.read = fake_read;
  calls.write = fake_write;
  calls.flush = fake_flush;
  calls.close = fake_close;
  calls.move = fake_move;
}

void use_real_calls() { windows_calls() = real; }

const std::vector<std::string>& calls() { return made; }

}  // namespace fault_test
