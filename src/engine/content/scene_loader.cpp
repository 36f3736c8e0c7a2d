/*
 * Turns a folder of JSON files into the live objects of one scene. parsed reads, checks and caches
 * the files and registers their sprites and clips; build then runs a new Builder over the cached
 * JSON. The Builder works in two passes: createTree makes the objects and notes down what refers
 * to others, and resolve settles parents, field values and tap handlers once all names exist. This
 * lets an object in one file name an object from a later one. Bad content ends in an exception
 * whose text says where in the content it was found.
 */
#include "content/scene_loader.hpp"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>

#include "content/assets.hpp"
#include "core/behaviour.hpp"
#include "core/field_access.hpp"
#include "core/handler_name.hpp"
#include "core/scene_object.hpp"
#include "content/settings.hpp"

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

// The noreturn mark lets functions with a result end in a call to this without a return statement.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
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

// Reads one picture definition. Keys that are absent leave the defaults of Sprite and Shape in
// place.
Sprite parseSprite(const std::string& name, const json& j, const fs::path& contentDir, const std::string& where) {
  Sprite s;
  s.name = name;
  if (!j.is_object()) fail(where, "expected an object");
  // Read before the shapes, because a text without a box takes its area from the sprite's size.
  if (j.contains("size")) s.size = vec2(j["size"], where + ".size");
  if (j.contains("png")) {
    s.png = contentDir / j["png"].get<std::string>();
    // Only the file's existence is checked here, so a wrong name stops the load instead of showing
    // up when the picture is drawn.
    if (!fs::exists(s.png)) fail(where, "no picture file " + j["png"].get<std::string>());
  }
  if (j.contains("shapes")) {
    int i = 0;
    for (const json& sh : j["shapes"]) {
      // The index in the error text counts from 0, as positions in the JSON list do.
      std::string w = where + ".shapes[" + std::to_string(i++) + "]";
      Shape shape;
      // The first key found in this order decides the kind, so a shape with both "rect" and "text"
      // is a rectangle.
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
        // For a sprite of 200 x 100 the default box is (-100, -50) to (100, 50), the whole
        // picture.
        shape.box = sh.contains("box") ? rect4(sh["box"], w) : Rect{-s.size.x / 2, -s.size.y / 2, s.size.x / 2, s.size.y / 2};
        // Inside a text shape "size" is one number, the text height, unlike the sprite's own [w,
        // h].
        if (sh.contains("size")) shape.size = num(sh["size"], w + ".size");
      } else {
        fail(w, "a shape needs one of rect, ellipse, line, text");
      }
      if (sh.contains("color")) shape.color = color(sh["color"], w + ".color");
      if (sh.contains("outline")) shape.outline = color(sh["outline"], w + ".outline");
      if (sh.contains("width")) shape.width = num(sh["width"], w + ".width");
      s.shapes.push_back(std::move(shape));
    }
  }
  return s;
}

// Reads one sound definition. A clip may have a file, notes or both; having neither is an error.
Clip parseClip(const std::string& name, const json& j, const fs::path& contentDir, const std::string& where) {
  Clip c;
  c.name = name;
  if (!j.is_object()) fail(where, "expected an object");
  if (j.contains("wav")) {
    c.wav = contentDir / j["wav"].get<std::string>();
    if (!fs::exists(c.wav)) fail(where, "no sound file " + j["wav"].get<std::string>());
  }
  c.loop = j.value("loop", false);
  static const std::unordered_map<std::string, Clip::Wave> waves{
      {"sine", Clip::Wave::Sine}, {"square", Clip::Wave::Square}, {"triangle", Clip::Wave::Triangle},
      {"noise", Clip::Wave::Noise}};
  if (j.contains("notes")) {
    int i = 0;
    for (const json& n : j["notes"]) {
      std::string w = where + ".notes[" + std::to_string(i++) + "]";
      Clip::Note note;
      // The fallbacks from here on repeat the defaults of Clip::Note, so a note given as {} is a
      // sine of 440 Hz for 0.1 s.
      std::string wave = n.value("wave", "sine");
      auto it = waves.find(wave);
      if (it == waves.end()) fail(w, "unknown wave " + wave);
      note.wave = it->second;
      note.freq = n.value("freq", 440.0f);
      note.freqEnd = n.value("freq_end", 0.0f);
      note.seconds = n.value("seconds", 0.1f);
      note.volume = n.value("volume", 0.5f);
      // 30 is accepted; 0 and anything above 30 are refused.
      if (note.seconds <= 0 || note.seconds > 30) fail(w, "seconds must lie in (0, 30]");
      c.notes.push_back(note);
    }
  }
  if (c.wav.empty() && c.notes.empty()) fail(where, "a clip needs notes or a wav file");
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

// The state of a single build. Call createTree for each top-level object, add the field and
// control blocks, and then call resolve once; the references and JSON pointers it holds are meant
// for that one build call.
class Builder {
 public:
  Builder(World& world, const ClassRegistry& classes, AssetLibrary& assets, const Settings& settings,
          SceneBuild& out)
      : world_(world), classes_(classes), assets_(assets), settings_(settings), out_(out) {}

  // Makes one object and then its children by recursion. What needs only this declaration and the
  // asset library is applied at once; a top-level parent, field values and handlers may name
  // objects not made yet, so they are stored for resolve.
  void createTree(const json& decl, SceneObject* parent, const std::string& file, const std::string& autoName) {
    // contains is false for anything but a JSON object, so a wrong declaration gets the automatic
    // name and fails just below with that name in the error.
    std::string name = decl.contains("name") ? decl["name"].get<std::string>() : autoName;
    std::string where = file + ": object '" + name + "'";
    if (!decl.is_object()) fail(where, "expected an object");
    if (name.empty()) fail(where, "empty name");
    // Names are unique across all files of the scene, because references use the bare name. The
    // stored file name tells where the first one is.
    if (byName_.count(name)) fail(where, "a second object with this name (first in " + byName_[name].second + ")");
    auto owned = std::make_unique<SceneObject>(world_, name);
    SceneObject* obj = owned.get();
    out_.objects.push_back(std::move(owned));
    byName_[name] = {obj, file};
    // A nested object belongs to the object around it; "parent" is read for top-level objects
    // only.
    if (parent) obj->setParent(parent);
    else if (decl.contains("parent")) parentLater_.push_back({obj, &decl, where});

    if (decl.contains("pos")) {
      Vec2 p = vec2(decl["pos"], where + ".pos");
      obj->setLocalPosition(Vec3{p.x, p.y, 0});
    }
    if (decl.contains("active")) obj->setActive(decl["active"].get<bool>());
    if (decl.contains("clip")) obj->setClipsChildren(decl["clip"].get<bool>());
    if (decl.contains("label")) obj->setLabel(decl["label"].get<std::string>());
    bool wantsImage = decl.contains("sprite") || decl.contains("color") || decl.contains("label") ||
                      decl.value("image", false) || decl.value("blocks_taps", false);
    // A label, a colour or tap blocking needs an image too, so each of them brings one even
    // without a sprite.
    if (wantsImage) {
      Image& img = obj->addImage();
      if (decl.contains("sprite") && !decl["sprite"].is_null()) {
        Sprite* s = assets_.sprite(decl["sprite"].get<std::string>());
        if (!s) fail(where + ".sprite", "no sprite named '" + decl["sprite"].get<std::string>() + "'");
        img.setSprite(s);
        // The sprite's size is only a default. "size" is applied further down, after this, so that
        // it wins.
        obj->setSize(s->size);
      }
      if (decl.contains("color")) img.setColor(color(decl["color"], where + ".color"));
      img.blocksTaps = decl.value("blocks_taps", false);
    }
    if (decl.contains("size")) obj->setSize(vec2(decl["size"], where + ".size"));
    if (decl.contains("music")) {
      Clip* c = assets_.clip(decl["music"].get<std::string>());
      if (!c) fail(where + ".music", "no clip named '" + decl["music"].get<std::string>() + "'");
      obj->audio().loop = c;
    }
    if (decl.contains("behaviours")) {
      for (auto& [cls, fields] : decl["behaviours"].items()) {
        const ClassInfo* info = classes_.find(cls);
        if (!info) fail(where, "unknown behaviour " + cls);
        // The object owns the behaviour; the build's list and the stored fields keep plain
        // pointers to it.
        Behaviour& b = obj->addBehaviour(info->create());
        bindBehaviour(b, *obj, *info);
        out_.behaviours.push_back(&b);
        // fields refers to the value inside the cached JSON, not to a copy made for the loop, so
        // its address can be kept.
        fieldsLater_.push_back({&b, &fields, where + ", behaviour " + cls});
      }
    }
    // "button_type" alone also makes a control, one with no handlers until a "controls" block adds
    // some.
    if (decl.contains("button") || decl.contains("button_type")) {
      Control& c = obj->addControl();
      std::string type = decl.value("button_type", "Button");
      if (type == "IgnoreTouch") c.type = Control::Type::IgnoreTouch;
      else if (type != "Button") fail(where + ".button_type", "expected Button or IgnoreTouch, got " + type);
      if (decl.contains("button")) bindingsLater_.push_back({obj, &decl["button"], where + ".button"});
    }
    if (decl.contains("children")) {
      int i = 0;
      // Unnamed children are numbered by position: the second child of "Menu" becomes "Menu#1".
      // Named ones use up a number too.
      for (const json& ch : decl["children"]) createTree(ch, obj, file, name + "#" + std::to_string(i++));
    }
  }

  // The target stays a name here, since the object may be declared in a file read later.
  void addFieldBlock(const std::string& target, const json* fields, const std::string& where) {
    moreFields_.push_back({target, fields, where});
  }
  void addControlBlock(const std::string& target, const json* list, const std::string& where) {
    moreControls_.push_back({target, list, where});
  }

  // Runs after all objects exist. Values from "fields" blocks are set after those in the
  // declarations and replace them, and "controls" handlers are appended after those of "button".
  // Blocks are applied in the order they were added, so for a field set twice the later file wins.
  void resolve() {
    for (auto& p : parentLater_) {
      std::string pn = (*p.decl)["parent"].get<std::string>();
      SceneObject* parent = object(pn, p.where + ".parent");
      if (!parent) fail(p.where + ".parent", "parent may not be null");
      // The walk starts at the new parent itself, which also catches an object named as its own
      // parent. If B already hangs under A and A now names B, the walk from B reaches A and fails
      // before a loop is made.
      for (SceneObject* a = parent; a; a = a->parent())
        if (a == p.obj) fail(p.where + ".parent", "parent loop through '" + pn + "'");
      p.obj->setParent(parent);
    }
    for (auto& f : fieldsLater_) setFields(*f.b, *f.fields, f.where);
    for (auto& m : moreFields_) {
      Behaviour* b = behaviourAt(m.target, m.where);
      setFields(*b, *m.list, m.where + ", fields of '" + m.target + "'");
    }
    for (auto& b : bindingsLater_) bind(*b.obj, *b.list, b.where);
    for (auto& c : moreControls_) {
      SceneObject* obj = object(c.target, c.where);
      // A "controls" block extends a control; it does not turn a plain object into one.
      if (!obj || !obj->control()) fail(c.where, "'" + c.target + "' is not a control");
      bind(*obj, *c.list, c.where + ", controls of '" + c.target + "'");
    }
  }

 private:
  // Field values from an object's own declaration, with the behaviour already known.
  struct FieldsLater {
    Behaviour* b;
    const json* fields;
    std::string where;
  };
  // Handlers for an object already at hand; bind needs that object to have a control.
  struct Later {
    SceneObject* obj;
    const json* list;
    std::string where;
  };
  // A block whose target is still text and is looked up in resolve.
  struct Named {
    std::string target;
    const json* list;
    std::string where;
  };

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

  // Appends, so repeated calls for one control add up in call order. The control must exist:
  // createTree adds it before storing the list, and resolve checks it for the "controls" blocks.
  void bind(SceneObject& obj, const json& list, const std::string& where) {
    if (!list.is_array()) fail(where, "expected a list of \"Object.Handler\"");
    for (const json& e : list) {
      std::string s = e.get<std::string>();
      auto name = splitHandlerName(s);
      if (!name) fail(where, "expected Object.Handler, got '" + s + "'");
      const std::string &on = name->object, &hn = name->handler;
      // The name is resolved to a behaviour and a handler now, so a misspelt handler stops the
      // load and not a later tap.
      HandlerLookup found = findHandler(*object(on, where), hn);
      if (found.result == HandlerLookup::Result::NoHandler) fail(where, "'" + on + "' has no handler " + hn);
      if (found.result == HandlerLookup::Result::NotPublic) fail(where, hn + " of '" + on + "' is not a public handler");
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

  // Finds each name among the fields of the behaviour's class, then withField passes the typed
  // field to the assign overload that fits it. An unknown name is an error, so a misspelt field
  // does not go unnoticed.
  void setFields(Behaviour& b, const json& fields, const std::string& where) {
    if (!fields.is_object()) fail(where, "expected an object of field values");
    const ClassInfo& info = b.classInfo();
    for (auto& [name, raw] : fields.items()) {
      std::string w = where + ", field '" + name + "'";
      const FieldInfo* f = info.field(name);
      if (!f) fail(w, "no such field");
      if (!f->sceneSet) fail(w, "the scene does not set this field");
      // These two are declared outside the settingOr call because v may refer to holder until
      // assign is done.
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
};

}  // namespace

}  // namespace er

namespace er {

SceneLoader::SceneLoader(fs::path contentDir, const ClassRegistry& classes, AssetLibrary& assets,
                         const Settings& settings)
    : contentDir_(std::move(contentDir)), classes_(classes), assets_(assets), settings_(settings) {}

// Defined here, where Parsed is complete, because the cache's unique_ptr needs the full type to
// delete it.
SceneLoader::~SceneLoader() = default;

// Returns the cached scene, loading it on first use. The reference stays good when more scenes are
// cached, since each Parsed has its own allocation.
const SceneLoader::Parsed& SceneLoader::parsed(const std::string& sceneName) {
  if (auto it = cache_.find(sceneName); it != cache_.end()) return *it->second;
  // Scene names come from data and the console: only plain names are scenes.
  if (sceneName.empty() || sceneName.find_first_not_of(
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
    throw std::runtime_error("no scene named '" + sceneName + "'");
  // With only letters, digits and underscores left, the name is one folder directly under scenes/
  // and cannot form a longer path.
  fs::path dir = contentDir_ / "scenes" / sceneName;
  if (!fs::is_directory(dir)) throw std::runtime_error("no scene named '" + sceneName + "' (no folder scenes/" + sceneName + ")");
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  // A directory is listed in no set order; sorting makes the order of objects and of overriding
  // fields the same on each run.
  std::sort(files.begin(), files.end());
  auto p = std::make_unique<Parsed>();
  // All files are parsed and checked before an asset is registered, so a syntax error in a later
  // file leaves the library as it was.
  for (auto& f : files) {
    std::string rel = "scenes/" + sceneName + "/" + f.filename().string();
    std::ifstream in(f);
    json data;
    try {
      // No callback, errors thrown as exceptions, and comments in the JSON skipped.
      data = json::parse(in, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
      throw std::runtime_error(rel + ": " + e.what());
    }
    if (!data.is_object()) throw std::runtime_error(rel + ": expected a JSON object");
    // An unknown section is an error, so a misspelt one is not silently dropped. "comment" is
    // allowed and its content is not read.
    for (auto& [key, _] : data.items())
      if (key != "sprites" && key != "clips" && key != "objects" && key != "fields" && key != "controls" &&
          key != "comment")
        throw std::runtime_error(rel + ": unknown section '" + key + "'");
    p->files.push_back({rel, std::move(data)});
  }
  // Pictures and sounds are registered once, on the scene's first load.
  for (auto& f : p->files) {
    // JSON errors and duplicate names do not say which file they come from, so both are rethrown
    // with its path. Errors raised by fail already carry it and pass through.
    try {
      if (f.data.contains("sprites"))
        for (auto& [name, def] : f.data["sprites"].items())
          assets_.addSprite(parseSprite(name, def, contentDir_, f.path + ": sprite '" + name + "'"));
      if (f.data.contains("clips"))
        for (auto& [name, def] : f.data["clips"].items())
          assets_.addClip(parseClip(name, def, contentDir_, f.path + ": clip '" + name + "'"));
    } catch (const json::exception& e) {
      throw std::runtime_error(f.path + ": " + e.what());
    } catch (const DuplicateAsset& e) {
      throw std::runtime_error(f.path + ": " + e.what());
    }
  }
  // The scene enters the cache only here, after its assets have been registered without an error.
  return *cache_.emplace(sceneName, std::move(p)).first->second;
}

// Adds the scene's objects and behaviours to out. The JSON is reused from the cache, but the
// objects are new on each call.
void SceneLoader::build(World& world, std::string_view sceneName, SceneBuild& out) {
  const Parsed& p = parsed(std::string(sceneName));
  Builder b(world, classes_, assets_, settings_, out);
  // Names the file being worked on, for JSON errors such as a text where a boolean is expected.
  std::string current;
  try {
    for (auto& f : p.files) {
      current = f.path;
      if (f.data.contains("objects")) {
        // Unnamed top-level objects are numbered within their file, as in "scenes/Menu/a.json#2"
        // for the third.
        int i = 0;
        for (const json& o : f.data["objects"])
          b.createTree(o, nullptr, f.path, f.path + "#" + std::to_string(i++));
      }
      if (f.data.contains("fields"))
        for (auto& [target, fields] : f.data["fields"].items()) b.addFieldBlock(target, &fields, f.path);
      if (f.data.contains("controls"))
        for (auto& [target, list] : f.data["controls"].items()) b.addControlBlock(target, &list, f.path);
    }
    // resolve mixes entries from all files, so from here a JSON error can name only the scene's
    // folder.
    current = "scenes/" + std::string(sceneName);
    b.resolve();
  } catch (const json::exception& e) {
    throw std::runtime_error(current + ": " + e.what());
  }
}

}  // namespace er
