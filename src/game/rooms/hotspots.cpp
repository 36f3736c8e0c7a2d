#include "hotspots.hpp"

namespace er {

namespace {

using rooms::Hotspot;

// Whether the row's condition holds. Without an ItemManager in the scene an
// item condition reads as not met.
bool holds(const Hotspot& h, const Rooms& m, const ItemManager* items) {
  switch (h.source) {
    case Hotspot::Source::Always:
      return true;
    case Hotspot::Source::Room:
      return h.room.in(m) == h.want;
    case Hotspot::Source::Item:
      return items && items->*h.item == h.want;
    case Hotspot::Source::OrbPanels:
      return items && ItemManager::bothPiecesIn(items->panelHolder2);
  }
  return false;
}

}  // namespace

void Rooms::tapHotspot(std::size_t index) {
  if (index >= rooms::kHotspots.size()) return;
  const Hotspot& h = rooms::kHotspots[index];
  const Hotspot::Branch& branch = holds(h, *this, items_) ? h.holds : h.otherwise;
  switch (branch.action) {
    case Hotspot::Action::Stay:
      break;
    case Hotspot::Action::Go:
      wallNo = branch.view;
      break;
    case Hotspot::Action::Fade:
      fades.start(*this, Fades::kPassage);  // the fade changes the view at its darkest step
      break;
  }
  if (branch.sound) playOnce(this->*branch.sound);
  if (h.display) Display();
}

}  // namespace er
