#pragma once
// The checks an SVG picture passes when the scenes are loaded, before SDL2_image
// ever reads it: the document is whole (a file cut short is refused, not drawn
// in part), and the work of drawing it is bounded, so that no file can hang
// the game (SDL2_image's drawing time grows with the square of a path's
// length).
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace er {

struct SvgLimits {
  std::size_t bytes = 8u << 20;          // the file
  std::size_t elements = 50'000;         // elements in the document
  std::size_t pathSegments = 2'500;      // segments of one path (or points of a polyline or polygon)
  std::size_t pictureSegments = 20'000;  // segments of all its paths
};

// Throws std::runtime_error saying what is wrong (and where, for a path).
// The work is linear in the text's length.
void checkSvgDocument(std::string_view text, const SvgLimits& limits = {});
// The same for a file, read once per process (later calls for the same path
// return at once). Throws std::runtime_error when it cannot be read.
void checkSvgFile(const std::filesystem::path& file, const SvgLimits& limits = {});

}  // namespace er
