// The svg sprite kind: what the loader accepts and rejects, and how the
// picture lands in the pixels (drawn at its on-screen size, cropped by a
// camera rectangle).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/renderer.hpp"
#include "support/frame_readback.hpp"
#include "support/load_error.hpp"
#include "svg_fixture.hpp"

namespace er::test {
namespace {

using SvgSpriteTest = SvgFixture;

TEST_F(SvgSpriteTest, LoaderReadsTheViewBoxAndTheCrop) {
  writeFile("art/quads.svg", kQuadrants);
  writeFile("art/pixels.svg", R"(<svg width="40px" height="20"><rect width="40" height="20"/></svg>)");
  loadScene(R"("whole": {"size": [200, 200], "svg": "art/quads.svg"},
               "close": {"svg": "art/quads.svg", "crop": [25, 50, 50, 25]},
               "pixels": {"svg": "art/pixels.svg"})",
            "");
  const Sprite* whole = assets_.sprite("whole");
  const Sprite* close = assets_.sprite("close");
  const Sprite* pixels = assets_.sprite("pixels");
  ASSERT_TRUE(whole && close && pixels);
  EXPECT_EQ(whole->camera, (SvgBox{0, 0, 100, 100}));
  EXPECT_EQ(whole->size.x, 200);
  EXPECT_EQ(close->camera, (SvgBox{25, 50, 50, 25}));
  EXPECT_EQ(close->size.x, 50);  // the size defaults to the shown rectangle's
  EXPECT_EQ(close->size.y, 25);
  EXPECT_EQ(pixels->camera, (SvgBox{0, 0, 40, 20}));
  EXPECT_EQ(whole->svg.filename(), "quads.svg");
}

TEST_F(SvgSpriteTest, LoaderErrorsNameTheFileTheSpriteAndTheField) {
  writeFile("art/quads.svg", kQuadrants);
  writeFile("art/page.svg", "<html><body>not a picture</body></html>");
  writeFile("art/sizeless.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>");
  writeFile("art/percent.svg", "<svg width=\"100%\" height=\"100%\"><rect/></svg>");
  writeFile("art/open.svg", "<svg viewBox=\"0 0 10 10\"");
  writeFile("art/flat.svg", "<svg viewBox=\"0 0 10 0\"></svg>");
  struct Case {
    std::string sprite;
    std::vector<std::string> says;
  };
  const std::vector<Case> cases = {
      {R"({"svg": "art/missing.svg"})", {".svg", "no picture file art/missing.svg"}},
      {R"({"svg": "art"})", {".svg", "no picture file art"}},
      {R"({"svg": 3})", {".svg", "expected a file name"}},
      {R"({"svg": "art/page.svg"})", {".svg", "art/page.svg", "no <svg> root element"}},
      {R"({"svg": "art/sizeless.svg"})", {".svg", "gives no size"}},
      {R"({"svg": "art/percent.svg"})", {".svg", "give it a viewBox"}},
      {R"({"svg": "art/open.svg"})", {".svg", "not closed"}},
      {R"({"svg": "art/flat.svg"})", {".svg", "positive width and height"}},
      {R"({"svg": "art/quads.svg", "crop": [0, 0, 10]})", {".crop", "expected [x, y, width, height]"}},
      {R"({"svg": "art/quads.svg", "crop": [0, 0, 0, 10]})", {".crop", "positive width and height"}},
      {R"({"svg": "art/quads.svg", "crop": [60, 0, 50, 50]})", {".crop", "outside the picture's view box"}},
      {R"({"svg": "art/quads.svg", "crop": [0, -1, 50, 50]})", {".crop", "outside the picture's view box"}},
      {R"({"svg": "art/quads.svg", "crop": [0, "a", 5, 5]})", {".crop", "expected a number"}},
      {R"({"size": [10, 10], "crop": [0, 0, 5, 5], "shapes": []})", {".crop", "needs an svg picture"}},
      {R"({"svg": "art/quads.svg", "png": "art/quads.svg"})", {"not several"}},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    const std::string scene = "Bad" + std::to_string(i++);
    writeScene(scene, "10_art.json", R"({"sprites": {"bad": )" + c.sprite + "}}");
    const std::string what = loadError(world(), scene);
    ASSERT_FALSE(what.empty()) << "loaded";
    EXPECT_NE(what.find("scenes/" + scene + "/10_art.json"), std::string::npos) << what;
    EXPECT_NE(what.find("sprite 'bad'"), std::string::npos) << what;
    for (const std::string& s : c.says) EXPECT_NE(what.find(s), std::string::npos) << what;
  }
}

// Objects are placed in logical units; at 400 x 800 one unit is one pixel and
// logical (x, y) is pixel (x + 200, 400 - y).
TEST_F(SvgSpriteTest, DrawsTheWholePictureOrItsCrop) {
  writeFile("art/quads.svg", kQuadrants);
  loadScene(R"("whole": {"size": [100, 100], "svg": "art/quads.svg"},
               "corner": {"svg": "art/quads.svg", "crop": [50, 50, 50, 50]},
               "middle": {"size": [100, 100], "svg": "art/quads.svg", "crop": [25, 25, 50, 50]},
               "wide": {"size": [100, 50], "svg": "art/quads.svg", "crop": [0, 0, 100, 50]})",
            R"({"name": "A", "pos": [0, 250], "sprite": "whole"},
               {"name": "B", "pos": [0, 100], "sprite": "corner"},
               {"name": "C", "pos": [0, -50], "sprite": "middle"},
               {"name": "D", "pos": [0, -250], "sprite": "wide"})");
  auto r = makeOffscreenRenderer(400, 800, log_);
  r->draw(world());
  Frame f(*r);
  // A: pixels x 150..250, y 100..200, all four quadrants.
  expectQuadrants(f, 150, 100, 100);
  // B: the lower-right quadrant only, at x 175..225, y 275..325.
  EXPECT_RGB(f, 177, 277, 255, 255, 255);
  EXPECT_RGB(f, 222, 322, 255, 255, 255);
  EXPECT_RGB(f, 173, 300, 0, 0, 0);
  // C: the middle half, so each quadrant shows a quarter: x 150..250, y 400..500.
  expectQuadrants(f, 150, 400, 100);
  // D: the top half stretched over 100 x 50: x 150..250, y 625..675.
  EXPECT_RGB(f, 155, 670, 255, 0, 0);
  EXPECT_RGB(f, 245, 630, 0, 0, 255);
  EXPECT_TRUE(log_.drain().empty());
}

// A red bar 5.25 units wide in a 10 x 10 picture. Drawn at the pixel size it
// covers, its edge is exact at every scale; drawn at the file's size and then
// stretched, the blended edge pixel would be stretched too.
TEST_F(SvgSpriteTest, IsDrawnAtThePixelSizeItCovers) {
  writeFile("art/bar.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">
    <rect x="0" y="0" width="5.25" height="10" fill="#ff0000"/></svg>)");
  loadScene(R"("bar": {"size": [10, 10], "svg": "art/bar.svg"})", R"({"name": "bar", "pos": [0, 0], "sprite": "bar"})");
  struct Case {
    int w, h;     // output size
    int left;     // first pixel of the object
    int lastRed;  // last fully red pixel
  };
  for (const Case c : {Case{400, 800, 195, 199}, Case{1600, 3200, 780, 800}, Case{1200, 2400, 585, 599}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto r = makeOffscreenRenderer(c.w, c.h, log_);
    r->draw(world());
    Frame f(*r);
    const int midY = c.h / 2;
    EXPECT_RGB(f, c.left, midY, 255, 0, 0);
    EXPECT_RGB(f, c.lastRed, midY, 255, 0, 0);
    // The edge pixel: a quarter covered at scale 1, none at scale 4 (the edge
    // falls on a pixel border), three quarters at scale 3 (15.75 pixels).
    const int scale = c.w / 400;
    const int edge = f.at(c.lastRed + 1, midY).r;
    const int expected = scale == 1 ? 64 : scale == 4 ? 0 : 191;
    EXPECT_NEAR(edge, expected, 12);
    EXPECT_RGB(f, c.lastRed + 2, midY, 0, 0, 0);
  }
}

TEST_F(SvgSpriteTest, LabelsInsideAPictureAreNotDrawnButTheirControlsStillTakeTaps) {
  writeFile("art/quads.svg", kQuadrants);
  loadScene(R"("whole": {"size": [100, 100], "svg": "art/quads.svg"})",
            R"({"name": "View", "pos": [0, 0], "sprite": "whole", "children": [
                 {"name": "Caption", "pos": [0, 25], "size": [100, 20], "label": "VIEW: a room"},
                 {"name": "Shelf", "pos": [-25, -25], "size": [40, 40], "color": "#fff3c8", "label": "Shelf",
                  "button": []}]},
               {"name": "Greybox", "pos": [0, 200], "size": [100, 40], "label": "Still drawn"})");
  auto r = makeOffscreenRenderer(400, 800, log_);
  r->draw(world());
  Frame f(*r);
  // The picture shows through where the caption and the labelled area lie.
  EXPECT_RGB(f, 160, 375, 255, 0, 0);
  EXPECT_RGB(f, 240, 375, 0, 0, 255);
  EXPECT_RGB(f, 160, 425, 0, 255, 0);
  EXPECT_RGB(f, 178, 422, 0, 255, 0);
  // A labelled panel on no picture is still the greybox panel.
  EXPECT_NEAR(f.at(155, 185).r, 128, 3);
  EXPECT_EQ(world().hitTest(Vec2{-25, -25}), world().find("Shelf"));
}

TEST_F(SvgSpriteTest, PictureBrokenAfterLoadIsReportedOnceAndNotDrawn) {
  writeFile("art/quads.svg", kQuadrants);
  loadScene(R"("whole": {"size": [100, 100], "svg": "art/quads.svg"})",
            R"({"name": "A", "pos": [0, 0], "sprite": "whole"})");
  std::filesystem::remove(dir_ / "art/quads.svg");
  auto r = makeOffscreenRenderer(400, 800, log_);
  r->draw(world());
  r->draw(world());
  Frame f(*r);
  EXPECT_RGB(f, 200, 400, 0, 0, 0);
  auto lines = log_.drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("sprite whole"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace er::test
