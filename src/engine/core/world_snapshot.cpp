#include "core/world_snapshot.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/behaviour.hpp"
#include "core/field_access.hpp"
#include "core/scene_object.hpp"
#include "core/state_stream.hpp"
#include "core/world.hpp"
#include "save/pref_store.hpp"

namespace er {

namespace {

// Object references are written as indices in drawing order.
constexpr std::int32_t kNoObject = -1;
constexpr std::int32_t kGoneObject = -2;  // an object of an earlier scene load

// Where the fields are encoded: a length as 32 bits.
using FieldWriter = StateWriter<std::uint32_t>;
using FieldReader = StateReader<std::uint32_t>;

// A cheap first look: alike bits are the value already there; any other bits
// go on to the setter, which compares them as numbers (-0 and +0 are alike).
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The closing step with 0xff marks where a name ends, so the names "ab", "c" feed the hash
// differently from "a", "bc".
std::uint64_t mixName(std::uint64_t h, const std::string& s) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return (h ^ 0xff) * 1099511628211ull;
}

// Object references in the field data: an object by its index in drawing
// order. A reference to an object of an earlier load is read back as
// whatever the behaviour holds now: its owner checks such references itself.
struct ObjectRefs {
  const std::vector<SceneObject*>& objects;
  const PointerIndex& index;
  std::int32_t encode(const SceneObject* o) const {
    if (!o) return kNoObject;
    int i = index.find(o);
    return i < 0 ? kGoneObject : i;
  }
  void decode(std::int32_t i, SceneObject*& o) const {
    if (i == kGoneObject) return;
    o = i >= 0 && static_cast<std::size_t>(i) < objects.size() ? objects[static_cast<std::size_t>(i)] : nullptr;
  }
};

// A scheduled call's behaviour: its index in snapshot order.
struct BehaviourRefs {
  const std::vector<Behaviour*>& behaviours;
  const PointerIndex& index;
  int encode(const Behaviour* b) const {
    int i = index.find(b);
    if (i < 0) throw std::logic_error("snapshot: a scheduled call of a behaviour not in the world");
    return i;
  }
  void decode(int i, Behaviour*& b) const { b = behaviours.at(static_cast<std::size_t>(i)); }
};

// One field's value, of whichever type its kind names, written or read by
// the field stream S: numbers, pointers to pictures and clips as they are, a
// bool as a byte, a text and an array as a 32-bit length and the elements,
// an object as its index.
template <class S>
struct FieldSync {
  S& s;
  const ObjectRefs& refs;
  template <class T>
  void operator()(T& v) {
    s.value(v);
  }
  void operator()(std::string& t) { s.text(t); }
  void operator()(SceneObject*& o) { s.mapped(o, refs); }
  // An array of numbers or pictures as its bytes; an object's entries each
  // through the index map.
  template <class T>
  void operator()(std::vector<T>& v) {
    s.block(v);
  }
  void operator()(std::vector<SceneObject*>& v) {
    s.length(v);
    for (SceneObject*& o : v) s.mapped(o, refs);
  }
};

// The two ways between a world and a snapshot, given each piece of state as
// (the world's, the snapshot's). Taking copies the world's into the
// snapshot; restoring copies it back. An object's shown state is a property,
// read and set through the object: restoring sets only what differs (most
// objects are as the snapshot has them, and each set marks the world changed).
class Taking {
 public:
  Taking(std::string& fieldScratch, std::string& latentScratch) : main_(fieldScratch), apart_(latentScratch) {}
  template <class T>
  void copy(const T& world, T& kept) {
    kept = world;
  }
  template <class T, class Set>
  void property(const T& now, T& kept, Set&&) {
    kept = now;
  }
  template <class T, class Map>
  void mapped(const T& world, decltype(std::declval<Map>().encode(T{}))& kept, const Map& map) {
    kept = map.encode(world);
  }
  // A list as long as the world's.
  template <class W, class K>
  void length(const W& world, K& kept) {
    kept.resize(world.size());
  }
  // A list with one entry per entry of the world's list (its objects or
  // behaviours in snapshot order), each given to `row` with the world's
  // entry. Each is filled in a local first (where the compiler keeps it in
  // registers) and appended whole.
  template <class W, class K, class Row>
  void rows(const W& world, K& kept, Row&& row) {
    kept.clear();
    kept.reserve(world.size());
    for (const auto& w : world) {
      typename K::value_type entry;  // every member is set by `row`
      row(w, entry);
      kept.push_back(entry);
    }
  }
  // The field data: written into buffers kept from take to take, then copied
  // at their size, so that a snapshot holds no spare room however long it is
  // kept.
  template <class F>
  void fields(std::string& kept, std::string& keptApart, F&& sync) {
    FieldWriter main(main_), apart(apart_);
    sync(main, apart);
    main.finish();
    apart.finish();
    kept.assign(main_);
    keptApart.assign(apart_);
  }

 private:
  std::string &main_, &apart_;
};

class Restoring {
 public:
  template <class T>
  void copy(T& world, const T& kept) {
    world = kept;
  }
  template <class T, class Set>
  void property(const T& now, const T& kept, Set&& set) {
    if (!sameBits(now, kept)) set(kept);
  }
  template <class T, class Map>
  void mapped(T& world, const decltype(std::declval<Map>().encode(T{}))& kept, const Map& map) {
    map.decode(kept, world);
  }
  template <class W, class K>
  void length(W& world, const K& kept) {
    world.resize(kept.size());
  }
  template <class W, class K, class Row>
  void rows(const W& world, const K& kept, Row&& row) {
    if (kept.size() != world.size())
      throw std::runtime_error("snapshot: the scene has other objects or behaviours than the snapshot");
    auto k = kept.begin();
    for (const auto& w : world) row(w, *k++);
  }
  template <class F>
  void fields(const std::string& kept, const std::string& keptApart, F&& sync) {
    FieldReader main(kept, "snapshot: field data"), apart(keptApart, "snapshot: field data");
    sync(main, apart);
    if (!main.done() || !apart.done()) throw std::runtime_error("snapshot: field data does not fit the scene's fields");
  }
};

}  // namespace

// The filter picks the fields that go into the separate latent stream. A snapshot has to be
// restored with a filter that picks the same fields, since that choice decides which stream each
// slot is read from.
Snapshotter::Snapshotter(World& world, FieldFilter latent) : world_(world), latent_(std::move(latent)) {}

const Snapshotter::Layout& Snapshotter::layout() {
  if (layout_.load == world_.loads() && layout_.roots == world_.roots_.size() && layout_.named == world_.byName_.size())
    return layout_;
  Layout l;
  l.load = world_.loads();
  l.roots = world_.roots_.size();
  l.named = world_.byName_.size();
  l.hash = 14695981039346656037ull;
  world_.forEachInDrawOrder([&](SceneObject& o) {
    l.objects.push_back(&o);
    l.hash = mixName(l.hash, o.name());
    for (auto& b : o.behaviours()) {
      l.behaviours.push_back(b.get());
      const ClassInfo& info = b->classInfo();
      l.hash = mixName(l.hash, info.name);
      for (const FieldInfo& f : info.fields)
        if (f.kind != FieldKind::Computed) l.slots.push_back(Slot{f.address(*b), f.kind, latent_ && latent_(info, f)});
    }
  });
  l.objectIndex.assign(l.objects);
  l.behaviourIndex.assign(l.behaviours);
  layout_ = std::move(l);
  return layout_;
}

const std::vector<SceneObject*>& Snapshotter::objects() { return layout().objects; }
const std::vector<Behaviour*>& Snapshotter::behaviours() { return layout().behaviours; }
int Snapshotter::indexOf(const SceneObject* o) { return layout().objectIndex.find(o); }

WorldSnapshot Snapshotter::take() {
  WorldSnapshot s;
  take(s);
  return s;
}

template <class Copy, class Snapshot>
void Snapshotter::sync(Copy& copy, Snapshot& s, const Layout& l) {
  copy.rows(l.objects, s.objects, [&](SceneObject* object, auto& st) {
    SceneObject& o = *object;
    // An object without an image keeps no picture and the default colour.
    Image* img = o.image();
    copy.property(o.activeSelf(), st.active, [&](bool on) { o.setActive(on); });
    copy.property(o.localPosition(), st.pos, [&](const Vec3& p) { o.setLocalPosition(p); });
    const Sprite* shown = img ? img->sprite() : nullptr;
    copy.property(shown, st.sprite, [&](const Sprite* p) {
      if (img) img->setSprite(const_cast<Sprite*>(p));
    });
    copy.property(img ? img->color() : Color{}, st.color, [&](const Color& c) {
      if (img) img->setColor(c);
    });
  });

  // Per behaviour: 1 awoken, 2 started.
  copy.rows(l.behaviours, s.started, [&](Behaviour* behaviour, auto& bits) {
    Behaviour& b = *behaviour;
    copy.property(static_cast<std::uint8_t>((b.awoken_ ? 1 : 0) | (b.started_ ? 2 : 0)), bits, [&](std::uint8_t v) {
      b.awoken_ = (v & 1) != 0;
      b.started_ = (v & 2) != 0;
    });
  });

  copy.fields(s.fields, s.latentFields, [&](auto& main, auto& apart) {
    const ObjectRefs refs{l.objects, l.objectIndex};
    for (const Slot& f : l.slots) {
      auto& stream = f.latent ? apart : main;
      withStoredField(f.kind, f.at, FieldSync<std::remove_reference_t<decltype(stream)>>{stream, refs});
    }
  });

  const BehaviourRefs behaviourRefs{l.behaviours, l.behaviourIndex};
  copy.length(world_.calls_, s.calls);
  for (std::size_t i = 0; i < s.calls.size(); ++i) {
    World::Call& c = world_.calls_[i];
    auto& st = s.calls[i];
    copy.copy(c.due, st.due);
    copy.copy(c.seq, st.seq);
    copy.copy(c.firstFrame, st.firstFrame);
    copy.mapped(c.target, st.behaviour, behaviourRefs);
    copy.copy(c.handler, st.handler);
    copy.copy(c.origin, st.origin);
  }
  copy.copy(world_.frame_, s.frame);
  copy.copy(world_.now_, s.now);
  copy.copy(world_.nextSeq_, s.nextSeq);
}

void Snapshotter::take(WorldSnapshot& s) {
  const Layout& l = layout();
  s.scene = world_.sceneName();
  s.load = world_.loads();
  s.layout = l.hash;
  Taking taking(fieldScratch_, latentScratch_);
  sync(taking, s, l);

  const PrefStore& prefs = world_.services().prefs;
  if (!prefNames_ || prefNames_->size() != prefs.names_.size())
    prefNames_ = std::make_shared<const std::vector<std::string>>(prefs.names_);
  s.prefNames = prefNames_;
  s.prefValues.resize(prefs.slots_.size());
  for (std::size_t i = 0; i < prefs.slots_.size(); ++i)
    s.prefValues[i] = prefs.slots_[i].present ? prefs.slots_[i].value : WorldSnapshot::kNoValue;
}

void Snapshotter::restore(const WorldSnapshot& s) {
  {
    std::lock_guard lock(world_.postedMutex_);
    world_.posted_.clear();
  }
  world_.pendingLoad_.clear();
  if (world_.sceneName() != s.scene || layout().hash != s.layout) world_.loadNow(s.scene);
  const Layout& l = layout();
  if (l.hash != s.layout || l.objects.size() != s.objects.size())
    throw std::runtime_error("snapshot: scene " + s.scene + " has other objects than the snapshot");
  Restoring restoring;
  sync(restoring, s, l);

  // Behaviours not started yet wait in creation order, as after a load.
  world_.notStarted_.clear();
  for (Behaviour* b : world_.behaviours_)
    if (!b->started_) world_.notStarted_.push_back(b);
  std::sort(world_.notStarted_.begin(), world_.notStarted_.end(),
            [](const Behaviour* a, const Behaviour* b) { return a->serial_ < b->serial_; });

  // The store: by key name, since another world's store may number its keys
  // otherwise; keys the snapshot did not know go.
  PrefStore& prefs = world_.services().prefs;
  if (restoredNames_ != s.prefNames) {
    restoredKeys_.clear();
    if (s.prefNames)
      for (const auto& name : *s.prefNames) restoredKeys_.push_back(prefs.key(name).index);
    restoredNames_ = s.prefNames;
  }
  prefs.deleteAll();
  for (std::size_t i = 0; i < s.prefValues.size() && i < restoredKeys_.size(); ++i)
    if (s.prefValues[i] != WorldSnapshot::kNoValue)
      prefs.set(PrefKey{restoredKeys_[i]}, static_cast<int>(s.prefValues[i]));
  world_.markDirty();
}

// Returns an empty string when no difference is found. The checks run from the scene down to
// single preferences, so a broad mismatch is reported before the details that follow from it.
std::string WorldSnapshot::differenceFrom(const WorldSnapshot& o) const {
  if (scene != o.scene) return "scene " + scene + " / " + o.scene;
  if (layout != o.layout) return "the objects";
  if (frame != o.frame || now != o.now) return "the clock";
  if (nextSeq != o.nextSeq) return "the call counter";
  for (std::size_t i = 0; i < objects.size() && i < o.objects.size(); ++i)
    if (!(objects[i] == o.objects[i])) return "object #" + std::to_string(i);
  if (fields != o.fields) return "the fields";
  if (latentFields != o.latentFields) return "the set-apart fields";
  if (started != o.started) return "which behaviours started";
  if (calls != o.calls) return "the scheduled calls";
  auto names = [](const WorldSnapshot& w) { return w.prefNames ? *w.prefNames : std::vector<std::string>{}; };
  // Names from both sides are compared, so a preference known to one snapshot counts as a
  // difference only if it has a value there.
  std::vector<std::string> all = names(*this);
  for (const auto& n : names(o))
    if (std::find(all.begin(), all.end(), n) == all.end()) all.push_back(n);
  for (const auto& n : all)
    if (pref(n) != o.pref(n)) return "the preference " + n;
  return "";
}

std::int64_t WorldSnapshot::pref(const std::string& name) const {
  if (!prefNames) return kNoValue;
  for (std::size_t i = 0; i < prefNames->size() && i < prefValues.size(); ++i)
    if ((*prefNames)[i] == name) return prefValues[i];
  return kNoValue;
}

// Each call builds a fresh Snapshotter and so walks the whole tree; code that takes snapshots
// often can keep one and reuse its layout and buffers.
WorldSnapshot takeSnapshot(World& world) { return Snapshotter(world).take(); }
void restoreSnapshot(World& world, const WorldSnapshot& s) { Snapshotter(world).restore(s); }

}  // namespace er
