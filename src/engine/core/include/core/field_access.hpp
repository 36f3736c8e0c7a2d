#pragma once
#include <stdexcept>
#include <string>
#include <type_traits>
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

// The one place that turns a field kind into a type: calls `fn` with
// std::type_identity<T>{} for the type T a field of kind `kind` keeps (int,
// float, bool, std::string, std::vector<int>, SceneObject*,
// std::vector<SceneObject*>, Sprite*, std::vector<Sprite*>, Clip*), or
// ComputedField for a computed field, which keeps none. Everything below
// goes through it, so a new kind is one more case here, and one more
// overload in each reader and writer of fields (scene data, the console,
// snapshots) for its type.
template <class F>
decltype(auto) withFieldType(FieldKind kind, F&& fn) {
  switch (kind) {
    case FieldKind::Int:
      return fn(std::type_identity<int>{});
    case FieldKind::Float:
      return fn(std::type_identity<float>{});
    case FieldKind::Bool:
      return fn(std::type_identity<bool>{});
    case FieldKind::Text:
      return fn(std::type_identity<std::string>{});
    case FieldKind::IntArray:
      return fn(std::type_identity<std::vector<int>>{});
    case FieldKind::Object:
      return fn(std::type_identity<SceneObject*>{});
    case FieldKind::ObjectArray:
      return fn(std::type_identity<std::vector<SceneObject*>>{});
    case FieldKind::Sprite:
      return fn(std::type_identity<Sprite*>{});
    case FieldKind::SpriteArray:
      return fn(std::type_identity<std::vector<Sprite*>>{});
    case FieldKind::Clip:
      return fn(std::type_identity<Clip*>{});
    case FieldKind::Computed:
      break;
  }
  return fn(std::type_identity<ComputedField>{});
}

namespace detail {
template <class R>
[[noreturn]] R computedFieldKeepsNoValue() {
  throw std::logic_error("a computed field keeps no value");
}
}  // namespace detail

// Calls `fn` with the value that a field of kind `kind` keeps at `at` (where
// FieldInfo::address says it lives), as a reference of its type (int&,
// std::vector<SceneObject*>&, ...). A computed field keeps no value: asking
// for one is a logic_error.
template <class F>
decltype(auto) withStoredField(FieldKind kind, void* at, F&& fn) {
  return withFieldType(kind, [&](auto type) -> decltype(auto) {
    using T = typename decltype(type)::type;
    if constexpr (std::is_same_v<T, ComputedField>)
      return detail::computedFieldKeepsNoValue<decltype(fn(std::declval<int&>()))>();
    else
      return fn(*static_cast<T*>(at));
  });
}

// Calls `fn` with field `f` of `b` as withStoredField does, or with a
// ComputedField.
template <class F>
decltype(auto) withField(const FieldInfo& f, Behaviour& b, F&& fn) {
  if (f.kind == FieldKind::Computed) return fn(ComputedField{f, b});
  return withStoredField(f.kind, f.address(b), std::forward<F>(fn));
}

// Field `f` of `b` when its kind keeps a T, else null (also for a null `f`).
template <class T>
T* fieldIf(const FieldInfo* f, Behaviour& b) {
  if (!f || !withFieldType(f->kind, [](auto type) { return std::is_same_v<typename decltype(type)::type, T>; }))
    return nullptr;
  return static_cast<T*>(f->address(b));
}
template <class T>
T* fieldIf(const FieldInfo& f, Behaviour& b) {
  return fieldIf<T>(&f, b);
}

}  // namespace er
