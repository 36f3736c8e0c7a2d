#pragma once
#include "core/behaviour.hpp"

namespace er {

class SceneObject;
class MoveManager;

// The hook for a review prompt after the house's final door. The store's
// review page itself is opened from the end screen.
class ReviewManager : public Behaviour {
 public:
  static constexpr const char* kClassName = "ReviewManager";

  SceneObject* conect = nullptr;  // "MoveManager", found at scene start

  void start() override;

  // Once the final door is unlocked, schedules PushButtonReview_1 after 10 s.
  void PushButtonReview_0();
  // The prompt itself: shows nothing.
  void PushButtonReview_1();

  static void bind(ClassBuilder<ReviewManager>& b);

 private:
  MoveManager* move_ = nullptr;
};

}  // namespace er
