#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "save/pref_store.hpp"

namespace er::save {

// Every key of the save data. A key is "KEY_" and the upper-case stem of its
// field, numbers without leading zeros. Each owning behaviour loads its keys
// at scene start and writes all of them every frame, in the order listed here.

// The title screen's key: 1 once a game has been started on this device.
inline constexpr std::string_view kDate2 = "KEY_DATE2";

// The room progress, owned by MoveManager: the 25 open flags, then the orb.
std::string openFlagKey(int n);  // "KEY_T<n>OPEN", n = 1..25
inline constexpr std::string_view kKakure = "KEY_KAKURE";
inline constexpr int kOpenFlags = 25;
std::vector<std::string> roomKeys();  // 26 keys

// The item progress, owned by ItemManager: the 45 item states, then the
// progress flags, the panel holders' elements and the bonus mode, in the
// order itemKeys() lists them (90 keys in all).
std::string haveItemKey(int n);  // "KEY_HAVEITEM<n>", n = 1..45
inline constexpr int kItems = 45;
std::vector<std::string> itemKeys();  // 90 keys

// All 117 keys: the title's, the rooms', the items'. Only these are read from
// the save; anything else in it is left alone.
std::vector<std::string> allKeys();
// The player's choice of sound kept beside the save, no progress: 1 while
// the sound effects are off (SoundSwitch). Without the "KEY_" of the save's
// keys, so it never meets one of them.
inline constexpr std::string_view kSoundEffectsOff = "SOUND_EFFECTS_OFF";

// The keys a save folder is read for, with the values each may hold: the 117
// and the sound choice. Every one is a flag, 0 or 1, and anything else stored
// under it reads as 0.
std::vector<KnownKey> savedKeys();

}  // namespace er::save
