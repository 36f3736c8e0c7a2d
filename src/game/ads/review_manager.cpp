#include "ads/review_manager.hpp"

#include "core/world.hpp"
#include "model/bound_field.hpp"

namespace er {

namespace {
constexpr double kReviewDelay = 10.0;
}

void ReviewManager::start() { finalDoorUnlocked_ = boundIntField(world().find("MoveManager"), "MoveManager", "door"); }

void ReviewManager::askAfterFinalDoor() {
  if (finalDoorUnlocked_ && *finalDoorUnlocked_ == 1) invoke("PushButtonReview_1", kReviewDelay);
}

// What a review prompt would show is still open; the hook is in place.
void ReviewManager::showPrompt() {}

void ReviewManager::bind(ClassBuilder<ReviewManager>& b) {
  b.handler("PushButtonReview_0", &ReviewManager::askAfterFinalDoor)
      .handler("PushButtonReview_1", &ReviewManager::showPrompt);
}

}  // namespace er
