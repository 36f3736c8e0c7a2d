// Sink-button panels and button-pass panels: momentary buttons whose presses
// are matched against a press sequence.
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "lock_tables.hpp"

namespace er {

using namespace locks;

void Locks::sinkTap(int panel, int button) {
  const SinkPanel& P = kSinkPanels[static_cast<std::size_t>(panel)];
  if (button < 0 || button >= P.buttons) return;
  // The guard covers the sunk picture and the sound only.
  if (guardOf(P.guard) == 0) {
    show(this->*P.overlays, button, true);
    int op = entryOr(sinkReturnOps_, panel, -1);
    if (op >= 0) world().schedule(*this, op, kReturnDelay);
    play(P.sound);
  }
  switch (P.rule) {
    case SinkRule::Sequence:
      lockValue = sequenceStep(this->*P.answer, P.length, lockValue, button + 1);
      break;
    case SinkRule::ThreeAfterTwo:
      lockValue = lockValue == 2 ? 3 : 0;
      break;
  }
}

void Locks::sinkReturn(int panel) {
  const SinkPanel& P = kSinkPanels[static_cast<std::size_t>(panel)];
  for (int i = 0; i < P.buttons; ++i) show(this->*P.overlays, i, false);
}

void Locks::buttonPassTap(int panel, int button) {
  const ButtonPassPanel& P = kButtonPassPanels[static_cast<std::size_t>(panel)];
  SceneObject* display = this->*P.display;
  const std::vector<Sprite*>& pictures = this->*P.pictures;
  if (button < 0 || button >= P.buttons || !display || !display->image()) return;
  // A press is taken only while the display is idle, so one press at a time.
  if (display->image()->sprite() != entryOr(pictures, 0)) return;
  display->image()->setSprite(entryOr(pictures, button + 1));
  play(P.sound);
  int op = entryOr(passReturnOps_, panel, -1);
  if (op >= 0) world().schedule(*this, op, kReturnDelay);
  lockValue = sequenceStep(this->*P.answer, P.length, lockValue, button + 1);
}

void Locks::buttonPassReturn(int panel) {
  const ButtonPassPanel& P = kButtonPassPanels[static_cast<std::size_t>(panel)];
  SceneObject* display = this->*P.display;
  if (display && display->image()) display->image()->setSprite(entryOr(this->*P.pictures, 0));
}

}  // namespace er
