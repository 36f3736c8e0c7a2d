// The in-game menu, the music switch and the walkthrough-hint viewer.
#include "rooms/menu_hints.hpp"

#include <algorithm>
#include <optional>

#include "content/assets.hpp"
#include "core/checked_index.hpp"
#include "core/scene_object.hpp"
#include "model/admob_reward.hpp"
#include "model/item_manager.hpp"
#include "rooms/move_manager.hpp"

namespace er {

namespace {

// Whether `picture` shows entry `i` of `pages`; null when the entry is missing.
std::optional<bool> showsPage(const SceneObject* picture, const std::vector<Sprite*>& pages, int i) {
  Sprite* const* page = entry(pages, i);
  if (!picture || !picture->image() || !page) return std::nullopt;
  return picture->image()->sprite() == *page;
}

}  // namespace

void MenuHints::openMenu(Rooms& r) {
  show(menuPanel, true);
  r.playOnce(r.clink);
}

void MenuHints::closeMenu(Rooms& r) {
  show(menuPanel, false);
  r.playOnce(r.clink);
}

void MenuHints::switchMusic() {
  // The per-frame step starts or stops the music object from musicOff.
  if (musicOff != 0) {
    musicOff = 0;
    show(musicOnMark, true);
    show(musicOffMark, false);
  } else {
    musicOff = 1;
    show(musicOnMark, false);
    show(musicOffMark, true);
  }
}

void MenuHints::askForHints(Rooms& r) {
  const AdmobReward* reward = r.reward();
  const ItemManager* items = r.items();
  bool free = (reward && (reward->hintsUnlocked == 1 || reward->noAdvert == 1)) || (items && items->bonusMode == 1);
  if (free)
    openViewer(r);
  else
    show(unlockOffer, true);
  r.playOnce(r.paper);
}

void MenuHints::declineAdvert(Rooms& r) {
  show(unlockOffer, false);
  r.playOnce(r.paper);
}

void MenuHints::acceptAdvert(Rooms& r) {
  r.backBlocked = 0;
  show(unlockOffer, false);
  // Unlocked from this moment, whether or not the advert is watched to its end.
  if (AdmobReward* reward = r.reward()) reward->hintsUnlocked = 1;
}

void MenuHints::openViewer(Rooms& r) {
  show(viewer, true);
  r.playOnce(r.paper);
}

void MenuHints::closeViewer(Rooms& r) {
  show(viewer, false);
  r.playOnce(r.paper);
}

void MenuHints::turnPage(Rooms& r, int delta) {
  // The per-frame step hides the page control at either end, so a tap never
  // leaves the book; two taps within one frame could, and stop at its ends.
  int last = std::min(kLastPage, static_cast<int>(pages.size()) - 1);
  page = std::clamp(page + delta, 0, std::max(last, 0));
  setFrame(viewer, pages, page);
  r.playOnce(r.paper);
}

void MenuHints::update() {
  if (musicOff == 1)
    show(music, false);
  else if (musicOff == 0)
    show(music, true);
  if (auto first = showsPage(viewer, pages, kFirstPage)) show(pageBackControl, !*first);
  if (auto last = showsPage(viewer, pages, kLastPage)) show(pageForwardControl, !*last);
}

}  // namespace er
