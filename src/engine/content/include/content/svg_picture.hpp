#pragma once
// Vector pictures: the root element of an SVG document, read at load, and
// the document rewritten to show a camera rectangle on it (render/svg_raster
// draws it).
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace er {

// A rectangle in an SVG's user units: origin top left, y down.
struct SvgBox {
  float x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const SvgBox&, const SvgBox&) = default;
};

// The view box of an SVG document's root element (its `viewBox`, or 0 0
// width height when it has none). Throws std::runtime_error saying what is
// wrong when the text has no <svg> root element or the root gives no size.
SvgBox readSvgViewBox(std::string_view text);
// No regular file under the path (none at all, a folder, a device).
class NoSvgFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The same for a file; reads only as much of it as the root element needs.
// Throws NoSvgFile when the path names no regular file, std::runtime_error
// when it cannot be read or has no root.
SvgBox readSvgFileViewBox(const std::filesystem::path& file);

// The document with its root element rewritten so that `camera` fills
// exactly w x h pixels (stretched, no letterbox). Everything else is kept.
std::string svgWithCamera(std::string_view text, SvgBox camera, int w, int h);

}  // namespace er
