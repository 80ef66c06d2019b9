// How the results table reaches the disk. Many runs may append to one table
// at once; this is the one place that knows the platform's file calls.
// A new table appears with its header already in it, and each row lands with
// a single append, so concurrent runs never tear, interleave or lose rows.
#pragma once

#include <string>

namespace hcapair {

struct ResultsTable {
  int fd;  // open for appending, or -1
};

// Opens the table `name` in the working directory for appending. When no file
// of that name exists, it is created holding `header` (a concurrent run that
// loses the race to create it appends no header). A file that exists but
// cannot be opened for reading counts as new and has `header` appended.
// Returns false, with table.fd -1, when the table cannot be opened for
// appending.
bool open_table(const char* name, const std::string& header,
                ResultsTable& table);

// Appends `bytes` with one write where the system allows; returns false on a
// failed write.
bool append_to_table(ResultsTable& table, const std::string& bytes);

void close_table(ResultsTable& table);

}  // namespace hcapair
