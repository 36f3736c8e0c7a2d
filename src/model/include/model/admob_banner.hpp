#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ads_sdk/ad_network.hpp"
#include "core/behaviour.hpp"

namespace er {

class SceneObject;

// The banner at the top of the screen. Its object survives scene loads (the
// engine keeps one object of the name "AdMobBanner", however often the scenes
// are loaded), so the banner is requested once and stays until the ending
// destroys it.
class AdMobBanner : public Behaviour {
 public:
  static constexpr const char* kClassName = "AdMobBanner";

  // Fields in declaration order.
  SceneObject* conect = nullptr;  // "MoveManager", found at scene start, dropped with its scene; not used
  std::string Android_Banner;     // the banner's ad unit id (a setting)
  std::string ios_Banner;         // not used
  std::unique_ptr<BannerView> bannerView;  // created at wake-up
  AdRequest request;                       // the request the banner was loaded with

  void awake() override;
  void start() override;
  void update() override;

  // Destroys the banner (the final doors call it when the ending starts).
  void PushdestroyButton();
  // Shows the banner.
  void PushStartButton();

  static void bind(ClassBuilder<AdMobBanner>& b);

 private:
  void RequestBanner();
  std::int64_t conectLoad_ = -1;  // the scene load `conect` belongs to
};

}  // namespace er
