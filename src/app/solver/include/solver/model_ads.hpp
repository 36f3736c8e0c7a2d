#pragma once
// The advertising SDK as the solver plays it: the same answers as the game's
// local advert network with its settings, and its timing, but for one thing:
// a load is answered whenever the search chooses (answer()), not after a
// fixed delay, as the network holds answers after the console's `ads hold`
// until `ads answer`. A player cannot know when a network answers, and the
// search then finds every moment. Every other event reaches the game on the
// next frame; an interstitial offers closing after `ads.interstitial_seconds`,
// a rewarded advert earns its reward after `ads.reward_seconds`. There is no
// worker thread and no layer of pictures, and the state can be saved and put
// back beside a world snapshot.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads_sdk/ad_network.hpp"
#include "adsim/ad_network_local.hpp"
#include "base/ticks.hpp"

namespace er {

class World;

class ModelAdNetwork final : public AdNetwork {
 public:
  explicit ModelAdNetwork(LocalAdConfig config) : config_(std::move(config)) {}
  void attach(World& world) { world_ = &world; }

  std::unique_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position) override;
  std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override;
  std::unique_ptr<RewardedAd> createRewarded(const std::string& unitId) override;

  // Runs after every frame: due load answers and an earned reward are sent.
  void frame();
  // Events sent and not yet handed to the game (they arrive next frame).
  int inFlight() const { return inFlight_; }

  // The full-screen advert on screen, if any.
  bool showing() const { return showing_ != nullptr; }
  bool showingRewarded() const;
  bool rewardEarned() const { return rewardEarned_; }
  // The close control is there (an interstitial's after its countdown; a
  // rewarded advert's at once).
  bool closeOffered() const;
  bool close();   // as the close control (the console's `ads close`)
  bool finish();  // the countdown runs to its end (the console's `ads finish`)
  // The formats that have a load waiting for its answer, each once.
  std::vector<AdFormat> awaited();
  // The oldest load asked for of `format` is answered, with an advert
  // (`fill`, which a network set never to fill cannot give) or with a
  // failure: the answer reaches the game on the next frame (the console's
  // `ads answer FORMAT` and `ads answer FORMAT fail`). False if none.
  bool answer(AdFormat format, bool fill = true);
  bool canFill() const { return config_.fill; }
  // The next show of a loaded advert fails (the console's `ads next-show
  // fail`): a network may fail to show an advert it has loaded.
  void failNextShow() { nextShowFails_ = true; }
  void clearNextShowFails() { nextShowFails_ = false; }
  bool nextShowFails() const { return nextShowFails_; }
  // A full-screen advert is loaded, so that showing it may fail.
  bool fullScreenLoaded();
  // The first moment after now at which the network changes by itself (a
  // close control or a reward offered).
  std::optional<Ticks> nextChange() const;
  // The app starts again: the advert on screen and every event on its way
  // are gone (the adverts go with their owners as the scenes load).
  void restart();

  struct SlotState {
    std::uint8_t format = 0, state = 0;
    std::int32_t generation = 0;
    std::uint64_t asked = 0;  // while loading: when it was asked for, in order
    bool answered = false;    // while loading: its answer is on its way
    // Its owner listens to its opening and its failures (the game's first
    // rewarded advert of a scene load does; those after a closed one do not).
    bool listens = false;
    friend bool operator==(const SlotState&, const SlotState&) = default;
  };
  struct State {
    std::vector<SlotState> live;  // adverts whose owner exists, in creation order
    std::int32_t showing = -1;    // index into live; -1 none; -2 an advert whose owner is gone
    std::uint8_t showingFormat = 0;
    Ticks shownAt = 0;
    bool rewardEarned = false;
    bool nextShowFails = false;
    friend bool operator==(const State&, const State&) = default;
  };
  State save();
  // Puts a saved state back onto the adverts that exist now (the same
  // owners, or those a scene load made again); throws when they differ.
  void load(const State& s);
  // The state with its times counted from `now`, as bytes for a state key;
  // how long an advert has shown counts only until its reward or close
  // control comes.
  void appendKey(const State& s, Ticks now, std::string& out) const;

  struct Slot;

 private:
  LocalAdConfig config_;
  World* world_ = nullptr;
  std::vector<std::weak_ptr<Slot>> slots_;
  std::shared_ptr<Slot> showing_;
  Ticks shownAt_ = 0;
  bool rewardEarned_ = false;
  bool nextShowFails_ = false;
  int inFlight_ = 0;
  // Which advert object the game holds is not in a world snapshot: a state
  // restored may hold the first rewarded advert of the scene load (listened
  // to for failures) where this session's game holds a later one, or the
  // other way round. The handlers the game attached to a first advert are
  // kept, for the scene load they belong to, and put on or taken off the
  // live advert as the restored state says.
  struct Listeners;
  std::shared_ptr<Listeners> listeners_;
  void keepListeners();
  std::uint64_t asked_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  friend class ModelBanner;
  template <class Base>
  friend class ModelFullScreen;
  std::shared_ptr<Slot> add(AdFormat format);
  void requestLoad(const std::shared_ptr<Slot>& slot);
  void requestShow(const std::shared_ptr<Slot>& slot);
  enum class Event { Loaded, FailedToLoad, Opening, FailedToShow, EarnedReward, Closed };
  void send(const std::shared_ptr<Slot>& slot, Event e, std::string error = {});
  std::vector<std::shared_ptr<Slot>> live();
  Ticks now() const;
};

}  // namespace er
