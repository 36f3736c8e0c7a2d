#include "shell/fade.hpp"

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

void FadeIn::start() {
  image = object().image();
  remaining = duration;
}

void FadeIn::update() {
  remaining -= deltaTime();
  setAlpha(image, remaining / duration);
}

void FadeIn::bind(ClassBuilder<FadeIn>& b) {
  b.state("time", &FadeIn::remaining).field("fadetime", &FadeIn::duration).computed("image", [](FadeIn& f) {
    return imageOwner(f, f.image);
  });
}

void FadeOut::start() {
  image = object().image();
  elapsed = 0;
}

void FadeOut::update() {
  elapsed += deltaTime();
  setAlpha(image, elapsed / duration);
}

void FadeOut::bind(ClassBuilder<FadeOut>& b) {
  b.state("time", &FadeOut::elapsed).field("fadetime", &FadeOut::duration).computed("image", [](FadeOut& f) {
    return imageOwner(f, f.image);
  });
}

}  // namespace er
