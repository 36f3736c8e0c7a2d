#pragma once
#include <string>
#include <vector>

namespace er {

// Hands a URL to the system browser.
class Browser {
 public:
  virtual ~Browser() = default;
  virtual void open(const std::string& url) = 0;
};

// Headless runs record the URLs instead of opening them.
class RecordingBrowser final : public Browser {
 public:
  void open(const std::string& url) override { urls_.push_back(url); }
  std::vector<std::string> drain() {
    std::vector<std::string> out;
    out.swap(urls_);
    return out;
  }

 private:
  std::vector<std::string> urls_;
};

}  // namespace er
