/*
 * Builds the progress text from three numbers alone, adding the total, the rate and the time left
 * only as far as those numbers allow.
 */
#include "apps/hcabatch/progress.h"

#include <cmath>

namespace hcapair {

namespace {

// "m:ss", or "h:mm:ss" from an hour on.
std::string duration_text(double seconds) {
  // Rounded up, so a fraction left still counts as a second: 59.2 becomes 60 and prints as 1:00.
  long whole = std::lround(std::ceil(seconds));
  long hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
  std::string text;
  if (hours > 0) {
    text = std::to_string(hours) + ":";
    if (minutes < 10) text += '0';
  }
  text += std::to_string(minutes) + ":";
  if (rest < 10) text += '0';
  return text + std::to_string(rest);
}

}  // namespace

std::string progress_line(std::size_t done, std::size_t total, double seconds) {
  std::string line = "hcabatch: " + std::to_string(done);
  if (total > 0) line += " of " + std::to_string(total);
  line += " files";
  if (seconds > 0 && done > 0) {
    double rate = done / seconds;
    line += ", " + std::to_string(std::lround(rate)) + " files/s";
    // Both counts are unsigned: with done above total the difference would wrap to a huge time.
    if (total > 0 && total >= done)
      line += ", " + duration_text((total - done) / rate) + " left";
  }
  return line;
}

}  // namespace hcapair
