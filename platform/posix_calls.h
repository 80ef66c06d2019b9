// The system calls behind the POSIX results table, as swappable pointers:
// tests replace one to make it fail the way disks and file systems do
// (EINTR, a short write, ENOSPC, EEXIST on the link, no hard links) and put
// the real one back afterwards. Plain C types, so no system header leaks.
#pragma once

#include <cstddef>

namespace hcapair {

struct PosixCalls {
  int (*open)(const char* path, int flags, unsigned mode);
  long (*write)(int fd, const void* data, std::size_t size);
  int (*link)(const char* existing, const char* name);
  int (*unlink)(const char* path);
  int (*close)(int fd);
};

// The calls in use; starts with the real ones. Not for use while another
// thread opens or appends to a table.
PosixCalls& posix_calls();
PosixCalls real_posix_calls();

}  // namespace hcapair
