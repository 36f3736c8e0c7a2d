#pragma once
// SVG pictures drawn to pixels with SDL2_image's loader (nanosvg), at the
// size they cover on screen.
#include <filesystem>
#include <string>

#include "content/svg_picture.hpp"

struct SDL_Surface;

namespace er {

// Reads `file` and draws `camera` of it onto a new w x h RGBA surface (the
// caller frees it). On failure returns null and sets `error`. Safe to call
// from any thread.
SDL_Surface* rasteriseSvg(const std::filesystem::path& file, SvgBox camera, int w, int h, std::string& error);

}  // namespace er
