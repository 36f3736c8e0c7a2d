#pragma once
#include <string>

#include "core/behaviour.hpp"

namespace er {

// A control's way to another scene: `Load` loads the scene named `scene`.
class SceneLink : public Behaviour {
 public:
  static constexpr const char* kClassName = "SceneLink";
  std::string sceneName;
  void load();
  static void bind(ClassBuilder<SceneLink>& b) {
    b.field("scene", &SceneLink::sceneName).handler("Load", &SceneLink::load);
  }
};

}  // namespace er
