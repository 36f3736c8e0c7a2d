#pragma once
#include "core/behaviour.hpp"

namespace er {

class Image;

// Ramps the alpha of its object's image from opaque to clear over `duration`
// seconds, starting when the object is first shown. It neither stops nor
// clamps: past `duration` the alpha keeps falling (drawn as clear).
class FadeIn : public Behaviour {
 public:
  static constexpr const char* kClassName = "fadein";
  float remaining = 0;  // seconds left; the alpha is remaining / duration
  float duration = 0;
  Image* image = nullptr;

  void start() override;
  void update() override;
  static void bind(ClassBuilder<FadeIn>& b);
};

// The reverse ramp: clear to opaque over `duration`, then on above 1.
class FadeOut : public Behaviour {
 public:
  static constexpr const char* kClassName = "fadeout";
  float elapsed = 0;  // seconds since the start; the alpha is elapsed / duration
  float duration = 0;
  Image* image = nullptr;

  void start() override;
  void update() override;
  static void bind(ClassBuilder<FadeOut>& b);
};

}  // namespace er
