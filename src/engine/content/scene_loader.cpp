#include "content/scene_loader.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "content/assets.hpp"
#include "content/settings.hpp"
#include "content/svg_check.hpp"
#include "core/behaviour.hpp"
#include "core/field_access.hpp"
#include "core/handler_name.hpp"
#include "core/scene_object.hpp"
#include "save/pref_store.hpp"

namespace er {

using nlohmann::json;
namespace fs = std::filesystem;

// The JSON of one scene, kept in the cache. A Builder holds pointers into it, so it must not
// change while a build runs.
struct SceneLoader::Parsed {
  struct File {
    std::string path;  // as shown in errors: relative to the content folder
    json data;
  };
  std::vector<File> files;
};

namespace {

// A scene file's parsed data, for reading its pictures ahead.
struct SceneLoaderFileRef {
  const json* data;
};

// How deep objects may nest: far more than any scene needs, and little
// enough for the builder and the renderer, which walk the tree by recursion.
constexpr int kMaxSceneDepth = 64;

// The noreturn mark lets functions with a result end in a call to this without a return statement.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// A file's bytes; an error names it as `where`.
std::string readWholeFile(const fs::path& file, const std::string& where) {
  std::ifstream in(file, std::ios::binary);
  if (!in) fail(where, "cannot be read");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  if (size > 0 && !in.read(text.data(), size)) fail(where, "cannot be read");
  return text;
}

// Reads and parses `files` (named `rel` in errors) into `data`, or each
// one's error into `faults`, on a few threads for a scene of many: parsing is
// most of a scene's first load.
void parseFiles(const std::vector<fs::path>& files, const std::vector<std::string>& rel, std::vector<json>& data,
                std::vector<std::exception_ptr>& faults) {
  auto one = [&](std::size_t i) {
    try {
      // Read in one go and parsed from memory: much quicker than a stream
      // read one character at a time.
      data[i] = json::parse(readWholeFile(files[i], rel[i]), nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
      faults[i] = std::make_exception_ptr(std::runtime_error(rel[i] + ": " + e.what()));
    } catch (const std::runtime_error&) {
      faults[i] = std::current_exception();
    }
  };
  std::size_t threads = 1;
#ifndef __EMSCRIPTEN__  // the web build has no threads
  if (files.size() >= 8) threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
#endif
  // Each thread takes the next file not taken: the files differ in size.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < files.size();) one(i);
  };
  std::vector<std::thread> helpers;
  try {
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No thread to be had: this one parses what the others would have.
  }
  work();
  for (std::thread& h : helpers) h.join();
}

// Integers pass as well as fractions; a number written as a text does not.
float num(const json& j, const std::string& where) {
  if (!j.is_number()) fail(where, "expected a number, got " + j.dump());
  return j.get<float>();
}

// A third element is allowed and ignored, so [10, 20, 0] reads as (10, 20).
Vec2 vec2(const json& j, const std::string& where) {
  if (!j.is_array() || j.size() < 2 || j.size() > 3) fail(where, "expected [x, y], got " + j.dump());
  return Vec2{num(j[0], where), num(j[1], where)};
}

Rect rect4(const json& j, const std::string& where) {
  if (!j.is_array() || j.size() != 4) fail(where, "expected [left, bottom, right, top], got " + j.dump());
  return Rect{num(j[0], where), num(j[1], where), num(j[2], where), num(j[3], where)};
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Array components are taken as written, without scaling or a range check, while hex pairs are
// divided by 255: "#ff8000" gives 1, about 0.502, 0 and alpha 1.
Color color(const json& j, const std::string& where) {
  if (j.is_array()) {
    if (j.size() != 3 && j.size() != 4) fail(where, "expected [r, g, b, a], got " + j.dump());
    return Color{num(j[0], where), num(j[1], where), num(j[2], where), j.size() == 4 ? num(j[3], where) : 1.0f};
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Lengths 7 and 9 are the '#' plus three or four pairs of digits.
    if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
      float c[4] = {1, 1, 1, 1};
      bool ok = true;
      // i takes 0, 2, 4 (and 6 with alpha); the pair starts at i + 1 and belongs to channel i / 2.
      // Without a fourth pair, alpha keeps its 1.
      for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hexDigit(s[i + 1]), lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
        // A bad digit only clears ok; the values are then dropped and control falls through to the
        // common error at the end.
        if (hi < 0 || lo < 0) ok = false;
        c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) return Color{c[0], c[1], c[2], c[3]};
    }
  }
  fail(where, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], got " + j.dump());
}

// A crop inside an svg picture's view box, in the picture's own units.
SvgBox parseCrop(const json& c, const SvgBox& view, const std::string& w) {
  if (!c.is_array() || c.size() != 4) fail(w, "expected [x, y, width, height], got " + c.dump());
  SvgBox crop{num(c[0], w), num(c[1], w), num(c[2], w), num(c[3], w)};
  const float slack = 0.001f * std::max(view.w, view.h);
  if (crop.w <= 0 || crop.h <= 0) fail(w, "the crop needs a positive width and height, got " + c.dump());
  if (crop.x < view.x - slack || crop.y < view.y - slack || crop.x + crop.w > view.x + view.w + slack ||
      crop.y + crop.h > view.y + view.h + slack)
    fail(w, "the crop " + c.dump() + " reaches outside the picture's view box");
  return crop;
}

// Where a picture's whole-document check is left for later: null to check it now.
using UncheckedPictures = std::vector<std::tuple<std::string, std::string, fs::path>>;

// What reading an SVG file gave: its view box, or that there is no such file,
// or the fault; and, when it is checked at once, its whole-document check.
struct PictureRead {
  SvgBox box;
  bool missing = false;
  std::exception_ptr fault;
  void read(const fs::path& file, bool checkWhole) {
    try {
      box = readSvgFileViewBox(file);
      if (checkWhole) checkSvgFile(file);
    } catch (const NoSvgFile&) {
      missing = true;
    } catch (const std::runtime_error&) {
      fault = std::current_exception();
    }
  }
};

// The SVG files a scene's sprites name, read ahead of the sprites on a few
// threads (a scene names hundreds, and each costs a few system calls).
class PicturesAhead {
 public:
  PicturesAhead(const std::vector<SceneLoaderFileRef>& files, const fs::path& contentDir, bool checkWhole) {
    std::vector<fs::path> paths;
    for (const SceneLoaderFileRef& f : files) {
      if (!f.data->is_object() || !f.data->contains("sprites") || !(*f.data)["sprites"].is_object()) continue;
      for (const auto& [name, def] : (*f.data)["sprites"].items())
        if (def.is_object() && def.contains("svg") && def["svg"].is_string()) {
          fs::path p = contentDir / def["svg"].get<std::string>();
          if (!reads_.count(p.native())) {
            reads_[p.native()];
            paths.push_back(std::move(p));
          }
        }
    }
    std::vector<PictureRead*> slots;
    for (const fs::path& p : paths) slots.push_back(&reads_[p.native()]);
    auto work = [&](std::size_t first, std::size_t step) {
      for (std::size_t i = first; i < paths.size(); i += step) slots[i]->read(paths[i], checkWhole);
    };
    std::size_t threads = 1;
#ifndef __EMSCRIPTEN__  // the web build has no threads
    if (paths.size() >= 64) threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
#endif
    std::vector<std::thread> helpers;
    try {
      for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work, t, threads);
    } catch (const std::system_error&) {
      // No thread to be had: this one reads what the others would have.
      for (std::size_t t = helpers.size() + 1; t < threads; ++t) work(t, threads);
    }
    work(0, threads);
    for (std::thread& h : helpers) h.join();
  }
  // What the file gave, or null when it was not read ahead.
  const PictureRead* find(const fs::path& file) const {
    auto it = reads_.find(file.native());
    return it == reads_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<fs::path::string_type, PictureRead> reads_;
};

// A sprite drawn from an svg file: the file, and the camera on it (its view
// box or a crop); without a size of its own the sprite takes the camera's.
// The whole document is checked now, or listed in `later`. `ahead` may hold
// what reading the file gave already.
void parseSvgPicture(Sprite& s, const json& j, const fs::path& contentDir, const std::string& where,
                     UncheckedPictures* later, const PicturesAhead* ahead) {
  if (j.contains("png") || j.contains("shapes"))
    fail(where, "a sprite is drawn from shapes, a png or an svg, not several");
  const json& file = j["svg"];
  if (!file.is_string()) fail(where + ".svg", "expected a file name, got " + file.dump());
  s.svg = contentDir / file.get<std::string>();
  PictureRead now;
  const PictureRead* got = ahead ? ahead->find(s.svg) : nullptr;
  if (!got) {
    now.read(s.svg, !later);
    got = &now;
  }
  if (got->missing) fail(where + ".svg", "no picture file " + file.get<std::string>());
  if (got->fault) {
    try {
      std::rethrow_exception(got->fault);
    } catch (const std::runtime_error& e) {
      fail(where + ".svg", file.get<std::string>() + ": " + e.what());
    }
  }
  const SvgBox view = got->box;
  if (later) later->emplace_back(where + ".svg", file.get<std::string>(), s.svg);
  s.camera = j.contains("crop") ? parseCrop(j["crop"], view, where + ".crop") : view;
  if (!j.contains("size")) s.size = Vec2{s.camera.w, s.camera.h};
}

// One shape of a sprite; a text without a box fills the sprite.
Shape parseShape(const json& sh, Vec2 spriteSize, const std::string& w) {
  Shape shape;
  if (sh.contains("rect")) {
    shape.kind = Shape::Kind::Rect;
    shape.box = rect4(sh["rect"], w);
  } else if (sh.contains("ellipse")) {
    shape.kind = Shape::Kind::Ellipse;
    shape.box = rect4(sh["ellipse"], w);
  } else if (sh.contains("line")) {
    shape.kind = Shape::Kind::Line;
    shape.box = rect4(sh["line"], w);
  } else if (sh.contains("text")) {
    shape.kind = Shape::Kind::Text;
    shape.text = sh["text"].get<std::string>();
    shape.box = sh.contains("box") ? rect4(sh["box"], w)
                                   : Rect{-spriteSize.x / 2, -spriteSize.y / 2, spriteSize.x / 2, spriteSize.y / 2};
    if (sh.contains("size")) shape.size = num(sh["size"], w + ".size");
  } else {
    fail(w, "a shape needs one of rect, ellipse, line, text");
  }
  if (sh.contains("color")) shape.color = color(sh["color"], w + ".color");
  if (sh.contains("outline")) shape.outline = color(sh["outline"], w + ".outline");
  if (sh.contains("width")) shape.width = num(sh["width"], w + ".width");
  if (sh.contains("radius")) shape.radius = num(sh["radius"], w + ".radius");
  if (sh.contains("bold")) shape.bold = sh["bold"].get<bool>();
  return shape;
}

// A sprite is drawn from shapes, a png or an svg picture.
Sprite parseSprite(const std::string& name, const json& j, const fs::path& contentDir, const std::string& where,
                   UncheckedPictures* later, const PicturesAhead* ahead) {
  Sprite s;
  s.name = name;
  if (!j.is_object()) fail(where, "expected an object");
  if (j.contains("size")) s.size = vec2(j["size"], where + ".size");
  if (j.contains("png")) {
    s.png = contentDir / j["png"].get<std::string>();
    if (!fs::exists(s.png)) fail(where, "no picture file " + j["png"].get<std::string>());
  }
  if (j.contains("svg"))
    parseSvgPicture(s, j, contentDir, where, later, ahead);
  else if (j.contains("crop"))
    fail(where + ".crop", "a crop needs an svg picture");
  if (j.contains("shapes")) {
    int i = 0;
    for (const json& sh : j["shapes"])
      s.shapes.push_back(parseShape(sh, s.size, where + ".shapes[" + std::to_string(i++) + "]"));
  }
  return s;
}

// A sound file is decoded only when it first plays: at load, its first bytes
// must at least be those of its kind ("OggS"; "RIFF" and "WAVE"). "" when they are.
std::string soundFileProblem(const fs::path& file, const std::string& kind) {
  std::ifstream in(file, std::ios::binary);
  char head[12] = {};
  in.read(head, sizeof head);
  const std::string got(head, static_cast<std::size_t>(in.gcount()));
  if (kind == "ogg" && got.substr(0, 4) != "OggS") return "not an OGG file (it does not start with \"OggS\")";
  if (kind == "wav" && (got.substr(0, 4) != "RIFF" || got.substr(8, 4) != "WAVE")) return "not a WAV file";
  return {};
}

Clip parseClip(const std::string& name, const json& j, const fs::path& contentDir, const std::string& where) {
  Clip c;
  c.name = name;
  if (!j.is_object()) fail(where, "expected an object");
  // The sound file kinds: the key names the format; the path is relative to the content folder.
  for (const char* kind : {"wav", "ogg"}) {
    if (!j.contains(kind)) continue;
    if (!c.file.empty()) fail(where, "a clip has one sound file (wav or ogg)");
    const json& f = j[kind];
    if (!f.is_string()) fail(where + "." + kind, "expected a file name");
    fs::path rel = f.get<std::string>();
    if (rel.extension() != std::string(".") + kind)
      fail(where + "." + kind, "expected a ." + std::string(kind) + " file");
    c.file = contentDir / rel;
    if (!fs::exists(c.file)) fail(where + "." + kind, "no sound file " + rel.string());
    if (std::string wrong = soundFileProblem(c.file, kind); !wrong.empty())
      fail(where + "." + kind, rel.string() + ": " + wrong);
  }
  c.loop = j.value("loop", false);
  if (j.contains("instead")) {
    const json& in = j["instead"];
    const std::string w = where + ".instead";
    if (!in.is_object() || !in.contains("save_key") || !in.contains("clip") || !in["save_key"].is_string() ||
        !in["clip"].is_string() || !in.value("value", json(1)).is_number_integer())
      fail(w, "expected {\"save_key\": KEY, \"value\": N, \"clip\": CLIP}");
    c.instead = Clip::Instead{in["save_key"].get<std::string>(), in.value("value", 1), in["clip"].get<std::string>()};
  }
  static const std::unordered_map<std::string, Clip::Wave> waves{{"sine", Clip::Wave::Sine},
                                                                 {"square", Clip::Wave::Square},
                                                                 {"triangle", Clip::Wave::Triangle},
                                                                 {"noise", Clip::Wave::Noise}};
  if (j.contains("notes")) {
    int i = 0;
    for (const json& n : j["notes"]) {
      std::string w = where + ".notes[" + std::to_string(i++) + "]";
      Clip::Note note;
      std::string wave = n.value("wave", "sine");
      auto it = waves.find(wave);
      if (it == waves.end()) fail(w, "unknown wave " + wave);
      note.wave = it->second;
      note.freq = n.value("freq", 440.0f);
      note.freqEnd = n.value("freq_end", 0.0f);
      note.seconds = n.value("seconds", 0.1f);
      note.volume = n.value("volume", 0.5f);
      if (note.seconds <= 0 || note.seconds > 30) fail(w, "seconds must lie in (0, 30]");
      c.notes.push_back(note);
    }
  }
  if (c.file.empty() == c.notes.empty()) fail(where, "a clip needs notes or a sound file (wav or ogg), not both");
  return c;
}

// One object declaration waiting for its references to be resolved.
struct Pending {
  // Owned by the SceneBuild; the address holds while its list of objects grows.
  SceneObject* obj;
  // Points into the cached JSON, which outlives the build.
  const json* decl;
  std::string where;
};

class Builder {
 public:
  Builder(World& world, const ClassRegistry& classes, AssetLibrary& assets, const Settings& settings, SceneBuild& out)
      : world_(world), classes_(classes), assets_(assets), settings_(settings), out_(out) {}

  void createTree(const json& decl, SceneObject* parent, const std::string& file, const std::string& autoName,
                  int depth = 1) {
    std::string name = decl.is_object() && decl.contains("name") ? decl["name"].get<std::string>() : autoName;
    std::string where = file + ": object '" + name + "'";
    if (!decl.is_object()) fail(where, "expected an object");
    if (depth > kMaxSceneDepth) fail(where, "objects nested more than " + std::to_string(kMaxSceneDepth) + " deep");
    if (name.empty()) fail(where, "empty name");
    if (byName_.count(name)) fail(where, "a second object with this name (first in " + byName_[name].second + ")");
    auto owned = std::make_unique<SceneObject>(world_, name);
    SceneObject* obj = owned.get();
    out_.objects.push_back(std::move(owned));
    byName_[name] = {obj, file};
    if (parent)
      obj->setParent(parent);
    else if (decl.contains("parent"))
      parentLater_.push_back({obj, &decl, where});

    if (decl.contains("pos")) {
      Vec2 p = vec2(decl["pos"], where + ".pos");
      obj->setLocalPosition(Vec3{p.x, p.y, 0});
    }
    if (decl.contains("active")) obj->setActive(decl["active"].get<bool>());
    if (decl.contains("clip")) obj->setClipsChildren(decl["clip"].get<bool>());
    if (decl.contains("label")) obj->setLabel(decl["label"].get<std::string>());
    addDeclaredImage(decl, *obj, where);
    if (decl.contains("size")) obj->setSize(vec2(decl["size"], where + ".size"));
    if (decl.contains("music")) obj->audio().loop = musicNamed(decl["music"].get<std::string>(), where + ".music");
    if (decl.contains("behaviours")) {
      for (auto& [cls, fields] : decl["behaviours"].items()) {
        const ClassInfo* info = classes_.find(cls);
        if (!info) fail(where, "unknown behaviour " + cls);
        Behaviour& b = obj->addBehaviour(info->create());
        bindBehaviour(b, *obj, *info);
        out_.behaviours.push_back(&b);
        fieldsLater_.push_back({&b, &fields, where + ", behaviour " + cls});
      }
    }
    addDeclaredControl(decl, *obj, where);
    if (decl.contains("children")) {
      int i = 0;
      for (const json& ch : decl["children"]) createTree(ch, obj, file, name + "#" + std::to_string(i++), depth + 1);
    }
  }

  // The object's picture, when it shows one: its sprite (which gives the
  // object its size), the sprite while pressed, a colour, and whether it
  // stops taps.
  void addDeclaredImage(const json& decl, SceneObject& obj, const std::string& where) {
    bool wantsImage = decl.contains("sprite") || decl.contains("pressed_sprite") || decl.contains("color") ||
                      decl.contains("label") || decl.value("image", false) || decl.value("blocks_taps", false);
    if (!wantsImage) return;
    Image& img = obj.addImage();
    if (decl.contains("sprite") && !decl["sprite"].is_null()) {
      Sprite* s = assets_.sprite(decl["sprite"].get<std::string>());
      if (!s) fail(where + ".sprite", "no sprite named '" + decl["sprite"].get<std::string>() + "'");
      img.setSprite(s);
      obj.setSize(s->size);
    }
    if (decl.contains("pressed_sprite") && !decl["pressed_sprite"].is_null())
      img.pressedSprite = spriteNamed(decl["pressed_sprite"].get<std::string>(), where + ".pressed_sprite");
    if (decl.contains("color")) img.setColor(color(decl["color"], where + ".color"));
    img.blocksTaps = decl.value("blocks_taps", false);
  }

  // The object's control, when it takes taps; its handlers are bound once
  // every object exists.
  void addDeclaredControl(const json& decl, SceneObject& obj, const std::string& where) {
    if (!decl.contains("button") && !decl.contains("button_type")) return;
    Control& c = obj.addControl();
    std::string type = decl.value("button_type", "Button");
    if (type == "IgnoreTouch")
      c.type = Control::Type::IgnoreTouch;
    else if (type != "Button")
      fail(where + ".button_type", "expected Button or IgnoreTouch, got " + type);
    if (decl.contains("button")) bindingsLater_.push_back({&obj, &decl["button"], where + ".button"});
  }

  void addFieldBlock(const std::string& target, const json* fields, const std::string& where) {
    moreFields_.push_back({target, fields, where});
  }
  void addControlBlock(const std::string& target, const json* list, const std::string& where) {
    moreControls_.push_back({target, list, where});
  }
  void addKeyBlock(const std::string& key, const json* list, const std::string& where) {
    if (key != "back") fail(where + ": keys", "unknown key '" + key + "' (known: back)");
    keysLater_.push_back({key, list, where + ": keys." + key});
  }

  void addAnimations(const json& list, const std::string& where) {
    if (!list.is_array()) fail(where + ": animations", "expected a list, got " + list.dump());
    for (std::size_t i = 0; i < list.size(); ++i) animationsLater_.push_back({&list[i], where, i});
  }

  void resolve() {
    for (auto& p : parentLater_) {
      std::string pn = (*p.decl)["parent"].get<std::string>();
      SceneObject* parent = object(pn, p.where + ".parent");
      if (!parent) fail(p.where + ".parent", "parent may not be null");
      int depth = 0;
      for (SceneObject* a = parent; a; a = a->parent()) {
        if (a == p.obj) fail(p.where + ".parent", "parent loop through '" + pn + "'");
        if (++depth > kMaxSceneDepth)
          fail(p.where + ".parent", "objects nested more than " + std::to_string(kMaxSceneDepth) + " deep");
      }
      p.obj->setParent(parent);
    }
    // Parents named across files can stack objects deeper than their files nest them.
    if (!parentLater_.empty())
      for (const auto& [name, entry] : byName_) {
        int depth = 0;
        for (const SceneObject* a = entry.first; a; a = a->parent())
          if (++depth > kMaxSceneDepth)
            fail(entry.second + ": object '" + name + "'",
                 "objects nested more than " + std::to_string(kMaxSceneDepth) + " deep");
      }
    for (auto& f : fieldsLater_) setFields(*f.b, *f.fields, f.where);
    for (auto& m : moreFields_) {
      Behaviour* b = behaviourAt(m.target, m.where);
      setFields(*b, *m.list, m.where + ", fields of '" + m.target + "'");
    }
    for (auto& b : bindingsLater_) bind(*b.obj, *b.list, b.where);
    for (auto& c : moreControls_) {
      SceneObject* obj = object(c.target, c.where);
      if (!obj || !obj->control()) fail(c.where, "'" + c.target + "' is not a control");
      bind(*obj, *c.list, c.where + ", controls of '" + c.target + "'");
    }
    for (auto& a : animationsLater_) out_.animations.push_back(animation(*a.decl, a.where, a.index));
    for (auto& k : keysLater_) {
      if (!k.list->is_array()) fail(k.where, "expected a list of control names, got " + k.list->dump());
      for (const json& n : *k.list) {
        if (!n.is_string()) fail(k.where, "expected a control name, got " + n.dump());
        SceneObject* obj = object(n.get<std::string>(), k.where);
        if (!obj || !obj->control()) fail(k.where, "'" + n.get<std::string>() + "' is not a control");
        out_.backControls.push_back(obj);
      }
    }
  }

 private:
  struct FieldsLater {
    Behaviour* b;
    const json* fields;
    std::string where;
  };
  struct Later {
    SceneObject* obj;
    const json* list;
    std::string where;
  };
  struct Named {
    std::string target;
    const json* list;
    std::string where;
  };
  std::vector<Named> keysLater_;
  struct AnimationLater {
    const json* decl;
    std::string where;
    std::size_t index;
  };
  std::vector<AnimationLater> animationsLater_;

  // One animation: its object, trigger, length and what it draws.
  AnimationDef animation(const json& j, const std::string& file, std::size_t index) {
    std::string w = file + ": animation " + std::to_string(index);
    if (!j.is_object()) fail(w, "expected an object, got " + j.dump());
    for (auto& [key, _] : j.items())
      if (key != "name" && key != "object" && key != "on" && key != "to" && key != "seconds" && key != "ease" &&
          key != "self" && key != "over" && key != "frames" && key != "with" && key != "watch" && key != "field" &&
          key != "value" && key != "hold" && key != "from_start" && key != "comment")
        fail(w, "unknown key '" + key + "'");
    AnimationDef d;
    d.name = j.value("name", "");
    if (!d.name.empty()) w = file + ": animation '" + d.name + "'";
    if (!j.contains("object") || !j["object"].is_string()) fail(w + ".object", "expected an object name");
    d.object = object(j["object"].get<std::string>(), w + ".object");
    if (!d.object) fail(w + ".object", "may not be null");
    const std::string on = j.value("on", "");
    if (on == "sprite")
      d.on = AnimationDef::Trigger::SpriteChange;
    else if (on == "shown")
      d.on = AnimationDef::Trigger::Shown;
    else if (on == "enter")
      d.on = AnimationDef::Trigger::Enter;
    else if (on == "missed_tap")
      d.on = AnimationDef::Trigger::MissedTap;
    else if (on == "field")
      d.on = AnimationDef::Trigger::Field;
    else
      fail(w + ".on", "expected sprite, shown, enter, missed_tap or field, got '" + on + "'");
    if (j.contains("watch")) {
      d.watch = object(j["watch"].get<std::string>(), w + ".watch");
      if (!d.watch) fail(w + ".watch", "may not be null");
    }
    if (d.on == AnimationDef::Trigger::Field) {
      if (!j.contains("field") || !j["field"].is_string() || !j.contains("value"))
        fail(w + ".field", "a field trigger needs \"field\": \"Object.field\" and a \"value\"");
      const std::string name = j["field"].get<std::string>();
      const auto dot = name.find('.');
      if (dot == std::string::npos) fail(w + ".field", "expected Object.field, got '" + name + "'");
      Behaviour* b = behaviourAt(name.substr(0, dot), w + ".field");
      d.fieldOwner = &b->object();
      const FieldInfo* f = b->classInfo().field(name.substr(dot + 1));
      if (!f) fail(w + ".field", b->classInfo().name + " has no field " + name.substr(dot + 1));
      const json& v = j["value"];
      if (const int* i = fieldIf<int>(f, *b); i && v.is_number_integer()) {
        d.intField = i;
        d.intValue = v.get<int>();
      } else if (const std::string* t = fieldIf<std::string>(f, *b); t && v.is_string()) {
        d.textField = t;
        d.textValue = v.get<std::string>();
      } else {
        fail(w + ".value", "the field " + name + " is not an integer or text field of this value's kind");
      }
    } else if (j.contains("field") || j.contains("value")) {
      fail(w + ".field", "only a field trigger has a field");
    }
    d.hold = j.value("hold", false);
    d.fromStart = j.value("from_start", false);
    if (d.fromStart && d.on != AnimationDef::Trigger::Field)
      fail(w + ".from_start", "only a field trigger starts from the start");
    if (j.contains("to")) {
      if (d.on != AnimationDef::Trigger::SpriteChange) fail(w + ".to", "only a sprite change has a 'to'");
      for (const json& n : j["to"]) d.to.push_back(spriteNamed(n.get<std::string>(), w + ".to"));
    }
    if (!j.contains("seconds")) fail(w + ".seconds", "missing");
    d.seconds = static_cast<double>(num(j["seconds"], w + ".seconds"));
    if (!(d.seconds > 0 && d.seconds <= 2)) fail(w + ".seconds", "must lie in (0, 2]");
    const std::string ease = j.value("ease", "linear");
    if (ease == "linear")
      d.ease = AnimationDef::Ease::Linear;
    else if (ease == "out")
      d.ease = AnimationDef::Ease::Out;
    else if (ease == "in_out")
      d.ease = AnimationDef::Ease::InOut;
    else
      fail(w + ".ease", "expected linear, out or in_out, got '" + ease + "'");
    if (j.contains("self")) d.self = tween(j["self"], w + ".self", false);
    if (j.contains("over")) {
      const json& o = j["over"];
      d.over = tween(o, w + ".over", true);
      if (!o.contains("sprite") || !o["sprite"].is_string())
        fail(w + ".over.sprite", "expected a sprite name or \"previous\"");
      const std::string s = o["sprite"].get<std::string>();
      if (s == "previous") {
        if (d.on != AnimationDef::Trigger::SpriteChange || d.watch)
          fail(w + ".over.sprite", "only a sprite change of the object itself has a previous sprite");
        d.overPrevious = true;
      } else if (s == "self") {
        d.overSelf = true;
      } else {
        d.overSprite = spriteNamed(s, w + ".over.sprite");
      }
    }
    if (j.contains("frames"))
      for (const json& n : j["frames"]) d.frames.push_back(spriteNamed(n.get<std::string>(), w + ".frames"));
    if (j.contains("with"))
      for (const json& n : j["with"]) {
        SceneObject* o = object(n.get<std::string>(), w + ".with");
        if (!o) fail(w + ".with", "may not be null");
        d.with.push_back(o);
      }
    if (d.self.empty() && d.frames.empty() && !d.overSprite && !d.overPrevious && !d.overSelf)
      fail(w, "draws nothing: give self, over or frames");
    return d;
  }

  Tween tween(const json& j, const std::string& w, bool over) {
    if (!j.is_object()) fail(w, "expected an object, got " + j.dump());
    Tween t;
    for (auto& [key, v] : j.items()) {
      if (over && key == "sprite") continue;
      std::vector<float>* keys = key == "x" ? &t.x : key == "y" ? &t.y : key == "alpha" ? &t.alpha : nullptr;
      if (!keys && key != "crop") fail(w, "unknown key '" + key + "' (known: x, y, alpha, crop)");
      if (!v.is_array() || v.empty()) fail(w + "." + key, "expected a list of keys, got " + v.dump());
      for (const json& k : v) {
        if (keys)
          keys->push_back(num(k, w + "." + key));
        else
          t.crop.push_back(rect4(k, w + ".crop"));
      }
    }
    return t;
  }

  World& world_;
  const ClassRegistry& classes_;
  AssetLibrary& assets_;
  const Settings& settings_;
  SceneBuild& out_;
  // Object name to the object and the file that declared it; the one place where scene references
  // are looked up.
  std::unordered_map<std::string, std::pair<SceneObject*, std::string>> byName_;
  std::vector<Pending> parentLater_;
  std::vector<FieldsLater> fieldsLater_;
  std::vector<Later> bindingsLater_;
  std::vector<Named> moreFields_;
  std::vector<Named> moreControls_;

  static void bindBehaviour(Behaviour& b, SceneObject& obj, const ClassInfo& info) {
    detail::attachBehaviour(b, obj, obj.world(), info);
  }

  // Finds objects of this build only. An unknown name throws, so the result is not null.
  SceneObject* object(const std::string& name, const std::string& where) {
    auto it = byName_.find(name);
    if (it == byName_.end()) fail(where, "no object named '" + name + "'");
    return it->second.first;
  }

  // "Door/Lock" means the Lock behaviour on the object Door; a plain "Door" will do only when Door
  // carries exactly one behaviour.
  Behaviour* behaviourAt(const std::string& target, const std::string& where) {
    std::string objName = target, cls;
    if (auto slash = target.find('/'); slash != std::string::npos) {
      objName = target.substr(0, slash);
      cls = target.substr(slash + 1);
    }
    SceneObject* obj = object(objName, where);
    if (!cls.empty()) {
      Behaviour* b = obj->behaviour(cls);
      if (!b) fail(where, "'" + objName + "' carries no " + cls);
      return b;
    }
    // With none there is nothing to set, and with several the choice would be a guess, so both are
    // errors.
    if (obj->behaviours().size() != 1)
      fail(where, "'" + objName + "' carries " + std::to_string(obj->behaviours().size()) +
                      " behaviours; name one as Object/Class");
    return obj->behaviours().front().get();
  }

  void bind(SceneObject& obj, const json& list, const std::string& where) {
    if (!list.is_array()) fail(where, "expected a list of \"Object.Handler\"");
    for (const json& e : list) {
      std::string s = e.get<std::string>();
      auto name = splitHandlerName(s);
      if (!name) fail(where, "expected Object.Handler, got '" + s + "'");
      const std::string &on = name->object, &hn = name->handler;
      HandlerLookup found = findHandler(*object(on, where), hn);
      if (found.result == HandlerLookup::Result::NoHandler) fail(where, "'" + on + "' has no handler " + hn);
      if (found.result == HandlerLookup::Result::NotPublic)
        fail(where, hn + " of '" + on + "' is not a public handler");
      obj.control()->onTap.push_back(Control::Binding{found.behaviour, found.handler});
    }
  }

  // Gives back v itself, or the value of the setting it names. In the second case the result
  // refers to numHolder, so the caller has to keep the holders alive while using it.
  const json& settingOr(const json& v, const std::string& where, FieldKind kind, std::string& textHolder,
                        json& numHolder) {
    if (!v.is_object() || !v.contains("setting")) return v;
    std::string key = v["setting"].get<std::string>();
    // Checked first, so the fallback of 0 below does not stand in for a missing key.
    if (!settings_.has(key)) fail(where, "no setting named " + key);
    // A text field gets the setting as text, even if it looks like a number; other kinds get it as
    // a number.
    if (kind == FieldKind::Text) {
      textHolder = settings_.text(key);
      numHolder = textHolder;
    } else {
      numHolder = settings_.number(key, 0);
    }
    return numHolder;
  }

  void setFields(Behaviour& b, const json& fields, const std::string& where) {
    if (!fields.is_object()) fail(where, "expected an object of field values");
    const ClassInfo& info = b.classInfo();
    for (auto& [name, raw] : fields.items()) {
      std::string w = where + ", field '" + name + "'";
      const FieldInfo* f = info.field(name);
      if (!f && info.ignores(name)) continue;  // older data's value for a field nothing keeps
      if (!f) fail(w, "no such field");
      if (!f->sceneSet) fail(w, "the scene does not set this field");
      std::string text;
      json holder;
      const json& v = settingOr(raw, w, f->kind, text, holder);
      withField(*f, b, [&](auto&& field) { assign(field, v, w); });
    }
  }

  // A field's value from the scene data, one overload per field type.
  void assign(int& field, const json& v, const std::string& w) {
    // A JSON 1.0 is refused although it is whole, as it is stored as a fraction.
    if (!v.is_number_integer()) fail(w, "expected an integer, got " + v.dump());
    field = v.get<int>();
  }
  void assign(float& field, const json& v, const std::string& w) { field = num(v, w); }
  void assign(bool& field, const json& v, const std::string& w) {
    if (!v.is_boolean()) fail(w, "expected true or false");
    field = v.get<bool>();
  }
  void assign(std::string& field, const json& v, const std::string& w) {
    if (!v.is_string()) fail(w, "expected a text");
    field = v.get<std::string>();
  }
  // The array keeps its length: with 5 elements, the list [7, 8] sets the first two and leaves the
  // other three as they were.
  void assign(std::vector<int>& arr, const json& v, const std::string& w) {
    if (!v.is_array() || v.size() > arr.size()) fail(w, "expected at most " + std::to_string(arr.size()) + " integers");
    for (std::size_t i = 0; i < v.size(); ++i) arr[i] = v[i].get<int>();
  }
  void assign(SceneObject*& field, const json& v, const std::string& w) {
    // null clears the reference; any other name has to exist.
    field = v.is_null() ? nullptr : object(v.get<std::string>(), w);
  }
  void assign(std::vector<SceneObject*>& arr, const json& v, const std::string& w) {
    fillArray(arr, v, w, [&](const std::string& n, const std::string& ww) { return object(n, ww); });
  }
  void assign(Sprite*& field, const json& v, const std::string& w) {
    field = v.is_null() ? nullptr : spriteNamed(v.get<std::string>(), w);
  }
  void assign(std::vector<Sprite*>& arr, const json& v, const std::string& w) {
    fillArray(arr, v, w, [&](const std::string& n, const std::string& ww) { return spriteNamed(n, ww); });
  }
  void assign(Clip*& field, const json& v, const std::string& w) {
    field = v.is_null() ? nullptr : clipNamed(v.get<std::string>(), w);
  }
  // Gives the generic call in setFields an overload for computed fields, which accept no value.
  void assign(const ComputedField&, const json&, const std::string& w) { fail(w, "the scene does not set this field"); }

  // Shared by the object and sprite arrays; lookup turns a name into a pointer or throws.
  template <class T, class F>
  void fillArray(std::vector<T*>& arr, const json& v, const std::string& w, F lookup) {
    if (!v.is_array()) fail(w, "expected a list");
    // The scene's list replaces the contents; the array keeps at least the
    // length the behaviour created it with.
    std::size_t n = std::max(arr.size(), v.size());
    // With 4 slots and a list of 2 names, the result has 4 slots and the last two are null; a list
    // of 6 gives 6.
    std::vector<T*> out(n, nullptr);
    for (std::size_t i = 0; i < v.size(); ++i)
      out[i] = v[i].is_null() ? nullptr : lookup(v[i].get<std::string>(), w + "[" + std::to_string(i) + "]");
    // Replaced only after all lookups have worked, so a bad name leaves the array unchanged.
    arr = std::move(out);
  }

  Sprite* spriteNamed(const std::string& n, const std::string& w) {
    Sprite* s = assets_.sprite(n);
    if (!s) fail(w, "no sprite named '" + n + "'");
    return s;
  }
  Clip* clipNamed(const std::string& n, const std::string& w) {
    Clip* c = assets_.clip(n);
    if (!c) fail(w, "no clip named '" + n + "'");
    return c;
  }
  // An object's music, chosen once as the scene loads: the named clip, or the
  // one it names instead for what the save data holds then. Both must exist.
  Clip* musicNamed(const std::string& n, const std::string& w) {
    Clip* c = clipNamed(n, w);
    if (!c->instead) return c;
    Clip* other = clipNamed(c->instead->clip, w + " (instead of '" + n + "')");
    PrefStore& prefs = world_.services().prefs;
    return prefs.get(prefs.key(c->instead->saveKey), 0) == c->instead->value ? other : c;
  }
};

}  // namespace

}  // namespace er

namespace er {

SceneLoader::SceneLoader(fs::path contentDir, const ClassRegistry& classes, AssetLibrary& assets,
                         const Settings& settings, PictureChecks checks)
    : contentDir_(std::move(contentDir)), classes_(classes), assets_(assets), settings_(settings), checks_(checks) {}

// Defined here, where Parsed is complete, because the cache's unique_ptr needs the full type to
// delete it.
SceneLoader::~SceneLoader() = default;

std::vector<std::string> SceneLoader::sceneNames() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(contentDir_ / "scenes", ec))
    if (e.is_directory(ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const SceneLoader::Parsed& SceneLoader::parsed(const std::string& sceneName) {
  if (auto it = cache_.find(sceneName); it != cache_.end()) return *it->second;
  // Scene names come from data and the console: only plain names are scenes.
  if (sceneName.empty() || sceneName.find_first_not_of(
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
    throw std::runtime_error("no scene named '" + sceneName + "'");
  fs::path dir = contentDir_ / "scenes" / sceneName;
  if (!fs::is_directory(dir))
    throw std::runtime_error("no scene named '" + sceneName + "' (no folder scenes/" + sceneName + ")");
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  auto p = std::make_unique<Parsed>();
  std::vector<std::string> rels;
  for (const fs::path& f : files) rels.push_back("scenes/" + sceneName + "/" + f.filename().string());
  std::vector<json> parsedFiles(files.size());
  std::vector<std::exception_ptr> faults(files.size());
  parseFiles(files, rels, parsedFiles, faults);
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The first file in order that fails is the error, as if read one by one.
    if (faults[i]) std::rethrow_exception(faults[i]);
    const std::string& rel = rels[i];
    json data = std::move(parsedFiles[i]);
    if (!data.is_object()) throw std::runtime_error(rel + ": expected a JSON object");
    for (auto& [key, _] : data.items())
      if (key != "sprites" && key != "clips" && key != "objects" && key != "fields" && key != "controls" &&
          key != "keys" && key != "animations" && key != "comment")
        throw std::runtime_error(rel + ": unknown section '" + key + "'");
    p->files.push_back({rel, std::move(data)});
  }
  // Pictures and sounds are registered once, on the scene's first load.
  UncheckedPictures later;
  UncheckedPictures* checkLater = checks_ == PictureChecks::WhenDrawn ? &later : nullptr;
  std::vector<SceneLoaderFileRef> refs;
  for (auto& f : p->files) refs.push_back({&f.data});
  const PicturesAhead ahead(refs, contentDir_, !checkLater);
  for (auto& f : p->files) {
    try {
      if (f.data.contains("sprites"))
        for (auto& [name, def] : f.data["sprites"].items())
          assets_.addSprite(
              parseSprite(name, def, contentDir_, f.path + ": sprite '" + name + "'", checkLater, &ahead));
      if (f.data.contains("clips"))
        for (auto& [name, def] : f.data["clips"].items())
          assets_.addClip(parseClip(name, def, contentDir_, f.path + ": clip '" + name + "'"));
    } catch (const json::exception& e) {
      throw std::runtime_error(f.path + ": " + e.what());
    } catch (const DuplicateAsset& e) {
      throw std::runtime_error(f.path + ": " + e.what());
    }
  }
  for (auto& [where, file, path] : later) unchecked_.push_back({std::move(where), std::move(file), std::move(path)});
  return *cache_.emplace(sceneName, std::move(p)).first->second;
}

void SceneLoader::checkPictures() {
  // A picture that fails stays listed: every later call fails the same way.
  for (std::size_t done = 0; done < unchecked_.size(); ++done) {
    const UncheckedPicture& u = unchecked_[done];
    try {
      checkSvgFile(u.path);
    } catch (const std::runtime_error& e) {
      const std::string what = u.where + ": " + u.file + ": " + e.what();
      unchecked_.erase(unchecked_.begin(), unchecked_.begin() + static_cast<std::ptrdiff_t>(done));
      throw std::runtime_error(what);
    }
  }
  unchecked_.clear();
}

void SceneLoader::build(World& world, std::string_view sceneName, SceneBuild& out) {
  const Parsed& p = parsed(std::string(sceneName));
  Builder b(world, classes_, assets_, settings_, out);
  std::string current;
  try {
    for (auto& f : p.files) {
      current = f.path;
      if (f.data.contains("objects")) {
        int i = 0;
        for (const json& o : f.data["objects"]) b.createTree(o, nullptr, f.path, f.path + "#" + std::to_string(i++));
      }
      if (f.data.contains("fields"))
        for (auto& [target, fields] : f.data["fields"].items()) b.addFieldBlock(target, &fields, f.path);
      if (f.data.contains("controls"))
        for (auto& [target, list] : f.data["controls"].items()) b.addControlBlock(target, &list, f.path);
      if (f.data.contains("keys"))
        for (auto& [key, list] : f.data["keys"].items()) b.addKeyBlock(key, &list, f.path);
      if (f.data.contains("animations")) b.addAnimations(f.data["animations"], f.path);
    }
    current = "scenes/" + std::string(sceneName);
    b.resolve();
  } catch (const json::exception& e) {
    throw std::runtime_error(current + ": " + e.what());
  }
}

}  // namespace er
