#pragma once
#include <memory>
#include <string>

#include "ads_sdk/ad_network.hpp"
#include "core/behaviour.hpp"

namespace er {

class SceneObject;
class TitleManager;

// The full-screen advert on the way from the title into the game: the title's
// controls schedule INTER 4.5 s after a tap, half a second before the game
// scene replaces the title. One interstitial is requested per title load.
class AdMobinterstitial : public Behaviour {
 public:
  static constexpr const char* kClassName = "AdMobinterstitial";

  // Fields in declaration order.
  SceneObject* conect = nullptr;     // "TitleManager", found at scene start
  std::string Android_Interstitial;  // the interstitial's ad unit id (a setting)
  std::string ios_Interstitial;      // not used
  BannerView* bannerView = nullptr;  // not used
  InterstitialAd* _interstitial = nullptr;  // not used
  bool is_close_interstitial = false;       // cleared after each request; nothing sets it
  std::unique_ptr<InterstitialAd> interstitial;  // the advert of the last request

  void start() override;

  void RequestInterstitial();
  // Schedule INTER when no saved game exists / when one does.
  void Push_Interstitial();
  void Push_Interstitial_2();
  // Shows the interstitial if it has finished loading.
  void INTER();

  static void bind(ClassBuilder<AdMobinterstitial>& b);

 private:
  TitleManager* title_ = nullptr;  // conect's TitleManager
};

}  // namespace er
