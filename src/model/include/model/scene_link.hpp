#pragma once
#include <string>

#include "core/behaviour.hpp"

namespace er {

// A control's way to another scene: `Load` loads the scene named `scene`.
class SceneLink : public Behaviour {
 public:
  static constexpr const char* kClassName = "SceneLink";
  std::string scene;
  void Load();
  static void bind(ClassBuilder<SceneLink>& b) { b.field("scene", &SceneLink::scene).handler("Load", &SceneLink::Load); }
};

}  // namespace er
