#pragma once
// The whole state of a running world, captured between frames and put back:
// every behaviour's bound fields (read and written through the binding
// tables, so no behaviour needs code of its own for it), whether each
// behaviour has woken and started, every object's shown state, position,
// picture and colour, the pending scheduled calls with their due times, the
// game clock and the preference store's values.
//
// A snapshot restores into the world it was taken from, or into a fresh world
// on the same content: when the scene load it was taken in is gone, restoring
// loads its scene again (the scene's wake-ups and starts run, then everything
// they did is overwritten by the snapshot's values).
//
// What it does not hold: the sounds played, the log, work posted from other
// threads (take snapshots when none is waiting) and the advertising SDK's own
// state, which lives outside the world.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/geometry.hpp"
#include "base/ticks.hpp"
#include "core/behaviour.hpp"
#include "core/pointer_index.hpp"

namespace er {

class SceneObject;
class World;
struct Sprite;

// One object's visible state.
struct ObjectState {
  Vec3 pos;
  Color color;
  const Sprite* sprite = nullptr;
  bool active = true;
  friend bool operator==(const ObjectState&, const ObjectState&) = default;
};

// One pending scheduled call; `behaviour` counts behaviours in snapshot order
// (objects in drawing order, each object's behaviours in order).
struct CallState {
  Ticks due = 0;
  std::int64_t seq = 0;
  std::int64_t firstFrame = 0;
  int behaviour = -1;
  int handler = -1;
  std::int64_t origin = 0;
  friend bool operator==(const CallState&, const CallState&) = default;
};

struct WorldSnapshot {
  std::string scene;
  std::int64_t load = 0;     // the world's scene-load count when taken
  std::uint64_t layout = 0;  // a hash of the object names in drawing order
  std::int64_t frame = 0;
  Ticks now = 0;
  std::int64_t nextSeq = 0;
  std::vector<ObjectState> objects;   // drawing order
  std::string fields;                 // every bound field, encoded in table order
  std::string latentFields;           // the fields a Snapshotter's filter set apart
  std::vector<std::uint8_t> started;  // per behaviour: 1 awoken, 2 started
  std::vector<CallState> calls;
  // The preference store: every key name it knew when taken (shared while the
  // store learns no new name) and each key's value, absent ones as kNoValue.
  static constexpr std::int64_t kNoValue = INT64_MIN;
  std::shared_ptr<const std::vector<std::string>> prefNames;
  std::vector<std::int64_t> prefValues;

  friend bool operator==(const WorldSnapshot& a, const WorldSnapshot& b) {
    return a.differenceFrom(b).empty() && a.load == b.load;
  }
  // The value of a key of the store, or kNoValue.
  std::int64_t pref(const std::string& name) const;
  // The first difference from `o` in words ("" when equal), for test messages.
  std::string differenceFrom(const WorldSnapshot& o) const;
};

// Takes and restores snapshots of one world. It keeps the world's object and
// behaviour order between calls (recomputed after every scene load).
class Snapshotter {
 public:
  // A field for which `latent` answers true is encoded into
  // `WorldSnapshot::latentFields` instead of `fields`, so that a caller can
  // leave it out of a comparison; it is restored all the same.
  using FieldFilter = std::function<bool(const ClassInfo&, const FieldInfo&)>;
  explicit Snapshotter(World& world, FieldFilter latent = {});

  WorldSnapshot take();
  // The same into `into`, reusing its buffers (for callers that take many
  // snapshots they do not keep).
  void take(WorldSnapshot& into);
  // A snapshot of the scene the world runs, with the same objects, restores
  // in place; otherwise its scene is loaded first. Throws std::runtime_error
  // when the scene, once loaded, has other objects than the snapshot's.
  void restore(const WorldSnapshot& s);

  // The world's objects in drawing order and its behaviours in snapshot order.
  const std::vector<SceneObject*>& objects();
  const std::vector<Behaviour*>& behaviours();
  // An object's index in drawing order, -1 when it is not in the world.
  int indexOf(const SceneObject* o);

 private:
  World& world_;
  FieldFilter latent_;
  // Where every stored field of the scene lives, resolved once per layout
  // from the binding tables.
  struct Slot {
    void* at;
    FieldKind kind;
    bool latent;
  };
  struct Layout {
    std::int64_t load = -1;
    std::size_t roots = 0, named = 0;
    std::uint64_t hash = 0;
    std::vector<SceneObject*> objects;
    PointerIndex objectIndex;
    std::vector<Behaviour*> behaviours;
    PointerIndex behaviourIndex;
    std::vector<Slot> slots;  // behaviours in snapshot order, each one's fields in table order
  } layout_;
  std::string fieldScratch_, latentScratch_;                       // where take writes the fields first
  std::shared_ptr<const std::vector<std::string>> prefNames_;      // the names of the last snapshot taken
  std::shared_ptr<const std::vector<std::string>> restoredNames_;  // and of the last one restored,
  std::vector<std::uint32_t> restoredKeys_;                        // with their keys in this store
  const Layout& layout();
  // Everything a snapshot holds of the world but the scene's name and the
  // preference store, named once for both ways: `copy` is the taking or the
  // restoring (world_snapshot.cpp).
  template <class Copy, class Snapshot>
  void sync(Copy& copy, Snapshot& s, const Layout& l);
};

// One-off forms, for tests and tools that take a single snapshot.
WorldSnapshot takeSnapshot(World& world);
void restoreSnapshot(World& world, const WorldSnapshot& s);

}  // namespace er
