// Every SVG picture the game ships (content/art) is read and drawn by the
// game's own loader, SDL2_image's, at a phone's size: it parses, and it
// draws something that is not blank.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace er::test {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> shippedPictures() {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(ER_CONTENT_DIR) / "art"))
    if (e.is_regular_file() && e.path().extension() == ".svg") out.push_back(e.path());
  return out;
}

// The share of pixels not fully transparent, and whether they differ at all.
struct Drawn {
  double covered = 0;
  bool varied = false;
};

Drawn inspect(SDL_Surface* s) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  Drawn d;
  if (!rgba) return d;
  const auto* px = static_cast<const Uint8*>(rgba->pixels);
  long covered = 0;
  Uint32 first = 0;
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x) {
      const Uint8* p = px + y * rgba->pitch + x * 4;
      const Uint32 v = static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8 | static_cast<Uint32>(p[2]) << 16 |
                       static_cast<Uint32>(p[3]) << 24;
      if (x == 0 && y == 0) first = v;
      if (v != first) d.varied = true;
      if (p[3] > 0) ++covered;
    }
  d.covered = static_cast<double>(covered) / (rgba->w * rgba->h);
  SDL_FreeSurface(rgba);
  return d;
}

TEST(ShippedPictures, EveryPictureParsesAndDraws) {
  const auto files = shippedPictures();
  ASSERT_FALSE(files.empty());
  for (const fs::path& f : files) {
    SCOPED_TRACE(fs::relative(f, ER_CONTENT_DIR).string());
    SDL_RWops* rw = SDL_RWFromFile(f.string().c_str(), "rb");
    ASSERT_NE(rw, nullptr);
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 200, 0);
    SDL_RWclose(rw);
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_GT(s->w, 0);
    EXPECT_GT(s->h, 0);
    const Drawn d = inspect(s);
    EXPECT_GT(d.covered, 0.02) << "draws almost nothing";
    EXPECT_TRUE(d.varied) << "draws one flat colour";
    SDL_FreeSurface(s);
  }
}

// The view pictures fill their whole cell: no hole shows the canvas behind.
TEST(ShippedPictures, ViewPicturesCoverTheirCell) {
  for (const fs::path& f : shippedPictures()) {
    if (f.parent_path().filename() != "views" || f.stem().string().find("_Go") != std::string::npos) continue;
    SCOPED_TRACE(f.filename().string());
    SDL_RWops* rw = SDL_RWFromFile(f.string().c_str(), "rb");
    ASSERT_NE(rw, nullptr);
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 100, 140);
    SDL_RWclose(rw);
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_GT(inspect(s).covered, 0.995);
    SDL_FreeSurface(s);
  }
}

}  // namespace
}  // namespace er::test
