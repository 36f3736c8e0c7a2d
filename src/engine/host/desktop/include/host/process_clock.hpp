#pragma once
// How long the process has been running, for the start-up figures: from the
// moment the system started it (before the dynamic loader), not from some
// point in main.

#include <string>

namespace er {

// Milliseconds since the process started. On Linux the start comes from the
// kernel, in its clock ticks (usually 10 ms), so the figure can be up to one
// tick high; elsewhere it counts from the first call.
double millisecondsSinceProcessStart();

// How the start is known: "to within N ms" (the kernel's clock tick), or
// "from the first look at the clock" where the process start is unknown.
// For log lines that give the figure, so they say when it is coarse; a
// precise figure is taken from outside, by whoever started the process.
std::string processStartPrecision();

}  // namespace er
