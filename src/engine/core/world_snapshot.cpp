/*
 * Copies the state of a running world into a value and puts it back later. A layout lists the
 * objects, the behaviours and the address of each stored field in drawing order; take writes the
 * fields in that order and restore reads them in the same order, so the bytes carry no field
 * names. A hash of object and class names tells whether a snapshot fits the loaded scene, and
 * restore reloads the scene when it does not. Preferences, scheduled calls and the clock travel
 * along, and differenceFrom names the first part in which two snapshots differ.
 */
#include "core/world_snapshot.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/behaviour.hpp"
#include "save/pref_store.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"

namespace er {

namespace {

// Object references are written as indices in drawing order.
constexpr std::int32_t kNoObject = -1;
constexpr std::int32_t kGoneObject = -2;  // an object of an earlier scene load

// Appends to a string through a cursor: the string grows in large steps and
// is cut to what was written by `finish`.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {
    // Opening the string to its full capacity lets a reused buffer take the next snapshot without
    // allocating. Until finish runs, the string's size says nothing about how much was written.
    out_.resize(std::max<std::size_t>(out_.capacity(), 256));
    buf_ = out_.data();
    end_ = out_.size();
  }
  // Inlined: one compare and one fixed-size copy per value.
  template <class T>
  [[gnu::always_inline]] void raw(const T& v) {
    if (at_ + sizeof(T) > end_) grow(sizeof(T));
    std::memcpy(buf_ + at_, &v, sizeof(T));
    at_ += sizeof(T);
  }
  void size(std::size_t n) { raw(static_cast<std::uint32_t>(n)); }
  void bytes(const std::string& t) {
    if (at_ + t.size() > end_) grow(t.size());
    std::memcpy(buf_ + at_, t.data(), t.size());
    at_ += t.size();
  }
  void finish() { out_.resize(at_); }

 private:
  std::string& out_;
  char* buf_ = nullptr;
  std::size_t at_ = 0, end_ = 0;
  // Doubles the room, or takes exactly what is needed if that is more: with 256 bytes of room, 250
  // written and 600 to come, the new size is max(512, 850) = 850. The resize may move the string,
  // so buf_ has to be fetched again.
  [[gnu::noinline]] void grow(std::size_t n) {
    out_.resize(std::max(2 * end_, at_ + n));
    buf_ = out_.data();
    end_ = out_.size();
  }
};

class Reader {
 public:
  explicit Reader(const std::string& in) : data_(in.data()), end_(in.size()) {}
  template <class T>
  [[gnu::always_inline]] T raw() {
    // Checked before each copy, so short data ends in an exception and not in a read past the
    // buffer.
    if (at_ + sizeof(T) > end_) throw std::runtime_error("snapshot: field data ends early");
    T v;
    std::memcpy(&v, data_ + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }
  std::size_t size() { return raw<std::uint32_t>(); }
  // The next n bytes into `out`, in its own buffer.
  void text(std::size_t n, std::string& out) {
    if (at_ + n > end_) throw std::runtime_error("snapshot: field data ends early");
    out.assign(data_ + at_, n);
    at_ += n;
  }
  bool done() const { return at_ == end_; }

 private:
  const char* data_;
  std::size_t end_;
  std::size_t at_ = 0;
};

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

}  // namespace

// The filter picks the fields that go into the separate latent stream. A snapshot has to be
// restored with a filter that picks the same fields, since that choice decides which stream each
// slot is read from.
Snapshotter::Snapshotter(World& world, FieldFilter latent) : world_(world), latent_(std::move(latent)) {}

// Walking the whole tree is costly, so the result is kept while the load count, the number of
// roots and the number of indexed names stay the same. The returned reference is to a member whose
// contents a later rebuild replaces.
const Snapshotter::Layout& Snapshotter::layout() {
  if (layout_.load == world_.loads() && layout_.roots == world_.roots_.size() &&
      layout_.named == world_.byName_.size())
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
      // Field addresses are looked up once here, so take and restore can run through a flat list.
      // Computed fields get no slot and are never stored.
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

// Fills an existing snapshot, reusing the room its vectors already have.
void Snapshotter::take(WorldSnapshot& s) {
  const Layout& l = layout();
  s.scene = world_.sceneName();
  s.load = world_.loads();
  s.layout = l.hash;
  s.frame = world_.frame_;
  s.now = world_.now_;
  s.nextSeq = world_.nextSeq_;

  s.objects.clear();
  s.objects.reserve(l.objects.size());
  for (const SceneObject* o : l.objects) {
    const Image* img = o->image();
    s.objects.push_back(ObjectState{o->localPosition(), img ? img->color() : Color{}, img ? img->sprite() : nullptr,
                                    o->activeSelf()});
  }

  // Turns a pointer into its index in drawing order: null gives -1, an object not in the current
  // layout gives -2, and the third object drawn gives 2. Indices still mean something after a
  // reload, when the pointers would not.
  auto ref = [&](const SceneObject* o) -> std::int32_t {
    if (!o) return kNoObject;
    int i = l.objectIndex.find(o);
    return i < 0 ? kGoneObject : i;
  };
  // Written into buffers kept from take to take, then copied at their size:
  // a snapshot holds no spare room however long it is kept.
  Writer main(fieldScratch_), apart(latentScratch_);
  s.started.resize(l.behaviours.size());
  for (std::size_t bi = 0; bi < l.behaviours.size(); ++bi) {
    const Behaviour& b = *l.behaviours[bi];
    // Bit 0 is awoken and bit 1 is started, so a behaviour that has done both is stored as 3 and
    // one still waiting as 0.
    s.started[bi] = static_cast<std::uint8_t>((b.awoken_ ? 1 : 0) | (b.started_ ? 2 : 0));
  }
  for (const Slot& f : l.slots) {
    Writer& w = f.latent ? apart : main;
    void* p = f.at;
    switch (f.kind) {
      case FieldKind::Int: w.raw(*static_cast<int*>(p)); break;
      case FieldKind::Float: w.raw(*static_cast<float*>(p)); break;
      case FieldKind::Bool: w.raw(static_cast<std::uint8_t>(*static_cast<bool*>(p))); break;
      case FieldKind::Text: {
        const auto& t = *static_cast<std::string*>(p);
        // The length goes first because the reader has no other way to know where the text ends;
        // the arrays below do the same.
        w.size(t.size());
        w.bytes(t);
        break;
      }
      case FieldKind::IntArray: {
        const auto& v = *static_cast<std::vector<int>*>(p);
        w.size(v.size());
        for (int x : v) w.raw(x);
        break;
      }
      case FieldKind::Object: w.raw(ref(*static_cast<SceneObject**>(p))); break;
      case FieldKind::ObjectArray: {
        const auto& v = *static_cast<std::vector<SceneObject*>*>(p);
        w.size(v.size());
        for (SceneObject* o : v) w.raw(ref(o));
        break;
      }
      // Sprites and clips are stored as raw pointers, so a snapshot has meaning only within this
      // process and while those assets live.
      case FieldKind::Sprite: w.raw(*static_cast<Sprite**>(p)); break;
      case FieldKind::SpriteArray: {
        const auto& v = *static_cast<std::vector<Sprite*>*>(p);
        w.size(v.size());
        for (Sprite* x : v) w.raw(x);
        break;
      }
      case FieldKind::Clip: w.raw(*static_cast<Clip**>(p)); break;
      case FieldKind::Computed: break;
    }
  }
  main.finish();
  apart.finish();
  s.fields.assign(fieldScratch_);
  s.latentFields.assign(latentScratch_);

  s.calls.clear();
  s.calls.reserve(world_.calls_.size());
  for (const auto& c : world_.calls_) {
    int b = l.behaviourIndex.find(c.target);
    // A call is stored by the index of its target, so a target outside the layout cannot be
    // written down.
    if (b < 0) throw std::logic_error("snapshot: a scheduled call of a behaviour not in the world");
    s.calls.push_back(CallState{c.due, c.seq, c.firstFrame, b, c.handler, c.origin});
  }
  const PrefStore& prefs = world_.services().prefs;
  // The list of names is shared between snapshots and copied again only when the number of names
  // changes; each snapshot holds just its own values, matched to the names by position.
  if (!prefNames_ || prefNames_->size() != prefs.names_.size())
    prefNames_ = std::make_shared<const std::vector<std::string>>(prefs.names_);
  s.prefNames = prefNames_;
  s.prefValues.resize(prefs.slots_.size());
  for (std::size_t i = 0; i < prefs.slots_.size(); ++i)
    s.prefValues[i] = prefs.slots_[i].present ? prefs.slots_[i].value : WorldSnapshot::kNoValue;
}

// The scene comes first, as everything else is written into its objects. Starting behaviours
// during a reload can change fields, calls and preferences, so those are set afterwards. An
// exception on the way can leave the world partly restored.
void Snapshotter::restore(const WorldSnapshot& s) {
  {
    // Work posted before the restore belongs to the state being left, so it is dropped. The lock
    // is the one post takes.
    std::lock_guard lock(world_.postedMutex_);
    world_.posted_.clear();
  }
  // Otherwise a load requested earlier would replace the restored scene at the end of the next
  // step.
  world_.pendingLoad_.clear();
  if (world_.sceneName() != s.scene || layout().hash != s.layout) world_.loadNow(s.scene);
  // Fetched again because a reload replaces the objects and thus the field addresses. The check
  // below catches a scene that still does not match after loading.
  const Layout& l = layout();
  if (l.hash != s.layout || l.objects.size() != s.objects.size())
    throw std::runtime_error("snapshot: scene " + s.scene + " has other objects than the snapshot");

  // Most objects are as the snapshot has them: only changes are set (and
  // mark the world changed).
  for (std::size_t i = 0; i < l.objects.size(); ++i) {
    SceneObject& o = *l.objects[i];
    const ObjectState& st = s.objects[i];
    if (o.activeSelf() != st.active) o.setActive(st.active);
    if (!sameBits(o.localPosition(), st.pos)) o.setLocalPosition(st.pos);
    if (Image* img = o.image()) {
      if (img->sprite() != st.sprite) img->setSprite(const_cast<Sprite*>(st.sprite));
      if (!sameBits(img->color(), st.color)) img->setColor(st.color);
    }
  }

  // Any index outside the layout gives null, which is how -1 turns back into an empty reference.
  auto obj = [&](std::int32_t i) -> SceneObject* {
    return i >= 0 && static_cast<std::size_t>(i) < l.objects.size() ? l.objects[static_cast<std::size_t>(i)] : nullptr;
  };
  for (std::size_t bi = 0; bi < l.behaviours.size(); ++bi) {
    Behaviour& b = *l.behaviours[bi];
    // Only the flags are set; awake and start are not called, as their effects are part of the
    // restored state.
    b.awoken_ = (s.started[bi] & 1) != 0;
    b.started_ = (s.started[bi] & 2) != 0;
  }
  // Both readers must follow the slot order take used, each slot drawing from the stream it was
  // written to.
  Reader main(s.fields), apart(s.latentFields);
  for (const Slot& f : l.slots) {
    Reader& r = f.latent ? apart : main;
    void* p = f.at;
    switch (f.kind) {
      case FieldKind::Int: *static_cast<int*>(p) = r.raw<int>(); break;
      case FieldKind::Float: *static_cast<float*>(p) = r.raw<float>(); break;
      case FieldKind::Bool: *static_cast<bool*>(p) = r.raw<std::uint8_t>() != 0; break;
      case FieldKind::Text: {
        std::size_t n = r.size();
        r.text(n, *static_cast<std::string*>(p));
        break;
      }
      case FieldKind::IntArray: {
        auto& v = *static_cast<std::vector<int>*>(p);
        v.resize(r.size());
        for (int& x : v) x = r.raw<int>();
        break;
      }
      case FieldKind::Object: {
        auto i = r.raw<std::int32_t>();
        // A reference to an object of an earlier load keeps whatever the
        // behaviour holds now: its owner checks such references itself.
        if (i != kGoneObject) *static_cast<SceneObject**>(p) = obj(i);
        break;
      }
      case FieldKind::ObjectArray: {
        auto& v = *static_cast<std::vector<SceneObject*>*>(p);
        // Resizing keeps the elements already there, so an entry marked as gone leaves the current
        // pointer in place; entries added by the resize begin as null.
        v.resize(r.size());
        for (SceneObject*& o : v) {
          auto i = r.raw<std::int32_t>();
          if (i != kGoneObject) o = obj(i);
        }
        break;
      }
      case FieldKind::Sprite: *static_cast<Sprite**>(p) = r.raw<Sprite*>(); break;
      case FieldKind::SpriteArray: {
        auto& v = *static_cast<std::vector<Sprite*>*>(p);
        v.resize(r.size());
        for (Sprite*& x : v) x = r.raw<Sprite*>();
        break;
      }
      case FieldKind::Clip: *static_cast<Clip**>(p) = r.raw<Clip*>(); break;
      case FieldKind::Computed: break;
    }
  }
  // Bytes left over mean that fields and data have drifted apart, even though no single read ran
  // short.
  if (!main.done() || !apart.done()) throw std::runtime_error("snapshot: field data does not fit the scene's fields");

  // Behaviours not started yet wait in creation order, as after a load.
  world_.notStarted_.clear();
  for (Behaviour* b : world_.behaviours_)
    if (!b->started_) world_.notStarted_.push_back(b);
  // The world's list is sorted by class order first, so creation order has to be brought back
  // through the serial numbers.
  std::sort(world_.notStarted_.begin(), world_.notStarted_.end(),
            [](const Behaviour* a, const Behaviour* b) { return a->serial_ < b->serial_; });

  world_.calls_.clear();
  for (const CallState& c : s.calls)
    world_.calls_.push_back(World::Call{c.due, c.seq, c.firstFrame, l.behaviours.at(static_cast<std::size_t>(c.behaviour)),
                                        c.handler, c.origin});
  // Set after any reload, since behaviours that schedule calls while starting advance the sequence
  // counter.
  world_.frame_ = s.frame;
  world_.now_ = s.now;
  world_.nextSeq_ = s.nextSeq;

  PrefStore& prefs = world_.services().prefs;
  // Compares the shared pointer, not the names, so going back to snapshots that share one list
  // looks up the keys just once.
  if (restoredNames_ != s.prefNames) {
    restoredKeys_.clear();
    if (s.prefNames)
      for (const auto& name : *s.prefNames) restoredKeys_.push_back(prefs.key(name).index);
    restoredNames_ = s.prefNames;
  }
  // Clearing first removes preferences that were set after the snapshot; those it records as
  // absent are skipped below and stay absent.
  prefs.deleteAll();
  for (std::size_t i = 0; i < s.prefValues.size() && i < restoredKeys_.size(); ++i)
    if (s.prefValues[i] != WorldSnapshot::kNoValue) prefs.set(PrefKey{restoredKeys_[i]}, static_cast<int>(s.prefValues[i]));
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
