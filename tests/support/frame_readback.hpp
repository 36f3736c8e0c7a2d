#pragma once
// A drawn frame read back through Renderer::savePng, and a pixel check with a
// small tolerance for rounding.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "render/renderer.hpp"

namespace er::test {

struct Rgb {
  int r, g, b;
};

class Frame {
 public:
  explicit Frame(Renderer& renderer) {
    auto file = std::filesystem::temp_directory_path() /
                ("frame_readback_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++) + ".png");
    EXPECT_TRUE(renderer.savePng(file));
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    // Removed before the null check, so a failed load leaves no file behind either.
    std::filesystem::remove(file);
    if (!raw) {
      ADD_FAILURE() << "cannot read back " << file << ": " << IMG_GetError();
      return;
    }
    surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
  }
  ~Frame() { SDL_FreeSurface(surface_); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  Rgb at(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
      ADD_FAILURE() << "pixel " << x << "," << y << " outside the frame";
      return {-1, -1, -1};
    }
    const auto* row =
        static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    std::uint32_t p;
    std::memcpy(&p, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
  }

 private:
  static inline int counter_ = 0;
  SDL_Surface* surface_ = nullptr;
};

}  // namespace er::test

#define EXPECT_RGB(frame, x, y, R, G, B)                                                                             \
  do {                                                                                                               \
    ::er::test::Rgb px_ = (frame).at(x, y);                                                                          \
    EXPECT_TRUE(std::abs(px_.r - (R)) <= 2 && std::abs(px_.g - (G)) <= 2 && std::abs(px_.b - (B)) <= 2)              \
        << "pixel " << (x) << "," << (y) << " is " << px_.r << "," << px_.g << "," << px_.b << " not " << (R) << "," \
        << (G) << "," << (B);                                                                                        \
  } while (0)
