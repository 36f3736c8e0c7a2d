// Lamp panels: each tap switches one lamp; the pattern of all lamps is the input.
#include "core/scene_object.hpp"
#include "lock_tables.hpp"

namespace er {

using namespace locks;

void Locks::lampTap(int panel, int lamp) {
  const LampPanel& P = kLampPanels[static_cast<std::size_t>(panel)];
  if (guardOf(P.guard) != 0) return;
  std::vector<int>& state = this->*P.state;
  if (lamp < 0 || static_cast<std::size_t>(lamp) >= state.size()) return;

  int& s = state[static_cast<std::size_t>(lamp)];
  s = s != 0 ? 0 : 1;
  show(this->*P.overlays, lamp, s == 1);

  bool all = true;
  for (int i = 0; i < P.lamps && all; ++i) all = (entryOr(state, i) != 0) == (entryOr(this->*P.answer, i) != 0);
  if (all) lockValue = 1;

  play(P.sound);
}

}  // namespace er
