/*
 * Buffers text lines under one mutex, with an optional echo to stderr, until drain swaps the whole
 * batch out and leaves the buffer empty.
 */
#include "base/log.hpp"

#include <cstdio>

namespace er {

void Log::line(std::string text) {
  std::lock_guard lock(mutex_);
  if (echo_) std::fprintf(stderr, "%s\n", text.c_str());
  lines_.push_back(std::move(text));
}

std::vector<std::string> Log::drain() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.swap(lines_);
  return out;
}

}  // namespace er
