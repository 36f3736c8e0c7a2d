// The two fade sequences: an overlay darkens over 13 frames and brightens
// again, one frame every 0.02 s. At the darkest frame the first sequence
// passes the player to another area by swapping the view id (the second
// only redraws the view). Either keeps the back control covered while it runs.
#include <array>
#include <string_view>

#include "mechanisms.hpp"
#include "model/move_manager.hpp"

namespace er {

namespace {

using M = MoveManager;

constexpr double kFadeStep = 0.02;
constexpr int kDarkestStep = 13;  // shows frame 13, the one that hides the view change
constexpr int kLastStep = 26;     // frames 0, 1, ..., 13, 12, ..., 1, 0

struct FadeTrack {
  SceneObject* M::* overlay;
  std::vector<Sprite*> M::* frames;
  bool swapsView;
};
constexpr std::array<FadeTrack, 2> kTracks{{
    {&M::Fade_Go, &M::Fade_Sp, true},
    {&M::Fade2_Go, &M::Fade2_Sp, false},
}};

// Where the first sequence leads, by the view current at its darkest step.
struct Passage {
  std::string_view from, to;
};
constexpr auto kPassages = std::to_array<Passage>({
    {"MAE", "NIWA1"},
    {"GENKAN", "USIRO"},
    {"KAIDAN", "UE"},
    {"UE", "MAE"},
    {"OMUE", "OMMAE"},
    {"NIWADOOR", "OMUE"},
});

// The overlay frame shown by step n: up to the darkest, then back down.
constexpr int frameOfStep(int n) { return n <= kDarkestStep ? n : kLastStep - n; }
static_assert(frameOfStep(14) == 12 && frameOfStep(25) == 1 && frameOfStep(kLastStep) == 0);

}  // namespace

void MoveManager::AAAFADE_0() { startFadeTrack(0); }
void MoveManager::AAAFADE2_0() { startFadeTrack(1); }

void MoveManager::startFadeTrack(int track) {
  if (track < 0 || track >= static_cast<int>(kTracks.size())) return;
  const FadeTrack& t = kTracks[static_cast<std::size_t>(track)];
  NoBack2_In = 1;
  setFrame(this->*t.overlay, this->*t.frames, 0);
  after(mech().fade[static_cast<std::size_t>(track)][1], kFadeStep);
}

void MoveManager::fadeStep(int track, int n) {
  if (track < 0 || track >= static_cast<int>(kTracks.size()) || n < 1 || n > kLastStep) return;
  const FadeTrack& t = kTracks[static_cast<std::size_t>(track)];
  setFrame(this->*t.overlay, this->*t.frames, frameOfStep(n));
  if (n == kLastStep) {
    NoBack2_In = 0;
    return;
  }
  after(mech().fade[static_cast<std::size_t>(track)][static_cast<std::size_t>(n + 1)], kFadeStep);
  if (n == kDarkestStep) {
    if (t.swapsView)
      for (const Passage& p : kPassages)
        if (wallNo == p.from) {
          wallNo = p.to;
          break;
        }
    Display();
  }
}

}  // namespace er
