#include "mixer_library.hpp"

#include <SDL.h>

namespace er {

namespace {

#if defined(__EMSCRIPTEN__)
MixerLibrary linked() {
  MixerLibrary m;
  m.OpenAudio = &Mix_OpenAudio;
  m.QuerySpec = &Mix_QuerySpec;
  m.AllocateChannels = &Mix_AllocateChannels;
  m.ReserveChannels = &Mix_ReserveChannels;
  m.HaltChannel = &Mix_HaltChannel;
  m.FreeChunk = &Mix_FreeChunk;
  m.CloseAudio = &Mix_CloseAudio;
  m.PlayChannelTimed = &Mix_PlayChannelTimed;
  m.Playing = &Mix_Playing;
  m.FadeInChannelTimed = &Mix_FadeInChannelTimed;
  m.FadeOutChannel = &Mix_FadeOutChannel;
  m.LoadWAV_RW = &Mix_LoadWAV_RW;
  return m;
}
#else
constexpr const char* kLibraryFiles[] = {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"};

template <class F>
bool find(void* lib, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
  if (!out && error.empty()) error = std::string("no ") + name + " in SDL_mixer";
  return out != nullptr;
}

MixerLibrary opened(std::string& error) {
  MixerLibrary m;
  void* lib = nullptr;
  for (const char* file : kLibraryFiles)
    if ((lib = SDL_LoadObject(file))) break;
  if (!lib) {
    error = std::string("SDL_mixer cannot be opened: ") + SDL_GetError();
    return m;
  }
  bool all = find(lib, "Mix_OpenAudio", m.OpenAudio, error);
  all &= find(lib, "Mix_QuerySpec", m.QuerySpec, error);
  all &= find(lib, "Mix_AllocateChannels", m.AllocateChannels, error);
  all &= find(lib, "Mix_ReserveChannels", m.ReserveChannels, error);
  all &= find(lib, "Mix_HaltChannel", m.HaltChannel, error);
  all &= find(lib, "Mix_FreeChunk", m.FreeChunk, error);
  all &= find(lib, "Mix_CloseAudio", m.CloseAudio, error);
  all &= find(lib, "Mix_PlayChannelTimed", m.PlayChannelTimed, error);
  all &= find(lib, "Mix_Playing", m.Playing, error);
  all &= find(lib, "Mix_FadeInChannelTimed", m.FadeInChannelTimed, error);
  all &= find(lib, "Mix_FadeOutChannel", m.FadeOutChannel, error);
  all &= find(lib, "Mix_LoadWAV_RW", m.LoadWAV_RW, error);
  // The library stays open for the rest of the process.
  if (!all) m = MixerLibrary{};
  return m;
}
#endif

}  // namespace

const MixerLibrary* mixerLibrary(std::string& error) {
#if defined(__EMSCRIPTEN__)
  static const MixerLibrary lib = linked();
  (void)error;
  return &lib;
#else
  static std::string openError;
  static const MixerLibrary lib = opened(openError);
  if (!lib.OpenAudio) {
    error = openError;
    return nullptr;
  }
  return &lib;
#endif
}

}  // namespace er
