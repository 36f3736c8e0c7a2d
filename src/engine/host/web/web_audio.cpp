#include "host/web_audio.hpp"

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "audio/deferred_audio.hpp"
#include "content/assets.hpp"

namespace er {

namespace {

// page/music.js; a player is named by its object's address.
EM_JS(void, er_music_loop, (double player, const char* path), {
  if (Module.erMusic) Module.erMusic.loop(player, UTF8ToString(path));
});
EM_JS(void, er_music_stop, (double player), {
  if (Module.erMusic) Module.erMusic.stop(player);
});
EM_JS(void, er_effects_wake, (), {
  if (Module.erMusic) Module.erMusic.wakeEffects();
});

double idOf(const SceneObject& player) { return static_cast<double>(reinterpret_cast<std::uintptr_t>(&player)); }

}  // namespace

void WebAudio::playOnce(const SceneObject& player, const Clip& clip) {
  er_effects_wake();
  effects_.playOnce(player, clip);
}

void WebAudio::setLooping(const SceneObject& player, const Clip& clip, bool playing) {
  if (clip.file.empty()) {  // a synthesised loop: the mixer makes it
    effects_.setLooping(player, clip, playing);
    return;
  }
  // The world says every frame what each music object should do; the page
  // hears of changes only.
  auto it = loops_.find(&player);
  const Clip* now = it == loops_.end() ? nullptr : it->second;
  const Clip* wanted = playing ? &clip : nullptr;
  if (now == wanted) return;
  if (wanted) {
    loops_[&player] = wanted;
    er_music_loop(idOf(player), clip.file.string().c_str());
  } else {
    loops_.erase(it);
    er_music_stop(idOf(player));
  }
}

void WebAudio::forget(const SceneObject& player) {
  effects_.forget(player);
  if (loops_.erase(&player)) er_music_stop(idOf(player));
}

}  // namespace er
