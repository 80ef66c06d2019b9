// Rows on their way to a results table: held back and appended in runs of
// whole rows, one write each, so that a batch makes few writes and another
// writer's rows (one append stays together) fall only between rows. hcabatch
// and the Python module's write_table both append this way. Also the thread
// a batch writes on while it gathers what comes next.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/platform.h"

namespace hcapair {

// Rows are held until they reach this many bytes (a longer row goes alone).
constexpr std::size_t append_size = 1 << 16;

struct HeldRows {
  std::string bytes;      // whole rows not yet appended, in order
  std::string names;      // each row's name, each ended by a NUL
  std::size_t count = 0;  // rows in `bytes`, 0 or more
};

// Holds `row` (line feed included) back under `name`; true when the rows held
// have reached append_size and are to be appended before another is held.
bool hold_row(HeldRows& held, std::string_view row, std::string_view name);
// Holds `count` rows at once: `rows` their bytes, `names` their names each
// ended by a NUL, as hold_row would hold each of them.
void hold_rows(HeldRows& held, std::string_view rows, std::string_view names,
               std::size_t count);

// Appends every row held to `table` in one write (none when none is held),
// saying what became of them: on a failure the first `rows` of them are in
// the table whole, and none of the others. `held` keeps them until
// clear_held_rows, so that the caller can count or name them.
TableAppend append_held_rows(TableFile* table, const HeldRows& held);

void clear_held_rows(HeldRows& held);

// One write at a time made on a thread of its own, so that the thread that
// gathers what is written goes on gathering while the kernel takes the last
// of it. The caller learns what became of a write only once it waits for it,
// and must wait before anything it does can be seen outside (a message,
// another write): a failure is then told, and stops what it stops, where it
// would have had every write been waited for at once. Writes are made in the
// order started, none beside another.
class BackgroundWrite {
 public:
  BackgroundWrite() = default;
  BackgroundWrite(const BackgroundWrite&) = delete;
  BackgroundWrite& operator=(const BackgroundWrite&) = delete;
  ~BackgroundWrite();

  // Starts `write`, which keeps what became of it where the caller finds it
  // after wait(); the last write started must have been waited for.
  void start(std::function<void()> write);
  bool in_progress() const { return started_; }
  void wait();

 private:
  void run();

  std::thread thread_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::function<void()> write_;  // under lock_
  bool pending_ = false;         // write_ waits for the thread; under lock_
  bool done_ = false;            // write_ has been made; under lock_
  bool quit_ = false;            // under lock_
  bool started_ = false;  // the calling thread's: started, not waited for
};

// Calls `each` with the name of every row held, in order.
template <typename Each>
void for_each_held_name(const HeldRows& held, Each each) {
  std::string_view names = held.names;
  for (std::size_t at = 0; at < names.size();) {
    std::size_t end = names.find('\0', at);
    each(names.substr(at, end - at));
    at = end + 1;
  }
}

}  // namespace hcapair
