// Stand-ins for the room mechanisms (openers, timed sequences, fades, doors,
// ending, menu, hints, shortcut, bonus) until they are built: only the two
// operations that the views and navigation call already. This whole file is
// replaced by the mechanisms' own files, which define bindMechanisms.
#include "rooms/move_manager.hpp"

namespace er {

// The fade sequence: for now only its first effect, the blocker flag that
// keeps the back control covered. The real sequence darkens the view, changes
// the view id at its darkest step and clears the flag again.
void MoveManager::AAAFADE_0() { NoBack2_In = 1; }

// The tree sequence: for now it shows nothing.
void MoveManager::TREE(int /*n*/) {}

void MoveManager::bindMechanisms(ClassBuilder<MoveManager>& b) {
  b.handler("AAAFADE_0", &MoveManager::AAAFADE_0).scheduled("TREE0", [](MoveManager& m) { m.TREE(0); });
}

}  // namespace er
