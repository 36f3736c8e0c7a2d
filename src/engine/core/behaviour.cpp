#include "core/behaviour.hpp"

#include <stdexcept>

#include "core/audio_out.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"

namespace er {

void Behaviour::invoke(std::string_view handler, double delaySeconds) {
  int h = info_->handler(handler);
  // An unknown name fails here, not when the call falls due.
  if (h < 0) throw std::logic_error(info_->name + " has no operation named " + std::string(handler));
  world_->schedule(*this, h, delaySeconds);
}

void Behaviour::playOnce(const Clip* clip) {
  if (clip && !world_->effectsMuted()) world_->services().audio.playOnce(*object_, *clip);
}

float Behaviour::deltaTime() const { return World::deltaTime(); }
Ticks Behaviour::now() const { return world_->callTime(); }

}  // namespace er

namespace er::detail {
// Keeps addresses only, so all three must outlive their use by the behaviour.
void attachBehaviour(Behaviour& b, SceneObject& obj, World& world, const ClassInfo& info) {
  b.object_ = &obj;
  b.world_ = &world;
  b.info_ = &info;
}
}  // namespace er::detail
