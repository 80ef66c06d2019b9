// What the programs that take options (hcabatch, hcaplot) say and how: the
// wording of a command-line fault, and the one writer of their
// "PROGRAM: PATH: message" lines. Every line stays one line whatever a path
// or an argument holds.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "report/console.h"  // with_reason, which the messages add

namespace hcapair {

// `text` (a path, or any argument) with each tab, line feed and carriage
// return written as \t, \n and \r: a file may be named with them, and a
// message is one line.
std::string shown_path(std::string_view text);

// The words for a fault of parse_command_line, naming the option as given:
// "unknown option '--colour'"; empty for OptionFault::none.
std::string option_fault_message(OptionFault fault, std::string_view name);

// Writes "PROGRAM: PATH: MESSAGE" and a line feed to `stream` in one write,
// the path as shown_path shows it.
void write_path_message(std::FILE* stream, std::string_view program,
                        std::string_view path, std::string_view message);

// Writes "PROGRAM: MESSAGE" and a line feed, for what concerns no one path.
void write_program_message(std::FILE* stream, std::string_view program,
                           std::string_view message);

// Writes "PROGRAM: MESSAGE", a line feed and `usage` (whole lines) for a
// wrong call; returns its exit status, 2.
int write_usage_error(std::FILE* stream, std::string_view program,
                      std::string_view message, std::string_view usage);

}  // namespace hcapair
