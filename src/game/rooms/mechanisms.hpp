#pragma once
// A small helper shared by the timed mechanisms' clues.
#include <cstddef>
#include <vector>

namespace er::mechanisms {

// Entry `i` of an answer, or 0 when the answer is shorter.
inline int answerAt(const std::vector<int>& answer, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < answer.size() ? answer[static_cast<std::size_t>(i)] : 0;
}

}  // namespace er::mechanisms
