// Faults in the platform file's system calls, said once for both platforms:
// each platform's fault_calls file swaps its call table (posix_calls.h,
// windows_calls.h) for fakes that fail as `faults` says, with that system's
// own error, so that one table of cases (table_faults_test.cpp) runs against
// both platform files, the Windows one under wine.
#pragma once

#include <string>
#include <vector>

namespace fault_test {

// How a call fails, as the system would say it (errno on POSIX systems, the
// last error on Windows).
enum class Fault {
  none,
  interrupted,  // EINTR; Windows calls are not interrupted
  disk_full,    // ENOSPC, ERROR_DISK_FULL
  name_taken,   // EEXIST, ERROR_ALREADY_EXISTS
  unsupported,  // a file system without hard links: EPERM; a move refused
  denied,       // EACCES, ERROR_ACCESS_DENIED
  io_error,     // EIO, ERROR_READ_FAULT
};

// What the fakes do. Write calls are counted from 0 across every file, so a
// fault can hit one call only; -1 hits none.
struct Faults {
  int fail_write = -1;  // this write call fails with write_fault
  Fault write_fault = Fault::none;
  int short_write = -1;  // this write call writes half of what it is given
  int stall_write = -1;  // this write call writes nothing, with no error
  // Publishing a new table under its name (a link on POSIX systems, a move
  // that replaces nothing on Windows) fails so; just before, another run
  // makes the table holding `rival_table` unless that is empty.
  Fault publish_fault = Fault::none;
  std::string rival_table;
  Fault read_open_fault = Fault::none;  // opening results.txt to read it
  Fault rename_fault = Fault::none;     // replacing a whole file's target
  Fault sync_fault = Fault::none;       // syncing a file (not a folder)
  // Syncing a folder: its open or its sync fails so (POSIX systems only).
  Fault folder_open_fault = Fault::none;
  Fault folder_sync_fault = Fault::none;
  // A file named "list", once opened, hands out its first two lines on its
  // first read and fails with io_error on the next.
  bool list_fails = false;
  bool log_calls = false;  // note each call of a whole-file write in calls()
};

// Whether `fault` can happen on this platform.
bool can_happen(Fault fault);

// The system's description of `fault`, as the platform file reports it.
std::string described(Fault fault);

// Whether this platform syncs a folder after a rename (Windows makes the
// replacing move write-through instead).
extern const bool syncs_folders;

// Swaps the platform's calls for the fakes, which do as `faults` says, and
// puts the real ones back.
void use_fakes(const Faults& faults);
void use_real_calls();

// The calls a logged whole-file write made, in order, each named by what it
// is made on: "open file", "write file", "sync file", "close file",
// "rename", "open folder", "sync folder", "close folder".
const std::vector<std::string>& calls();

}  // namespace fault_test
