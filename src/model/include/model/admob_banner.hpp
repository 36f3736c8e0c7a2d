#pragma once
#include "core/behaviour.hpp"

namespace er {

// What other behaviours know of the banner advert: its class, by which the
// game scene finds it (the final doors call its "PushdestroyButton" through
// the binding table). The behaviour itself is AdMobBannerBehaviour, in the
// adverts' library.
class AdMobBanner : public Behaviour {
 public:
  static constexpr const char* kClassName = "AdMobBanner";
};

}  // namespace er
