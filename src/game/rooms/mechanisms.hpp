#pragma once
// Small helpers shared by the mechanisms' files (openers, sequences, fades,
// book and doors, ending, menu and hints, shortcut and bonus) and the
// per-frame step.
#include <cstddef>
#include <vector>

#include "content/assets.hpp"
#include "core/scene_object.hpp"

namespace er::mechanisms {

// The hint viewer is a book of 17 pages, entries 0 to 16 of Kouryaku_Sp; its
// page controls are hidden on the first and the last.
inline constexpr int kFirstHintPage = 0;
inline constexpr int kLastHintPage = 16;

// Entry `i` of an answer, or 0 when the answer is shorter.
inline int answerAt(const std::vector<int>& answer, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < answer.size() ? answer[static_cast<std::size_t>(i)] : 0;
}

}  // namespace er::mechanisms
