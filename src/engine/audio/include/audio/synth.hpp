#pragma once
#include <cstdint>
#include <vector>

namespace er {

struct Clip;

// Mono 16-bit samples of a clip's notes, played one after another at
// `sampleRate`. Each note glides linearly from its start to its end frequency
// and fades in and out over a few milliseconds so that notes do not click.
// The length is the sum of the note durations, rounded to whole samples once for
// the whole clip (so many short notes do not drift).
std::vector<std::int16_t> synthesizeClip(const Clip& clip, int sampleRate);

// The length of the fade at each end of a note, in seconds.
inline constexpr double kNoteFadeSeconds = 0.004;

}  // namespace er
