#pragma once
#include "core/behaviour.hpp"

namespace er {

class Image;

// Ramps the alpha of its object's image from opaque to clear over `fadetime`
// seconds, starting when the object is first shown. It neither stops nor
// clamps: past `fadetime` the alpha keeps falling (drawn as clear).
class fadein : public Behaviour {
 public:
  static constexpr const char* kClassName = "fadein";
  float time = 0;
  float fadetime = 0;
  Image* image = nullptr;

  void start() override;
  void update() override;
  static void bind(ClassBuilder<fadein>& b);
};

// The reverse ramp: clear to opaque over `fadetime`, then on above 1.
class fadeout : public Behaviour {
 public:
  static constexpr const char* kClassName = "fadeout";
  float time = 0;
  float fadetime = 0;
  Image* image = nullptr;

  void start() override;
  void update() override;
  static void bind(ClassBuilder<fadeout>& b);
};

}  // namespace er
