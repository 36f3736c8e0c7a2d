#include "console/console.hpp"

#include <charconv>
#include <istream>
#include <ostream>
#include <sstream>

#include "audio/audio.hpp"
#include "base/log.hpp"
#include "base/number_text.hpp"
#include "content/assets.hpp"
#include "core/behaviour.hpp"
#include "core/browser.hpp"
#include "core/checked_index.hpp"
#include "core/field_access.hpp"
#include "core/handler_name.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "render/renderer.hpp"
#include "save/pref_store.hpp"

namespace er {

namespace {

// Splits on whitespace alone, with no quoting, so one argument can't contain a space and no word
// is ever empty. Callers rely on the latter when they look at w[0][0].
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

std::string shortest(float f) {
  std::string s = shortestText(f);
  return s == "-0" ? "0" : s;
}

int parseInt(const std::string& s, const std::string& what) {
  int v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size())
    throw ConsoleError("not an integer for " + what + ": " + s);
  return v;
}

double parseNumber(const std::string& s, const std::string& what) {
  try {
    std::size_t used = 0;
    double d = std::stod(s, &used);
    // stod accepts a valid prefix, so "1.5x" parses with used = 3 of 4 characters and falls
    // through to the throw below. Its own exceptions end there too, so callers see just
    // ConsoleError.
    if (used == s.size()) return d;
  } catch (const std::exception&) {
  }
  throw ConsoleError("not a number for " + what + ": " + s);
}

// Checks for an exact count. The command's own name isn't counted, because execute removes it
// first.
void need(const std::vector<std::string>& a, std::size_t n, const char* usage) {
  if (a.size() != n) throw ConsoleError(std::string("usage: ") + usage);
}

// OBJECT.FIELD or OBJECT.FIELD[I], resolved to a behaviour's field.
struct FieldRef {
  Behaviour* behaviour = nullptr;
  const FieldInfo* field = nullptr;
  int index = -1;  // -1: the whole field
  // The reference as typed, kept for error messages.
  std::string text;
};

// Splits at the first dot, so any later dot belongs to the field part. The behaviours are searched
// in the object's order and the first one that has the field wins, which hides a field of the same
// name on a later behaviour.
FieldRef resolveField(World& world, const std::string& ref) {
  FieldRef r;
  r.text = ref;
  auto dot = ref.find('.');
  if (dot == std::string::npos) throw ConsoleError("expected OBJECT.FIELD, got " + ref);
  std::string objName = ref.substr(0, dot), field = ref.substr(dot + 1);
  if (auto br = field.find('['); br != std::string::npos) {
    if (field.back() != ']') throw ConsoleError("expected FIELD[I], got " + field);
    // For "slots[12]" br is 5 and the size 9, so this takes 9 - 5 - 2 = 2 characters from position
    // 6: "12".
    r.index = parseInt(field.substr(br + 1, field.size() - br - 2), ref);
    field = field.substr(0, br);
  }
  SceneObject* obj = world.find(objName);
  if (!obj) throw ConsoleError("no object named " + objName);
  for (auto& b : obj->behaviours())
    if (const FieldInfo* f = b->classInfo().field(field)) {
      r.behaviour = b.get();
      r.field = f;
      return r;
    }
  throw ConsoleError("no field " + field + " on " + objName);
}

// Gives a reference into the array itself, so the same bounds check serves reading and assigning.
template <class V>
auto& element(V& v, const FieldRef& r) {
  auto* e = entry(v, r.index);
  if (!e) throw ConsoleError(r.text + ": index out of range (length " + std::to_string(v.size()) + ")");
  return *e;
}

std::string objName(const SceneObject* o) { return o ? o->name() : "null"; }
std::string clipName(const Clip* c) { return c ? c->name : "null"; }
// Shows an empty text as two quote marks so that it stays visible; writeField accepts the same
// form.
std::string textForm(const std::string& s) { return s.empty() ? "\"\"" : s; }

template <class V, class F>
std::string joinAll(const V& v, F f) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i) out += ' ';
    out += f(v[i]);
  }
  return out;
}

// A field's value as `get` shows it (with [I], one entry of an array).
struct FieldText {
  const FieldRef& r;
  bool whole() const { return r.index < 0; }
  std::string operator()(int& v) const { return std::to_string(v); }
  std::string operator()(float& v) const { return shortest(v); }
  std::string operator()(bool& v) const { return v ? "true" : "false"; }
  std::string operator()(std::string& v) const { return textForm(v); }
  std::string operator()(std::vector<int>& v) const {
    return whole() ? joinAll(v, [](int i) { return std::to_string(i); }) : std::to_string(element(v, r));
  }
  std::string operator()(SceneObject*& o) const { return objName(o); }
  std::string operator()(std::vector<SceneObject*>& v) const {
    return whole() ? joinAll(v, objName) : objName(element(v, r));
  }
  std::string operator()(Sprite*& s) const { return AssetLibrary::nameOf(s); }
  std::string operator()(std::vector<Sprite*>& v) const {
    return whole() ? joinAll(v, [](Sprite* s) { return AssetLibrary::nameOf(s); })
                   : AssetLibrary::nameOf(element(v, r));
  }
  std::string operator()(Clip*& c) const { return clipName(c); }
  std::string operator()(const ComputedField& c) const { return c.text(); }
};

std::string readField(const FieldRef& r) { return withField(*r.field, *r.behaviour, FieldText{r}); }

// A value given to `set`: integers, numbers, true/false and texts, and
// entries of integer arrays.
struct FieldWrite {
  const FieldRef& r;
  const std::string& v;
  // Refuses an index on a field that holds a single value. Each scalar overload calls it before it
  // parses or assigns anything.
  void scalar() const {
    if (r.index >= 0) throw ConsoleError(r.text + ": not an array");
  }
  void operator()(int& f) const {
    scalar();
    f = parseInt(v, r.text);
  }
  void operator()(float& f) const {
    scalar();
    f = static_cast<float>(parseNumber(v, r.text));
  }
  void operator()(bool& f) const {
    scalar();
    if (v != "true" && v != "false" && v != "1" && v != "0") throw ConsoleError("expected true or false for " + r.text);
    f = v == "true" || v == "1";
  }
  void operator()(std::string& f) const {
    scalar();
    f = v;
  }
  void operator()(std::vector<int>& f) const {
    if (r.index < 0) throw ConsoleError(r.text + ": give an index, FIELD[I]");
    element(f, r) = parseInt(v, r.text);
  }
  // Catches the field types without an overload above, such as object references, sprites, clips
  // and computed fields, so setting one fails with an error instead of not compiling.
  template <class Other>
  void operator()(const Other&) const {
    throw ConsoleError(r.text + ": only integers and texts can be set");
  }
};

void writeField(const FieldRef& r, const std::string& value) {
  // A word can't be empty, so the two characters "" stand for the empty text. The local v must
  // outlive the visitor, which holds it by reference.
  std::string v = value == "\"\"" ? std::string() : value;
  withField(*r.field, *r.behaviour, FieldWrite{r, v});
}

// NAME, or OBJECT.FIELD / OBJECT.FIELD[I] naming the object a field references.
SceneObject* resolveObject(World& world, const std::string& name) {
  if (SceneObject* o = world.find(name)) return o;
  if (name.find('.') == std::string::npos) throw ConsoleError("no object named " + name);
  FieldRef r = resolveField(world, name);
  SceneObject* o = nullptr;
  auto* one = r.index < 0 ? fieldIf<SceneObject*>(r.field, *r.behaviour) : nullptr;
  auto* many = r.index >= 0 ? fieldIf<std::vector<SceneObject*>>(r.field, *r.behaviour) : nullptr;
  if (one)
    o = *one;
  else if (many)
    o = element(*many, r);
  else
    throw ConsoleError(name + " does not reference an object");
  if (!o) throw ConsoleError(name + " is null");
  return o;
}

}  // namespace

// Some commands capture this, so a copied or moved Console would hold commands that still point at
// the one it came from.
Console::Console(Parts parts) : p_(parts) { addBuiltins(); }

// Adding a name that exists replaces its usage and function.
void Console::addCommand(const std::string& name, std::string usage, Command fn) {
  commands_[name] = Entry{std::move(usage), std::move(fn)};
}

std::string Console::help() const {
  std::string out;
  for (auto& [name, e] : commands_) out += "  " + e.usage + "\n";
  return out;
}

void Console::addBuiltins() {
  addFlowCommands();
  addInspectCommands();
  addPrefCommands();
  addOutputCommands();
}

// Scene loads, frames, handlers and taps.
void Console::addFlowCommands() {
  World& w = p_.world;
  using Lines = std::vector<std::string>;
  using Args = const std::vector<std::string>&;

  addCommand("load", "load SCENE", [&w](Args a) {
    need(a, 1, "load SCENE");
    try {
      w.loadNow(a[0]);
    } catch (const std::runtime_error& e) {
      throw ConsoleError(e.what());
    }
    return Lines{};
  });
  addCommand("frames", "frames N", [&w](Args a) {
    need(a, 1, "frames N");
    int n = parseInt(a[0], "frames");
    if (n < 0) throw ConsoleError("frames N needs N >= 0");
    for (int i = 0; i < n; ++i) w.step();
    return Lines{};
  });
  addCommand("wait", "wait SECONDS", [&w](Args a) {
    need(a, 1, "wait SECONDS");
    double s = parseNumber(a[0], "wait");
    if (s < 0 || s > 86400) throw ConsoleError("wait takes 0 to 86400 seconds");
    Ticks until = w.now() + secondsToTicks(s);
    while (w.now() < until) w.step();
    return Lines{};
  });
  addCommand("call", "call OBJECT.HANDLER", [&w](Args a) {
    need(a, 1, "call OBJECT.HANDLER");
    auto name = splitHandlerName(a[0]);
    if (!name) throw ConsoleError("expected OBJECT.HANDLER, got " + a[0]);
    const std::string &on = name->object, &hn = name->handler;
    SceneObject* o = w.find(on);
    if (!o) throw ConsoleError("no object named " + on);
    HandlerLookup found = findHandler(*o, hn);
    if (found.result == HandlerLookup::Result::NoHandler) throw ConsoleError("no handler " + hn + " on " + on);
    if (found.result == HandlerLookup::Result::NotPublic)
      throw ConsoleError(hn + " of " + on + " is not a public handler");
    w.callHandler(*found.behaviour, found.handler);
    return Lines{};
  });
  addCommand("tap", "tap NAME", [&w](Args a) {
    need(a, 1, "tap NAME");
    SceneObject* o = resolveObject(w, a[0]);
    if (!o->activeInHierarchy()) throw ConsoleError(a[0] + " is hidden");
    Vec2 c = o->worldPosition();
    if (!kScreenRect.contains(c)) throw ConsoleError(a[0] + " is off screen");
    w.tap(c);
    return Lines{};
  });
  addCommand("tapxy", "tapxy X Y", [&w](Args a) {
    need(a, 2, "tapxy X Y");
    w.tap(Vec2{static_cast<float>(parseNumber(a[0], "X")), static_cast<float>(parseNumber(a[1], "Y"))});
    return Lines{};
  });
}

// Fields and objects of the running scene.
void Console::addInspectCommands() {
  World& w = p_.world;
  using Lines = std::vector<std::string>;
  using Args = const std::vector<std::string>&;

  addCommand("get", "get OBJECT.FIELD[I]", [&w](Args a) {
    need(a, 1, "get OBJECT.FIELD[I]");
    return Lines{readField(resolveField(w, a[0]))};
  });
  addCommand("set", "set OBJECT.FIELD[I] VALUE", [&w](Args a) {
    need(a, 2, "set OBJECT.FIELD[I] VALUE");
    writeField(resolveField(w, a[0]), a[1]);
    return Lines{};
  });
  addCommand("active", "active NAME", [&w](Args a) {
    need(a, 1, "active NAME");
    // Reports the object's own flag, so an object under a hidden parent can give 1 here while tap
    // calls it hidden.
    return Lines{resolveObject(w, a[0])->activeSelf() ? "1" : "0"};
  });
  addCommand("pos", "pos NAME", [&w](Args a) {
    need(a, 1, "pos NAME");
    // This is the local position, whereas tap aims at the world position.
    Vec3 p = resolveObject(w, a[0])->localPosition();
    return Lines{shortest(p.x) + " " + shortest(p.y) + " " + shortest(p.z)};
  });
  addCommand("sprite", "sprite NAME", [&w](Args a) {
    need(a, 1, "sprite NAME");
    SceneObject* o = resolveObject(w, a[0]);
    // An object without an image is treated like one without a sprite; alpha raises an error in
    // that case.
    return Lines{AssetLibrary::nameOf(o->image() ? o->image()->sprite() : nullptr)};
  });
  addCommand("alpha", "alpha NAME", [&w](Args a) {
    need(a, 1, "alpha NAME");
    SceneObject* o = resolveObject(w, a[0]);
    if (!o->image()) throw ConsoleError(a[0] + " has no image");
    return Lines{shortest(o->image()->color().a)};
  });
}

// The preference store.
void Console::addPrefCommands() {
  World& w = p_.world;
  using Lines = std::vector<std::string>;
  using Args = const std::vector<std::string>&;

  addCommand("pref", "pref get KEY | pref set KEY VALUE | pref count | pref dump | pref clear", [&w](Args a) {
    PrefStore& prefs = w.services().prefs;
    if (a.empty()) throw ConsoleError("usage: pref get|set|count|dump|clear");
    if (a[0] == "get") {
      need(a, 2, "pref get KEY");
      PrefKey k = prefs.key(a[1]);
      // The has check tells a missing key, shown as "none", from a stored 0, which the default
      // passed to get would otherwise hide.
      return Lines{prefs.has(k) ? std::to_string(prefs.get(k, 0)) : "none"};
    }
    if (a[0] == "set") {
      need(a, 3, "pref set KEY VALUE");
      prefs.set(prefs.key(a[1]), parseInt(a[2], a[1]));
      // Both commands that change the store, set and clear, commit at once.
      prefs.commit();
      return Lines{};
    }
    if (a[0] == "count") return Lines{std::to_string(prefs.count())};
    if (a[0] == "dump") {
      Lines out;
      for (auto& [k, v] : prefs.dump()) out.push_back(k + "=" + std::to_string(v));
      return out;
    }
    if (a[0] == "clear") {
      prefs.deleteAll();
      prefs.commit();
      return Lines{};
    }
    throw ConsoleError("unknown pref command " + a[0]);
  });
}

// What the run played, logged, opened and shows.
void Console::addOutputCommands() {
  World& w = p_.world;
  using Lines = std::vector<std::string>;
  using Args = const std::vector<std::string>&;

  addCommand("sounds", "sounds", [this](Args) {
    auto played = p_.audio.drain();
    // Gives "-" when nothing was played, so the answer is always one line.
    if (played.empty()) return Lines{"-"};
    std::string line;
    for (auto& s : played) line += (line.empty() ? "" : " ") + s.clip;
    return Lines{line};
  });
  addCommand("log", "log", [&w](Args) { return w.services().log.drain(); });
  addCommand("urls", "urls", [this](Args) { return p_.browser.drain(); });
  addCommand("scene", "scene", [&w](Args) { return Lines{w.sceneName()}; });
  addCommand("shot", "shot FILE", [this](Args a) {
    need(a, 1, "shot FILE");
    // Draws the world as it stands, without stepping it, so taking a picture doesn't advance the
    // game.
    p_.renderer.draw(p_.world);
    if (!p_.renderer.savePng(a[0])) throw ConsoleError("could not write " + a[0]);
    return Lines{};
  });
  addCommand("echo", "echo TEXT", [](Args a) {
    std::string line;
    // The words are rejoined with single spaces, so runs of spaces in the typed text collapse.
    for (auto& s : a) line += (line.empty() ? "" : " ") + s;
    return Lines{line};
  });
}

// Blank lines and lines whose first word starts with # give no output and no error. The words
// after the command name are passed on as its arguments.
std::vector<std::string> Console::execute(const std::string& line) {
  auto w = words(line);
  if (w.empty() || w[0][0] == '#') return {};
  auto it = commands_.find(w[0]);
  if (it == commands_.end()) throw ConsoleError("unknown command " + w[0]);
  w.erase(w.begin());
  return it->second.fn(w);
}

// In script mode the first failure ends the run: 1 for an expectation that doesn't match, 2 for a
// line that throws. Otherwise failures are printed, reading goes on, and the result is 0 at the
// end of input.
int Console::run(std::istream& in, std::ostream& out, std::ostream& err, bool scriptMode) {
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // getline leaves the carriage return of a CRLF line ending, which would otherwise become part
    // of an expected value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      auto w = words(line);
      if (w.empty() || w[0][0] == '#') continue;
      if (w[0] == "expect") {
        // expect QUERY... = VALUE: the query's output (lines joined by " | ") must equal VALUE.
        auto eq = line.find(" = ");
        // For "expect get Box.count = 3" start is 6 and eq is 20, so the query is " get Box.count"
        // and the value "3". The query keeps its leading space, which is why the message below
        // prints none after "expect". The first " = " splits the line, so the value may contain
        // another.
        auto start = line.find("expect") + 6;
        if (eq == std::string::npos) throw ConsoleError("usage: expect QUERY... = VALUE");
        std::string query = line.substr(start, eq - start);
        std::string want = line.substr(eq + 3);
        while (!want.empty() && want.back() == ' ') want.pop_back();
        auto got = execute(query);
        std::string joined;
        for (std::size_t i = 0; i < got.size(); ++i) joined += (i ? " | " : "") + got[i];
        if (joined != want) {
          err << "line " << lineNo << ": expect" << query << ": got '" << joined << "', expected '" << want << "'\n";
          if (scriptMode) return 1;
        }
        continue;
      }
      for (auto& l : execute(line)) out << l << '\n';
      // Flushed after each command, so a reader at the other end has the answer before the next
      // line is awaited.
      out.flush();
    } catch (const std::exception& e) {
      err << "line " << lineNo << ": " << e.what() << '\n';
      if (scriptMode) return 2;
    }
  }
  return 0;
}

}  // namespace er
