/*
 * Provides two sound outputs: one that only notes which clips were played once, and one that plays
 * through SDL_mixer. In the second, a clip becomes a chunk on first use, from a WAV on disk or
 * from its notes wrapped as a WAV in memory, and is cached by the clip's address. Looping sounds
 * hold a channel from a reserved pool, one per player, while one-shots take any other free
 * channel. Without a device its calls return at once.
 */
#include "audio/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "content/assets.hpp"
#include "base/log.hpp"
#include "core/scene_object.hpp"
#include "audio/synth.hpp"

namespace er {

void RecordingAudio::playOnce(const SceneObject& player, const Clip& clip) {
  played_.push_back(Played{player.name(), clip.name});
}

// Loops leave no record, so drain() lists one-shot sounds only.
void RecordingAudio::setLooping(const SceneObject&, const Clip&, bool) {}

// The swap empties the record, so each call returns just the sounds since the last one.
std::vector<RecordingAudio::Played> RecordingAudio::drain() {
  std::vector<Played> out;
  out.swap(played_);
  return out;
}

namespace {

// Appends the low `bytes` bytes of v, lowest first: 44100 (0xAC44) in 4 bytes gives 44 AC 00 00.
void putLe(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A mono 16-bit PCM WAV file in memory, so that SDL_mixer converts it to
// whatever format the device was opened with.
std::vector<std::uint8_t> wavFile(const std::vector<std::int16_t>& samples, int rate) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> b;
  b.reserve(44 + dataBytes);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own first 8 bytes: 1000 samples make 2000 data bytes, so 2036
  // here and a file of 2044.
  putLe(b, 36 + dataBytes, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putLe(b, 16, 4);                                   // fmt chunk size
  putLe(b, 1, 2);                                    // PCM
  putLe(b, 1, 2);                                    // mono
  putLe(b, static_cast<std::uint32_t>(rate), 4);     // sample rate
  putLe(b, static_cast<std::uint32_t>(rate) * 2, 4); // byte rate
  putLe(b, 2, 2);                                    // block align
  putLe(b, 16, 2);                                   // bits per sample
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  putLe(b, dataBytes, 4);
  for (std::int16_t s : samples) putLe(b, static_cast<std::uint16_t>(s), 2);
  return b;
}

class MixerAudio final : public AudioOut {
 public:
  explicit MixerAudio(Log& log) : log_(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log_.line(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
      return;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      log_.line(std::string("audio: no sound device (") + Mix_GetError() + "); playing silently");
      // Undone here because open_ stays false and the destructor then returns early.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate_, &format, &channels);
    if (rate_ <= 0) rate_ = 44100;
    Mix_AllocateChannels(kOneShotChannels + kLoopChannelStep);
    // Reserves channels 0 to 7, which leaves 8 to 23 for one-shots.
    reserved_ = Mix_ReserveChannels(kLoopChannelStep);
    // Pushed in descending order so that the lowest channel is taken first from the back.
    for (int c = reserved_ - 1; c >= 0; --c) freeLoopChannels_.push_back(c);
    open_ = true;
  }

  ~MixerAudio() override {
    if (!open_) return;
    // Playback stops before the chunks it reads are freed, and they are freed before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (auto& [clip, sound] : sounds_)
      if (sound.chunk) Mix_FreeChunk(sound.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void playOnce(const SceneObject&, const Clip& clip) override {
    if (!open_) return;
    // Channel -1 means the first free unreserved one; with all of them busy the sound is dropped.
    if (Mix_Chunk* chunk = chunkFor(clip)) Mix_PlayChannel(-1, chunk, 0);
  }

  void setLooping(const SceneObject& player, const Clip& clip, bool playing) override {
    if (!open_) return;
    auto it = loops_.find(&player);
    if (!playing) {
      if (it != loops_.end()) stopLoop(it);
      return;
    }
    if (it != loops_.end()) {
      // Repeating the call for a clip that is still playing must not restart it.
      if (it->second.clip == &clip && Mix_Playing(it->second.channel)) return;  // already going
      stopLoop(it);
    }
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    int channel = takeLoopChannel();
    if (channel < 0) return;
    if (Mix_PlayChannel(channel, chunk, -1) < 0) {
      // The channel goes back to the pool, or each failed start would lose one.
      freeLoopChannels_.push_back(channel);
      return;
    }
    loops_.emplace(&player, Loop{channel, &clip});
  }

  // Loops are keyed by address, so a player must be forgotten before another object can reuse its
  // address.
  void forget(const SceneObject& player) override {
    if (!open_) return;
    auto it = loops_.find(&player);
    if (it != loops_.end()) stopLoop(it);
  }

 private:
  static constexpr int kOneShotChannels = 16;
  static constexpr int kLoopChannelStep = 8;

  struct Sound {
    std::string name;  // guards against a new clip at a freed clip's address
    Mix_Chunk* chunk = nullptr;
  };
  struct Loop {
    int channel;
    const Clip* clip;
  };

  // Held by reference, so the log must outlive this object.
  Log& log_;
  bool open_ = false;
  int rate_ = 44100;
  int reserved_ = 0;
  std::unordered_map<const Clip*, Sound> sounds_;
  std::unordered_map<const SceneObject*, Loop> loops_;
  std::vector<int> freeLoopChannels_;

  void stopLoop(std::unordered_map<const SceneObject*, Loop>::iterator it) {
    Mix_HaltChannel(it->second.channel);
    freeLoopChannels_.push_back(it->second.channel);
    loops_.erase(it);
  }

  // The loop channels are reserved: one-shot sounds never take them.
  int takeLoopChannel() {
    // When the pool is empty, total and reserved channels both grow by 8: from 24 and 8 to 32 and
    // 16, adding 8 to 15 to the pool and keeping 16 for one-shots.
    if (freeLoopChannels_.empty()) {
      int total = Mix_AllocateChannels(-1);
      Mix_AllocateChannels(total + kLoopChannelStep);
      int want = reserved_ + kLoopChannelStep;
      int got = Mix_ReserveChannels(want);
      for (int c = got - 1; c >= reserved_; --c) freeLoopChannels_.push_back(c);
      reserved_ = got;
      if (freeLoopChannels_.empty()) return -1;
    }
    int c = freeLoopChannels_.back();
    freeLoopChannels_.pop_back();
    return c;
  }

  Mix_Chunk* chunkFor(const Clip& clip) {
    auto it = sounds_.find(&clip);
    if (it != sounds_.end()) {
      // May be null: a clip that failed before stays silent.
      if (it->second.name == clip.name) return it->second.chunk;
      if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
      sounds_.erase(it);
    }
    Mix_Chunk* chunk = nullptr;
    // A WAV path takes precedence over notes; a clip with neither is cached as silent without a
    // log line.
    if (!clip.wav.empty()) {
      chunk = Mix_LoadWAV(clip.wav.string().c_str());
      if (!chunk) log_.line("audio: cannot read " + clip.wav.string() + " for clip " + clip.name + ": " + Mix_GetError());
    } else if (!clip.notes.empty()) {
      std::vector<std::uint8_t> file = wavFile(synthesizeClip(clip, rate_), rate_);
      // The final 1 makes the mixer free the stream; `file` need only last until the load returns.
      chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
      if (!chunk) log_.line("audio: cannot make clip " + clip.name + ": " + Mix_GetError());
    }
    // A failed clip is remembered as silent so that it is reported only once.
    sounds_.emplace(&clip, Sound{clip.name, chunk});
    return chunk;
  }
};

}  // namespace

std::unique_ptr<AudioOut> makeMixerAudio(Log& log) { return std::make_unique<MixerAudio>(log); }

}  // namespace er
