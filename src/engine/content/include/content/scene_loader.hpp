#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/world.hpp"

namespace er {

class AssetLibrary;
class ClassRegistry;
class Settings;

// Builds scenes from the JSON files of content/scenes/<SceneName>/, read in
// file-name order and merged into one scene. Each file may hold:
//
//   "sprites":  { NAME: {"size": [w, h], "shapes": [...]} | {"size": .., "png": FILE}
//                       | {"size": .., "svg": FILE, "crop": [x, y, w, h]} }
//               a shape: {"rect" | "ellipse" | "line": [left, bottom, right, top]} or
//               {"text": T, "box": [..], "size": height, "bold": bool}, with "color",
//               "outline", "width" and, for a rect, "radius" (rounded corners).
//               FILE is relative to the content folder (e.g. "art/views/front.svg").
//               An svg picture is drawn at the pixel size its object covers on
//               screen, so it is sharp at any window size; it is stretched to
//               the object, so give "size" the aspect of what it shows.
//               "crop" (optional) shows only that rectangle of the picture, in
//               the SVG's user units (origin top left, y down): a camera on a
//               wider picture, for close-ups. It must lie inside the view box.
//               "size" defaults to the shown rectangle's size. The file must
//               exist and have an <svg> root with a viewBox (or pixel width
//               and height); nanosvg's subset applies (no <use>, <text>,
//               clipPath, mask or filter).
//   "clips":    { NAME: {"notes": [{"wave", "freq", "freq_end", "seconds", "volume"}]} | {"wav": FILE} | {"ogg": FILE}
//   }
//               (each may add "loop": bool; FILE is relative to the content folder and must exist;
//               music may add "instead": {"save_key": KEY, "value": N (default 1), "clip": CLIP}, the
//               clip an object plays instead when the save data holds N under KEY as the scene loads)
//   "objects":  [ OBJECT, ... ]         top-level objects; "parent" may name an object of any file
//   "fields":   { OBJECT: { FIELD: VALUE } }   more field values for a behaviour declared elsewhere
//                                              (OBJECT may be "Object/Class" when it carries several)
//   "controls": { OBJECT: ["Object.Handler", ...] }  handlers appended to a control declared elsewhere
//   "keys":     { "back": [OBJECT, ...] }  the controls that Esc or Backspace taps in the window: the
//                                          first that is shown and not covered
//
// ANIMATION: {"name", "object": OBJECT, "on": "sprite" | "shown" | "enter" | "missed_tap" | "field",
//             "watch": OBJECT (whose change starts it; default: the object),
//             "field": "Object.field", "value": N | TEXT (field: when the field comes to hold it;
//             "from_start": true also when it holds it as the scene starts),
//             "to": [SPRITE, ...] (sprite: only changes to these), "seconds": (0, 2],
//             "ease": "linear" | "out" | "in_out", "hold": bool (the last look stays while
//             what started it holds), "self": TWEEN,
//             "over": TWEEN + {"sprite": SPRITE | "previous" | "self"},
//             "frames": [SPRITE, ...], "with": [OBJECT, ...]}
//   TWEEN: {"x": [..], "y": [..], "alpha": [..], "crop": [[l, b, r, t], ..]}, keys evenly
//   spaced over the run; crop in fractions of the object's box. It only changes
//   how the object is drawn while it plays, never its state.
//
// OBJECT: {"name", "parent", "pos": [x, y], "size": [w, h], "active": bool,
//          "sprite", "pressed_sprite", "color": "#rrggbb[aa]" | [r, g, b, a], "label", "image": bool,
//          "blocks_taps": bool, "clip": bool, "music": CLIP,
//          "button": ["Object.Handler", ...], "button_type": "Button" | "IgnoreTouch",
//          "behaviours": { CLASS: { FIELD: VALUE } }, "children": [ OBJECT, ... ]}
//
// A control is drawn pressed while a finger or the mouse is down on it: with
// its "pressed_sprite" when it has one, darkened otherwise.
//
// Field values follow the field's kind: numbers, texts, booleans, object /
// sprite / clip names (null for none), arrays of those, or {"setting": KEY} to
// take the value from the settings. Every name is resolved at load; an error
// names the file, the object and the field. Objects nest at most 64 deep.
class SceneLoader final : public SceneSource {
 public:
  // When the SVG pictures of a scene pass their whole-document check
  // (content/svg_check.hpp: not cut short, bounded work to draw). Their view
  // boxes are read with the scene either way, for the sprites' sizes.
  enum class PictureChecks {
    AtLoad,     // as the scene's files are first read: a bad picture fails its build
    WhenDrawn,  // in checkPictures(), which whatever draws calls first: a run
                // that draws nothing (headless) reads no more of its pictures
  };
  SceneLoader(std::filesystem::path contentDir, const ClassRegistry& classes, AssetLibrary& assets,
              const Settings& settings, PictureChecks checks = PictureChecks::AtLoad);
  ~SceneLoader() override;
  void build(World& world, std::string_view sceneName, SceneBuild& out) override;
  const std::filesystem::path& contentDir() const { return contentDir_; }
  // The scenes of the content folder (its folders under scenes/), sorted.
  std::vector<std::string> sceneNames() const;
  // Reads a scene's files and registers its pictures and sounds now, as its
  // first build would. After that, building it only reads the loader, so
  // worlds on several threads may share one loader once every scene they
  // build is prepared.
  void prepare(const std::string& sceneName) { parsed(sceneName); }
  // Checks every SVG picture of the scenes read so far that is not checked
  // yet (with PictureChecks::WhenDrawn; nothing is left otherwise). Throws
  // std::runtime_error as a scene build would, naming the scene file, the
  // sprite and the picture file.
  void checkPictures();

 private:
  struct Parsed;
  const Parsed& parsed(const std::string& sceneName);

  std::filesystem::path contentDir_;
  const ClassRegistry& classes_;
  AssetLibrary& assets_;
  const Settings& settings_;
  PictureChecks checks_;
  struct UncheckedPicture {
    std::string where;  // "FILE: sprite 'NAME'.svg"
    std::string file;   // as the scene data names it
    std::filesystem::path path;
  };
  std::vector<UncheckedPicture> unchecked_;
  std::map<std::string, std::unique_ptr<Parsed>> cache_;
};

}  // namespace er
