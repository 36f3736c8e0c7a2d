#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/string_map.hpp"
#include "base/ticks.hpp"

namespace er {

class SceneObject;
class Behaviour;
class World;
struct ClassInfo;
namespace detail {
void attachBehaviour(Behaviour& b, SceneObject& obj, World& world, const ClassInfo& info);
}
class World;
class Behaviour;
struct Sprite;
struct Clip;

// What a bound field holds. The scene data, the console and the save code all
// reach fields through these.
enum class FieldKind {
  Int,          // int
  Float,        // float
  Bool,         // bool
  Text,         // std::string
  IntArray,     // std::vector<int>, fixed length set by the behaviour
  Object,       // SceneObject*
  ObjectArray,  // std::vector<SceneObject*>
  Sprite,       // Sprite*
  SpriteArray,  // std::vector<Sprite*>
  Clip,         // Clip*
  Computed,     // read-only text made by a function (state of a platform object)
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  bool sceneSet = true;  // may be given a value by the scene data
  // A player's choice that no saved progress holds: an integer field is a
  // position (a dial's, a placed coin's) the solver may treat as one state; an
  // object field is an object that only shows such choices (a puzzle's image,
  // the music switch's mark).
  bool input = false;
  // Where the field lives in a behaviour of the class: the same place for the
  // behaviour's whole life (snapshots resolve it once per scene load).
  std::function<void*(Behaviour&)> address;
  std::function<std::string(Behaviour&)> compute;  // Computed only
};

struct HandlerInfo {
  std::string name;
  // Public handlers can be bound to controls and called from the console;
  // the others only run as the behaviour's own scheduled calls.
  bool isPublic = true;
  std::function<void(Behaviour&)> call;
  // A control the solver plays from every position of the input fields: one
  // that sets a player's choice, or one that reads those choices (a lock's or
  // a coin puzzle's opener, which then writes its open flag).
  bool input = false;
};

// The binding table of one behaviour class: its name, its public handlers,
// its scheduled operations and its fields.
struct ClassInfo {
  std::string name;
  int order = 0;  // scene starts and per-frame steps run in ascending order
  std::function<std::unique_ptr<Behaviour>()> create;
  std::vector<FieldInfo> fields;
  std::vector<HandlerInfo> handlers;
  StringMap<int> fieldIndex;
  StringMap<int> handlerIndex;
  // Names that older scene data may still give a value, kept by nothing:
  // the loader accepts and drops them.
  std::vector<std::string> ignoredFields;

  bool ignores(std::string_view n) const {
    for (const std::string& i : ignoredFields)
      if (i == n) return true;
    return false;
  }

  const FieldInfo* field(std::string_view n) const {
    auto it = fieldIndex.find(n);
    return it == fieldIndex.end() ? nullptr : &fields[static_cast<std::size_t>(it->second)];
  }
  int handler(std::string_view n) const {
    auto it = handlerIndex.find(n);
    return it == handlerIndex.end() ? -1 : it->second;
  }
};

// A game behaviour attached to a scene object. The engine calls awake when the
// object is first loaded and shown, start once before its first per-frame
// step, and update once per frame while the object is shown.
class Behaviour {
 public:
  virtual ~Behaviour() = default;
  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}

  SceneObject& object() const { return *object_; }
  World& world() const { return *world_; }
  const ClassInfo& classInfo() const { return *info_; }

  // Schedules one of this behaviour's own bound operations by name. The delay
  // counts from now, or, inside a scheduled call, from that call's due time.
  void invoke(std::string_view handler, double delaySeconds);
  // Plays a clip once on this behaviour's own object's audio player.
  void playOnce(const Clip* clip);
  // The length of one frame in seconds.
  float deltaTime() const;
  // Game time of the running call (a scheduled call's own due time).
  Ticks now() const;

 private:
  friend class World;
  friend class Snapshotter;
  friend void detail::attachBehaviour(Behaviour&, SceneObject&, World&, const ClassInfo&);
  SceneObject* object_ = nullptr;
  World* world_ = nullptr;
  const ClassInfo* info_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  std::int64_t serial_ = 0;  // creation order, the tie-break of `order`
};

// Fills a ClassInfo from a behaviour's static `bind` function:
//
//   static void bind(ClassBuilder<TitleManager>& b) {
//     b.field("Date2", &TitleManager::Date2)
//      .handler("PushNewGame", &TitleManager::PushNewGame)
//      .scheduled("GAMESCENE", &TitleManager::GAMESCENE);
//   }
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  ClassBuilder& order(int o) {
    info_.order = o;
    return *this;
  }

  ClassBuilder& field(const std::string& name, int T::*m) { return add(name, FieldKind::Int, m); }
  ClassBuilder& field(const std::string& name, float T::*m) { return add(name, FieldKind::Float, m); }
  ClassBuilder& field(const std::string& name, bool T::*m) { return add(name, FieldKind::Bool, m); }
  ClassBuilder& field(const std::string& name, std::string T::*m) { return add(name, FieldKind::Text, m); }
  ClassBuilder& field(const std::string& name, std::vector<int> T::*m) { return add(name, FieldKind::IntArray, m); }
  ClassBuilder& field(const std::string& name, SceneObject* T::*m) { return add(name, FieldKind::Object, m); }
  ClassBuilder& field(const std::string& name, std::vector<SceneObject*> T::*m) {
    return add(name, FieldKind::ObjectArray, m);
  }
  ClassBuilder& field(const std::string& name, Sprite* T::*m) { return add(name, FieldKind::Sprite, m); }
  ClassBuilder& field(const std::string& name, std::vector<Sprite*> T::*m) {
    return add(name, FieldKind::SpriteArray, m);
  }
  ClassBuilder& field(const std::string& name, Clip* T::*m) { return add(name, FieldKind::Clip, m); }

  // A field whose value the scene does not set (state the behaviour owns);
  // the member may be one of a class T derives from.
  template <class M, class B>
  requires std::is_base_of_v<B, T> ClassBuilder& state(const std::string& name, M B::*m) {
    field(name, static_cast<M T::*>(m));
    info_.fields.back().sceneSet = false;
    return *this;
  }

  // A field kept by a part the behaviour owns (a member struct): the scene
  // data and the console name it as one of the behaviour's own fields.
  //   b.field("Menu_Go", &MoveManager::menu, &MenuPart::panel)
  template <class P, class M>
  ClassBuilder& field(const std::string& name, P T::*part, M P::*m) {
    FieldInfo f;
    f.name = name;
    f.kind = kindOf<M>();
    f.address = [part, m](Behaviour& b) -> void* { return &((static_cast<T&>(b).*part).*m); };
    return addField(std::move(f));
  }
  // The same for a part's field that the scene does not set.
  template <class P, class M>
  ClassBuilder& state(const std::string& name, P T::*part, M P::*m) {
    field(name, part, m);
    info_.fields.back().sceneSet = false;
    return *this;
  }

  // A family of fields named by a printf pattern with one %d, for
  // i = first..last; `ref(t, i)` gives the field (an array element, say):
  //   b.fieldFamily<int>("haveItem%d", 1, 45, [](ItemManager& t, int i) -> int& { return t.haveItem[i]; });
  template <class M>
  ClassBuilder& fieldFamily(const char* pattern, int first, int last, M& (*ref)(T&, int)) {
    const std::size_t start = info_.fields.size();
    for (int i = first; i <= last; ++i) {
      FieldInfo f;
      f.name = format(pattern, i);
      f.kind = kindOf<M>();
      f.address = [ref, i](Behaviour& b) -> void* { return &ref(static_cast<T&>(b), i); };
      addField(std::move(f));
    }
    lastFirst_ = start;
    return *this;
  }

  // One field reached through `ref(t, i)`, for fields kept in arrays whose
  // names come from a table rather than a pattern:
  //   b.fieldAt<SceneObject*>(row.name, r, [](ItemManager& t, int r) -> SceneObject*& { return t.objects[r]; });
  template <class M>
  ClassBuilder& fieldAt(const std::string& name, int i, M& (*ref)(T&, int)) {
    FieldInfo f;
    f.name = name;
    f.kind = kindOf<M>();
    f.address = [ref, i](Behaviour& b) -> void* { return &ref(static_cast<T&>(b), i); };
    return addField(std::move(f));
  }

  // A family of fields the scene may not set (as `state`), named and reached
  // as fieldFamily's.
  template <class M>
  ClassBuilder& stateFamily(const char* pattern, int first, int last, M& (*ref)(T&, int)) {
    fieldFamily<M>(pattern, first, last, ref);
    for (std::size_t i = lastFirst_; i < info_.fields.size(); ++i) info_.fields[i].sceneSet = false;
    return *this;
  }

  // A name older scene data may give a value that nothing reads any more:
  // the loader drops it instead of failing.
  ClassBuilder& ignore(const std::string& name) {
    if (info_.fieldIndex.count(name) != 0 || info_.ignores(name))
      throw std::logic_error(info_.name + ": ignored field bound twice: " + name);
    info_.ignoredFields.push_back(name);
    return *this;
  }

  // Marks what was bound last (a field, or the fields of a family; else the
  // handlers of the last handler or family) as a player's input.
  ClassBuilder& input() {
    if (lastWasHandler_) {
      for (std::size_t i = lastFirst_; i < info_.handlers.size(); ++i) info_.handlers[i].input = true;
    } else {
      for (std::size_t i = lastFirst_; i < info_.fields.size(); ++i) info_.fields[i].input = true;
    }
    return *this;
  }

  ClassBuilder& computed(const std::string& name, std::function<std::string(T&)> fn) {
    FieldInfo f;
    f.name = name;
    f.kind = FieldKind::Computed;
    f.sceneSet = false;
    f.compute = [fn](Behaviour& b) { return fn(static_cast<T&>(b)); };
    return addField(std::move(f));
  }

  ClassBuilder& handler(const std::string& name, void (T::*fn)()) {
    return addHandler(name, true, [fn](T& t) { (t.*fn)(); });
  }
  ClassBuilder& handler(const std::string& name, std::function<void(T&)> fn) {
    return addHandler(name, true, std::move(fn));
  }
  // An operation reachable only as a scheduled call of the behaviour itself.
  ClassBuilder& scheduled(const std::string& name, void (T::*fn)()) {
    return addHandler(name, false, [fn](T& t) { (t.*fn)(); });
  }
  ClassBuilder& scheduled(const std::string& name, std::function<void(T&)> fn) {
    return addHandler(name, false, std::move(fn));
  }

  // A family of public handlers named by a printf pattern with one %d, for
  // i = first..last; each calls fn(t, i).
  ClassBuilder& handlerFamily(const char* pattern, int first, int last, std::function<void(T&, int)> fn) {
    const std::size_t start = info_.handlers.size();
    for (int i = first; i <= last; ++i) addHandler(format(pattern, i), true, [fn, i](T& t) { fn(t, i); });
    lastFirst_ = start;
    return *this;
  }

  // The pattern with its one "%d" replaced by i ("Push_Item%dGet", 4 -> "Push_Item4Get").
  static std::string format(const char* pattern, int i) {
    std::string s = pattern;
    auto at = s.find("%d");
    if (at == std::string::npos) throw std::logic_error(std::string("family pattern without %d: ") + pattern);
    return s.replace(at, 2, std::to_string(i));
  }

 private:
  ClassInfo& info_;
  // What `input()` marks: the fields or handlers bound by the last call.
  bool lastWasHandler_ = false;
  std::size_t lastFirst_ = 0;

  template <class M>
  static constexpr FieldKind kindOf() {
    if constexpr (std::is_same_v<M, int>)
      return FieldKind::Int;
    else if constexpr (std::is_same_v<M, float>)
      return FieldKind::Float;
    else if constexpr (std::is_same_v<M, bool>)
      return FieldKind::Bool;
    else if constexpr (std::is_same_v<M, std::string>)
      return FieldKind::Text;
    else if constexpr (std::is_same_v<M, std::vector<int>>)
      return FieldKind::IntArray;
    else if constexpr (std::is_same_v<M, SceneObject*>)
      return FieldKind::Object;
    else if constexpr (std::is_same_v<M, std::vector<SceneObject*>>)
      return FieldKind::ObjectArray;
    else if constexpr (std::is_same_v<M, Sprite*>)
      return FieldKind::Sprite;
    else if constexpr (std::is_same_v<M, std::vector<Sprite*>>)
      return FieldKind::SpriteArray;
    else {
      static_assert(std::is_same_v<M, Clip*>, "unsupported field type");
      return FieldKind::Clip;
    }
  }

  template <class M>
  ClassBuilder& add(const std::string& name, FieldKind kind, M T::*m) {
    FieldInfo f;
    f.name = name;
    f.kind = kind;
    f.address = [m](Behaviour& b) -> void* { return &(static_cast<T&>(b).*m); };
    return addField(std::move(f));
  }
  ClassBuilder& addField(FieldInfo f) {
    if (info_.ignores(f.name) || !info_.fieldIndex.emplace(f.name, static_cast<int>(info_.fields.size())).second)
      throw std::logic_error(info_.name + ": field bound twice: " + f.name);
    lastWasHandler_ = false;
    lastFirst_ = info_.fields.size();
    info_.fields.push_back(std::move(f));
    return *this;
  }
  ClassBuilder& addHandler(const std::string& name, bool isPublic, std::function<void(T&)> fn) {
    if (!info_.handlerIndex.emplace(name, static_cast<int>(info_.handlers.size())).second)
      throw std::logic_error(info_.name + ": handler bound twice: " + name);
    lastWasHandler_ = true;
    lastFirst_ = info_.handlers.size();
    info_.handlers.push_back(HandlerInfo{name, isPublic, [fn](Behaviour& b) { fn(static_cast<T&>(b)); }});
    return *this;
  }
};

// Every behaviour class the scenes may use, by name.
// The binding table of a behaviour class the engine makes itself, named
// `T::kClassName` and built once from `T::bind` (registered classes are made
// by ClassRegistry::add).
template <class T>
const ClassInfo& builtInClass() {
  static const ClassInfo info = [] {
    ClassInfo i;
    i.name = T::kClassName;
    ClassBuilder<T> b(i);
    T::bind(b);
    return i;
  }();
  return info;
}

class ClassRegistry {
 public:
  template <class T>
  void add(const std::string& name) {
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->create = [] { return std::unique_ptr<Behaviour>(new T()); };
    ClassBuilder<T> builder(*info);
    T::bind(builder);
    if (!classes_.emplace(name, std::move(info)).second) throw std::logic_error("behaviour registered twice: " + name);
  }
  const ClassInfo* find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
  }

 private:
  StringMap<std::unique_ptr<ClassInfo>> classes_;
};

}  // namespace er
