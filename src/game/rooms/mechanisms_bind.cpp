// The openers' part of the rooms' binding table, and the handles their
// steps schedule by, looked up once.
#include "rooms/move_manager.hpp"

namespace er {

namespace {

using M = Rooms;
using Builder = ClassBuilder<M>;

// The openers' handler names (one %d: the opener's number) and their numbers.
struct OpenerHandlers {
  const char* pattern;
  int first, last;
};
#include "generated/opener_handlers.inc"

}  // namespace

const Rooms::MechanismHandles& Rooms::mech() {
  MechanismHandles& h = mech_;
  if (!h.resolved) {
    const ClassInfo& info = classInfo();
    h.display = info.handler("Display");
    h.openStairDoors = info.handler("T13OPEN");
    h.resolved = true;
  }
  return mech_;
}

void Rooms::bindMechanisms(Builder& b) {
  // Openers, under the handler names of the lock descriptions.
  for (const OpenerHandlers& f : kOpenerHandlers)
    b.handlerFamily(f.pattern, f.first, f.last, [](M& m, int n) { m.passOpen(n - 1); }).input();
  b.scheduled("T13OPEN", &M::openStairDoors);
}

}  // namespace er
