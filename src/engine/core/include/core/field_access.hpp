#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/behaviour.hpp"

namespace er {

class SceneObject;
struct Sprite;
struct Clip;

// A computed field of a behaviour: read-only text.
struct ComputedField {
  const FieldInfo& info;
  Behaviour& behaviour;
  std::string text() const { return info.compute(behaviour); }
};

// Calls `fn` with field `f` of `b` as a reference of the type its kind names
// (int&, float&, bool&, std::string&, std::vector<int>&, SceneObject*&,
// std::vector<SceneObject*>&, Sprite*&, std::vector<Sprite*>&, Clip*&), or
// with a ComputedField. The one place that turns a kind into a type: readers
// and writers of fields (scene data, the console) give an overload per type.
template <class T>
T& fieldAs(const FieldInfo& f, Behaviour& b) {
  return *static_cast<T*>(f.address(b));
}

template <class F>
decltype(auto) withField(const FieldInfo& f, Behaviour& b, F&& fn) {
  switch (f.kind) {
    case FieldKind::Int: return fn(fieldAs<int>(f, b));
    case FieldKind::Float: return fn(fieldAs<float>(f, b));
    case FieldKind::Bool: return fn(fieldAs<bool>(f, b));
    case FieldKind::Text: return fn(fieldAs<std::string>(f, b));
    case FieldKind::IntArray: return fn(fieldAs<std::vector<int>>(f, b));
    case FieldKind::Object: return fn(fieldAs<SceneObject*>(f, b));
    case FieldKind::ObjectArray: return fn(fieldAs<std::vector<SceneObject*>>(f, b));
    case FieldKind::Sprite: return fn(fieldAs<Sprite*>(f, b));
    case FieldKind::SpriteArray: return fn(fieldAs<std::vector<Sprite*>>(f, b));
    case FieldKind::Clip: return fn(fieldAs<Clip*>(f, b));
    case FieldKind::Computed: break;
  }
  return fn(ComputedField{f, b});
}

}  // namespace er
