#pragma once
#include <array>
#include <cstddef>

namespace er {

// A family of scheduled steps: its names' pattern (one %d), first and last
// number. The binding table binds it and the part schedules by it.
struct StepFamily {
  const char* pattern;
  int first, last;
};

// The handles of a family of scheduled steps ("FADE_%d", 1..26) or of a
// few named steps, looked up once, on the first step that needs them
// (Rooms::handles; entry = the step's number).
template <std::size_t N>
struct StepHandles {
  bool resolved = false;
  std::array<int, N> at{};
};

}  // namespace er
