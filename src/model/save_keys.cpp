#include "model/save_keys.hpp"

namespace er::save {

std::string openFlagKey(int n) { return "KEY_T" + std::to_string(n) + "OPEN"; }
std::string haveItemKey(int n) { return "KEY_HAVEITEM" + std::to_string(n); }

std::vector<std::string> roomKeys() {
  std::vector<std::string> keys;
  for (int n = 1; n <= kOpenFlags; ++n) keys.push_back(openFlagKey(n));
  keys.emplace_back(kKakure);
  return keys;
}

std::vector<std::string> itemKeys() {
  std::vector<std::string> keys;
  for (int n = 1; n <= kItems; ++n) keys.push_back(haveItemKey(n));
  for (const char* k : {"KEY_TANAOPEN", "KEY_TANAOPEN2", "KEY_KEY", "KEY_KEY2", "KEY_FIRE", "KEY_FIRE2", "KEY_WATER",
                        "KEY_WATER2", "KEY_YOGORE", "KEY_TOTTE", "KEY_TOTTE2", "KEY_CANDLE", "KEY_TAMA"})
    keys.emplace_back(k);
  // Counts from 2 because the first of this run is the unnumbered KEY_TAMA above; the total is 45
  // + 13 + 19 + 13 = 90.
  for (int n = 2; n <= 20; ++n) keys.push_back("KEY_TAMA" + std::to_string(n));
  for (const char* k : {"KEY_PANEL1A", "KEY_PANEL1B", "KEY_PANEL1C", "KEY_PANEL2A", "KEY_PANEL2B", "KEY_PANEL2C",
                        "KEY_RAKUGAKI", "KEY_NEZI", "KEY_NEZI2", "KEY_WINE", "KEY_PENTI", "KEY_KAMI", "KEY_OMK"})
    keys.emplace_back(k);
  return keys;
}

std::vector<std::string> allKeys() {
  std::vector<std::string> keys{std::string(kDate2)};
  for (auto* part : {&roomKeys, &itemKeys})
    for (auto& k : (*part)()) keys.push_back(std::move(k));
  return keys;
}

std::vector<KnownKey> savedKeys() {
  std::vector<KnownKey> keys;
  for (auto& name : allKeys()) keys.push_back(KnownKey{std::move(name), 0, 1, 0});
  keys.push_back(KnownKey{std::string(kSoundEffectsOff), 0, 1, 0});
  return keys;
}

}  // namespace er::save
