#include "solver/model_ads.hpp"

#include <algorithm>
#include <stdexcept>

#include "ads_sdk/rewarded_handlers.hpp"
#include "core/world.hpp"

namespace er {

struct ModelAdNetwork::Slot {
  enum State : std::uint8_t { New, Loading, Loaded, Failed, Showing, Used, Destroyed };
  AdFormat format = AdFormat::Banner;
  std::uint8_t state = New;
  std::int32_t generation = 0;
  std::uint64_t asked = 0;  // while Loading: the order of the requests
  bool answered = false;    // while Loading: the answer is on its way
  // Cleared by the advert object's destructor; events still on their way then run no handler, as
  // the handlers may refer to things already gone.
  bool alive = true;
  std::vector<RewardedAd::Handler> loaded, opening, closed;
  std::vector<RewardedAd::ErrorHandler> failedToLoad, failedToShow;
  std::vector<RewardedAd::RewardHandler> earned;
};

struct ModelAdNetwork::Listeners {
  std::int64_t load = -1;  // the world's scene load they belong to
  std::vector<RewardedAd::Handler> opening;
  std::vector<RewardedAd::ErrorHandler> failedToLoad, failedToShow;
};

namespace {

using Slot = ModelAdNetwork::Slot;

std::string stateName(std::uint8_t s) {
  static const char* names[] = {"new", "loading", "loaded", "failed", "showing", "used", "destroyed"};
  return s < 7 ? names[s] : "new";
}

template <class H, class... A>
void runAll(const std::vector<H>& handlers, const A&... args) {
  auto copy = handlers;  // a handler may attach more or drop its advert
  for (auto& h : copy)
    if (h) h(args...);
}

}  // namespace

class ModelBanner final : public BannerView {
 public:
  ModelBanner(ModelAdNetwork& net, std::shared_ptr<Slot> slot) : net_(net), slot_(std::move(slot)) {}
  ~ModelBanner() override { slot_->alive = false; }
  void loadAd(const AdRequest&) override {
    // A destroyed banner stays destroyed. An answer still on its way is dropped too, because the
    // slot is no longer Loading.
    if (slot_->state != Slot::Destroyed) net_.requestLoad(slot_);
  }
  void show() override {}
  void destroy() override { slot_->state = Slot::Destroyed; }
  std::string status() const override { return stateName(slot_->state); }

 private:
  ModelAdNetwork& net_;
  std::shared_ptr<Slot> slot_;
};

template <class Base>
class ModelFullScreen : public Base {
 public:
  ModelFullScreen(ModelAdNetwork& net, std::shared_ptr<Slot> slot) : net_(net), slot_(std::move(slot)) {}
  ~ModelFullScreen() override { slot_->alive = false; }
  void loadAd(const AdRequest&) override {
    // Loading again during a show would overwrite Showing while showing_ still points at this
    // slot. From Used or Failed a new load is the way back to Loaded.
    if (slot_->state != Slot::Showing) net_.requestLoad(slot_);
  }
  bool isLoaded() const override { return slot_->state == Slot::Loaded; }
  void show() override { net_.requestShow(slot_); }
  std::string status() const override { return stateName(slot_->state); }

 protected:
  ModelAdNetwork& net_;
  std::shared_ptr<Slot> slot_;
};

using ModelRewarded = RewardedHandlersOnSlot<ModelFullScreen<RewardedAd>>;

std::shared_ptr<Slot> ModelAdNetwork::add(AdFormat format) {
  // Expired slots are dropped here. The removal keeps the order of the rest, so live() lists
  // adverts in order of creation, which save and load rely on to match them.
  slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](auto& w) { return w.expired(); }), slots_.end());
  auto slot = std::make_shared<Slot>();
  slot->format = format;
  slots_.push_back(slot);
  return slot;
}

std::unique_ptr<BannerView> ModelAdNetwork::createBanner(const std::string&, AdSize, AdPosition) {
  return std::make_unique<ModelBanner>(*this, add(AdFormat::Banner));
}
std::unique_ptr<InterstitialAd> ModelAdNetwork::createInterstitial(const std::string&) {
  return std::make_unique<ModelFullScreen<InterstitialAd>>(*this, add(AdFormat::Interstitial));
}
std::unique_ptr<RewardedAd> ModelAdNetwork::createRewarded(const std::string&) {
  return std::make_unique<ModelRewarded>(*this, add(AdFormat::Rewarded));
}

Ticks ModelAdNetwork::now() const { return world_ ? world_->now() : 0; }

void ModelAdNetwork::requestLoad(const std::shared_ptr<Slot>& slot) {
  slot->state = Slot::Loading;
  ++slot->generation;
  slot->asked = ++asked_;
  slot->answered = false;
}

std::vector<AdFormat> ModelAdNetwork::awaited() {
  std::vector<AdFormat> out;
  for (auto& s : live())
    if (s->format != AdFormat::Banner && s->state == Slot::Loading && !s->answered &&
        std::find(out.begin(), out.end(), s->format) == out.end())
      out.push_back(s->format);
  return out;
}

bool ModelAdNetwork::fullScreenLoaded() {
  for (auto& s : live())
    if (s->format != AdFormat::Banner && s->state == Slot::Loaded) return true;
  return false;
}

bool ModelAdNetwork::answer(AdFormat format, bool fill) {
  std::shared_ptr<Slot> oldest;
  for (auto& s : live())
    if (s->format == format && s->state == Slot::Loading && !s->answered && (!oldest || s->asked < oldest->asked))
      oldest = s;
  if (!oldest) return false;
  if (fill && !config_.fill) return false;
  oldest->answered = true;
  send(oldest, fill ? Event::Loaded : Event::FailedToLoad, config_.loadError);
  return true;
}

void ModelAdNetwork::requestShow(const std::shared_ptr<Slot>& slot) {
  if (slot->state != Slot::Loaded) return send(slot, Event::FailedToShow, "The advert has not finished loading");
  if (showing_) return send(slot, Event::FailedToShow, "Another advert is already showing");
  if (config_.showFails || nextShowFails_) {
    nextShowFails_ = false;
    slot->state = Slot::Used;
    return send(slot, Event::FailedToShow, config_.showError);
  }
  slot->state = Slot::Showing;
  showing_ = slot;
  shownAt_ = now();
  rewardEarned_ = false;
  send(slot, Event::Opening);
}

void ModelAdNetwork::send(const std::shared_ptr<Slot>& slot, Event e, std::string error) {
  if (!world_) return;
  ++inFlight_;
  std::weak_ptr<int> token = alive_;
  int generation = slot->generation;
  AdReward reward{config_.rewardAmount, config_.rewardType};
  world_->post([this, token, slot, e, error, generation, reward] {
    if (!token.lock()) return;
    --inFlight_;
    if (!slot->alive) return;
    switch (e) {
      case Event::Loaded:
        if (generation != slot->generation || slot->state != Slot::Loading) return;
        slot->state = Slot::Loaded;
        runAll(slot->loaded);
        return;
      case Event::FailedToLoad:
        if (generation != slot->generation || slot->state != Slot::Loading) return;
        slot->state = Slot::Failed;
        runAll(slot->failedToLoad, AdError{error});
        return;
      case Event::Opening:
        runAll(slot->opening);
        return;
      case Event::FailedToShow:
        runAll(slot->failedToShow, AdError{error});
        return;
      case Event::EarnedReward:
        runAll(slot->earned, reward);
        return;
      case Event::Closed:
        runAll(slot->closed);
        return;
    }
  });
}

void ModelAdNetwork::frame() {
  if (showing_ && showing_->format == AdFormat::Rewarded && !rewardEarned_ &&
      now() - shownAt_ >= secondsToTicks(config_.rewardSeconds)) {
    rewardEarned_ = true;
    send(showing_, Event::EarnedReward);
  }
}

bool ModelAdNetwork::showingRewarded() const { return showing_ && showing_->format == AdFormat::Rewarded; }

// A rewarded advert can be closed at once, before its reward; an interstitial only after
// interstitialSeconds.
bool ModelAdNetwork::closeOffered() const {
  if (!showing_) return false;
  if (showing_->format == AdFormat::Rewarded) return true;
  return now() - shownAt_ >= secondsToTicks(config_.interstitialSeconds);
}

bool ModelAdNetwork::close() {
  if (!showing_) return false;
  auto slot = std::move(showing_);
  // showing_ is empty before Closed is sent, so a handler of that event can show another advert.
  showing_.reset();
  slot->state = Slot::Used;
  send(slot, Event::Closed);
  return true;
}

bool ModelAdNetwork::finish() {
  if (!showing_) return false;
  double length = showing_->format == AdFormat::Rewarded ? config_.rewardSeconds : config_.interstitialSeconds;
  // Moves the start back instead of the clock forward. Shown at tick 100, now 150 and a length of
  // 300 give min(100, -150) = -150, so 300 ticks have passed; an advert already shown longer keeps
  // its start.
  shownAt_ = std::min(shownAt_, now() - secondsToTicks(length));
  frame();
  return true;
}

void ModelAdNetwork::restart() {
  nextShowFails_ = false;
  if (showing_) showing_->state = Slot::Used;
  showing_.reset();
  rewardEarned_ = false;
  inFlight_ = 0;
  alive_ = std::make_shared<int>(0);           // events already sent find no network
  for (auto& s : live()) s->answered = false;  // their answers are lost with them
}

std::optional<Ticks> ModelAdNetwork::nextChange() const {
  std::optional<Ticks> best;
  auto consider = [&](Ticks t) {
    if (!best || t < *best) best = t;
  };
  if (showing_) {
    if (showing_->format == AdFormat::Rewarded && !rewardEarned_)
      consider(shownAt_ + secondsToTicks(config_.rewardSeconds));
    if (showing_->format == AdFormat::Interstitial && !closeOffered())
      consider(shownAt_ + secondsToTicks(config_.interstitialSeconds));
  }
  return best;
}

std::vector<std::shared_ptr<Slot>> ModelAdNetwork::live() {
  std::vector<std::shared_ptr<Slot>> out;
  for (auto& w : slots_)
    if (auto s = w.lock(); s && s->alive) out.push_back(std::move(s));
  return out;
}

void ModelAdNetwork::keepListeners() {
  for (auto& s : live())
    if (s->format == AdFormat::Rewarded && !s->failedToLoad.empty()) {
      if (!listeners_) listeners_ = std::make_shared<Listeners>();
      listeners_->load = world_ ? world_->loads() : 0;
      listeners_->opening = s->opening;
      listeners_->failedToLoad = s->failedToLoad;
      listeners_->failedToShow = s->failedToShow;
    }
}

ModelAdNetwork::State ModelAdNetwork::save() {
  State st;
  keepListeners();
  auto l = live();
  for (auto& s : l)
    st.live.push_back(SlotState{static_cast<std::uint8_t>(s->format), s->state, s->generation,
                                s->state == Slot::Loading ? s->asked : 0, s->answered, !s->failedToLoad.empty()});
  if (showing_) {
    auto it = std::find(l.begin(), l.end(), showing_);
    st.showing = it == l.end() ? -2 : static_cast<std::int32_t>(it - l.begin());
    st.showingFormat = static_cast<std::uint8_t>(showing_->format);
  }
  st.shownAt = shownAt_;
  st.rewardEarned = rewardEarned_;
  st.nextShowFails = nextShowFails_;
  return st;
}

void ModelAdNetwork::load(const State& st) {
  keepListeners();
  auto l = live();
  if (l.size() != st.live.size()) throw std::runtime_error("adverts: other adverts exist than in the saved state");
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (static_cast<std::uint8_t>(l[i]->format) != st.live[i].format)
      throw std::runtime_error("adverts: an advert of another format than in the saved state");
    const bool listens = !l[i]->failedToLoad.empty();
    if (st.live[i].listens && !listens) {
      if (!listeners_ || listeners_->load != (world_ ? world_->loads() : 0))
        throw std::logic_error("adverts: a restored advert is listened to, but not by the scene now running");
      l[i]->opening = listeners_->opening;
      l[i]->failedToLoad = listeners_->failedToLoad;
      l[i]->failedToShow = listeners_->failedToShow;
    } else if (!st.live[i].listens && listens) {
      l[i]->opening.clear();
      l[i]->failedToLoad.clear();
      l[i]->failedToShow.clear();
    }
    l[i]->state = st.live[i].state;
    l[i]->generation = st.live[i].generation;
    l[i]->asked = st.live[i].asked;
    l[i]->answered = st.live[i].answered;
    asked_ = std::max(asked_, st.live[i].asked);  // later requests come after these
  }
  showing_.reset();
  if (st.showing >= 0) {
    showing_ = l[static_cast<std::size_t>(st.showing)];
  } else if (st.showing == -2) {
    showing_ = std::make_shared<Slot>();
    showing_->format = static_cast<AdFormat>(st.showingFormat);
    showing_->state = Slot::Showing;
    showing_->alive = false;
  }
  shownAt_ = st.shownAt;
  rewardEarned_ = st.rewardEarned;
  nextShowFails_ = st.nextShowFails;
  alive_ = std::make_shared<int>(0);  // events of the replaced state never arrive
  inFlight_ = 0;
}

void ModelAdNetwork::appendKey(const State& s, Ticks now, std::string& out) const {
  auto put = [&out](auto v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
  // A banner's load changes nothing but the banner: the game listens to no
  // event of it and reads nothing of it, and the strip takes no taps. So the
  // banners' states are left out, and their loads are never answered.
  put(static_cast<std::uint32_t>(s.live.size()));
  for (auto& l : s.live) {
    if (static_cast<AdFormat>(l.format) == AdFormat::Banner) continue;
    put(l.format);
    put(l.state);
    // Of the loads still waiting, only their order counts.
    std::uint32_t earlier = 0;
    if (l.state == Slot::Loading)
      for (auto& o : s.live) earlier += o.state == Slot::Loading && o.format == l.format && o.asked < l.asked;
    put(earlier);
    put(l.state == Slot::Loading && l.answered);
    put(l.listens);
  }
  put(s.showing);
  put(s.showingFormat);
  // How long the advert has shown, up to the moment its reward is earned or
  // its close control appears: after that the time changes nothing.
  Ticks shown = s.showing != -1 ? now - s.shownAt : Ticks{0};
  if (s.showing != -1 && static_cast<AdFormat>(s.showingFormat) == AdFormat::Rewarded && s.rewardEarned) shown = 0;
  if (s.showing != -1 && static_cast<AdFormat>(s.showingFormat) == AdFormat::Interstitial)
    shown = std::min(shown, secondsToTicks(config_.interstitialSeconds));
  put(shown);
  put(s.rewardEarned);
  put(s.nextShowFails);
}

}  // namespace er
