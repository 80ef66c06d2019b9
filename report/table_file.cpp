#include "report/table_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace hcapair {

namespace {

constexpr int append_flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
constexpr mode_t file_mode = 0666;  // narrowed by the umask, as fopen does

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Creates the table under a private name, writes the header and links it into
// place without replacing anything, so no run ever sees the table without its
// header. Returns the open descriptor, or -1 when another run created the
// table first or the directory does not allow it; then *lost_race tells which.
int create_with_header(const char* name, const std::string& header,
                       bool* lost_race) {
  *lost_race = false;
  char temp[64];
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    std::snprintf(temp, sizeof temp, ".results.%ld.%d.tmp",
                  static_cast<long>(::getpid()), attempt);
    fd = ::open(temp, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC,
                file_mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd >= 0) {
    bool written = write_all(fd, header.data(), header.size());
    int linked = written ? ::link(temp, name) : -1;
    int link_error = errno;
    ::unlink(temp);
    if (linked == 0) return fd;
    ::close(fd);
    if (written && link_error == EEXIST) {
      *lost_race = true;
      return -1;
    }
    if (!written) return -1;
  }
  // Without a private file or hard links, exclusive creation still gives the
  // header to exactly one run; only a row appended in the moment between its
  // creation and its header could then precede the header.
  fd = ::open(name, append_flags | O_EXCL, file_mode);
  if (fd < 0) {
    *lost_race = errno == EEXIST;
    return -1;
  }
  if (!write_all(fd, header.data(), header.size())) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool open_table(const char* name, const std::string& header,
                ResultsTable& table) {
  table.fd = -1;
  int probe = ::open(name, O_RDONLY | O_CLOEXEC);
  int probe_error = errno;
  if (probe >= 0) ::close(probe);

  if (probe < 0 && probe_error == ENOENT) {
    bool lost_race;
    table.fd = create_with_header(name, header, &lost_race);
    if (table.fd >= 0) return true;
    if (!lost_race) return false;
    // Another run created it, header and all: append like any existing table.
  }
  int fd = ::open(name, append_flags, file_mode);
  if (fd < 0) return false;
  // Present but unreadable: the table counts as new and gains a header.
  if (probe < 0 && probe_error != ENOENT &&
      !write_all(fd, header.data(), header.size())) {
    ::close(fd);
    return false;
  }
  table.fd = fd;
  return true;
}

bool append_to_table(ResultsTable& table, const std::string& bytes) {
  if (table.fd < 0) return false;
  return write_all(table.fd, bytes.data(), bytes.size());
}

void close_table(ResultsTable& table) {
  if (table.fd >= 0) ::close(table.fd);
  table.fd = -1;
}

}  // namespace hcapair
