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

BackgroundAppend::~BackgroundAppend() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundAppend::start(TableFile* table, HeldRows& held) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    clear_held_rows(rows_);
    std::swap(rows_, held);
    table_ = table;
    pending_ = true;
    done_ = false;
  }
  started_ = true;
  if (!thread_.joinable())
    thread_ = std::thread(&BackgroundAppend::run, this);
  else
    changed_.notify_all();
}

TableAppend BackgroundAppend::wait() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [&] { return done_; });
  started_ = false;
  return result_;
}

void BackgroundAppend::run() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [&] { return pending_ || quit_; });
    if (!pending_) return;
    pending_ = false;
    // rows_ and table_ are left alone by the calling thread until done_.
    hold.unlock();
    TableAppend result = append_held_rows(table_, rows_);
    hold.lock();
    result_ = std::move(result);
    done_ = true;
    changed_.notify_all();
  }
}

}  // namespace hcapair
