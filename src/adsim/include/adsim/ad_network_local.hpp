#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ads_sdk/ad_network.hpp"
#include "base/ticks.hpp"
#include "core/behaviour.hpp"

namespace er {

class Log;
class SceneSource;
class Settings;
class World;
class AdLayer;
class SceneObject;
struct SceneBuild;
struct Sprite;

// How the local network answers, from the "ads.*" settings (content/settings.json
// documents each default).
struct LocalAdConfig {
  bool fill = true;        // "ads.fill": "always" | "never"
  double loadDelay = 1.0;  // "ads.load_delay": seconds from a load request to its answer
  bool showFails = false;  // "ads.show": "ok" | "fail"
  std::string loadError = "No fill: the network has no advert for this request";  // "ads.load_error"
  std::string showError = "The advert could not be shown";                        // "ads.show_error"
  double interstitialSeconds = 5;    // "ads.interstitial_seconds": until the close control appears
  double rewardSeconds = 5;          // "ads.reward_seconds": watched this long, the reward is earned
  double rewardAmount = 1;           // "ads.reward_amount"
  std::string rewardType = "hints";  // "ads.reward_type"

  // Unknown or malformed values keep the default and are logged once each.
  static LocalAdConfig fromSettings(const Settings& settings, Log& log);
};

enum class AdFormat { Banner, Interstitial, Rewarded };
// The formats as the console's `ads` commands and scripts name them:
// "banner", "interstitial", "rewarded"; none for any other name.
const char* adFormatName(AdFormat format);
std::optional<AdFormat> adFormatNamed(std::string_view name);

// The game's own advert network: it needs no network access and shows adverts
// of its own, drawn by the engine over the game, in a layer it adds on top of
// every scene (see `scenes`): a banner strip at the top of the screen, and
// full-screen interstitial and rewarded adverts with a countdown and a close
// control; a rewarded advert earns its reward only when watched to its end.
// While a full-screen advert shows, no tap reaches the game.
//
// Threads: every operation is called on the main thread, and all advert state
// lives there. Events (loaded, failed to load, opening, failed to show, reward
// earned, closed) are raised on the network's own worker thread, which hands
// them to the main thread with World::post; they reach handlers at the start
// of the next frame.
//
// Time: countdowns follow game time. Load delays follow game time too, with
// Timing::GameTime: a load answered at frame N is handed over by the worker
// within frame N (the main thread waits for it), so headless runs are exactly
// repeatable. With Timing::RealTime the worker sleeps for the load delay on
// the wall clock, as a real network would keep the game waiting. With
// Timing::MainThread there is no worker at all (a build without threads, such
// as the web page's): events are posted from the main thread itself and load
// delays follow game time, with the same events on the same frames as
// Timing::GameTime.
class LocalAdNetwork final : public AdNetwork {
 public:
  enum class Timing { GameTime, RealTime, MainThread };

  explicit LocalAdNetwork(LocalAdConfig config);
  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  // Starts the worker for this world. Call before the first scene loads and
  // detach before the world goes; events not yet handed over are dropped.
  void attach(World& world, Timing timing);
  void detach();

  // The scenes as the world should build them: `inner`'s scenes with the
  // network's layer added on top of each. The network owns the wrapper.
  SceneSource& scenes(SceneSource& inner);

  std::unique_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position) override;
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
  std::unique_ptr<RewardedAd> createRewarded(const std::string& unitId) override;

  // Driving the network (the console, tests).
  // The next load of `format` succeeds, or fails with `error` (none: the
  // "ads.load_error" text).
  void setNextLoad(AdFormat format, bool fill, std::optional<std::string> error = std::nullopt);
  // The next show of a full-screen advert fails with `error` (none: the
  // "ads.show_error" text).
  void setNextShowFails(std::optional<std::string> error = std::nullopt);
  // Closes the full-screen advert now, as its close control does (also
  // before the close control appears). False when none is showing.
  bool closeShowing();
  // Runs the showing advert's countdown to its end: a rewarded advert earns
  // its reward, an interstitial offers its close control. False when none.
  bool finishShowing();
  // Holding: from now on no load is answered by itself; each waits until
  // answerHeld() lets it through (a script can then bring an answer at the
  // very moment it wants, as a slow or quick network may). Only in game
  // time: false with Timing::RealTime. Ending the hold lets due answers
  // through at the next frame.
  bool holdLoads(bool on);
  // The oldest held answer to a load of `format` that is still awaited
  // reaches the game at the start of the next frame. False when none is.
  // With `failure`, the load is answered with the network's load error
  // instead of what the load would have had (a network may fail any load).
  bool answerHeld(AdFormat format, bool failure = false);

  // What is on screen: "none", "interstitial" or "rewarded".
  const char* showing() const;
  // Whole seconds left on the showing advert's countdown (0 when done or none).
  int secondsLeft() const;
  // The newest banner not destroyed: its status ("none" when there is none).
  std::string bannerStatus() const;
  // Banners created and not destroyed; advert objects of every format alive.
  int liveBanners() const;
  int liveAdverts() const;
  // Events raised but not yet handed to the main thread.
  std::size_t eventsInFlight() const;
  std::thread::id workerThread() const { return worker_.get_id(); }

  // One frame of the network: countdowns advance, due load answers are
  // handed over. Run by the layer's per-frame step.
  void frame();

  // Internal, for the advert objects and the layer.
  void addLayer(World& world, SceneBuild& out);
  struct Slot;
  enum class Event { Loaded, FailedToLoad, Opening, FailedToShow, EarnedReward, Closed };
  void requestLoad(const std::shared_ptr<Slot>& slot);
  void requestShow(const std::shared_ptr<Slot>& slot);
  void bannerChanged() { syncLayer(); }
  void layerStarted(AdLayer& layer);
  void layerGone(AdLayer& layer);
  // True when the showing advert offers its close control.
  bool closeOffered() const;
  // The layer's view of the network.
  struct View {
    int bannerCreative = -1;  // -1: no banner on screen
    AdFormat showingFormat = AdFormat::Interstitial;
    bool fullScreen = false;
    int creative = 0;
    int secondsLeft = 0;
    bool rewardEarned = false;
    bool closeOffered = false;
  };
  View view() const;

 private:
  struct Job {
    std::uint64_t seq = 0;
    Ticks due = 0;         // game time (Timing::GameTime)
    double wallDelay = 0;  // seconds (Timing::RealTime)
    std::weak_ptr<Slot> slot;
    Event event = Event::Loaded;
    int generation = 0;
    std::string error;
    AdReward reward;
    int creative = 0;
    bool answered = false;  // let through a hold
  };
  LocalAdConfig config_;
  // Main-thread state.
  World* world_ = nullptr;
  Timing timing_ = Timing::GameTime;
  std::vector<std::weak_ptr<Slot>> slots_;
  std::shared_ptr<Slot> showing_;  // kept alive on screen even when its owner is gone
  Ticks shownAt_ = 0;
  bool rewardEarned_ = false;
  struct NextLoad {
    bool set = false;
    bool fill = true;
    std::optional<std::string> error;
  };
  NextLoad nextLoad_[3];  // one-shot outcomes, per format
  std::optional<std::string> nextShowError_;
  std::vector<Job> notDue_;  // GameTime: load answers waiting for their game time
  bool holdLoads_ = false;
  std::uint64_t nextSeq_ = 0;
  int nextCreative_ = 0;
  AdLayer* layer_ = nullptr;
  std::unique_ptr<SceneSource> scenes_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // posted work checks it

  // Shared with the worker.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::vector<Job> queue_;  // handed over, not yet raised
  std::size_t inFlight_ = 0;
  bool stop_ = false;
  std::thread worker_;

  void raise(const std::shared_ptr<Slot>& slot, Event event, std::string error = {});
  void schedule(Job job, double delaySeconds);
  void handOver(Job job);
  bool releaseDue();
  void settle();
  void workerLoop(World& world, std::weak_ptr<int> token);
  void deliver(const Job& job);
  void syncLayer();
  void prune();
  Ticks now() const;
  bool gameTime() const { return timing_ != Timing::RealTime; }
};

// The network's layer in one scene: keeps its objects in step with the
// network, runs the network's frame, and owns the close control's handler.
class AdLayer : public Behaviour {
 public:
  static constexpr const char* kClassName = "AdLayer";
  explicit AdLayer(LocalAdNetwork& network) : net_(network) {}
  ~AdLayer() override;

  void start() override;
  void update() override;
  // The close control: closes the advert once it offers closing.
  void Close();

  void sync(const LocalAdNetwork::View& view);
  static void bind(ClassBuilder<AdLayer>& b);

 private:
  friend class LocalAdNetwork;
  LocalAdNetwork& net_;
  SceneObject* banner_ = nullptr;
  SceneObject* screen_ = nullptr;
  SceneObject* creative_ = nullptr;
  SceneObject* countdown_ = nullptr;
  SceneObject* close_ = nullptr;
  std::vector<Sprite*> bannerArt_;
  std::vector<Sprite*> fullArt_;
};

// The objects of the network's layer, added on top of every scene.
namespace adlayer {
inline constexpr const char* kRoot = "AdLayer";           // carries the AdLayer behaviour
inline constexpr const char* kBanner = "AdBannerStrip";   // the banner at the top of the screen
inline constexpr const char* kScreen = "AdScreen";        // a full-screen advert; swallows every tap
inline constexpr const char* kCreative = "AdCreative";    // the advert's picture
inline constexpr const char* kBadge = "AdBadge";          // the yellow "Ad" mark
inline constexpr const char* kCountdown = "AdCountdown";  // "Close in 3 s", "Reward in 5 s", "Reward earned"
inline constexpr const char* kClose = "AdClose";          // the close control (AdLayer.Close)
}  // namespace adlayer

}  // namespace er
