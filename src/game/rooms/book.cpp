// The book, paged forwards and backwards.
#include "rooms/book.hpp"

#include "content/assets.hpp"
#include "core/scene_object.hpp"
#include "rooms/move_manager.hpp"

namespace er {

void Book::turn(Rooms& r, int direction) {
  if (picture && picture->image() && !pages.empty()) {
    const Sprite* shown = picture->image()->sprite();
    const std::size_t last = pages.size() - 1;
    for (std::size_t k = 0; k <= last; ++k) {
      if (pages[k] != shown) continue;
      std::size_t next;
      if (direction > 0)
        next = k == last ? 0 : k + 1;
      else
        next = k == 0 ? 1 : k - 1;  // back from the first page turns to the second
      if (next <= last) picture->image()->setSprite(pages[next]);
      break;
    }
  }
  r.playOnce(r.pageTurn);
}

}  // namespace er
