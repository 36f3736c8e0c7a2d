#pragma once
#include "core/behaviour.hpp"

namespace er {

// The hook for a review prompt after the house's final door. The store's
// review page itself is opened from the end screen.
class ReviewManager : public Behaviour {
 public:
  static constexpr const char* kClassName = "ReviewManager";

  void start() override;

  // Once the final door is unlocked, schedules the prompt after 10 s.
  void askAfterFinalDoor();
  // The prompt itself: shows nothing.
  void showPrompt();

  static void bind(ClassBuilder<ReviewManager>& b);

 private:
  // MoveManager's "door" (1: the house's final door is unlocked), found at scene start.
  const int* finalDoorUnlocked_ = nullptr;
};

}  // namespace er
