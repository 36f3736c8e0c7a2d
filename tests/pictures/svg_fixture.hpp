#pragma once
// Scenes of SVG sprites for the picture tests: files written into the test's
// own content folder, one scene file of sprites and objects.
#include <string>

#include "support/frame_readback.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {

// Four quadrants, 100 x 100 user units: red, blue / green, white.
inline constexpr const char* kQuadrants = R"(<?xml version="1.0"?>
<!-- four quadrants -->
<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000" viewBox="0 0 100 100">
  <rect x="0" y="0" width="50" height="50" fill="#ff0000"/>
  <rect x="50" y="0" width="50" height="50" fill="#0000ff"/>
  <rect x="0" y="50" width="50" height="50" fill="#00ff00"/>
  <rect x="50" y="50" width="50" height="50" fill="#ffffff"/>
</svg>)";

// The four quadrants drawn over the square of `side` pixels at (left, top),
// checked 5 pixels inside each corner.
inline void expectQuadrants(const Frame& f, int left, int top, int side) {
  const int near = 5, far = side - 5;
  EXPECT_RGB(f, left + near, top + near, 255, 0, 0);
  EXPECT_RGB(f, left + far, top + near, 0, 0, 255);
  EXPECT_RGB(f, left + near, top + far, 0, 255, 0);
  EXPECT_RGB(f, left + far, top + far, 255, 255, 255);
}

class SvgFixture : public SceneFixture {
 protected:
  void writeFile(const std::string& relative, const std::string& text) { temp_->write(relative, text); }
  // A scene "S" of one file holding `sprites` and `objects`, loaded.
  void loadScene(const std::string& sprites, const std::string& objects) {
    writeScene("S", "10_art.json", R"({"sprites": {)" + sprites + R"(}, "objects": [)" + objects + "]}");
    world().loadNow("S");
  }
};

}  // namespace er::test
