// The two fade sequences: an overlay darkens over 13 frames and brightens
// again, one frame every 0.02 s.
#include "rooms/fades.hpp"

#include <array>
#include <string_view>

#include "core/scene_object.hpp"
#include "rooms/move_manager.hpp"

namespace er {

namespace {

constexpr double kFadeStep = 0.02;
constexpr int kDarkestStep = 13;                         // shows frame 13, the one that hides the view change
constexpr int kLastStep = Fades::kStepFamilies[0].last;  // frames 0, 1, ..., 13, 12, ..., 1, 0

struct FadeTrack {
  SceneObject* Fades::*overlay;
  std::vector<Sprite*> Fades::*frames;
  bool changesView;
};
constexpr std::array<FadeTrack, 2> kTracks{{
    {&Fades::passageOverlay, &Fades::passageFrames, true},
    {&Fades::redrawOverlay, &Fades::redrawFrames, false},
}};

// Where the passage fade leads, by the view current at its darkest step.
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

const std::array<int, 27>& Fades::stepHandles(Rooms& r, Track track) {
  const auto t = static_cast<std::size_t>(track);
  return r.handles(steps[t], kStepFamilies[t]);
}

void Fades::start(Rooms& r, Track track) {
  const FadeTrack& t = kTracks[static_cast<std::size_t>(track)];
  running = 1;
  setFrame(this->*t.overlay, this->*t.frames, 0);
  r.after(stepHandles(r, track)[1], kFadeStep);
}

void Fades::step(Rooms& r, Track track, int n) {
  if (n < 1 || n > kLastStep) return;
  const FadeTrack& t = kTracks[static_cast<std::size_t>(track)];
  setFrame(this->*t.overlay, this->*t.frames, frameOfStep(n));
  if (n == kLastStep) {
    running = 0;
    return;
  }
  r.after(stepHandles(r, track)[static_cast<std::size_t>(n + 1)], kFadeStep);
  if (n == kDarkestStep) {
    if (t.changesView)
      for (const Passage& p : kPassages)
        if (r.wallNo == p.from) {
          r.wallNo = p.to;
          break;
        }
    r.Display();
  }
}

}  // namespace er
