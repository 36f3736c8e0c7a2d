#pragma once
#include <string>

#include "core/browser.hpp"

namespace er {

// Opens URLs with SDL_OpenURL (never through a shell).
class SystemBrowser final : public Browser {
 public:
  void open(const std::string& url) override;
};

}  // namespace er
