// Every real tool's file of the format tests, each format's folder under
// tests/formats/data taken as it comes, read alike as it is and with CR LF line
// ends, by every build: hcabatch's table, JSON Lines, messages and status, and
// hcaplot's picture of the first pair (of a file that gives no pair, hcaplot's
// message is hcabatch's). The Linux build on the file as it is gives the
// reference; the Windows build (run under the emulator by tests/windows.cmake)
// must give the same bytes, the table and messages with its CR LF. A file's
// options are in FILE.args beside it. The module's tests
// (python/tests/test_same_bytes.py) and the page's
// (web/tests/same_reading.test.js) make the same walk against hcabatch.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tool_runner.h"

#ifdef HCAPAIR_TEST_GZIP
#include <zlib.h>
#endif

namespace {

using hcapair_test::as_written;
using hcapair_test::read_file;
using hcapair_test::run_batch;
using hcapair_test::run_program;
using hcapair_test::run_tool_named;
using hcapair_test::TempDir;
using hcapair_test::ToolRun;
using hcapair_test::write_file;

struct RealFile {
  std::string shown;  // FOLDER/NAME
  std::string name;
  std::string bytes;
  std::vector<std::string> options;  // from FILE.args
};

// FILE.args: one line of options; a field list (--fields, --blast-fields)
// takes the rest of the line as its one argument.
std::vector<std::string> options_of(const std::string& line) {
  std::vector<std::string> options;
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    options.push_back(word);
    if (word == "--fields" || word == "--blast-fields") {
      std::string rest;
      std::getline(in >> std::ws, rest);
      rest.erase(rest.find_last_not_of(" \t\r\n") + 1);
      options.push_back(rest);
      break;
    }
  }
  return options;
}

// Every file of every folder, but the scripts that made them and the
// options files.
std::vector<RealFile> real_tool_files() {
  namespace fs = std::filesystem;
  const std::string data = std::string(HCAPAIR_SOURCE) + "/tests/formats/data";
  std::vector<RealFile> files;
  for (const std::string& folder : hcapair_test::names_in(data)) {
    if (!fs::is_directory(data + "/" + folder)) continue;
    for (const std::string& name :
         hcapair_test::names_in(data + "/" + folder)) {
      const std::string path = data + "/" + folder + "/" + name;
      if (fs::path(name).extension() == ".sh" ||
          fs::path(name).extension() == ".args")
        continue;
      files.push_back({folder + "/" + name, name, read_file(path),
                       options_of(read_file(path + ".args"))});
    }
  }
  return files;
}

// Each LF not already after a CR as CR LF.
std::string crlf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

#ifdef HCAPAIR_TEST_GZIP
// Every member of a gzip stream, inflated one after another.
std::string gunzip(const std::string& bytes) {
  z_stream z{};
  inflateInit2(&z, 16 + MAX_WBITS);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char buffer[1 << 14];
  int status = Z_OK;
  while (status == Z_OK || (status == Z_STREAM_END && z.avail_in > 0)) {
    if (status == Z_STREAM_END) inflateReset(&z);
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  return out;
}

std::string gzip(const std::string& bytes) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}
#endif

bool is_gzip(const std::string& bytes) {
  return bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b';
}

// What a build makes of one file: hcabatch's table, JSON Lines, messages and
// status, and hcaplot pair's picture, messages and status.
struct Reading {
  std::string table, jsonl, errors, picture, plot_errors;
  int status = -1, plot_status = -1;
};

// The reading of `file` holding `bytes`, by the native builds, or by the
// ones under test when `under_test`.
Reading read_by(const RealFile& file, const std::string& bytes,
                bool under_test) {
  TempDir dir;
  write_file(dir.file(file.name), bytes);
  std::vector<std::string> args = {"-q", "--table", "t.txt", "--jsonl",
                                   "r.jsonl"};
  args.insert(args.end(), file.options.begin(), file.options.end());
  args.push_back(file.name);
  ToolRun batch = under_test ? run_batch(dir.path, args)
                             : run_program(HCABATCH_BINARY, dir.path, args);
  std::vector<std::string> plot = {"pair"};
  plot.insert(plot.end(), file.options.begin(), file.options.end());
  plot.push_back(file.name);
  ToolRun picture = under_test ? run_tool_named("HCAPLOT_TEST_TOOL",
                                                HCAPLOT_BINARY, dir.path, plot)
                               : run_program(HCAPLOT_BINARY, dir.path, plot);
  return {read_file(dir.file("t.txt")),
          read_file(dir.file("r.jsonl")),
          batch.errors,
          picture.console,
          picture.errors,
          batch.status,
          picture.status};
}

// `got` against the native builds' `reference`, as the builds under test
// write it when `under_test`.
void expect_same(const Reading& got, const Reading& reference,
                 bool under_test) {
  auto written = [&](const std::string& text) {
    return under_test ? as_written(text) : text;
  };
  EXPECT_EQ(got.status, reference.status);
  EXPECT_EQ(got.table, written(reference.table));
  EXPECT_EQ(got.jsonl, reference.jsonl);
  EXPECT_EQ(got.errors, written(reference.errors));
  EXPECT_EQ(got.plot_status, reference.plot_status);
  EXPECT_TRUE(got.picture == reference.picture) << "the pair picture differs";
  EXPECT_EQ(got.plot_errors, written(reference.plot_errors));
}

TEST(SameReading, every_real_tool_file_reads_alike_with_lf_and_crlf) {
  const bool windows = hcapair_test::tool_under_test().windows;
  for (const RealFile& file : real_tool_files()) {
    SCOPED_TRACE(file.shown);
    std::string twin = crlf(file.bytes);
    if (is_gzip(file.bytes)) {
#ifdef HCAPAIR_TEST_GZIP
      twin = gzip(crlf(gunzip(file.bytes)));
#else
      std::cout << file.shown << ": no zlib here to make its CR LF twin\n";
      twin = file.bytes;
#endif
    }
    const Reading reference = read_by(file, file.bytes, false);
    // hcaplot draws the first pair that hcabatch judges; of a file that
    // gives no pair, refused by name say, it says what hcabatch says.
    if (!reference.jsonl.empty() &&
        nlohmann::json::parse(reference.jsonl.substr(
            0, reference.jsonl.find('\n')))["status"] == "judged") {
      EXPECT_EQ(reference.plot_status, 0) << reference.plot_errors;
    }
    if (reference.jsonl.find("\"status\":\"judged\"") == std::string::npos &&
        !reference.errors.empty()) {
      const std::string said =
          reference.errors.substr(0, reference.errors.find('\n') + 1);
      EXPECT_EQ(reference.plot_errors.substr(0, said.size() - 1),
                "hcaplot" + said.substr(std::strlen("hcabatch")));
    }
    // Some pair or message from every file, so that a run that failed to
    // start does not pass as an agreement.
    EXPECT_FALSE(reference.jsonl.empty() && reference.errors.empty());
    {
      SCOPED_TRACE("CR LF, native");
      expect_same(read_by(file, twin, false), reference, false);
    }
    if (!windows) continue;
    const std::string* variants[] = {&file.bytes, &twin};
    for (const std::string* bytes : variants) {
      SCOPED_TRACE(bytes == &twin ? "CR LF, Windows" : "as it is, Windows");
      expect_same(read_by(file, *bytes, true), reference, true);
    }
  }
}

}  // namespace
