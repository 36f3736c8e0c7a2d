#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/world.hpp"

namespace er {

class AssetLibrary;
class ClassRegistry;
class Settings;

// Builds scenes from the JSON files of content/scenes/<SceneName>/, read in
// file-name order and merged into one scene. Each file may hold:
//
//   "sprites":  { NAME: {"size": [w, h], "shapes": [...]} | {"size": .., "png": FILE} }
//   "clips":    { NAME: {"notes": [{"wave", "freq", "freq_end", "seconds", "volume"}], "loop": bool} | {"wav": FILE} }
//   "objects":  [ OBJECT, ... ]         top-level objects; "parent" may name an object of any file
//   "fields":   { OBJECT: { FIELD: VALUE } }   more field values for a behaviour declared elsewhere
//                                              (OBJECT may be "Object/Class" when it carries several)
//   "controls": { OBJECT: ["Object.Handler", ...] }  handlers appended to a control declared elsewhere
//
// OBJECT: {"name", "parent", "pos": [x, y], "size": [w, h], "active": bool,
//          "sprite", "color": "#rrggbb[aa]" | [r, g, b, a], "label", "image": bool,
//          "blocks_taps": bool, "clip": bool, "music": CLIP,
//          "button": ["Object.Handler", ...], "button_type": "Button" | "IgnoreTouch",
//          "behaviours": { CLASS: { FIELD: VALUE } }, "children": [ OBJECT, ... ]}
//
// Field values follow the field's kind: numbers, texts, booleans, object /
// sprite / clip names (null for none), arrays of those, or {"setting": KEY} to
// take the value from the settings. Every name is resolved at load; an error
// names the file, the object and the field.
class SceneLoader final : public SceneSource {
 public:
  SceneLoader(std::filesystem::path contentDir, const ClassRegistry& classes, AssetLibrary& assets,
              const Settings& settings);
  ~SceneLoader() override;
  void build(World& world, std::string_view sceneName, SceneBuild& out) override;
  const std::filesystem::path& contentDir() const { return contentDir_; }

 private:
  struct Parsed;
  const Parsed& parsed(const std::string& sceneName);

  std::filesystem::path contentDir_;
  const ClassRegistry& classes_;
  AssetLibrary& assets_;
  const Settings& settings_;
  std::map<std::string, std::unique_ptr<Parsed>> cache_;
};

}  // namespace er
