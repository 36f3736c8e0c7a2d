#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/geometry.hpp"
#include "content/svg_picture.hpp"

namespace er {

// One element of a drawn picture, in the sprite's own units (origin at the
// sprite's centre, y up).
struct Shape {
  enum class Kind { Rect, Ellipse, Line, Text };
  Kind kind = Kind::Rect;
  Rect box;                   // Rect, Ellipse, Text: the area; Line: from (left,bottom) to (right,top)
  Color color;                // fill (Rect, Ellipse), stroke (Line), glyphs (Text)
  Color outline{0, 0, 0, 0};  // Rect, Ellipse: border colour (alpha 0 = none)
  float width = 2;            // Line and outline thickness
  float radius = 0;           // Rect: corner radius (0: square corners)
  std::string text;           // Text
  float size = 16;            // Text height
  bool bold = false;          // Text: the bold face
};

// A picture: drawn from shapes described in data, read from a PNG file, or
// drawn from an SVG file at the pixel size it covers on screen.
// Sprites are compared by identity: two sprites are the same picture only if
// they are the same object.
struct Sprite {
  std::string name;
  Vec2 size{100, 100};
  std::vector<Shape> shapes;
  std::filesystem::path png;  // when set, the picture is this file, scaled to `size`
  std::filesystem::path svg;  // when set, the picture is this vector file, drawn at its on-screen size
  SvgBox camera;              // svg: the part of the file shown (its view box, or a crop of it)
};

// A sound: a short synthesis recipe or a sound file (WAV or OGG Vorbis).
struct Clip {
  std::string name;
  enum class Wave { Sine, Square, Triangle, Noise };
  struct Note {
    Wave wave = Wave::Sine;
    float freq = 440;   // start frequency, Hz
    float freqEnd = 0;  // end frequency (0 = same as start)
    float seconds = 0.1f;
    float volume = 0.5f;  // 0..1
  };
  std::vector<Note> notes;  // played one after another
  // When set, the clip is this file, decoded by the mixer when it first plays
  // (never in headless runs, which only record clip names).
  std::filesystem::path file;
  bool loop = false;  // music: loops while its player's object is shown
  // Music only: the clip an object plays instead when, as its scene loads,
  // the save data holds `value` under `saveKey` (the bonus area's own piece).
  struct Instead {
    std::string saveKey;
    int value = 1;
    std::string clip;
  };
  std::optional<Instead> instead;
};

// A second picture or sound under a name already taken.
class DuplicateAsset : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The pictures and sounds of the loaded scenes, owned here and found by name.
// Adding a name twice throws DuplicateAsset.
class AssetLibrary {
 public:
  Sprite& addSprite(Sprite s);
  Clip& addClip(Clip c);
  Sprite* sprite(std::string_view name) const;
  Clip* clip(std::string_view name) const;
  // Every clip read so far, in name order.
  std::vector<const Clip*> clips() const;
  // Name of a sprite, or "null" for none (the console's form).
  static const std::string& nameOf(const Sprite* s);

 private:
  std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
  std::unordered_map<std::string, std::unique_ptr<Clip>> clips_;
};

}  // namespace er
