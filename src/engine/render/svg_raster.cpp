#include "render/svg_raster.hpp"

#include <SDL.h>

#include <fstream>
#include <stdexcept>

#include "render/drawing_libraries.hpp"

namespace er {

namespace {

std::string readWhole(std::ifstream& in) {
  std::string text;
  // A short last read fails the stream but still delivers bytes, so gcount() is checked: 20000
  // bytes arrive as 16384 and 3616.
  char buf[16384];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) text.append(buf, static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace

SDL_Surface* rasteriseSvg(const std::filesystem::path& file, SvgBox camera, int w, int h, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return nullptr;
  }
  const std::string text = readWhole(in);
  std::string doc;
  try {
    doc = svgWithCamera(text, camera, w, h);
  } catch (const std::runtime_error& e) {
    error = file.string() + ": " + e.what();
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
  if (!rw) {
    error = std::string("cannot read memory: ") + SDL_GetError();
    return nullptr;
  }
  const ImageLibrary* image = imageLibrary(error);
  if (!image) {
    SDL_RWclose(rw);
    return nullptr;
  }
  SDL_Surface* s = image->LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (!s)
    error = file.string() + ": " + IMG_GetError();
  else if (s->w != w || s->h != h) {
    error = file.string() + ": drawn at " + std::to_string(s->w) + "x" + std::to_string(s->h) + " instead of " +
            std::to_string(w) + "x" + std::to_string(h);
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

}  // namespace er
