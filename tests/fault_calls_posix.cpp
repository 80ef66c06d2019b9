// The faults of fault_calls.h in the POSIX platform file's calls
// (platform/posix_calls.h), with errno as the system sets it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "fault_calls.h"
#include "platform/posix_calls.h"

namespace fault_test {

namespace {

using hcapair::posix_calls;
using hcapair::PosixCalls;

// Stands in for the system calls by swapping entries of the shared call table. Each fault-driven
// fake consults the current settings, then either sets errno and returns a failure or passes the
// call on to the real table kept here. The fakes share counters and remembered descriptors, which
// use_fakes resets, so it has to be called before each case. The real table is copied before the
// swap, and both the passing on and the restoring rely on it.
const PosixCalls real = hcapair::real_posix_calls();

int error_of(Fault fault) {
  switch (fault) {
    case Fault::interrupted:
      return EINTR;
    case Fault::disk_full:
      return ENOSPC;
    case Fault::name_taken:
      return EEXIST;
    case Fault::unsupported:
      return EPERM;
    case Fault::denied:
      return EACCES;
    case Fault::io_error:
      return EIO;
    case Fault::none:
      break;
  }
  return 0;
}

// Sets errno for `fault` and returns the failing call's -1.
int fail(Fault fault) {
  errno = error_of(fault);
  return -1;
}

Faults faults;
int write_calls = 0;
int list_fd = -1, list_reads = 0;
// The descriptors of the file and the folder a whole-file write opens, while
// open: a closed descriptor's number is free for the next open.
int private_fd = -1, folder_fd = -1;
std::vector<std::string> made;

void note(const std::string& call) {
  if (faults.log_calls) made.push_back(call);
}
std::string on(int fd) {
  return fd == folder_fd ? "folder" : fd == private_fd ? "file" : "other";
}

int fake_open(const char* path, int flags, unsigned mode) {
  // The access mode is a field of values, not a set of bits, so it is masked before the
  // comparison; O_RDWR counts as reading too.
  bool reading = (flags & O_ACCMODE) != O_WRONLY;
  bool folder = (flags & O_DIRECTORY) != 0;
  if (reading && !folder && faults.read_open_fault != Fault::none &&
      std::strcmp(path, "results.txt") == 0)
    return fail(faults.read_open_fault);
  if (folder && faults.folder_open_fault != Fault::none)
    return fail(faults.folder_open_fault);
  int fd = real.open(path, flags, mode);
  if (reading && std::strcmp(path, "list") == 0) list_fd = fd;
  if (folder) {
    folder_fd = fd;
    note("open folder");
  } else if (flags & O_EXCL) {
    // Exclusive creation marks the file that later calls are logged against as file.
    private_fd = fd;
    note("open file");
  }
  return fd;
}

long fake_read(int fd, void* buffer, std::size_t size) {
  if (!faults.list_fails || fd != list_fd) return real.read(fd, buffer, size);
  // The counter goes up either way: the first read finds 0 and hands out the lines, the second
  // finds 1 and fails.
  if (list_reads++ > 0) return fail(Fault::io_error);
  const std::string first = "a.aln\nb.aln\n";
  // Copies 12 bytes whatever size was asked for, so the caller's buffer must hold at least that.
  std::copy(first.begin(), first.end(), static_cast<char*>(buffer));
  return static_cast<long>(first.size());
}

long fake_write(int fd, const void* data, std::size_t size) {
  // Numbered before the faults are tested, so failed and short calls count too: with fail_write at
  // 1, call 0 passes and the next one fails.
  int call = write_calls++;
  note("write " + on(fd));
  if (call == faults.fail_write) return fail(faults.write_fault);
  if (call == faults.short_write) size = size / 2;
  if (call == faults.stall_write) return 0;
  return real.write(fd, data, size);
}

int fake_sync(int fd) {
  note("sync " + on(fd));
  Fault fault = fd == folder_fd ? faults.folder_sync_fault : faults.sync_fault;
  return fault == Fault::none ? real.sync(fd) : fail(fault);
}

int fake_close(int fd) {
  // Must come before the descriptor is forgotten, or the call would be logged as other.
  note("close " + on(fd));
  if (fd == private_fd) private_fd = -1;
  if (fd == folder_fd) folder_fd = -1;
  return real.close(fd);
}

int fake_link(const char* existing, const char* name) {
  if (faults.publish_fault == Fault::none) return real.link(existing, name);
  if (!faults.rival_table.empty())
    std::ofstream(name, std::ios::binary) << faults.rival_table;
  return fail(faults.publish_fault);
}

int fake_rename(const char* from, const char* to) {
  note("rename");
  if (faults.rename_fault != Fault::none) return fail(faults.rename_fault);
  return real.rename(from, to);
}

int never_a_terminal(int) { return 0; }

}  // namespace

const bool syncs_folders = true;

bool can_happen(Fault) { return true; }

std::string described(Fault fault) { return std::strerror(error_of(fault)); }

void use_fakes(const Faults& given) {
  faults = given;
  write_calls = 0;
  list_fd = -1;
  list_reads = 0;
  private_fd = folder_fd = -1;
  made.clear();
  PosixCalls& calls = posix_calls();
  calls.open = fake_open;
  calls.read = fake_read;
  calls.write = fake_write;
  calls.sync = fake_sync;
  calls.close = fake_close;
  calls.link = fake_link;
  calls.rename = fake_rename;
  calls.isatty = never_a_terminal;
}

// Leaves the log alone, so calls() can still be read afterwards, until the next use_fakes clears
// it.
void use_real_calls() { posix_calls() = real; }

const std::vector<std::string>& calls() { return made; }

}  // namespace fault_test
