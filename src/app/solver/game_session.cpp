#include "solver/game_session.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "app/behaviours.hpp"
#include "core/field_access.hpp"
#include "core/scene_object.hpp"
#include "model/move_manager.hpp"
#include "model/save_keys.hpp"

namespace er::solver {

namespace {

// A relaunch whose title interstitial is answered before Continue.
constexpr const char* kAdInTime = "interstitial";

// The lock panels' behaviour: every handler of it reads its panels'
// positions.
constexpr const char* kLockClass = "ButtonPassManager";
// The title's behaviour and its two ways into the game.
constexpr const char* kTitleClass = "TitleManager";
constexpr const char* kNewGame = "PushNewGame";
constexpr const char* kContinue = "PushLoadGame";
constexpr const char* kTitleScene = "TitleScene";
// tapIntoGame() runs frames until the world reports this scene.
constexpr const char* kGameScene = "GameScene";
// Frames a scripted stretch may run before the solver calls it stuck.
constexpr int kMaxFrames = 60 * 600;
// The longest a tap's own sequence is played out before the next move.
constexpr int kTapPlayout = 60 * 20;

}  // namespace

std::string moveName(const Move& m) {
  switch (m.kind) {
    case Move::Kind::Tap:
      return "the tap on " + m.control + (m.select > 0 ? " with slot " + std::to_string(m.select) + " selected" : "");
    case Move::Kind::Wait:
      return "waiting";
    case Move::Kind::CloseAdvert:
      return "closing the advert";
    case Move::Kind::WatchAdvert:
      return "watching the advert";
    case Move::Kind::AnswerLoad:
      return "the " + m.control + " load answered";
    case Move::Kind::FailLoad:
      return "the " + m.control + " load failed";
    case Move::Kind::Relaunch:
      return "quitting and continuing";
  }
  return "a move";
}

namespace {

// The player's inputs are marked in the behaviours' binding tables
// (`.input()`): the fields that hold a choice no saved progress holds (a lock
// panel's positions, a coin or placing puzzle's positions, the shortcut's
// counters, the music switch, the hint page), the object fields whose object
// shows only such a choice, and the handlers that set or read one. States
// that differ only in input fields are one state (docs/solver.md).
bool inputField(const FieldInfo& f) { return f.input && (f.kind == FieldKind::Int || f.kind == FieldKind::IntArray); }
bool inputDisplay(const FieldInfo& f) {
  return f.input && (f.kind == FieldKind::Object || f.kind == FieldKind::ObjectArray);
}

struct Named {
  const char* className;
  const char* name;
};
// Objects whose picture (not their shown state) follows only merged fields:
// the hint viewer's page.
constexpr Named kMergedPictures[] = {{"MoveManager", "Kouryaku_Go"}};
// Clue cycles: endless sequences that only show a clue. Each step sets the
// picture of one object and schedules the next; nothing but the drawing reads
// that picture or where the cycle is. States that differ only in the cycle's
// step and its time to the next are one state, and waiting for a step alone
// is no move (it changes nothing a tap can tell). Listed by the handlers'
// family and the object they picture.
struct ClueCycle {
  const char* className;
  const char* handlerFamily;
  const char* display;
};
constexpr ClueCycle kClueCycles[] = {{"MoveManager", "TREE", "Tree_Go"}};
// The opener number in an opener handler's name (AButton_Pass_Open7,
// AAAAAButton_Pass_Open23); 0 for any other handler.
int openerNumber(const std::string& cls, const std::string& handler) {
  static const std::string kOpener = "Button_Pass_Open";
  const std::size_t at = handler.find(kOpener);
  if (cls != "MoveManager" || at == std::string::npos || at == 0 || handler.find_first_not_of('A') != at) return 0;
  const std::string digits = handler.substr(at + kOpener.size());
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoi(digits);
}

// True when both the class and the member name match an entry exactly.
template <std::size_t N>
bool listed(const Named (&list)[N], const std::string& cls, const std::string& name) {
  for (const Named& n : list)
    if (cls == n.className && name == n.name) return true;
  return false;
}

bool latentField(const ClassInfo&, const FieldInfo& f) { return inputField(f); }

bool inputHandler(const ClassInfo& c, int handler) { return c.handlers.at(static_cast<std::size_t>(handler)).input; }

// The sound-effects switch is the player's choice of sound, kept beside the
// save but no progress: no move of the search taps it.
bool soundChoice(const Control::Binding& b) { return b.target && b.target->classInfo().name == "SoundSwitch"; }

bool inputBinding(const Control::Binding& b) {
  if (!b.target) return false;
  return inputHandler(b.target->classInfo(), b.handler);
}

// The merged fields a handler reads, as the game's own tables and handlers
// say (the lock panels' handlers read their panels' arrays; the hidden
// controls, the music switch and the hint pages read their own counters;
// the coin and placing puzzles' position handlers, and the coin puzzles'
// openers as the openers' table says, read the positions). Every merged
// field must have its readers here: a field without them fails at load.
std::vector<std::string> mergedFieldsRead(const std::string& cls, const std::string& h) {
  std::vector<std::string> out;
  auto family = [&h](const char* prefix) { return h.rfind(prefix, 0) == 0; };
  if (cls == kLockClass) out.push_back("the lock panels' positions");
  if (cls == "MoveManager") {
    for (int i = 1; i <= 4; ++i)
      if (h == "AAAAShort" + std::to_string(i) || h == "AAAAShortCheck") out.push_back("Short_In" + std::to_string(i));
    if (h == "AAAABGM_ONOFF") out.push_back("BGMOFF_In");
    if (h == "AABgmOnOff") out.push_back("BGM_In");
    if (h == "AAAAKouryakuPage1" || h == "AAAAKouryakuPage2") out.push_back("KouryakuPage_In");
    if (int n = openerNumber(cls, h); n > 0)
      if (int p = MoveManager::openerCoinPuzzle(n); p > 0)
        out.push_back(p == 1 ? std::string("Coin_In") : "Coin_In" + std::to_string(p));
  }
  if (cls == "ItemManager") {
    if (family("Push_Coin_")) out.push_back("Coin_In");
    if (family("Push_Coin2_")) out.push_back("Coin_In2");
    if (family("Push_Coin3_")) out.push_back("Coin_In3");
    if (family("AAPush_Coin4_")) out.push_back("Coin_In4");
    if (family("ASet_") && !family("ASet_Miss")) out.push_back("Set_In");
    if (family("ASet2_") && !family("ASet2_Miss")) out.push_back("Set_In2");
  }
  return out;
}

// Every control bound to a handler that reads a merged field must be
// played from every merged position, or what it does at another position is
// never found. Checked at every scene load; the solver stops, naming the
// control, otherwise.
void checkMergedReaders(const std::vector<SceneObject*>& objects) {
  for (SceneObject* o : objects) {
    const Control* c = o->control();
    if (!c) continue;
    for (const Control::Binding& b : c->onTap) {
      if (!b.target) continue;
      const ClassInfo& info = b.target->classInfo();
      const std::string& h = info.handlers.at(static_cast<std::size_t>(b.handler)).name;
      auto read = mergedFieldsRead(info.name, h);
      if (!read.empty() && !inputHandler(info, b.handler))
        throw std::runtime_error("solver: the control " + o->name() + " runs " + info.name + "." + h +
                                 ", which reads the merged " + read.front() +
                                 ", but is not an input: it would be played from the first position only");
    }
  }
}

// A handler that shows the rewarded advert when one is loaded.
bool showsAdvert(const Control::Binding& b) {
  if (!b.target) return false;
  const ClassInfo& c = b.target->classInfo();
  return c.name == "AdmobReward" && c.handlers.at(static_cast<std::size_t>(b.handler)).name == "UserChoseToWatchAd";
}

bool clueCall(const std::vector<Behaviour*>& behaviours, const CallState& c) {
  if (c.behaviour < 0 || static_cast<std::size_t>(c.behaviour) >= behaviours.size()) return false;
  const ClassInfo& info = behaviours[static_cast<std::size_t>(c.behaviour)]->classInfo();
  const std::string& h = info.handlers.at(static_cast<std::size_t>(c.handler)).name;
  for (const ClueCycle& cc : kClueCycles)
    if (info.name == cc.className && h.rfind(cc.handlerFamily, 0) == 0) return true;
  return false;
}

// Appends the value's bytes as they lie in memory. T must be trivially copyable and free of
// padding, or equal values could give different keys.
template <class T>
void put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Nine significant digits are enough to read the same float back, so a replayed tapxy lands on the
// very point that was tested.
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// The first frame after `frame` at whose end `t` has come.
std::int64_t frameReaching(Ticks t, std::int64_t frame) {
  // The division rounds down and may give a frame that ends too early, which the loop below
  // corrects. The result is at least frame + 1, so a time already past counts as coming in the
  // next frame.
  std::int64_t f = std::max<std::int64_t>(frame + 1, t * kFramesPerSecond / kTicksPerSecond);
  while (frameEndTime(f) < t) ++f;
  return f;
}

}  // namespace

// Only the 128-bit hash is kept, not the bytes, so two states count as equal when their hashes
// are. A chance collision at that width is negligible.
StateKey keyOfBytes(const std::string& bytes) {
  XXH128_hash_t h = XXH3_128bits(bytes.data(), bytes.size());
  return StateKey{h.low64, h.high64};
}

// Builds a session that owns its content. The classes are registered and the settings merged
// before the loader is made, since it is given both.
GameSession::GameSession(const std::filesystem::path& contentDir, bool atomicTaps) : atomicTaps_(atomicTaps) {
  registerGameBehaviours(classes_);
  if (std::filesystem::exists(contentDir / "settings.json")) settings_.mergeFile(contentDir / "settings.json");
  ownLoader_ = std::make_unique<SceneLoader>(contentDir, classes_, assets_, settings_);
  loader_ = ownLoader_.get();
  // Both scenes are read now: then every picture and sound exists before any
  // other session shares them.
  loader_->prepare("TitleScene");
  loader_->prepare("GameScene");
  start(settings_, assets_, classes_);
}

// Shares the loader, settings, assets and classes of another session but gets its own world, store
// and adverts. The other session must be one built from a folder, because its own members are used
// here, and it must outlive this one.
GameSession::GameSession(GameSession& content, bool atomicTaps) : loader_(content.loader_), atomicTaps_(atomicTaps) {
  start(content.settings_, content.assets_, content.classes_);
}

// The order matters: the world is given the store and the advert network, the network is attached
// to the finished world, and the snapshotter is built on that world last.
void GameSession::start(const Settings& settings, AssetLibrary& assets, const ClassRegistry& classes) {
  prefs_ = makeMemoryPrefStore();
  ads_ = std::make_unique<ModelAdNetwork>(LocalAdConfig::fromSettings(settings, log_));
  Services services{*prefs_, audio_, browser_, log_, settings, assets, ads_.get()};
  world_ = std::make_unique<World>(services, *loader_, classes);
  ads_->attach(*world_);
  snap_ = std::make_unique<Snapshotter>(*world_, latentField);
}

// The snapshotter goes before the world it was built on, and the world before the store and
// adverts it was given, whatever order the members are declared in.
GameSession::~GameSession() {
  snap_.reset();
  world_.reset();
}

// World and adverts are saved as a pair, since a pending advert event decides what happens next as
// much as a pending call does.
GameState GameSession::save() { return GameState{snap_->take(), ads_->save()}; }

void GameSession::load(const GameState& s) {
  snap_->restore(s.world);
  // A tap waits for the calls of its own origin: a new origin must be none
  // that a restored call already carries (a state taken on another session
  // holds that session's origins), or the tap would wait for an older
  // sequence too, and what it finds would depend on the worker.
  for (const CallState& c : s.world.calls) lastOrigin_ = std::max(lastOrigin_, c.origin);
  ads_->load(s.ads);
  audio_.drain();
  log_.drain();
}

const std::vector<bool>& GameSession::latentObjects() {
  if (latentLoad_ == world_->loads() && latentObjects_.size() == snap_->objects().size()) return latentObjects_;
  const auto& objects = snap_->objects();
  checkMergedReaders(objects);
  // A panel of inputs: a behaviour with input fields whose every handler
  // that a control runs is an input (the lock panels). What only such a
  // behaviour references shows only its inputs, as does the object of an
  // input-marked object field (a puzzle's image, the music switch's).
  std::vector<const ClassInfo*> panels;
  for (Behaviour* b : snap_->behaviours()) {
    const ClassInfo& c = b->classInfo();
    if (std::find(panels.begin(), panels.end(), &c) == panels.end() &&
        std::any_of(c.fields.begin(), c.fields.end(), inputField))
      panels.push_back(&c);
  }
  for (SceneObject* o : objects)
    if (const Control* c = o->control())
      for (const Control::Binding& b : c->onTap)
        if (b.target && !inputHandler(b.target->classInfo(), b.handler))
          panels.erase(std::remove(panels.begin(), panels.end(), &b.target->classInfo()), panels.end());
  std::vector<char> inputRefs(objects.size(), 0), otherRefs(objects.size(), 0);
  for (Behaviour* b : snap_->behaviours()) {
    const bool panel = std::find(panels.begin(), panels.end(), &b->classInfo()) != panels.end();
    for (const FieldInfo& f : b->classInfo().fields) {
      const bool shows = panel || inputDisplay(f);
      auto mark = [&](const SceneObject* o) {
        int i = snap_->indexOf(o);
        if (i >= 0) (shows ? inputRefs : otherRefs)[static_cast<std::size_t>(i)] = 1;
      };
      if (SceneObject** o = fieldIf<SceneObject*>(f, *b)) mark(*o);
      if (auto* v = fieldIf<std::vector<SceneObject*>>(f, *b))
        for (SceneObject* o : *v) mark(o);
    }
  }
  latentObjects_.assign(objects.size(), false);
  latentPictures_.assign(objects.size(), false);
  for (std::size_t i = 0; i < objects.size(); ++i) latentObjects_[i] = inputRefs[i] && !otherRefs[i];
  for (Behaviour* b : snap_->behaviours())
    for (const FieldInfo& f : b->classInfo().fields) {
      if (f.kind != FieldKind::Object) continue;
      const bool picture = listed(kMergedPictures, b->classInfo().name, f.name);
      int i = picture ? snap_->indexOf(*fieldIf<SceneObject*>(f, *b)) : -1;
      if (i >= 0) latentPictures_[static_cast<std::size_t>(i)] = true;
    }
  clueDisplays_.assign(objects.size(), false);
  for (Behaviour* b : snap_->behaviours())
    for (const ClueCycle& cc : kClueCycles)
      if (b->classInfo().name == cc.className)
        if (SceneObject** o = fieldIf<SceneObject*>(b->classInfo().field(cc.display), *b)) {
          int i = snap_->indexOf(*o);
          if (i >= 0) clueDisplays_[static_cast<std::size_t>(i)] = true;
        }
  latentLoad_ = world_->loads();
  return latentObjects_;
}

StateKey GameSession::key(const GameState& s, bool merged) {
  const WorldSnapshot& w = s.world;
  std::string& k = keyBytes_;
  k.clear();
  k += w.scene;
  put(k, '\0');
  put(k, w.layout);
  k += w.fields;
  k.append(reinterpret_cast<const char*>(w.started.data()), w.started.size());
  const auto& latent = latentObjects();
  for (std::size_t i = 0; i < w.objects.size(); ++i) {
    if (merged && i < latent.size() && latent[i]) continue;
    const ObjectState& o = w.objects[i];
    put(k, o.pos);
    put(k, o.color);
    if ((!merged || !latentPictures_[i]) && !clueDisplays_[i]) put(k, o.sprite);
    put(k, o.active);
  }
  // Pending calls by their time from now, in the order they will run.
  std::vector<CallState> calls = w.calls;
  std::sort(calls.begin(), calls.end(),
            [](const CallState& a, const CallState& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  std::uint32_t clues = 0;
  for (const CallState& c : calls) {
    if (clueCall(snap_->behaviours(), c)) {
      ++clues;
      continue;
    }
    put(k, c.due - w.now);
    put(k, std::max<std::int64_t>(0, c.firstFrame - w.frame));
    put(k, c.behaviour);
    put(k, c.handler);
    put(k, c.origin != 0);
  }
  put(k, clues);
  put(k, '\1');
  for (std::size_t i : prefOrder(w))
    if (i < w.prefValues.size() && w.prefValues[i] != WorldSnapshot::kNoValue) {
      k += (*w.prefNames)[i];
      put(k, w.prefValues[i]);
    }
  ads_->appendKey(s.ads, w.now, k);
  if (!merged) k += w.latentFields;
  return keyOfBytes(k);
}

// Gives the indexes of the preference names in alphabetical order: names b, a give 1, 0. The order
// is worked out again only when the state points to another name list, so a list must not be
// changed in place once states hold it.
const std::vector<std::size_t>& GameSession::prefOrder(const WorldSnapshot& w) {
  if (w.prefNames != keyNames_) {
    keyNames_ = w.prefNames;
    keyNameOrder_.clear();
    if (w.prefNames) {
      for (std::size_t i = 0; i < w.prefNames->size(); ++i) keyNameOrder_.push_back(i);
      std::sort(keyNameOrder_.begin(), keyNameOrder_.end(),
                [&](std::size_t x, std::size_t y) { return (*w.prefNames)[x] < (*w.prefNames)[y]; });
    }
  }
  return keyNameOrder_;
}

StateKey GameSession::lockInputsKey() {
  std::string k;
  for (Behaviour* b : snap_->behaviours()) {
    for (const FieldInfo& f : b->classInfo().fields) {
      if (!inputField(f)) continue;
      if (const int* v = fieldIf<int>(f, *b))
        put(k, *v);
      else if (const auto* ints = fieldIf<std::vector<int>>(f, *b))
        for (int v2 : *ints) put(k, v2);
    }
  }
  return keyOfBytes(k);
}

// Frames are run through here and not by the world's step alone, so that the advert network gets
// its turn after each one.
void GameSession::frame() {
  world_->step();
  ads_->frame();
}

// Runs on until no advert event is on its way and no scene load is waiting, so that a move ends in
// a state where the next can start. Returns the frames used, which callers add to their script
// line. The limit is 60 * 600 = 36000 frames.
int GameSession::settle() {
  int n = 0;
  while (ads_->inFlight() > 0 || world_->loadPending()) {
    frame();
    if (++n > kMaxFrames) throw std::runtime_error("advert events never arrive");
  }
  return n;
}

std::optional<std::int64_t> GameSession::nextChangeFrame() {
  GameState s{snap_->take(), ads_->save()};
  std::optional<std::int64_t> best;
  for (const CallState& c : s.world.calls) {
    if (clueCall(snap_->behaviours(), c)) continue;  // a clue's next step changes nothing a tap can tell
    std::int64_t f = std::max(c.firstFrame, frameReaching(c.due, s.world.frame));
    if (!best || f < *best) best = f;
  }
  if (auto t = ads_->nextChange()) {
    std::int64_t f = frameReaching(*t, s.world.frame);
    if (!best || f < *best) best = f;
  }
  return best;
}

// Finds a point where a tap hits this object and not one that covers it. The centre is tried
// first, because tapLine() can then name the object instead of giving coordinates.
std::optional<Vec2> GameSession::reachPoint(SceneObject& o) {
  Rect r = o.worldRect().intersect(kScreenRect);
  if (r.empty()) return std::nullopt;
  Vec2 centre = o.worldPosition();
  if (kScreenRect.contains(centre) && world_->hitTest(centre) == &o) return centre;
  // Tries the middles of the cells of finer and finer grids over the part on screen. A width from
  // 0 to 90 with n = 3 gives x = 15, 45 and 75. If none of the 9 + 25 + 81 points hits, the object
  // counts as out of reach.
  for (int n : {3, 5, 9}) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        Vec2 p{r.left + (r.right - r.left) * (static_cast<float>(i) + 0.5f) / static_cast<float>(n),
               r.bottom + (r.top - r.bottom) * (static_cast<float>(j) + 0.5f) / static_cast<float>(n)};
        if (world_->hitTest(p) == &o) return p;
      }
  }
  return std::nullopt;
}

std::string GameSession::tapLine(SceneObject& o, Vec2 at) {
  Vec2 c = o.worldPosition();
  if (kScreenRect.contains(c) && world_->hitTest(c) == &o && world_->find(o.name()) == &o) return "tap " + o.name();
  // (A script's comments take lines of their own.)
  return "# " + o.name() + "\ntapxy " + number(at.x) + " " + number(at.y);
}

std::vector<Move> GameSession::moves() {
  std::vector<Move> out;
  if (ads_->showing()) {
    // A full-screen advert takes every tap: its close control, or watching on.
    if (ads_->closeOffered()) out.push_back(Move{Move::Kind::CloseAdvert, {}, {}, false});
    if (ads_->showingRewarded() && !ads_->rewardEarned()) out.push_back(Move{Move::Kind::WatchAdvert, {}, {}, false});
  } else {
    const bool loaded = ads_->fullScreenLoaded();
    // The other slots that a tap selects now (tried, then undone: selecting
    // changes only the selection and its frame).
    findSlots();
    const int selected = selection_ ? *selection_ : 0;
    std::vector<int> others;
    if (selection_)
      for (int k = 1; k <= static_cast<int>(slots_.size()); ++k)
        if (k != selected && selectable(k)) others.push_back(k);
    for (SceneObject* o : snap_->objects()) {
      Control* c = o->control();
      if (!c || c->onTap.empty() || !o->activeInHierarchy()) continue;
      if (std::all_of(c->onTap.begin(), c->onTap.end(), soundChoice)) continue;
      auto p = reachPoint(*o);
      if (!p) continue;
      // A control that may read or change a merged choice (a lock panel's,
      // the music switch, the hint pages).
      bool input = std::any_of(c->onTap.begin(), c->onTap.end(), inputBinding);
      out.push_back(Move{Move::Kind::Tap, *p, o->name(), input});
      // A control that reads which slot is selected is also tapped with each
      // other slot that can be selected selected first: the selection is
      // kept at the first such slot between moves (firstSelection).
      const bool reads = readsSelection(*c);
      const bool selects =
          std::any_of(slots_.begin(), slots_.end(), [&](const SlotControl& s) { return s.control == o; });
      // (Checked only with a slot selected: no selection and some selection
      // are told apart, and rightly so.)
      if (reads || (checkSelection_ && selected > 0 && !selects))
        for (int k : others) {
          Move m{Move::Kind::Tap, *p, o->name(), input};
          m.select = k;
          m.check = !reads;
          out.push_back(m);
        }
      // A control that shows a loaded advert: the network may fail to show it.
      if (loaded && std::any_of(c->onTap.begin(), c->onTap.end(), showsAdvert))
        out.push_back(Move{Move::Kind::Tap, *p, o->name(), input, true});
    }
  }
  // A load is answered whenever the network sends it, at any move, with an
  // advert or with a failure; and a loaded advert may fail to show.
  for (AdFormat f : ads_->awaited()) {
    if (ads_->canFill()) out.push_back(Move{Move::Kind::AnswerLoad, {}, adFormatName(f), false});
    out.push_back(Move{Move::Kind::FailLoad, {}, adFormatName(f), false});
  }

  if (nextChangeFrame()) out.push_back(Move{Move::Kind::Wait, {}, {}, false});
  return out;
}

// Taps, then plays the consequences out, and returns the script lines with the total of frames
// run.
Played GameSession::tapControl(SceneObject& o, Vec2 at) {
  Played p;
  // The line is made before the tap, since it tests what the control's centre hits now and the tap
  // may hide the control or cover it.
  p.lines.push_back(tapLine(o, at));
  p.taps = 1;
  // Counting up first keeps the number away from 0, which stands for no origin.
  std::int64_t origin = ++lastOrigin_;
  // Calls scheduled during the tap carry this number, which is how the loop below knows when the
  // tap's own sequence is over. It is reset at once so that calls from later frames are not taken
  // for the tap's.
  world_->setCallOrigin(origin);
  world_->tap(at);
  world_->setCallOrigin(0);
  frame();
  int n = 1;
  // A tap's own sequence plays out before the next move (an endless one
  // for a while only).
  while (atomicTaps_ && world_->callsPendingFrom(origin) && n < kTapPlayout) {
    frame();
    ++n;
  }
  // The script line needs every frame: 1 after the tap, 30 of its sequence and 5 to settle are
  // written as frames 36.
  n += settle();
  p.lines.push_back("frames " + std::to_string(n));
  return p;
}

// The first active control with a tap binding to this handler of this class, or null. It may still
// be covered, so callers go on to reachPoint().
SceneObject* GameSession::controlCalling(const std::string& className, const std::string& handler) {
  for (SceneObject* o : snap_->objects()) {
    Control* c = o->control();
    if (!c || !o->activeInHierarchy()) continue;
    for (const auto& b : c->onTap)
      if (b.target && b.target->classInfo().name == className &&
          b.target->classInfo().handlers.at(static_cast<std::size_t>(b.handler)).name == handler)
        return o;
  }
  return nullptr;
}

Played GameSession::play(const Move& m) {
  access_.clear();
  prefs_->setAccessRecord(&access_);
  Played p;
  try {
    p = playMove(m);
  } catch (...) {
    prefs_->setAccessRecord(nullptr);
    throw;
  }
  prefs_->setAccessRecord(nullptr);
  // Saved values only go from 0 to 1: the store's record of the move says
  // which keys it changed, and from what.
  for (std::size_t i = 0; i < access_.written.size(); ++i) {
    const PrefKey k{access_.written[i]};
    const std::string& name = prefs_->keyName(k);
    const int was = access_.before[i], now = prefs_->get(k, 0);
    if (was == now) continue;                      // written and written back within the move
    if (name == save::kSoundEffectsOff) continue;  // a choice of sound, no progress
    if (was != 0 || now != 1)
      throw std::runtime_error("solver: " + moveName(m) + " changes the saved key " + name + " from " +
                               std::to_string(was) + " to " + std::to_string(now) +
                               "; saved values only go from 0 to 1");
    p.saved.push_back(name);
  }
  fillShortcut();
  firstSelection(p);
  return p;
}

// A saved key is "KEY_" and the upper-case stem of its owner's field: the
// field's name without its "_In" (t7open: KEY_T7OPEN; key_In: KEY_KEY).
bool GameSession::setSaved(const std::string& name) {
  if (savedLoad_ != world_->loads()) {
    savedLoad_ = world_->loads();
    savedFields_.clear();
    const std::vector<std::string> keys = save::allKeys();
    for (const char* owner : {"ItemManager", "MoveManager"}) {
      Behaviour* b = behaviour(owner);
      if (!b) continue;
      for (const FieldInfo& f : b->classInfo().fields) {
        if (f.kind != FieldKind::Int) continue;
        std::string stem = f.name;
        if (stem.size() > 3 && stem.ends_with("_In")) stem.resize(stem.size() - 3);
        std::string key = "KEY_";
        for (char c : stem) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
          savedFields_.emplace(key, static_cast<int*>(f.address(*b)));
      }
    }
  }
  auto it = savedFields_.find(name);
  if (it == savedFields_.end()) return false;
  *it->second = 1;
  return true;
}

bool GameSession::commutes(const Move& m, const std::string& name) {
  const GameState from = save();
  play(m);
  if (!setSaved(name)) {
    load(from);
    throw std::logic_error("solver: no behaviour owns the saved key " + name);
  }
  frame();
  const StateKey after = key(save(), false);
  load(from);
  setSaved(name);
  frame();
  play(m);
  const StateKey before = key(save(), false);
  load(from);
  return after == before;
}

std::vector<std::string> GameSession::lastReads() const {
  std::vector<std::string> out;
  out.reserve(access_.read.size());
  for (std::uint32_t i : access_.read) out.push_back(prefs_->keyName(PrefKey{i}));
  return out;
}

// Taps slot k's control, if the hit test reaches it and it only selects;
// true if the tap was made.
bool GameSession::selectSlot(int k, Played* p) {
  const SlotControl& sc = slots_[static_cast<std::size_t>(k - 1)];
  if (!sc.control || !sc.control->activeInHierarchy()) return false;
  auto at = reachPoint(*sc.control);
  if (!at) return false;
  if (p) {
    p->lines.push_back(tapLine(*sc.control, *at));
    ++p->taps;
  }
  items_->classInfo().handlers.at(static_cast<std::size_t>(sc.handler)).call(*items_);
  return true;
}

// Which slot is selected matters to the item uses, the zoom view, the
// puzzles and the doors, but any slot that holds an item can be selected by
// one tap on it, and selecting changes nothing but the selection and its
// frame. So a state with slot k selected and one with slot j selected are
// each one tap from the other: they reach the same states, and one stands
// for both. After every move the selection goes to the first slot that can
// be selected (a tap on it, written into scripts), and only when a tap on
// slot k then brings back exactly the state before (checked each time);
// otherwise the state stays as it is. No selection (0) is left alone: no
// tap on a slot selects none again.
void GameSession::findSlots() {
  if (selectionLoad_ == world_->loads()) return;
  selectionLoad_ = world_->loads();
  selection_ = nullptr;
  slots_.clear();
  items_ = behaviour("ItemManager");
  if (!items_) return;
  const ClassInfo& info = items_->classInfo();
  if (const FieldInfo* f = info.field("item_Flame_Set"); f && f->kind == FieldKind::Int)
    selection_ = static_cast<int*>(f->address(*items_));
  frame_ = nullptr;
  if (const FieldInfo* f = info.field("Item_Flame"); f && f->kind == FieldKind::Object)
    frame_ = *static_cast<SceneObject**>(f->address(*items_));
  for (int k = 1;; ++k) {
    const int h = info.handler("PushItem" + std::to_string(k) + "sentaku");
    if (h < 0) break;
    SlotControl sc;
    sc.handler = h;
    // The control that runs this handler and nothing else.
    for (SceneObject* o : snap_->objects()) {
      const Control* c = o->control();
      if (c && c->onTap.size() == 1 && c->onTap[0].target == items_ && c->onTap[0].handler == h) {
        sc.control = o;
        break;
      }
    }
    slots_.push_back(sc);
  }
}

// The handlers that read which slot is selected: the items' own (item uses,
// the zoom view, the puzzles), but the slots' selecting, and the final
// doors, which open with their key's slot selected. (The latch locks read
// only whether a slot is selected, which selecting another does not change.)
bool GameSession::selectable(int k) {
  const SlotControl& sc = slots_[static_cast<std::size_t>(k - 1)];
  if (!sc.control || !sc.control->activeInHierarchy() || !reachPoint(*sc.control)) return false;
  const int was = *selection_;
  const Vec3 at = frame_ ? frame_->localPosition() : Vec3{};
  items_->classInfo().handlers.at(static_cast<std::size_t>(sc.handler)).call(*items_);
  const bool selected = *selection_ == k;
  *selection_ = was;
  if (frame_ && !(frame_->localPosition() == at)) frame_->setLocalPosition(at);
  return selected;
}

GameSession::Selection GameSession::selection() {
  findSlots();
  return Selection{selection_ ? *selection_ : 0, frame_ ? frame_->localPosition() : Vec3{}};
}

void GameSession::setSelection(const Selection& s) {
  findSlots();
  if (selection_) *selection_ = s.slot;
  if (frame_ && !(frame_->localPosition() == s.frame)) frame_->setLocalPosition(s.frame);
}

bool GameSession::readsSelection(const Control& c) const {
  for (const Control::Binding& b : c.onTap) {
    if (!b.target) continue;
    if (b.target == items_) {
      if (std::none_of(slots_.begin(), slots_.end(), [&](const SlotControl& s) { return s.handler == b.handler; }))
        return true;
      continue;
    }
    const ClassInfo& info = b.target->classInfo();
    const std::string& h = info.handlers.at(static_cast<std::size_t>(b.handler)).name;
    if (info.name == "MoveManager" && (h == "AApushButton_Door" || h == "AAAApushButton_Door2")) return true;
  }
  return false;
}

void GameSession::firstSelection(Played& p) {
  findSlots();
  if (!selection_ || ads_->showing()) return;
  const int k = *selection_;
  if (k <= 1 || k > static_cast<int>(slots_.size())) return;
  int j = 1;
  while (j < k && !selectable(j)) ++j;
  if (j == k) return;
  const GameState before = save();
  const StateKey was = key(before, false);
  Played moving;
  selectSlot(j, &moving);
  // The way back: a tap on slot k gives the state before.
  GameState moved = save();
  if (selectSlot(k, nullptr) && key(save(), false) == was) {
    load(moved);
    p.lines.insert(p.lines.end(), moving.lines.begin(), moving.lines.end());
    ++selectionsMoved_;
  } else {
    load(before);
    ++selectionsKept_;
  }
}

void GameSession::fillShortcut() {
  if (!fillShortcut_) return;
  if (shortcutLoad_ != world_->loads()) {
    shortcutLoad_ = world_->loads();
    shortcutCounters_.clear();
    shortcutCount_ = nullptr;
    if (Behaviour* m = behaviour("MoveManager")) {
      for (const char* f : {"Short_In1", "Short_In2", "Short_In3", "Short_In4"})
        if (int* counter = fieldIf<int>(m->classInfo().field(f), *m)) shortcutCounters_.push_back(counter);
      shortcutCount_ = fieldIf<int>(m->classInfo().field("ShortTapCount"), *m);
    }
  }
  // The shortcut's four counters are read only by its own four hidden
  // controls: each counts its taps up to the tap count, in turn, and the
  // last one, with all four full, offers the shortcut. A player can fill
  // them at any time with taps that change nothing else, and full counters
  // do everything that counters part-way do, so every state is searched with
  // them full (docs/solver.md).
  if (!shortcutCount_) return;
  for (int* c : shortcutCounters_) *c = *shortcutCount_;
}

Played GameSession::playMove(const Move& m) {
  switch (m.kind) {
    case Move::Kind::Tap: {
      SceneObject* o = world_->find(m.control);
      if (!o) throw std::logic_error("no control " + m.control);
      Played first;
      if (m.select > 0) {
        findSlots();
        if (!selectSlot(m.select, &first))
          throw std::logic_error("solver: slot " + std::to_string(m.select) + " cannot be selected");
      }
      auto withFirst = [&first](Played p) {
        p.lines.insert(p.lines.begin(), first.lines.begin(), first.lines.end());
        p.taps += first.taps;
        return p;
      };
      if (!m.failShow) return withFirst(tapControl(*o, m.at));
      ads_->failNextShow();
      Played p = withFirst(tapControl(*o, m.at));
      ads_->clearNextShowFails();  // a tap that showed nothing leaves no failure waiting
      p.lines.insert(p.lines.begin(), "ads next-show fail");
      return p;
    }
    case Move::Kind::Wait: {
      Played p;
      auto target = nextChangeFrame();
      if (!target) return p;
      int n = 0;
      while (world_->frame() < *target) {
        frame();
        ++n;
      }
      n += settle();
      p.lines.push_back("frames " + std::to_string(n));
      return p;
    }
    case Move::Kind::CloseAdvert: {
      Played p;
      ads_->close();
      frame();
      int n = 1 + settle();
      p.lines = {"ads close", "frames " + std::to_string(n)};
      p.taps = 1;
      return p;
    }
    case Move::Kind::AnswerLoad:
    case Move::Kind::FailLoad: {
      Played p;
      const bool fill = m.kind == Move::Kind::AnswerLoad;
      auto format = adFormatNamed(m.control);
      if (!format || !ads_->answer(*format, fill))
        throw std::logic_error("no " + m.control + " advert awaits its load");
      frame();
      int n = 1 + settle();
      p.lines = {"ads answer " + m.control + (fill ? "" : " fail"), "frames " + std::to_string(n)};
      return p;
    }

    case Move::Kind::WatchAdvert: {
      Played p;
      ads_->finish();
      frame();
      int n = 1 + settle();
      p.lines = {"ads finish", "frames " + std::to_string(n)};
      return p;
    }
    case Move::Kind::Relaunch: {
      Played p;
      p.lines.push_back("# quit, start again and continue");
      p.lines.push_back("load " + std::string(kTitleScene));
      // The app starts again: a fresh advert SDK, then the title.
      ads_->restart();
      world_->loadNow(kTitleScene);
      if (m.control == kAdInTime && ads_->answer(AdFormat::Interstitial)) {
        frame();
        p.lines.push_back("ads answer interstitial");
        p.lines.push_back("frames " + std::to_string(1 + settle()));
      }
      SceneObject* cont = controlCalling(kTitleClass, kContinue);
      auto at = cont ? reachPoint(*cont) : std::nullopt;
      if (!at) throw std::runtime_error("the title has no continue control a tap reaches");
      tapIntoGame(*cont, *at, p);
      return p;
    }
  }
  return {};
}

// Starts from a given set of preference values instead of from play, and returns a script that
// does the same.
Played GameSession::continueFrom(const std::vector<std::pair<std::string, int>>& save) {
  // As a script does it: the title is up, the save is written, the title
  // loads again to read it.
  Played p;
  world_->loadNow(kTitleScene);
  for (const auto& [key, value] : save) {
    prefs_->set(prefs_->key(key), value);
    p.lines.push_back("pref set " + key + " " + std::to_string(value));
  }
  // Stands in for the relaunch's own load line, dropped below together with its # quit line. The
  // script then reads: the pref lines, this load, the tap, the frames.
  p.lines.push_back("load " + std::string(kTitleScene));
  Played cont = play(Move{Move::Kind::Relaunch, {}, {}, false});
  relaunchTaps_ = cont.taps;
  // The relaunch's own first lines load the title again.
  for (const auto& l : cont.lines)
    if (l.rfind("load ", 0) != 0 && l.rfind("# quit", 0) != 0) p.lines.push_back(l);
  p.taps = cont.taps;
  return p;
}

// Starts a game from the title. No load line is written, so a script made of these lines has to
// begin with the title on screen.
Played GameSession::newGame() {
  world_->loadNow(kTitleScene);
  SceneObject* ng = controlCalling(kTitleClass, kNewGame);
  auto at = ng ? reachPoint(*ng) : std::nullopt;
  if (!at) throw std::runtime_error("the title has no new-game control a tap reaches");
  Played p;
  tapIntoGame(*ng, *at, p);
  return p;
}

Played GameSession::relaunch(bool adInTime) {
  Played p = play(Move{Move::Kind::Relaunch, {}, adInTime ? kAdInTime : "", false});
  relaunchTaps_ = p.taps;
  return p;
}

// Adds to p instead of replacing it, as a relaunch has already written lines there.
void GameSession::tapIntoGame(SceneObject& control, Vec2 at, Played& p) {
  p.lines.push_back(tapLine(control, at));
  p.taps += 1;
  world_->tap(at);
  int n = 0;
  // The title may take any number of frames to leave, so the scene's name ends the loop. The
  // control belongs to the title and is not used once the game scene is up.
  while (world_->sceneName() != kGameScene) {
    frame();
    if (++n > kMaxFrames) throw std::runtime_error("the title's " + control.name() + " never reaches the game scene");
  }
  n += settle();
  p.lines.push_back("frames " + std::to_string(n));
}

// The first behaviour of that class in the live scene, or null when there is none.
Behaviour* GameSession::behaviour(const std::string& className) const {
  for (Behaviour* b : snap_->behaviours())
    if (b->classInfo().name == className) return b;
  return nullptr;
}

SceneObject* GameSession::referencedObject(const std::string& className, const std::string& field) const {
  Behaviour* b = behaviour(className);
  const FieldInfo* f = b ? b->classInfo().field(field) : nullptr;
  SceneObject** o = b ? fieldIf<SceneObject*>(f, *b) : nullptr;
  return o ? *o : nullptr;
}

int GameSession::intField(const std::string& className, const std::string& field) const {
  Behaviour* b = behaviour(className);
  const FieldInfo* f = b ? b->classInfo().field(field) : nullptr;
  int* v = b ? fieldIf<int>(f, *b) : nullptr;
  return v ? *v : 0;
}

std::vector<std::string> GameSession::expectLines() {
  std::vector<std::string> out;
  out.push_back("expect scene = " + world_->sceneName());
  out.push_back(std::string("expect ads showing = ") +
                (ads_->showing() ? (ads_->showingRewarded() ? "rewarded" : "interstitial") : "none"));
  for (Behaviour* b : snap_->behaviours()) {
    const std::string& on = b->object().name();
    if (on != b->classInfo().name || world_->find(on) != &b->object()) continue;
    for (const FieldInfo& f : b->classInfo().fields) {
      if (const int* v = fieldIf<int>(f, *b)) {
        if (f.name.rfind("Short_In", 0) == 0) continue;  // the search keeps them full
        if (*v != 0) out.push_back("expect get " + on + "." + f.name + " = " + std::to_string(*v));
      } else if (const std::string* t = fieldIf<std::string>(f, *b)) {
        if (!t->empty()) out.push_back("expect get " + on + "." + f.name + " = " + *t);
      }
    }
  }
  return out;
}

}  // namespace er::solver

namespace er::solver {
std::string GameSession::debugLine() {
  Behaviour* m = behaviour("MoveManager");
  const FieldInfo* f = m ? m->classInfo().field("wallNo") : nullptr;
  const std::string* wall = m ? fieldIf<std::string>(f, *m) : nullptr;
  std::string v = wall ? *wall : "?";
  std::string ints;
  for (Behaviour* b : snap_->behaviours())
    for (const FieldInfo& fi : b->classInfo().fields)
      if (const int* n = fieldIf<int>(fi, *b); n && *n != 0 && fi.name.rfind("haveItem", 0) != 0)
        ints += " " + fi.name + "=" + std::to_string(*n);
  int items = 0;
  for (int i = 1; i <= 45; ++i) items += intField("ItemManager", "haveItem" + std::to_string(i));
  std::string calls;
  for (const CallState& c : snap_->take().calls)
    calls += " " +
             snap_->behaviours()[static_cast<std::size_t>(c.behaviour)]
                 ->classInfo()
                 .handlers[static_cast<std::size_t>(c.handler)]
                 .name +
             "@" + std::to_string(c.due - world_->now());
  return world_->sceneName() + " view " + v + " calls" + calls + (ads_->showing() ? " advert" : "") + " items " +
         std::to_string(items) + ints;
}
std::string GameSession::objectName(std::size_t i) {
  return i < snap_->objects().size() ? snap_->objects()[i]->name() : "?";
}

std::string GameSession::keyDiff(const GameState& a, const GameState& b) {
  std::string out;
  const WorldSnapshot& x = a.world;
  const WorldSnapshot& y = b.world;
  if (x.fields != y.fields) out += " fields";
  const auto& latent = latentObjects();
  for (std::size_t i = 0; i < x.objects.size() && i < y.objects.size(); ++i) {
    if ((i < latent.size() && latent[i]) || x.objects[i] == y.objects[i]) continue;
    const char* what = x.objects[i].active != y.objects[i].active   ? "(shown)"
                       : x.objects[i].sprite != y.objects[i].sprite ? "(picture)"
                                                                    : "(place or colour)";
    out += " " + objectName(i) + what;
  }
  if (x.calls.size() != y.calls.size()) out += " calls";
  std::string ka, kb;
  ads_->appendKey(a.ads, x.now, ka);
  ads_->appendKey(b.ads, y.now, kb);
  if (ka != kb) {
    auto words = [](const ModelAdNetwork::State& st, Ticks) {
      std::string w;
      for (const auto& l : st.live)
        w += std::to_string(l.format) + ":" + std::to_string(l.state) + (l.answered ? " answered" : "") + ",";
      return w + "showing " + std::to_string(st.showing);
    };
    out += " adverts(" + words(a.ads, x.now) + " / " + words(b.ads, y.now) + ")";
  }
  return out;
}

}  // namespace er::solver
