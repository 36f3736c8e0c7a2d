/*
 * Splits a dotted text into two names, and looks a handler up by name among an object's
 * behaviours.
 */
#include "core/handler_name.hpp"

#include "core/behaviour.hpp"
#include "core/scene_object.hpp"

namespace er {

std::optional<HandlerName> splitHandlerName(std::string_view text) {
  // The last dot splits: "a.b.c" gives "a.b" and "c".
  auto dot = text.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return HandlerName{std::string(text.substr(0, dot)), std::string(text.substr(dot + 1))};
}

HandlerLookup findHandler(const SceneObject& object, std::string_view name) {
  for (const auto& b : object.behaviours()) {
    const ClassInfo& info = b->classInfo();
    int h = info.handler(name);
    if (h < 0) continue;
    bool isPublic = info.handlers[static_cast<std::size_t>(h)].isPublic;
    // The first match decides, so a non-public handler hides a public one on a later behaviour.
    return {isPublic ? HandlerLookup::Result::Found : HandlerLookup::Result::NotPublic, b.get(), h};
  }
  return {};
}

}  // namespace er
