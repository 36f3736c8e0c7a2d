#pragma once
#include <memory>
#include <string>

#include "ads_sdk/ad_network.hpp"
#include "model/admob_banner.hpp"

namespace er {

// The banner at the top of the screen. Its object survives scene loads (the
// engine keeps one object of the name "AdMobBanner", however often the scenes
// are loaded), so the banner is requested once and stays until the ending
// destroys it.
class AdMobBannerBehaviour : public AdMobBanner {
 public:
  std::string adUnitId;                // the banner's ad unit id (a setting)
  std::unique_ptr<BannerView> banner;  // created at wake-up

  void awake() override;

  // Destroys the banner (the final doors call it when the ending starts).
  void destroy();
  // Shows the banner.
  void show();

  static void bind(ClassBuilder<AdMobBannerBehaviour>& b);

 private:
  void requestBanner();
};

}  // namespace er
