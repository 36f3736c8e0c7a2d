#pragma once
// The SDL_mixer functions the mixer backend calls. On the desktop the
// library is opened when the backend is first made (after the window's first
// frame), not linked: it brings a dozen libraries of its own (synthesisers,
// trackers, sound servers) that a start-up or a headless run would otherwise
// load for nothing. The web build links it.
#include <SDL_mixer.h>

#include <string>

namespace er {

struct MixerLibrary {
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_ReserveChannels) ReserveChannels = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
  decltype(&::Mix_Playing) Playing = nullptr;
  decltype(&::Mix_FadeInChannelTimed) FadeInChannelTimed = nullptr;
  decltype(&::Mix_FadeOutChannel) FadeOutChannel = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
};

// The library, opened once; null with `error` set when it cannot be.
const MixerLibrary* mixerLibrary(std::string& error);

}  // namespace er
