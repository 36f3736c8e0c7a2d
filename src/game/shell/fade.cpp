/*
 * Each frame the two ramps move a running time by the frame's delta and write its ratio to
 * fadetime into the alpha of their own object's image, leaving the other colour channels alone.
 */
#include "model/fade.hpp"

#include "core/scene_object.hpp"

namespace er {

namespace {
void setAlpha(Image* image, float a) {
  if (!image) return;
  Color c = image->color();
  c.a = a;
  image->setColor(c);
}
std::string imageOwner(Behaviour& b, Image* image) { return image ? b.object().name() : "null"; }
}  // namespace

void fadein::start() {
  image = object().image();
  time = fadetime;
}

void fadein::update() {
  // With fadetime 2, half a second in, time is 1.5 and the alpha 0.75.
  time -= deltaTime();
  setAlpha(image, time / fadetime);
}

void fadein::bind(ClassBuilder<fadein>& b) {
  b.state("time", &fadein::time)
      .field("fadetime", &fadein::fadetime)
      .computed("image", [](fadein& f) { return imageOwner(f, f.image); });
}

void fadeout::start() {
  image = object().image();
  time = 0;
}

void fadeout::update() {
  time += deltaTime();
  setAlpha(image, time / fadetime);
}

void fadeout::bind(ClassBuilder<fadeout>& b) {
  b.state("time", &fadeout::time)
      .field("fadetime", &fadeout::fadetime)
      .computed("image", [](fadeout& f) { return imageOwner(f, f.image); });
}

}  // namespace er
