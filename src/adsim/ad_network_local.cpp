#include "adsim/ad_network_local.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "ads_sdk/rewarded_handlers.hpp"
#include "base/log.hpp"
#include "content/settings.hpp"
#include "core/world.hpp"

namespace er {

// One advert of the network, shared by its advert object and the work in
// flight for it. Touched on the main thread only.
struct LocalAdNetwork::Slot {
  // deliver() turns Loading into Loaded or Failed, requestShow() turns Loaded into Showing or
  // Used, and closeShowing() turns Showing into Used. Destroyed is set for banners only and is
  // final. A full-screen advert accepts a new load in any state but Showing.
  enum class State { New, Loading, Loaded, Failed, Showing, Used, Destroyed };
  AdFormat format = AdFormat::Banner;
  std::string unitId;
  std::uint64_t serial = 0;  // creation order
  State state = State::New;
  bool alive = true;   // its advert object exists; events reach handlers only while it does
  int generation = 0;  // counts loads: an answer to an older load is ignored
  // Number of the picture, taken from a rising counter when the load is requested and stored when
  // the answer arrives.
  int creative = 0;
  std::vector<RewardedAd::Handler> loaded, opening, closed;
  std::vector<RewardedAd::ErrorHandler> failedToLoad, failedToShow;
  std::vector<RewardedAd::RewardHandler> earned;
};

namespace {

using Slot = LocalAdNetwork::Slot;

// The enumerator's value is the index into nextLoad_: Banner 0, Interstitial 1, Rewarded 2. A
// further format would need a larger array.
int formatIndex(AdFormat f) { return static_cast<int>(f); }

constexpr const char* kFormatNames[] = {"banner", "interstitial", "rewarded"};

std::string stateName(const Slot& s) {
  switch (s.state) {
    case Slot::State::New:
      return "new";
    case Slot::State::Loading:
      return "loading";
    case Slot::State::Loaded:
      return "loaded";
    case Slot::State::Failed:
      return "failed";
    case Slot::State::Showing:
      return "showing";
    case Slot::State::Used:
      return "used";
    case Slot::State::Destroyed:
      return "destroyed";
  }
  return "new";
}

template <class H, class... A>
void runAll(const std::vector<H>& handlers, const A&... args) {
  // A copy: a handler may attach more handlers or drop its advert object.
  auto copy = handlers;
  // Handlers attached during this loop go into the original list, so they first run at the next
  // event. Empty handlers are skipped.
  for (auto& h : copy)
    if (h) h(args...);
}

class LocalBanner final : public BannerView {
 public:
  LocalBanner(LocalAdNetwork& net, std::shared_ptr<Slot> slot) : net_(net), slot_(std::move(slot)) {}
  ~LocalBanner() override {
    // Runs first so that the strip leaves the screen together with its owner. It may call into
    // net_, so a banner must not outlive the network.
    destroy();
    slot_->alive = false;
  }
  void loadAd(const AdRequest&) override {
    // Destroyed is final: a load here would set the state back to Loading and let the banner
    // return to the screen.
    if (slot_->state != Slot::State::Destroyed) net_.requestLoad(slot_);
  }
  // A banner shows by itself once loaded and this network never hides one,
  // so there is nothing to bring back.
  void show() override {}
  void destroy() override {
    if (slot_->state == Slot::State::Destroyed) return;
    slot_->state = Slot::State::Destroyed;
    net_.bannerChanged();
  }
  std::string status() const override { return stateName(*slot_); }

 private:
  LocalAdNetwork& net_;
  std::shared_ptr<Slot> slot_;
};

// What interstitial and rewarded adverts share.
template <class Base>
class LocalFullScreen : public Base {
 public:
  LocalFullScreen(LocalAdNetwork& net, std::shared_ptr<Slot> slot) : net_(net), slot_(std::move(slot)) {}
  // The network's showing_ holds the slot as well, so the picture stays up, but with alive false
  // deliver() drops the events that follow.
  ~LocalFullScreen() override { slot_->alive = false; }  // a showing advert stays until closed
  void loadAd(const AdRequest&) override {
    // A load during showing would overwrite the Showing state while the advert is still on screen,
    // so it is ignored.
    if (slot_->state != Slot::State::Showing) net_.requestLoad(slot_);
  }
  bool isLoaded() const override { return slot_->state == Slot::State::Loaded; }
  void show() override { net_.requestShow(slot_); }
  std::string status() const override { return stateName(*slot_); }

 protected:
  LocalAdNetwork& net_;
  std::shared_ptr<Slot> slot_;
};

using LocalInterstitial = LocalFullScreen<InterstitialAd>;

using LocalRewarded = RewardedHandlersOnSlot<LocalFullScreen<RewardedAd>>;

}  // namespace

const char* adFormatName(AdFormat format) { return kFormatNames[formatIndex(format)]; }

std::optional<AdFormat> adFormatNamed(std::string_view name) {
  for (int i = 0; i < 3; ++i)
    if (name == kFormatNames[i]) return static_cast<AdFormat>(i);
  return std::nullopt;
}

// ---- Settings ----------------------------------------------------------------

LocalAdConfig LocalAdConfig::fromSettings(const Settings& settings, Log& log) {
  LocalAdConfig c;
  auto choice = [&](const char* key, const char* yes, const char* no, bool& out) {
    if (!settings.has(key)) return;
    const std::string& v = settings.text(key);
    if (v == yes)
      out = true;
    else if (v == no)
      out = false;
    else
      log.line(std::string("setting ") + key + " must be " + yes + " or " + no + ", not '" + v + "'; using " +
               (out ? yes : no));
  };
  auto seconds = [&](const char* key, double& out) {
    if (!settings.has(key)) return;
    double v = settings.number(key, -1);
    if (v >= 0 && v <= 3600)
      out = v;
    else
      log.line(std::string("setting ") + key + " must be 0 to 3600 seconds, not '" + settings.text(key) + "'");
  };
  choice("ads.fill", "always", "never", c.fill);
  bool showOk = !c.showFails;
  choice("ads.show", "ok", "fail", showOk);
  c.showFails = !showOk;
  seconds("ads.load_delay", c.loadDelay);
  seconds("ads.interstitial_seconds", c.interstitialSeconds);
  seconds("ads.reward_seconds", c.rewardSeconds);
  c.loadError = settings.text("ads.load_error", c.loadError);
  c.showError = settings.text("ads.show_error", c.showError);
  c.rewardAmount = settings.number("ads.reward_amount", c.rewardAmount);
  c.rewardType = settings.text("ads.reward_type", c.rewardType);
  return c;
}

// ---- Life cycle -------------------------------------------------------------

LocalAdNetwork::LocalAdNetwork(LocalAdConfig config) : config_(std::move(config)) {}

// The worker uses members of this object, so it has to end before they go. Destroying a
// std::thread that is still joinable would also terminate the program.
LocalAdNetwork::~LocalAdNetwork() { detach(); }

void LocalAdNetwork::attach(World& world, Timing timing) {
  // Assigning to a std::thread that is still joinable terminates the program, so a former worker
  // is stopped first.
  if (worker_.joinable()) detach();
  world_ = &world;
  timing_ = timing;
  // No worker runs at this point, so no lock is needed. detach() leaves the flag true after
  // stopping a worker, and a new worker would return at once if it stayed that way.
  stop_ = false;
  std::weak_ptr<int> token = alive_;
  if (timing_ != Timing::MainThread) worker_ = std::thread([this, &world, token] { workerLoop(world, token); });
  if (timing_ == Timing::RealTime) {
    // Answers asked for before the world was there wait their full delay now.
    auto early = std::move(notDue_);
    notDue_.clear();
    for (auto& j : early) handOver(std::move(j));
  }
}

void LocalAdNetwork::detach() {
  if (worker_.joinable()) {
    {
      // Setting the flag under the lock keeps it from changing between the worker's check and its
      // wait, where the wake-up would be lost and join() would hang.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
  std::lock_guard lock(mutex_);
  queue_.clear();
  // Reset together with the queue: a count left over from dropped jobs would make a later settle()
  // wait for events that no worker will raise.
  inFlight_ = 0;
  notDue_.clear();
  world_ = nullptr;
}

// ---- Adverts ----------------------------------------------------------------

namespace {
template <class Handle>
std::unique_ptr<Handle> makeHandle(LocalAdNetwork& net, std::vector<std::weak_ptr<Slot>>& slots, std::uint64_t serial,
                                   AdFormat format, const std::string& unitId) {
  // The advert object owns the slot and the network's list only watches it, so the entry expires
  // once the object, and showing_ if it holds the slot, let go.
  auto slot = std::make_shared<Slot>();
  slot->format = format;
  slot->unitId = unitId;
  slot->serial = serial;
  slots.push_back(slot);
  return std::make_unique<Handle>(net, std::move(slot));
}
}  // namespace

std::unique_ptr<BannerView> LocalAdNetwork::createBanner(const std::string& unitId, AdSize, AdPosition) {
  // Every banner of this network is the standard strip at the top of the screen.
  prune();
  // The serial comes from the same counter as the job numbers. Serials therefore have gaps but
  // still rise, which is all newestBanner() needs.
  return makeHandle<LocalBanner>(*this, slots_, nextSeq_++, AdFormat::Banner, unitId);
}

std::unique_ptr<InterstitialAd> LocalAdNetwork::createInterstitial(const std::string& unitId) {
  prune();
  return makeHandle<LocalInterstitial>(*this, slots_, nextSeq_++, AdFormat::Interstitial, unitId);
}

std::unique_ptr<RewardedAd> LocalAdNetwork::createRewarded(const std::string& unitId) {
  prune();
  return makeHandle<LocalRewarded>(*this, slots_, nextSeq_++, AdFormat::Rewarded, unitId);
}

void LocalAdNetwork::prune() {
  // Runs only when an advert is created, so expired entries can stay in the list for a while.
  // Readers of slots_ must check the result of lock().
  slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const std::weak_ptr<Slot>& w) { return w.expired(); }),
               slots_.end());
}

void LocalAdNetwork::requestLoad(const std::shared_ptr<Slot>& slot) {
  slot->state = Slot::State::Loading;
  // Makes answers to earlier loads stale. If a second load starts before the first is answered,
  // the slot is at 2 and deliver() drops the answer that carries 1.
  ++slot->generation;
  bool fill = config_.fill;
  std::string error = config_.loadError;
  NextLoad& once = nextLoad_[formatIndex(slot->format)];
  // A one-shot outcome overrides the settings for this load and is then cleared, so the following
  // load of the format uses the settings again.
  if (once.set) {
    fill = once.fill;
    if (once.error) error = *once.error;
    once = NextLoad{};
  }
  Job job;
  job.slot = slot;
  job.event = fill ? Event::Loaded : Event::FailedToLoad;
  job.generation = slot->generation;
  if (!fill) job.error = std::move(error);
  job.creative = nextCreative_++;
  schedule(std::move(job), config_.loadDelay);
}

void LocalAdNetwork::requestShow(const std::shared_ptr<Slot>& slot) {
  // The two refusals below leave the state alone, so an advert turned away because another is
  // showing stays Loaded and can be shown later. They also leave a one-shot show error in place
  // for the next attempt.
  if (slot->state != Slot::State::Loaded) {
    raise(slot, Event::FailedToShow, "The advert has not finished loading");
    return;
  }
  if (showing_) {
    raise(slot, Event::FailedToShow, "Another advert is already showing");
    return;
  }
  if (nextShowError_ || config_.showFails) {
    std::string error = nextShowError_ ? *nextShowError_ : config_.showError;
    nextShowError_.reset();
    // A failed show uses the advert up: it must be loaded again before another show can succeed.
    slot->state = Slot::State::Used;
    raise(slot, Event::FailedToShow, std::move(error));
    return;
  }
  slot->state = Slot::State::Showing;
  showing_ = slot;
  shownAt_ = now();
  rewardEarned_ = false;
  raise(slot, Event::Opening);
  syncLayer();
}

bool LocalAdNetwork::closeShowing() {
  if (!showing_) return false;
  // Taken out of showing_ before the event is raised, so the network already counts as free. The
  // local pointer keeps the slot alive when its advert object is gone.
  std::shared_ptr<Slot> slot = std::move(showing_);
  showing_.reset();
  slot->state = Slot::State::Used;
  raise(slot, Event::Closed);
  syncLayer();
  return true;
}

bool LocalAdNetwork::finishShowing() {
  if (!showing_) return false;
  double length = showing_->format == AdFormat::Rewarded ? config_.rewardSeconds : config_.interstitialSeconds;
  // Moves the start back so that the full length has passed. Shown at second 10 with a length of
  // 5, a call at second 12 sets the start to 7. The minimum keeps an advert already past its end
  // from getting a later start.
  shownAt_ = std::min(shownAt_, now() - secondsToTicks(length));
  frame();
  return true;
}

bool LocalAdNetwork::holdLoads(bool on) {
  if (on && timing_ == Timing::RealTime && world_) return false;
  holdLoads_ = on;
  return true;
}

bool LocalAdNetwork::answerHeld(AdFormat format, bool failure) {
  Job* oldest = nullptr;
  for (Job& j : notDue_) {
    if (j.answered || (j.event != Event::Loaded && j.event != Event::FailedToLoad)) continue;
    auto slot = j.slot.lock();
    if (!slot || !slot->alive || slot->format != format || slot->generation != j.generation ||
        slot->state != Slot::State::Loading)
      continue;
    if (!oldest || j.seq < oldest->seq) oldest = &j;
  }
  if (!oldest) return false;
  oldest->answered = true;
  if (failure && oldest->event == Event::Loaded) {
    oldest->event = Event::FailedToLoad;
    oldest->error = config_.loadError;
  }
  oldest->due = std::min(oldest->due, now());
  if (world_ && releaseDue()) settle();
  return true;
}

void LocalAdNetwork::setNextLoad(AdFormat format, bool fill, std::optional<std::string> error) {
  NextLoad& n = nextLoad_[formatIndex(format)];
  n.set = true;
  n.fill = fill;
  n.error = std::move(error);
}

void LocalAdNetwork::setNextShowFails(std::optional<std::string> error) {
  // The default text is stored right away, because a set value is what marks the next show as
  // failing.
  nextShowError_ = error ? std::move(*error) : config_.showError;
}

// ---- Time and events --------------------------------------------------------

Ticks LocalAdNetwork::now() const { return world_ ? world_->now() : 0; }

void LocalAdNetwork::frame() {
  if (showing_ && showing_->format == AdFormat::Rewarded && !rewardEarned_ &&
      now() - shownAt_ >= secondsToTicks(config_.rewardSeconds)) {
    // Set before raising, so the reward is raised once per showing. The advert itself stays on
    // screen until closeShowing().
    rewardEarned_ = true;
    raise(showing_, Event::EarnedReward);
  }
  // Waiting here makes the worker post the answers within this frame, so the frame in which they
  // arrive does not depend on thread speed.
  if (gameTime() && world_ && releaseDue()) settle();
  syncLayer();
}

bool LocalAdNetwork::releaseDue() {
  // In the order they were asked for, so equal delays answer in request order.
  bool any = false;
  Ticks t = now();
  auto due = std::stable_partition(notDue_.begin(), notDue_.end(), [this, t](const Job& j) {
    bool held = holdLoads_ && !j.answered && (j.event == Event::Loaded || j.event == Event::FailedToLoad);
    return j.due <= t && !held;
  });
  std::vector<Job> ready(std::make_move_iterator(notDue_.begin()), std::make_move_iterator(due));
  notDue_.erase(notDue_.begin(), due);
  std::sort(ready.begin(), ready.end(), [](const Job& a, const Job& b) { return a.seq < b.seq; });
  for (auto& j : ready) {
    handOver(std::move(j));
    any = true;
  }
  return any;
}

void LocalAdNetwork::raise(const std::shared_ptr<Slot>& slot, Event event, std::string error) {
  Job job;
  job.slot = slot;
  job.event = event;
  job.generation = slot->generation;
  job.error = std::move(error);
  // The amount and type are copied into the job, so the handlers get them without deliver()
  // reading the settings.
  if (event == Event::EarnedReward) job.reward = AdReward{config_.rewardAmount, config_.rewardType};
  schedule(std::move(job), 0);
}

void LocalAdNetwork::schedule(Job job, double delaySeconds) {
  job.seq = nextSeq_++;
  if (delaySeconds < 0) delaySeconds = 0;
  // In real time the job goes to the worker at once, delay included, and the worker does the
  // waiting.
  if (world_ && timing_ == Timing::RealTime) {
    job.wallDelay = delaySeconds;
    handOver(std::move(job));
    return;
  }
  job.due = now() + secondsToTicks(delaySeconds);
  // raise() passes a delay of zero, and a load comes here too when "ads.load_delay" is 0. Longer
  // delays, and requests made without a world, wait in notDue_.
  if (world_ && delaySeconds == 0) {
    // Raised now: earlier answers that are due go first, then the worker
    // hands it over before the call returns.
    releaseDue();
    handOver(std::move(job));
    settle();
    return;
  }
  notDue_.push_back(std::move(job));
}

void LocalAdNetwork::handOver(Job job) {
  if (timing_ == Timing::MainThread && world_) {
    // No worker: raised here and handed over at once, as the worker would.
    std::weak_ptr<int> token = alive_;
    world_->post([this, token, job = std::move(job)] {
      // The token expires with the network, so a closure still queued in the world after the
      // network is gone does nothing instead of using a dangling pointer.
      if (token.lock()) deliver(job);
    });
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
    // Counted under the same lock as the push, so settle() cannot see zero while a job is still in
    // the queue.
    ++inFlight_;
  }
  wake_.notify_one();
}

void LocalAdNetwork::settle() {
  std::unique_lock lock(mutex_);
  // Blocks the main thread until the worker has posted all jobs handed over. Without a worker the
  // count stays at zero and this returns at once. The stop flag ends the wait as well.
  idle_.wait(lock, [this] { return inFlight_ == 0 || stop_; });
}

std::size_t LocalAdNetwork::eventsInFlight() const {
  std::lock_guard lock(mutex_);
  return inFlight_ + notDue_.size();
}

void LocalAdNetwork::workerLoop(World& world, std::weak_ptr<int> token) {
  using Clock = std::chrono::steady_clock;
  struct Waiting {
    Clock::time_point at;
    Job job;
  };
  std::vector<Waiting> waiting;  // this thread's own
  std::unique_lock lock(mutex_);
  for (;;) {
    // Jobs move to a list of the worker's own, each with a wall-clock deadline counted from this
    // moment. In game time wallDelay is 0, so they are due immediately.
    for (auto& j : queue_) {
      auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(j.wallDelay));
      waiting.push_back(Waiting{Clock::now() + delay, std::move(j)});
    }
    queue_.clear();
    if (stop_) return;
    auto next = std::min_element(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
      // Equal deadlines fall back to the request number, so events raised together keep their
      // order.
      return a.at != b.at ? a.at < b.at : a.job.seq < b.job.seq;
    });
    if (next == waiting.end()) {
      // No predicate is needed: after any wake-up, a spurious one included, the loop starts over
      // and checks the queue, the stop flag and the deadlines again.
      wake_.wait(lock);
      continue;
    }
    if (next->at > Clock::now()) {
      wake_.wait_until(lock, next->at);
      continue;
    }
    Job job = std::move(next->job);
    waiting.erase(next);
    // Released while posting, so the main thread can hand over more jobs meanwhile. The loop
    // empties the queue again before it next waits, so none is overlooked.
    lock.unlock();
    // The event is raised here, on this thread, and handed to the main
    // thread; it reaches its handlers at the start of the next frame.
    world.post([this, token, job = std::move(job)] {
      if (token.lock()) deliver(job);
    });
    lock.lock();
    // Counted down only after the post, so a count of zero tells settle() that the world already
    // has every event.
    --inFlight_;
    idle_.notify_all();
  }
}

void LocalAdNetwork::deliver(const Job& job) {
  std::shared_ptr<Slot> slot = job.slot.lock();  // held: a handler may drop the advert object
  if (!slot || !slot->alive) return;
  switch (job.event) {
    case Event::Loaded:
    case Event::FailedToLoad: {
      if (job.generation != slot->generation || slot->state != Slot::State::Loading) return;
      bool loaded = job.event == Event::Loaded;
      slot->state = loaded ? Slot::State::Loaded : Slot::State::Failed;
      slot->creative = job.creative;
      if (slot->format == AdFormat::Banner) syncLayer();
      if (loaded)
        runAll(slot->loaded);
      else
        runAll(slot->failedToLoad, AdError{job.error});
      return;
    }
    case Event::Opening:
      runAll(slot->opening);
      return;
    case Event::FailedToShow:
      runAll(slot->failedToShow, AdError{job.error});
      return;
    case Event::EarnedReward:
      runAll(slot->earned, job.reward);
      return;
    case Event::Closed:
      runAll(slot->closed);
      return;
  }
}

// ---- What is on screen ------------------------------------------------------

bool LocalAdNetwork::closeOffered() const {
  if (!showing_) return false;
  if (showing_->format == AdFormat::Rewarded) return true;  // closing early forgoes the reward
  // Turns true at the moment secondsLeft() reaches 0, so the countdown text and the close control
  // change over together.
  return now() - shownAt_ >= secondsToTicks(config_.interstitialSeconds);
}

const char* LocalAdNetwork::showing() const {
  if (!showing_) return "none";
  return showing_->format == AdFormat::Rewarded ? "rewarded" : "interstitial";
}

int LocalAdNetwork::secondsLeft() const {
  if (!showing_) return 0;
  bool rewarded = showing_->format == AdFormat::Rewarded;
  if (rewarded && rewardEarned_) return 0;
  Ticks left = secondsToTicks(rewarded ? config_.rewardSeconds : config_.interstitialSeconds) - (now() - shownAt_);
  if (left <= 0) return 0;
  // Rounds up, so 3.5 seconds left reads as 4 and 0 appears only when the countdown is over.
  return static_cast<int>((left + kTicksPerSecond - 1) / kTicksPerSecond);
}

namespace {
std::shared_ptr<Slot> newestBanner(const std::vector<std::weak_ptr<Slot>>& slots, bool onScreenOnly) {
  std::shared_ptr<Slot> best;
  for (auto& w : slots) {
    auto s = w.lock();
    if (!s || !s->alive || s->format != AdFormat::Banner || s->state == Slot::State::Destroyed) continue;
    // With this filter a newer banner that is still loading or has failed does not hide an older
    // loaded one. If serial 3 is loaded and serial 7 is loading, view() picks 3 while
    // bannerStatus() reports "loading".
    if (onScreenOnly && s->state != Slot::State::Loaded) continue;
    if (!best || s->serial > best->serial) best = s;
  }
  return best;
}
}  // namespace

std::string LocalAdNetwork::bannerStatus() const {
  auto b = newestBanner(slots_, false);
  return b ? stateName(*b) : "none";
}

int LocalAdNetwork::liveBanners() const {
  int n = 0;
  for (auto& w : slots_)
    if (auto s = w.lock(); s && s->alive && s->format == AdFormat::Banner && s->state != Slot::State::Destroyed) ++n;
  return n;
}

int LocalAdNetwork::liveAdverts() const {
  int n = 0;
  // Counts advert objects, so a banner already destroyed is included until its object is deleted,
  // unlike in liveBanners().
  for (auto& w : slots_)
    if (auto s = w.lock(); s && s->alive) ++n;
  return n;
}

LocalAdNetwork::View LocalAdNetwork::view() const {
  View v;
  if (auto b = newestBanner(slots_, true)) v.bannerCreative = b->creative;
  if (showing_) {
    v.fullScreen = true;
    v.showingFormat = showing_->format;
    v.creative = showing_->creative;
    v.secondsLeft = secondsLeft();
    v.rewardEarned = rewardEarned_;
    v.closeOffered = closeOffered();
  }
  return v;
}

}  // namespace er
