#pragma once
#include <string_view>

#include "core/behaviour.hpp"
#include "core/field_access.hpp"
#include "core/scene_object.hpp"

namespace er {

// An integer field of another behaviour, found once (at scene start) by the
// name its binding table gives it, so that a behaviour can read another's
// state without its class: null when the object, its behaviour of that class
// or an integer field of that name is missing.
inline int* boundIntField(SceneObject* object, std::string_view className, std::string_view field) {
  Behaviour* b = object ? object->behaviour(className) : nullptr;
  return b ? fieldIf<int>(b->classInfo().field(field), *b) : nullptr;
}

}  // namespace er
