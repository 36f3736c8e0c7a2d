#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace er {

class Behaviour;
class SceneObject;

// "Object.Handler": how the scene data's controls and the console name a
// handler of one of an object's behaviours.
struct HandlerName {
  std::string object;
  std::string handler;
};
// Splits at the last '.'; nothing when there is no '.'.
std::optional<HandlerName> splitHandlerName(std::string_view text);

// The handler `name` of the first behaviour of an object whose class has one.
struct HandlerLookup {
  enum class Result { Found, NoHandler, NotPublic };
  Result result = Result::NoHandler;
  Behaviour* behaviour = nullptr;  // Found, NotPublic
  int handler = -1;                // index into the behaviour's handler table
};
HandlerLookup findHandler(const SceneObject& object, std::string_view name);

}  // namespace er
