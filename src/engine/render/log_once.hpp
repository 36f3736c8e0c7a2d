#pragma once
#include <mutex>
#include <set>
#include <string>

#include "base/log.hpp"

namespace er {

// The renderer's problems, each logged once however often it recurs.
// Thread-safe: pictures are made on worker threads too.
class LogOnce {
 public:
  explicit LogOnce(Log& log) : log_(log) {}
  void line(const std::string& text) const {
    std::lock_guard lock(mutex_);
    if (logged_.insert(text).second) log_.line(text);
  }

 private:
  Log& log_;
  mutable std::mutex mutex_;
  mutable std::set<std::string> logged_;
};

}  // namespace er
