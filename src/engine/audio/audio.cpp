#include "audio/audio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "audio/synth.hpp"
#include "base/log.hpp"
#include "content/assets.hpp"
#include "core/scene_object.hpp"
#include "mixer_library.hpp"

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
  putLe(b, 36 + dataBytes, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  putLe(b, 16, 4);                                    // fmt chunk size
  putLe(b, 1, 2);                                     // PCM
  putLe(b, 1, 2);                                     // mono
  putLe(b, static_cast<std::uint32_t>(rate), 4);      // sample rate
  putLe(b, static_cast<std::uint32_t>(rate) * 2, 4);  // byte rate
  putLe(b, 2, 2);                                     // block align
  putLe(b, 16, 2);                                    // bits per sample
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  putLe(b, dataBytes, 4);
  for (std::int16_t s : samples) putLe(b, static_cast<std::uint16_t>(s), 2);
  return b;
}

class MixerAudio final : public AudioOut {
 public:
  explicit MixerAudio(Log& log) : log_(log) {
    std::string missing;
    mix_ = mixerLibrary(missing);
    if (!mix_) {
      log_.notice("audio: " + missing + "; playing silently");
      return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log_.notice(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
      return;
    }
    if (mix_->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      log_.notice(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    Uint16 format = 0;
    int channels = 0;
    mix_->QuerySpec(&rate_, &format, &channels);
    if (rate_ <= 0) rate_ = 44100;
    mix_->AllocateChannels(kOneShotChannels + kLoopChannelStep);
    reserved_ = mix_->ReserveChannels(kLoopChannelStep);
    for (int c = reserved_ - 1; c >= 0; --c) freeLoopChannels_.push_back(c);
    open_ = true;
  }

  ~MixerAudio() override {
    if (!open_) return;
    mix_->HaltChannel(-1);
    for (auto& [clip, sound] : sounds_)
      if (sound.chunk) mix_->FreeChunk(sound.chunk);
    mix_->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void playOnce(const SceneObject&, const Clip& clip) override {
    if (!open_) return;
    if (Mix_Chunk* chunk = chunkFor(clip)) mix_->PlayChannelTimed(-1, chunk, 0, -1);
  }

  void setLooping(const SceneObject& player, const Clip& clip, bool playing) override {
    if (!open_) return;
    auto it = loops_.find(&player);
    if (!playing) {
      if (it != loops_.end()) stopLoop(it);
      return;
    }
    if (it != loops_.end()) {
      if (it->second.clip == &clip && mix_->Playing(it->second.channel)) return;  // already going
      stopLoop(it);
    }
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return;
    int channel = takeLoopChannel();
    if (channel < 0) return;
    if (mix_->FadeInChannelTimed(channel, chunk, -1, kLoopFadeMs, -1) < 0) {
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
  // Music starts and stops with a short fade: a loop cut off (or begun) away
  // from a zero crossing clicks.
  static constexpr int kLoopFadeMs = 60;

  struct Sound {
    std::string name;  // guards against a new clip at a freed clip's address
    Mix_Chunk* chunk = nullptr;
  };
  struct Loop {
    int channel;
    const Clip* clip;
  };

  Log& log_;
  const MixerLibrary* mix_ = nullptr;
  bool open_ = false;
  int rate_ = 44100;
  int reserved_ = 0;
  std::unordered_map<const Clip*, Sound> sounds_;
  std::unordered_map<const SceneObject*, Loop> loops_;
  std::vector<int> freeLoopChannels_;
  std::vector<int> fadingLoopChannels_;  // stopped loops still fading out

  void stopLoop(std::unordered_map<const SceneObject*, Loop>::iterator it) {
    // The mixer does not fade out a channel whose volume is still 0 (a loop
    // stopped as its fade-in begins): that one is silent, so it is halted.
    if (mix_->FadeOutChannel(it->second.channel, kLoopFadeMs) == 0) mix_->HaltChannel(it->second.channel);
    fadingLoopChannels_.push_back(it->second.channel);
    loops_.erase(it);
  }

  // The loop channels are reserved: one-shot sounds never take them.
  int takeLoopChannel() {
    // A faded-out loop's channel is free again once it has gone quiet.
    std::erase_if(fadingLoopChannels_, [this](int c) {
      if (mix_->Playing(c)) return false;
      freeLoopChannels_.push_back(c);
      return true;
    });
    if (freeLoopChannels_.empty()) {
      int total = mix_->AllocateChannels(-1);
      mix_->AllocateChannels(total + kLoopChannelStep);
      int want = reserved_ + kLoopChannelStep;
      int got = mix_->ReserveChannels(want);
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
      if (it->second.name == clip.name) return it->second.chunk;
      if (it->second.chunk) mix_->FreeChunk(it->second.chunk);
      sounds_.erase(it);
    }
    Mix_Chunk* chunk = nullptr;
    if (!clip.file.empty()) {
      // SDL_mixer tells WAV from OGG Vorbis by the file's header.
      chunk = mix_->LoadWAV_RW(SDL_RWFromFile(clip.file.string().c_str(), "rb"), 1);
      if (!chunk)
        log_.line("audio: cannot read " + clip.file.string() + " for clip " + clip.name + ": " + SDL_GetError());
    } else if (!clip.notes.empty()) {
      std::vector<std::uint8_t> file = wavFile(synthesizeClip(clip, rate_), rate_);
      chunk = mix_->LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
      if (!chunk) log_.line("audio: cannot make clip " + clip.name + ": " + SDL_GetError());
    }
    // A failed clip is remembered as silent so that it is reported only once.
    sounds_.emplace(&clip, Sound{clip.name, chunk});
    return chunk;
  }
};

}  // namespace

std::unique_ptr<AudioOut> makeMixerAudio(Log& log) { return std::make_unique<MixerAudio>(log); }

}  // namespace er
