// The platform interface on POSIX systems: plain byte reads, O_APPEND rows and
// a header file linked into place.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/posix_calls.h"

namespace hcapair {

// --- System calls that tests may swap ----------------------------------------

namespace {

int real_open(const char* path, int flags, unsigned mode) {
  return ::open(path, flags, static_cast<mode_t>(mode));
}
long real_write(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

}  // namespace

PosixCalls real_posix_calls() {
  return PosixCalls{real_open, real_write, ::link, ::unlink, ::close};
}

PosixCalls& posix_calls() {
  static PosixCalls calls = real_posix_calls();
  return calls;
}

namespace {

// Writes all of `bytes`, going on after an interrupted or short write.
bool write_all(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    long n = posix_calls().write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;  // no progress: the disk takes nothing more
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

// --- The process ----------------------------------------------------------

std::vector<std::string> command_line(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

bool standard_error_is_terminal() { return ::isatty(2) == 1; }

// --- Whole files -----------------------------------------------------------

namespace {

long read_retrying(int fd, char* buffer, std::size_t capacity) {
  for (;;) {
    ssize_t n = ::read(fd, buffer, capacity);
    if (n >= 0 || errno != EINTR) return n;
  }
}

}  // namespace

bool read_whole_file(const char* path, std::string& bytes, std::string& error) {
  bytes.clear();
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // Room for the whole file up front: a large results table would otherwise
  // be copied again each time the string grows.
  struct stat status;
  if (::fstat(fd, &status) == 0 && status.st_size > 0)
    bytes.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[1 << 16];
  for (;;) {
    long n = read_retrying(fd, buffer, sizeof buffer);
    if (n < 0) {
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool write_whole_file(const char* path, std::string_view bytes,
                      std::string& error) {
  // The private file sits in the target's directory, so the rename never
  // crosses file systems and replaces the target in one step.
  static std::atomic<unsigned> serial{0};
  std::string target(path);
  std::string::size_type slash = target.rfind('/');
  std::string directory =
      slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string temp = directory + ".hca-" + std::to_string(::getpid()) + "-" +
                     std::to_string(serial++) + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = write_all(fd, bytes);
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(temp.c_str(), path) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = std::strerror(saved);
  }
  return ok;
}

// --- Alignment files -------------------------------------------------------

struct InputFile {
  int fd;
  // The first read, made when opening so that a file that cannot be read
  // counts as not opened; handed out before anything else is read.
  std::size_t primed = 0;
  std::size_t primed_used = 0;
  char first[1 << 15];
};

namespace {

std::size_t read_input(void* context, char* buffer, std::size_t capacity) {
  auto* file = static_cast<InputFile*>(context);
  if (file->primed_used < file->primed) {
    std::size_t n = file->primed - file->primed_used;
    if (n > capacity) n = capacity;
    std::copy(file->first + file->primed_used,
              file->first + file->primed_used + n, buffer);
    file->primed_used += n;
    return n;
  }
  long n = read_retrying(file->fd, buffer, capacity);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

InputFile* open_input(const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  auto* file = new InputFile;
  file->fd = fd;
  long n = read_retrying(fd, file->first, sizeof file->first);
  if (n < 0) {
    close_input(file);
    return nullptr;
  }
  file->primed = static_cast<std::size_t>(n);
  return file;
}

ByteSource input_source(InputFile* file) {
  return ByteSource{read_input, file};
}

void close_input(InputFile* file) {
  if (!file) return;
  ::close(file->fd);
  delete file;
}

// --- The results table -----------------------------------------------------

struct TableFile {
  int fd;  // open for appending
};

namespace {

constexpr int append_flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC;
constexpr unsigned file_mode = 0666;  // narrowed by the umask, as fopen does

// Creates the table under a private name, writes the header and links it into
// place without replacing anything, so no run ever sees the table without its
// header. Returns the open descriptor, or -1 when another run created the
// table first or the directory does not allow it; then *lost_race tells which.
int create_with_header(const char* name, std::string_view header,
                       bool* lost_race) {
  PosixCalls& sys = posix_calls();
  *lost_race = false;
  // The private file goes beside the table, which need not be in the working
  // directory: a link cannot cross file systems.
  const char* slash = std::strrchr(name, '/');
  std::string directory(name, slash ? slash - name + 1 : 0);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = directory + ".results." + std::to_string(::getpid()) + "." +
           std::to_string(attempt) + ".tmp";
    fd =
        sys.open(temp.c_str(),
                 O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, file_mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd >= 0) {
    bool written = write_all(fd, header);
    int linked = written ? sys.link(temp.c_str(), name) : -1;
    int link_error = errno;
    sys.unlink(temp.c_str());
    if (linked == 0) return fd;
    sys.close(fd);
    if (written && link_error == EEXIST) {
      *lost_race = true;
      return -1;
    }
    if (!written) return -1;
  }
  // Without a private file or hard links, exclusive creation still gives the
  // header to exactly one run; only a row appended in the moment between its
  // creation and its header could then precede the header.
  fd = sys.open(name, append_flags | O_EXCL, file_mode);
  if (fd < 0) {
    *lost_race = errno == EEXIST;
    return -1;
  }
  if (!write_all(fd, header)) {
    sys.close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TableFile* open_table(const char* name, std::string_view header) {
  PosixCalls& sys = posix_calls();
  int probe = sys.open(name, O_RDONLY | O_CLOEXEC, 0);
  int probe_error = errno;
  if (probe >= 0) sys.close(probe);

  if (probe < 0 && probe_error == ENOENT) {
    bool lost_race;
    int fd = create_with_header(name, header, &lost_race);
    if (fd >= 0) return new TableFile{fd};
    if (!lost_race) return nullptr;
    // Another run created it, header and all: append like any existing table.
  }
  int fd = sys.open(name, append_flags, file_mode);
  if (fd < 0) return nullptr;
  // Present but unreadable: the table counts as new and gains a header.
  if (probe < 0 && probe_error != ENOENT && !write_all(fd, header)) {
    sys.close(fd);
    return nullptr;
  }
  return new TableFile{fd};
}

bool append_to_table(TableFile* table, std::string_view bytes) {
  return table && write_all(table->fd, bytes);
}

void close_table(TableFile* table) {
  if (!table) return;
  posix_calls().close(table->fd);
  delete table;
}

// --- Lists of paths --------------------------------------------------------

struct ListFile {
  int fd;
  int read_error;  // errno of the read that failed; 0 while none has
};

namespace {

std::size_t read_list(void* context, char* buffer, std::size_t capacity) {
  auto* list = static_cast<ListFile*>(context);
  long n = read_retrying(list->fd, buffer, capacity);
  if (n < 0) {
    list->read_error = errno;
    return 0;
  }
  return static_cast<std::size_t>(n);
}

}  // namespace

ListFile* open_list(const char* path, std::string& error) {
  if (std::strcmp(path, "-") == 0) return new ListFile{0, 0};
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return nullptr;
  }
  return new ListFile{fd, 0};
}

bool list_is_regular_file(ListFile* list) {
  struct stat st;
  return ::fstat(list->fd, &st) == 0 && S_ISREG(st.st_mode);
}

ByteSource list_source(ListFile* list) { return ByteSource{read_list, list}; }

bool list_failed(ListFile* list, std::string& error) {
  if (list->read_error == 0) return false;
  error = std::strerror(list->read_error);
  return true;
}

void close_list(ListFile* list) {
  if (!list) return;
  if (list->fd != 0) ::close(list->fd);
  delete list;
}

}  // namespace hcapair
