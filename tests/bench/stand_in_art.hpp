#pragma once
// Stand-in view pictures for the benchmarks until the house is drawn: SVG of
// the weight of a drawn view (about 20 KB, some 150 shapes and 25 gradients,
// curves, strokes, transforms, a vignette over everything), different for
// every seed, within nanosvg's subset. Not game art.
#include <string>

namespace er::bench {

// A 400 x 560 view picture.
std::string standInView(unsigned seed);

}  // namespace er::bench
