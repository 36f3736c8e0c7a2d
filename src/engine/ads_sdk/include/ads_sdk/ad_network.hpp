#pragma once
#include <functional>
#include <memory>
#include <string>

namespace er {

// The advertising SDK the game talks to: banner, interstitial and rewarded
// adverts. Every operation is called on the main thread. Events of a rewarded
// advert are raised wherever the network likes (the local network raises them
// on a worker thread of its own) but are always handed over to the main
// thread before a handler runs, so handlers may touch the game freely.

// An advert request. The game only ever builds the default one (no options).
struct AdRequest {
  static AdRequest makeDefault() { return AdRequest{}; }
};

// Why an advert failed to load or to show.
struct AdError {
  std::string message;
};

// What watching a rewarded advert to its end earns.
struct AdReward {
  double amount = 0;
  std::string type;
};

// Size of a banner in logical screen units.
struct AdSize {
  float width = 0, height = 0;
  // The standard banner.
  static constexpr AdSize banner() { return AdSize{320, 50}; }
};

enum class AdPosition { Top, Bottom };

// A banner strip. Once loaded it shows by itself until destroyed.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  // Removes the banner for good; later calls on it do nothing.
  virtual void destroy() = 0;
  // "loading", "loaded", "failed", "destroyed" (diagnostics, the console).
  virtual std::string status() const = 0;
};

// A full-screen advert shown between screens.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  // "new", "loading", "loaded", "failed", "showing", "used" (diagnostics).
  virtual std::string status() const = 0;
};

// A full-screen advert that earns a reward when watched to its end.
class RewardedAd {
 public:
  using Handler = std::function<void()>;
  using ErrorHandler = std::function<void(const AdError&)>;
  using RewardHandler = std::function<void(const AdReward&)>;

  virtual ~RewardedAd() = default;
  // Attach a handler to one of the advert's events; each event may carry
  // several handlers, run in the order attached, on the main thread.
  virtual void onAdLoaded(Handler h) = 0;
  virtual void onAdFailedToLoad(ErrorHandler h) = 0;
  virtual void onAdOpening(Handler h) = 0;
  virtual void onAdFailedToShow(ErrorHandler h) = 0;
  virtual void onUserEarnedReward(RewardHandler h) = 0;
  virtual void onAdClosed(Handler h) = 0;

  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  // "new", "loading", "loaded", "failed", "showing", "used" (diagnostics).
  virtual std::string status() const = 0;
};

// The network: makes adverts for ad unit ids. Destroying an advert object
// detaches its handlers (no event reaches them afterwards); an advert that is
// showing stays on screen until the player closes it.
class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual std::unique_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
  virtual std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
  virtual std::unique_ptr<RewardedAd> createRewarded(const std::string& unitId) = 0;
};

}  // namespace er
