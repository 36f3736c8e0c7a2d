#pragma once
#include "core/browser.hpp"

namespace er {

// Opens URLs in a new tab of the page's browser, with no way back to the
// game's page (noopener, noreferrer). A tap's handler runs within a frame of
// the tap, while the browser still counts it as the player's gesture, so no
// pop-up blocker stops it.
class WebBrowser final : public Browser {
 public:
  void open(const std::string& url) override;
};

}  // namespace er
