// Dial locks and colour locks: every position steps through a cycle of
// pictures; the position's state is the picture its image shows.
#include "core/scene_object.hpp"
#include "lock_tables.hpp"

namespace er {

using namespace locks;

namespace {

Sprite* pictureOf(const SceneObject* o) { return o && o->image() ? o->image()->sprite() : nullptr; }

// The first entry of the cycle that shows `picture`, or -1.
int entryOf(const std::vector<Sprite*>& cycle, int length, const Sprite* picture) {
  int n = std::min(length, static_cast<int>(cycle.size()));
  for (int k = 0; k < n; ++k)
    if (cycle[static_cast<std::size_t>(k)] == picture) return k;
  return -1;
}

}  // namespace

void Locks::pictureCycleTap(int lock, int position) {
  const PictureCycleLock& L = kPictureCycleLocks[static_cast<std::size_t>(lock)];
  if (position < 0 || position >= L.positions) return;
  if (guardOf(L.guard) != 0) return;

  // Step the tapped position to the next picture of its cycle; a picture
  // outside the cycle stays.
  SceneObject* image = entryOr(this->*L.images, position);
  const std::vector<Sprite*>& cycle = this->*L.cycles[static_cast<std::size_t>(position)];
  int k = entryOf(cycle, L.cycleLength, pictureOf(image));
  if (k >= 0 && image && image->image()) {
    int next = k + 1 < std::min(L.cycleLength, static_cast<int>(cycle.size())) ? k + 1 : 0;
    image->image()->setSprite(cycle[static_cast<std::size_t>(next)]);
  }

  // All positions at their targets: the lock value 1. A mismatch leaves it.
  bool all = true;
  for (int p = 0; p < L.positions && all; ++p) {
    const std::vector<Sprite*>& c = this->*L.cycles[static_cast<std::size_t>(p)];
    int target = entryOr(this->*L.answer, p, -1);
    all = target >= 0 && target < std::min(L.cycleLength, static_cast<int>(c.size())) &&
          pictureOf(entryOr(this->*L.images, p)) == c[static_cast<std::size_t>(target)];
  }
  if (all) lockValue = 1;

  play(L.sound);
}

}  // namespace er
