#include "batch/held_rows.h"

namespace hcapair {

bool hold_row(HeldRows& held, std::string_view row, std::string_view name) {
  held.bytes += row;
  held.names += name;
  held.names += '\0';
  ++held.count;
  return held.bytes.size() >= append_size;
}

void hold_rows(HeldRows& held, std::string_view rows, std::string_view names,
               std::size_t count) {
  held.bytes += rows;
  held.names += names;
  held.count += count;
}

TableAppend append_held_rows(TableFile* table, const HeldRows& held) {
  if (held.count > 0) return append_to_table(table, held.bytes);
  TableAppend none;
  none.written = true;
  return none;
}

void clear_held_rows(HeldRows& held) {
  held.bytes.clear();
  held.names.clear();
  held.count = 0;
}

BackgroundWrite::~BackgroundWrite() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundWrite::start(std::function<void()> write) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    write_ = std::move(write);
    pending_ = true;
    done_ = false;
  }
  started_ = true;
  if (!thread_.joinable())
    thread_ = std::thread(&BackgroundWrite::run, this);
  else
    changed_.notify_all();
}

void BackgroundWrite::wait() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [&] { return done_; });
  started_ = false;
}

void BackgroundWrite::run() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [&] { return pending_ || quit_; });
    if (!pending_) return;
    pending_ = false;
    // What write_ reads and fills is left alone by the calling thread until
    // done_.
    std::function<void()> write = std::move(write_);
    hold.unlock();
    write();
    hold.lock();
    done_ = true;
    changed_.notify_all();
  }
}

}  // namespace hcapair
