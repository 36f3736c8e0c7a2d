#pragma once
// How long the process has been running, for the start-up figures: from the
// moment the system started it (before the dynamic loader), not from some
// point in main.

namespace er {

// Milliseconds since the process started. On Linux the start comes from the
// kernel, in its clock ticks (usually 10 ms), so the figure can be up to one
// tick high; elsewhere it counts from the first call.
double millisecondsSinceProcessStart();

}  // namespace er
