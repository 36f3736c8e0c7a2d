#include "model/review_manager.hpp"

#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "model/move_manager.hpp"

namespace er {

namespace {
constexpr double kReviewDelay = 10.0;
}

void ReviewManager::start() {
  conect = world().find("MoveManager");
  move_ = conect ? conect->behaviour<MoveManager>() : nullptr;
}

void ReviewManager::PushButtonReview_0() {
  if (move_ && move_->door == 1) invoke("PushButtonReview_1", kReviewDelay);
}

// What a review prompt would show is still open; the hook is in place.
void ReviewManager::PushButtonReview_1() {}

void ReviewManager::bind(ClassBuilder<ReviewManager>& b) {
  b.state("conect", &ReviewManager::conect)
      .handler("PushButtonReview_0", &ReviewManager::PushButtonReview_0)
      .handler("PushButtonReview_1", &ReviewManager::PushButtonReview_1);
}

}  // namespace er
