#pragma once
// Everything a World needs, owned in one place: the class registry, the
// services (recording audio and browser, a log, settings, pictures and
// clips), a preference store, the scene loader on a content folder, and the
// world. The loader and the world are made on first use, so that behaviours
// can be registered, settings set and scene files written before.
//
// Tests and benchmarks derive from it (fixtures mix it in beside
// ::testing::Test) and reach the parts by their member names.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "audio/audio.hpp"
#include "base/log.hpp"
#include "content/assets.hpp"
#include "content/scene_loader.hpp"
#include "content/settings.hpp"
#include "core/behaviour.hpp"
#include "core/browser.hpp"
#include "core/field_access.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "save/pref_store.hpp"
#include "support/temp_folder.hpp"

namespace er {
class AdNetwork;
}

namespace er::test {

// The game's own content folder in the source tree.
std::filesystem::path gameContentDir();

// A content folder of the world's own, empty, under the temporary folder and
// removed with the world; `tag` names it.
struct TempContent {
  std::string tag;
};

class GameWorld {
 public:
  // On the game's own content folder, with an empty store in memory.
  GameWorld();
  // On an empty content folder of its own, with an empty store in memory.
  explicit GameWorld(TempContent content);
  virtual ~GameWorld();
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  // The behaviours of every subsystem: shell, rooms, items, locks, adverts.
  void registerAllBehaviours();
  // The content folder's settings.json merged over the defaults.
  void mergeContentSettings();
  // Plays on the SQLite store the game uses, in `folder`, from now on. An
  // existing world goes (the next world() makes it again on the new store);
  // the loader stays, with the pictures and clips it has read.
  void useSqliteStore(const std::filesystem::path& folder);
  // Writes a scene file into the world's own content folder.
  void writeScene(const std::string& scene, const std::string& file, const std::string& json);

  Services services(AdNetwork* ads = nullptr);
  SceneLoader& loader();
  World& world();

  // Runs frames until `seconds` of game time have passed.
  void run(double seconds);
  // The clips played since the last call, joined by blanks ("-" for none).
  std::string sounds();
  // Runs the public handler `handler` of `b` by name, as a control would.
  void callPublic(Behaviour& b, const std::string& handler);

  // The behaviour T on the object `name`; throws when there is none.
  template <class T>
  T& behaviourOn(const std::string& name) {
    SceneObject* o = world().find(name);
    T* b = o ? o->behaviour<T>() : nullptr;
    if (!b) throw std::logic_error(name + " carries no " + T::kClassName);
    return *b;
  }
  // A field of a behaviour by its bound name; throws when there is none, or
  // when it keeps no T.
  template <class T>
  static T& field(Behaviour& b, const std::string& name) {
    const FieldInfo* f = b.classInfo().field(name);
    if (!f) throw std::logic_error("no field " + name);
    T* p = fieldIf<T>(f, b);
    if (!p) throw std::logic_error("field " + name + " keeps another type");
    return *p;
  }
  // An integer field of a behaviour by its bound name; throws when there is none.
  static int& intField(Behaviour& b, const std::string& name) {
    int* p = fieldIf<int>(b.classInfo().field(name), b);
    if (!p) throw std::logic_error("no integer field " + name);
    return *p;
  }

 protected:
  std::optional<TempFolder> temp_;  // before dir_: it makes the folder dir_ names
  std::filesystem::path dir_;       // the content folder
  ClassRegistry classes_;
  AssetLibrary assets_;
  Settings settings_;
  RecordingAudio audio_;
  RecordingBrowser browser_;
  Log log_;
  std::unique_ptr<PrefStore> prefs_;
  std::unique_ptr<SceneLoader> loader_;
  std::unique_ptr<World> world_;
};

// The game as shipped: every behaviour, the content folder's settings and
// scenes, an empty store in memory, "GameScene" loaded and its first frame run.
class ShippedGame : public GameWorld {
 public:
  ShippedGame();
};

}  // namespace er::test
