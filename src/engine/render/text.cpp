#include "text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "canvas.hpp"
#include "log_once.hpp"
#include "render/drawing_libraries.hpp"
#include "render/font_file.hpp"

namespace er {

TextFonts::TextFonts(const LogOnce& log) : log_(log) {
  std::string error;
  ttf_ = fontLibrary(error);
  if (!ttf_)
    log_.line("render: text unavailable: " + error);
  else if (ttf_->Init() != 0)
    log_.line(std::string("render: text unavailable: ") + TTF_GetError());
  else
    ttfInit_ = true;
}

void TextFonts::close() {
  for (auto& [size, font] : fonts_)
    if (font) ttf_->CloseFont(font);
  fonts_.clear();
  if (ttfInit_) ttf_->Quit();
  ttfInit_ = false;
}

TTF_Font* TextFonts::font(int pixels, bool bold) {
  pixels = std::clamp(pixels, 4, 512);
  const int key = pixels * 2 + (bold ? 1 : 0);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  if (!fontSearched_) {
    fontSearched_ = true;
    fontFile_ = textFontFile();
    if (fontFile_.empty()) log_.line("render: DejaVuSans.ttf not found (install fonts-dejavu-core); text is not drawn");
  }
  TTF_Font* f = nullptr;
  if (ttfInit_ && !fontFile_.empty()) {
    const std::string file =
        bold ? (std::filesystem::path(fontFile_).parent_path() / "DejaVuSans-Bold.ttf").string() : fontFile_;
    f = ttf_->OpenFont(file.c_str(), pixels);
    if (!f && bold) f = ttf_->OpenFont(fontFile_.c_str(), pixels);  // the regular face will do
    if (!f)
      log_.line("render: cannot open " + file + ": " + TTF_GetError());
    else
      ttf_->SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
  }
  fonts_[key] = f;
  return f;
}

void TextFonts::draw(Canvas& canvas, const Shape& sh, float x0, float y0, float x1, float y1, float sy) {
  if (sh.text.empty()) return;
  std::lock_guard lock(mutex_);
  TTF_Font* f = font(static_cast<int>(std::lround(sh.size * sy)), sh.bold);
  if (!f) return;
  const int wrap = std::max(1, static_cast<int>(x1 - x0));
  SurfacePtr raw(
      ttf_->RenderUTF8_Blended_Wrapped(f, sh.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap)));
  if (!raw) {
    log_.line(std::string("render: cannot draw text: ") + TTF_GetError());
    return;
  }
  SurfacePtr glyphs(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!glyphs) return;
  const int left = static_cast<int>(std::lround((x0 + x1) / 2 - static_cast<float>(glyphs->w) / 2));
  const int top = static_cast<int>(std::lround((y0 + y1) / 2 - static_cast<float>(glyphs->h) / 2));
  SDL_LockSurface(glyphs.get());
  const auto* bytes = static_cast<const std::uint8_t*>(glyphs->pixels);
  for (int y = 0; y < glyphs->h; ++y) {
    const std::uint8_t* row = bytes + static_cast<std::ptrdiff_t>(y) * glyphs->pitch;
    for (int x = 0; x < glyphs->w; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
      float coverage = static_cast<float>(pixel >> 24) / 255.0f;
      if (coverage > 0) canvas.blend(left + x, top + y, sh.color, coverage);
    }
  }
  SDL_UnlockSurface(glyphs.get());
}

}  // namespace er
