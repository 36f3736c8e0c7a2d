#pragma once
#include <memory>
#include <string>

#include "ads_sdk/ad_network.hpp"
#include "core/behaviour.hpp"

namespace er {

// The full-screen advert on the way from the title into the game: the title's
// controls schedule INTER 4.5 s after a tap, half a second before the game
// scene replaces the title. One interstitial is requested per title load.
class AdMobinterstitial : public Behaviour {
 public:
  static constexpr const char* kClassName = "AdMobinterstitial";

  std::string adUnitId;                    // the interstitial's ad unit id (a setting)
  std::unique_ptr<InterstitialAd> advert;  // the advert of the last request

  void start() override;

  void requestAdvert();
  // Schedule INTER when no saved game exists / when one does.
  void scheduleForNewGame();
  void scheduleForContinue();
  // Shows the interstitial if it has finished loading.
  void showIfLoaded();

  static void bind(ClassBuilder<AdMobinterstitial>& b);

 private:
  // TitleManager's "Date2" (1: a saved game exists), found at scene start.
  const int* savedGame_ = nullptr;
};

}  // namespace er
