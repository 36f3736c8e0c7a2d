#pragma once

namespace er {

// The advertising SDK the game talks to (banner, interstitial, rewarded).
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
};

}  // namespace er
