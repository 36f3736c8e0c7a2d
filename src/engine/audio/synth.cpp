#include "audio/synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/assets.hpp"

namespace er {

namespace {

// One sample of a wave at phase 0..1, in -1..1.
double waveSample(Clip::Wave wave, double phase, std::uint32_t& noise) {
  switch (wave) {
    case Clip::Wave::Sine:
      return std::sin(2 * std::numbers::pi * phase);
    case Clip::Wave::Square:
      return phase < 0.5 ? 1.0 : -1.0;
    case Clip::Wave::Triangle:
      // 0 at phase 0, up to 1 at 1/4, down to -1 at 3/4, back to 0.
      return phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4;
    case Clip::Wave::Noise:
      // A fixed-seed generator: the same clip always sounds the same.
      noise = noise * 1664525u + 1013904223u;
      return static_cast<double>(noise >> 8) / static_cast<double>(1u << 23) - 1.0;
  }
  return 0;
}

}  // namespace

std::vector<std::int16_t> synthesizeClip(const Clip& clip, int sampleRate) {
  std::vector<std::int16_t> out;
  if (sampleRate <= 0) return out;
  const double rate = sampleRate;
  double elapsed = 0;
  double phase = 0;
  std::uint32_t noise = 0x2545F491u;
  for (const auto& note : clip.notes) {
    double seconds = std::max(0.0, static_cast<double>(note.seconds));
    // Note boundaries fall on the rounded running time, so the whole clip
    // lasts exactly the sum of its notes.
    auto begin = static_cast<std::size_t>(std::llround(elapsed * rate));
    elapsed += seconds;
    auto end = static_cast<std::size_t>(std::llround(elapsed * rate));
    std::size_t count = end > begin ? end - begin : 0;
    out.reserve(end);
    const double f0 = note.freq;
    const double f1 = note.freqEnd > 0 ? static_cast<double>(note.freqEnd) : f0;
    const double volume = std::clamp(static_cast<double>(note.volume), 0.0, 1.0);
    const double fade = std::min(kNoteFadeSeconds * rate, static_cast<double>(count) / 2);
    for (std::size_t i = 0; i < count; ++i) {
      double t = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0;
      double freq = f0 + (f1 - f0) * t;
      double s = waveSample(note.wave, phase, noise);
      phase += freq / rate;
      phase -= std::floor(phase);
      // Linear fade in over the first samples and out over the last ones;
      // the first and last samples of a note are silent.
      double fromStart = static_cast<double>(i);
      double fromEnd = static_cast<double>(count - 1 - i);
      double env = fade > 0 ? std::min({1.0, fromStart / fade, fromEnd / fade}) : 0;
      double v = s * env * volume * 32767.0;
      out.push_back(static_cast<std::int16_t>(std::clamp(std::lround(v), -32767L, 32767L)));
    }
  }
  return out;
}

}  // namespace er
