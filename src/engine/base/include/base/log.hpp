#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace er {

// The game's log. Lines are kept until drained (the console's `log` reads them
// back) and can be echoed to standard error for a windowed run.
class Log {
 public:
  void line(std::string text);
  std::vector<std::string> drain();
  void setEcho(bool echo) { echo_ = echo; }

 private:
  std::mutex mutex_;  // lines may come from the store's or the advert network's error paths
  std::vector<std::string> lines_;
  bool echo_ = false;
};

}  // namespace er
