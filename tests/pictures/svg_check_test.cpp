// SVG pictures are checked whole at load, before SDL2_image reads them: a
// file cut short is refused, and so is one whose drawing would take too long.
#include "content/svg_check.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "content/scene_loader.hpp"
#include "support/load_error.hpp"
#include "svg_fixture.hpp"

namespace er::test {
namespace {

const std::string kHead = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)";

// A path of `n` line segments (after its move).
std::string pathOf(std::size_t n) {
  std::string d = "M0 0";
  d.reserve(n * 4 + 8);
  for (std::size_t i = 0; i < n; ++i) d += i % 2 ? "l1 1" : "l-1 1";
  return "<path d=\"" + d + "\"/>";
}

std::string refusal(const std::string& text) {
  try {
    checkSvgDocument(text);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(SvgCheck, RefusesDocumentsCutShortOrTooCostlyToDraw) {
  const SvgLimits limits;
  struct Case {
    const char* name;
    std::string text;
    std::string says;  // "" when the document passes
  };
  std::string manyPaths;
  for (std::size_t i = 0; i < limits.pictureSegments / 2000 + 1; ++i) manyPaths += pathOf(2000);
  std::string manyElements;
  for (std::size_t i = 0; i <= limits.elements; ++i) manyElements += "<g/>";
  std::string polyline = "<polyline points=\"";
  for (std::size_t i = 0; i <= limits.pathSegments; ++i) polyline += std::to_string(i) + ",1 ";
  polyline += "\"/>";
  const std::vector<Case> cases = {
      {"Whole", kHead + "<!-- a > in a comment --><rect x='1' y=\"2\" width=\"3\" height=\"4\"/></svg>\n", ""},
      {"WithProlog", "<?xml version=\"1.0\"?>\n<!DOCTYPE svg>\n" + kHead + "<g><path d=\"M1 2z\"/></g></svg>", ""},
      {"CutInsideAnElement", kHead + "<g><rect width=\"3\"/>", "cut short: its <svg> element is never closed"},
      {"CutInsideATag", kHead + "<rect width=\"3", "cut short inside the <rect> tag"},
      {"CutInsideAComment", kHead + "<!-- a comment", "a comment is never closed"},
      {"OnlyTheStartTag", kHead, "never closed"},
      {"TextAfterTheEnd", kHead + "</svg>trailing", "text after the end"},
      {"AnElementAfterTheEnd", kHead + "</svg><svg/>", "after the end of the <svg> element"},
      {"AStrayEndTag", kHead + "</g></svg></svg>", "after the end"},
      {"NotSvg", "<html></html>", "not <svg>"},
      {"PathAtTheLimit", kHead + pathOf(limits.pathSegments) + "</svg>", ""},
      {"PathOverTheLimit", kHead + pathOf(limits.pathSegments + 1) + "</svg>",
       "a <path> has 2501 segments, more than the 2500"},
      {"CurvesCountBySegment",
       kHead + "<path d=\"M0 0" + std::string(/*2,501 curves*/ "") +
           [] {
             std::string c;
             for (int i = 0; i < 2501; ++i) c += "c1,2 3,4 5,6";
             return c;
           }() +
           "\"/></svg>",
       "2501 segments"},
      {"PolylineOverTheLimit", kHead + polyline + "</svg>", "a <polyline> has 2501 segments"},
      {"PictureOverTheLimit", kHead + manyPaths + "</svg>", "more than the 20000 segments a picture may have"},
      {"TooManyElements", kHead + manyElements + "</svg>", "more than 50000 elements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string got = refusal(c.text);
    if (c.says.empty())
      EXPECT_EQ(got, "");
    else
      EXPECT_NE(got.find(c.says), std::string::npos) << got;
  }
}

// A million segments in one path: refused by a linear scan, long before
// anything would try to draw it (SDL2_image would take hours).
TEST(SvgCheck, AMillionSegmentPathIsRefusedAtOnce) {
  const std::string text = kHead + pathOf(1'000'000) + "</svg>";
  const auto start = std::chrono::steady_clock::now();
  std::string got = refusal(text);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("refused_after_ms", std::to_string(ms));
  EXPECT_NE(got.find("1000000 segments"), std::string::npos) << got;
}

class SvgCheckLoad : public SvgFixture {};

// Every shipped picture passes; the same picture cut in half is refused when
// its scene loads, with the file named.
TEST_F(SvgCheckLoad, AShippedPictureCutShortIsRefusedAtLoad) {
  const std::filesystem::path shipped = std::filesystem::path(ER_CONTENT_DIR) / "art/views/MAE.svg";
  std::ifstream in(shipped, std::ios::binary);
  ASSERT_TRUE(in) << shipped;
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  EXPECT_EQ(refusal(text), "");
  writeFile("art/half.svg", text.substr(0, text.size() / 2));
  writeScene("Half", "10_art.json", R"({"sprites": {"room": {"svg": "art/half.svg"}}})");
  const std::string what = loadError(world(), "Half");
  EXPECT_NE(what.find("art/half.svg"), std::string::npos) << what;
  EXPECT_NE(what.find("cut short"), std::string::npos) << what;
}

// A run that draws only on demand (headless) checks its pictures whole only
// before it draws: the scene loads with the picture cut short, its size read
// from its root, and every draw then fails with the error a load would give.
// A picture file that is missing still fails the load itself.
TEST_F(SvgCheckLoad, PicturesCheckedWhenDrawnFailTheDrawNotTheLoad) {
  loader_ = std::make_unique<SceneLoader>(dir_, classes_, assets_, settings_, SceneLoader::PictureChecks::WhenDrawn);
  writeFile("art/whole.svg", kQuadrants);
  writeFile("art/half.svg", std::string(kQuadrants).substr(0, std::string(kQuadrants).size() / 2));
  writeScene("Half", "10_art.json", R"({"sprites": {"whole": {"svg": "art/whole.svg"}, "room": {"svg": "art/half.svg"}},
    "objects": [{"name": "Room", "sprite": "room"}]})");
  ASSERT_EQ(loadError(world(), "Half"), "");
  const SceneObject* room = world().find("Room");
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->size().x, 100);
  EXPECT_EQ(room->size().y, 100);
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string what;
    try {
      loader().checkPictures();
    } catch (const std::runtime_error& e) {
      what = e.what();
    }
    EXPECT_NE(what.find("10_art.json: sprite 'room'.svg: art/half.svg: the document is cut short"), std::string::npos)
        << attempt << ": " << what;
  }
  writeFile("art/half.svg", kQuadrants);
  EXPECT_NO_THROW(loader().checkPictures());

  writeScene("Gone", "10_art.json", R"({"sprites": {"gone": {"svg": "art/gone.svg"}}})");
  EXPECT_NE(loadError(world(), "Gone").find("no picture file art/gone.svg"), std::string::npos);
}

// A scene of many pictures has them read ahead on several threads; its
// error is still that of the first sprite that fails, in the order sprites
// are read (by name), whichever file a thread read first.
TEST_F(SvgCheckLoad, ManyPicturesReadAheadFailAtTheFirstBadSprite) {
  const std::string half = std::string(kQuadrants).substr(0, std::string(kQuadrants).size() / 2);
  std::string sprites;
  for (int i = 0; i < 80; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    if (i != 40) writeFile("art/p" + n + ".svg", i == 50 || i == 70 ? half : std::string(kQuadrants));
    sprites += (i ? ", " : "") + ("\"s" + n + "\": {\"svg\": \"art/p" + n + ".svg\"}");
  }
  writeScene("Many", "10_art.json", "{\"sprites\": {" + sprites + "}}");
  const std::string missing = loadError(world(), "Many");
  EXPECT_NE(missing.find("sprite 's40'.svg: no picture file art/p40.svg"), std::string::npos) << missing;

  // The loader keeps the sprites it read before the fault: a fresh one reads the scene again.
  writeFile("art/p40.svg", kQuadrants);
  world_.reset();
  loader_ = std::make_unique<SceneLoader>(dir_, classes_, assets_, settings_);
  assets_ = AssetLibrary();
  const std::string cut = loadError(world(), "Many");
  EXPECT_NE(cut.find("sprite 's50'.svg: art/p50.svg: the document is cut short"), std::string::npos) << cut;
}

}  // namespace
}  // namespace er::test
