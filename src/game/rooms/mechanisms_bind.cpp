// The openers' part of the rooms' binding table, and the handles their
// steps schedule by, looked up once.
#include "rooms/move_manager.hpp"

namespace er {

namespace {

using M = Rooms;
using Builder = ClassBuilder<M>;

}  // namespace

const Rooms::MechanismHandles& Rooms::mech() {
  MechanismHandles& h = mech_;
  if (!h.resolved) {
    const ClassInfo& info = classInfo();
    h.display = info.handler("Display");
    h.t13open = info.handler("T13OPEN");
    h.resolved = true;
  }
  return mech_;
}

void Rooms::bindMechanisms(Builder& b) {
  // Openers: 1..17 and 18..23 differ in their names' leading capitals.
  b.handlerFamily("AButton_Pass_Open%d", 1, 17, [](M& m, int n) { m.passOpen(n - 1); })
      .input()
      .handlerFamily("AAAAAButton_Pass_Open%d", 18, 23, [](M& m, int n) { m.passOpen(n - 1); })
      .input()
      .scheduled("T13OPEN", &M::T13OPEN);
}

}  // namespace er
