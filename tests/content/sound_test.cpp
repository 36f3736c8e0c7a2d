// The game's sounds as shipped. Every clip that the two scenes define is an
// OGG file that the mixer decodes (the same call the game makes), with sound
// in it, no click at its start or end and a loudness close to the others';
// the music loops with no gap, click or jump in level at its seam; every file
// under content/audio/ is used and all of them stay within their budget.
// The checks are first shown to catch the faults they look for on small
// made-up sounds.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "content/assets.hpp"
#include "core/behaviour.hpp"
#include "core/scene_object.hpp"
#include "save/pref_store.hpp"
#include "support/game_world.hpp"

namespace er::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

// Decoded sound: interleaved stereo frames in -1..1.
struct Pcm {
  std::vector<float> s;  // left, right, left, right, ...
  std::size_t frames() const { return s.size() / 2; }
  double seconds() const { return static_cast<double>(frames()) / kRate; }
  float at(std::size_t frame, int channel) const { return s[2 * frame + static_cast<std::size_t>(channel)]; }
};

double dB(double x) { return 20 * std::log10(std::max(x, 1e-9)); }

// RMS of frames [begin, end), both channels.
double rms(const Pcm& p, std::size_t begin, std::size_t end) {
  double sum = 0;
  for (std::size_t i = 2 * begin; i < 2 * end; ++i) sum += static_cast<double>(p.s[i]) * static_cast<double>(p.s[i]);
  return end > begin ? std::sqrt(sum / static_cast<double>(2 * (end - begin))) : 0;
}

// The loudness of a short clip: the RMS of its loudest 50 ms.
double loudness(const Pcm& p) {
  const std::size_t w = kRate / 20;
  double best = 0;
  for (std::size_t b = 0; b + w <= std::max(p.frames(), w); b += w / 2)
    best = std::max(best, rms(p, b, std::min(b + w, p.frames())));
  return dB(best);
}

double peak(const Pcm& p) {
  float m = 0;
  for (float v : p.s) m = std::max(m, std::fabs(v));
  return static_cast<double>(m);
}

// What is wrong with a one-shot clip, in words (empty: nothing).
std::vector<std::string> clipFaults(const Pcm& p) {
  std::vector<std::string> f;
  if (p.frames() == 0) return {"no samples"};
  if (p.seconds() > 8) f.push_back("longer than 8 s");
  if (dB(rms(p, 0, p.frames())) < -45) f.push_back("no sound in it (RMS below -45 dBFS)");
  if (peak(p) > 0.99) f.push_back("clipped");
  // The mixer starts and stops a clip from silence: a first or last sample
  // away from zero is a click.
  for (int c = 0; c < 2; ++c) {
    if (std::fabs(p.at(0, c)) > 0.01f) f.push_back("clicks at its start");
    if (std::fabs(p.at(p.frames() - 1, c)) > 0.01f) f.push_back("clicks at its end");
  }
  return f;
}

// What is wrong with a looping piece at its seam, where its end runs into its start.
std::vector<std::string> seamFaults(const Pcm& p) {
  std::vector<std::string> f;
  const std::size_t n = p.frames();
  const std::size_t w = kRate / 2;
  if (n < 4 * w) return {"too short to loop"};
  if (p.seconds() < 45) f.push_back("repeats before 45 s");
  // No gap: every half second has sound in it, the last one too.
  for (std::size_t b = 0; b + w <= n; b += w)
    if (dB(rms(p, b, b + w)) < -45) {
      f.push_back("a silent half second at " + std::to_string(b / kRate) + " s");
      break;
    }
  if (dB(rms(p, n - w, n)) < -45) f.push_back("silent before the seam");
  // No click: the step from the last sample to the first is no bigger than
  // the piece's own steps between neighbouring samples (99.9th percentile).
  for (int c = 0; c < 2; ++c) {
    std::vector<float> steps;
    steps.reserve(n);
    for (std::size_t i = 1; i < n; ++i) steps.push_back(std::fabs(p.at(i, c) - p.at(i - 1, c)));
    auto q = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), q, steps.end());
    if (std::fabs(p.at(0, c) - p.at(n - 1, c)) > std::max(*q, 0.002f)) f.push_back("clicks at the seam");
  }
  // No jump in level: the half seconds either side of the seam differ by no
  // more than 6 dB, and by no more than the largest such step inside the piece.
  double seam = std::fabs(dB(rms(p, n - w, n)) - dB(rms(p, 0, w)));
  double inside = 0;
  for (std::size_t b = w; b + w <= n; b += w)
    inside = std::max(inside, std::fabs(dB(rms(p, b - w, b)) - dB(rms(p, b, b + w))));
  if (seam > 6 || seam > inside + 0.5) f.push_back("jumps " + std::to_string(seam) + " dB at the seam");
  return f;
}

// ---- made-up sounds that show each fault ------------------------------------------
Pcm tone(double seconds, double hz, double amp, double fadeSeconds) {
  Pcm p;
  auto n = static_cast<std::size_t>(seconds * kRate);
  const double fade = fadeSeconds * kRate;
  for (std::size_t i = 0; i < n; ++i) {
    double env = fade > 0 ? std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(n - 1 - i) / fade}) : 1;
    auto v = static_cast<float>(amp * env * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
    p.s.push_back(v);
    p.s.push_back(v);
  }
  return p;
}

TEST(SoundChecks, CatchAClickSilenceClippingAndLength) {
  struct Case {
    const char* what;
    Pcm pcm;
    const char* fault;  // nullptr: none
  };
  Pcm late = tone(0.3, 440, 0.5, 0.005);
  late.s[late.s.size() - 2] = 0.3f;  // stops on a high sample
  const Case cases[] = {
      {"a faded tone", tone(0.3, 440, 0.5, 0.005), nullptr},
      {"a tone cut on", tone(0.3, 440.5, 0.5, 0), "clicks at its end"},
      {"a tone that stops on a high sample", late, "clicks at its end"},
      {"a whisper", tone(0.3, 440, 0.004, 0.005), "no sound in it (RMS below -45 dBFS)"},
      {"a square wave at full scale",
       [] {
         Pcm p = tone(0.3, 440, 1.0, 0.005);
         for (float& v : p.s) v = std::clamp(v * 4, -1.0f, 1.0f);
         return p;
       }(),
       "clipped"},
      {"a drone", tone(9, 110, 0.3, 0.005), "longer than 8 s"},
  };
  for (const Case& c : cases) {
    auto faults = clipFaults(c.pcm);
    if (!c.fault) {
      EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults[0]);
    } else {
      EXPECT_NE(std::find(faults.begin(), faults.end(), c.fault), faults.end()) << c.what << " not caught: " << c.fault;
    }
  }
}

TEST(SoundChecks, CatchAGapAClickAndAJumpAtTheSeam) {
  // 220 Hz fits 48 s exactly (10560 cycles), so this tone loops seamlessly.
  const Pcm good = tone(48, 220, 0.3, 0);
  EXPECT_TRUE(seamFaults(good).empty()) << seamFaults(good)[0];
  struct Case {
    const char* what;
    Pcm pcm;
    const char* fault;
  };
  Pcm gap = good;
  std::fill(gap.s.end() - kRate * 2, gap.s.end(), 0.0f);  // the last second is silent
  Pcm jump = good;
  for (std::size_t i = jump.s.size() - kRate; i < jump.s.size(); ++i)
    jump.s[i] *= 0.2f;  // its last half second is 14 dB down
  const Case cases[] = {
      {"a loop with a silent end", gap, "silent before the seam"},
      {"a loop cut mid-cycle", tone(48, 220.013, 0.3, 0), "clicks at the seam"},
      {"a loop whose end drops", jump, "jumps"},
      {"a short loop", tone(20, 220, 0.3, 0), "repeats before 45 s"},
  };
  for (const Case& c : cases) {
    auto faults = seamFaults(c.pcm);
    bool found =
        std::any_of(faults.begin(), faults.end(), [&](const std::string& s) { return s.rfind(c.fault, 0) == 0; });
    EXPECT_TRUE(found) << c.what << " not caught: " << c.fault;
  }
}

// ---- the shipped sounds -----------------------------------------------------------
// Both scenes loaded once on the game's own content, so that every clip the
// scene data defines is in the library and every clip a behaviour or an
// object names has been resolved.
class ShippedSounds : public ::testing::Test, protected GameWorld {
 protected:
  static void SetUpTestSuite() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    ASSERT_EQ(rate, kRate);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 2);
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ::unsetenv("SDL_AUDIODRIVER");
  }

  ShippedSounds() {
    registerAllBehaviours();
    mergeContentSettings();
    world().loadNow("TitleScene");
    world().step();
    world().loadNow("GameScene");
    world().step();
  }

  static Pcm decode(const fs::path& file) {
    Pcm p;
    Mix_Chunk* c = Mix_LoadWAV(file.string().c_str());
    if (!c) {
      ADD_FAILURE() << file << " does not decode: " << Mix_GetError();
      return p;
    }
    const auto* s = reinterpret_cast<const std::int16_t*>(c->abuf);
    p.s.reserve(c->alen / 2);
    for (Uint32 i = 0; i < c->alen / 2; ++i) p.s.push_back(static_cast<float>(s[i]) / 32768.0f);
    Mix_FreeChunk(c);
    return p;
  }

  fs::path audioDir() const { return dir_ / "audio"; }
};

TEST_F(ShippedSounds, EveryClipIsAnOggFileWithSoundAndNoClick) {
  auto clips = assets_.clips();
  // Both scenes' clips are in the library.
  ASSERT_NE(assets_.clip("game_start"), nullptr);
  ASSERT_NE(assets_.clip("mech_lastunlock"), nullptr);
  std::vector<std::pair<std::string, double>> levels;
  for (const Clip* c : clips) {
    SCOPED_TRACE(c->name);
    EXPECT_TRUE(c->notes.empty()) << "still a synthesised placeholder";
    ASSERT_EQ(c->file.extension(), ".ogg");
    ASSERT_EQ(c->file.parent_path(), audioDir());
    Pcm p = decode(c->file);
    if (c->loop) {
      auto faults = seamFaults(p);
      for (const auto& f : faults) ADD_FAILURE() << "music " << c->name << ": " << f;
    } else {
      auto faults = clipFaults(p);
      for (const auto& f : faults) ADD_FAILURE() << "clip " << c->name << ": " << f;
      levels.emplace_back(c->name, loudness(p));
    }
  }
  // Levelled: no one-shot clip stands out from the others by more than 9 dB.
  auto [quiet, loud] = std::minmax_element(levels.begin(), levels.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
  ASSERT_NE(quiet, levels.end());
  EXPECT_LE(loud->second - quiet->second, 9.0)
      << loud->first << " at " << loud->second << " dB against " << quiet->first << " at " << quiet->second << " dB";
}

TEST_F(ShippedSounds, MusicSitsUnderTheClips) {
  // The looping clips: the title's, the house's and the bonus area's music.
  std::set<std::string> music;
  for (const Clip* c : assets_.clips())
    if (c->loop) music.insert(c->name);
  EXPECT_TRUE(music.count("title_bgm"));
  EXPECT_TRUE(music.count("rooms_bgm"));
  EXPECT_TRUE(music.count("omk_bgm"));
  ASSERT_NE(assets_.clip("item_get"), nullptr);
  const double effect = loudness(decode(assets_.clip("item_get")->file));
  for (const std::string& name : music) {
    Pcm p = decode(assets_.clip(name)->file);
    double level = dB(rms(p, 0, p.frames()));
    // A bed under the effects, not a competitor: at least 6 dB below a pickup.
    EXPECT_LT(level, effect - 6) << name;
    EXPECT_GT(level, -35) << name << " is too quiet to be heard";
  }
}

TEST_F(ShippedSounds, TheBonusAreaHasItsOwnMusic) {
  // The game scene as loaded from the title (no bonus yet), then as reloaded
  // on entering the bonus area, once ItemManager has saved KEY_OMK = 1.
  auto music = [&] {
    const Clip* c = world().find("BGM")->audio().loop;
    return c ? c->name : std::string("none");
  };
  EXPECT_EQ(music(), "rooms_bgm");
  prefs_->set(prefs_->key("KEY_OMK"), 1);
  world().loadNow("GameScene");
  world().step();
  EXPECT_EQ(music(), "omk_bgm");
  Behaviour* items = world().find("ItemManager")->behaviour("ItemManager");
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(intField(*items, "omk_In"), 1);  // the game itself starts in the bonus area
}

TEST_F(ShippedSounds, EveryFileIsUsedAndAllFitTheBudget) {
  std::set<fs::path> used;
  for (const Clip* c : assets_.clips()) used.insert(c->file);
  std::uintmax_t total = 0;
  for (const auto& e : fs::directory_iterator(audioDir())) {
    total += e.file_size();
    EXPECT_TRUE(used.count(e.path())) << e.path().filename() << " is not a clip of either scene";
  }
  EXPECT_LE(total, 6'000'000u) << "content/audio holds " << total << " bytes";
}

}  // namespace
}  // namespace er::test
