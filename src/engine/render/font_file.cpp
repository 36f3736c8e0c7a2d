#include "render/font_file.hpp"

#include <array>
#include <filesystem>

namespace er {

std::string textFontFile() {
  static constexpr std::array<const char*, 4> kFontFiles = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/TTF/DejaVuSans.ttf",
      "/usr/share/fonts/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/DejaVuSans.ttf",
  };
  std::error_code ec;
  for (const char* f : kFontFiles)
    if (std::filesystem::exists(f, ec)) return f;
  return {};
}

}  // namespace er
