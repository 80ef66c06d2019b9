#include "tool_runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace hcapair_test {

TempDir::TempDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "hcapair-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool file_exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string repeat(const std::string& s, std::size_t times) {
  std::string out;
  out.reserve(s.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += s;
  return out;
}

std::string pair(const std::string& a, const std::string& b) {
  return ">a\n" + a + "*\n>b\n" + b + "*\n";
}

namespace {

std::string drain(int fd) {
  std::string out;
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return out;
}

}  // namespace

ToolRun run_program(const std::string& binary, const std::string& dir,
                    const std::vector<std::string>& args,
                    const std::string& input) {
  std::string beside =
      dir + "/../" + std::filesystem::path(dir).filename().string();
  std::string errors_path = beside + ".stderr", input_path = beside + ".stdin";
  write_file(input_path, input);
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    int err = ::open(errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, 2);
    int in = ::open(input_path.c_str(), O_RDONLY);
    ::dup2(in, 0);
    ::close(out[0]);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv;
    std::string program = binary;
    argv.push_back(program.data());
    std::vector<std::string> copies(args);
    for (auto& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ToolRun result;
  result.console = drain(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.errors = read_file(errors_path);
  ::unlink(errors_path.c_str());
  ::unlink(input_path.c_str());
  return result;
}

ToolRun run_tool(const std::string& dir, const std::vector<std::string>& args) {
  return run_program(HCAPAIR_BINARY, dir, args);
}

}  // namespace hcapair_test
