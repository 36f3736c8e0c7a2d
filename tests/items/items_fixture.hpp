#pragma once
// A small game scene for ItemManager: every reference it has, each picture a
// distinct sprite, a MoveManager beside it for the open flags, and helpers
// that reach fields and handlers by their bound names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/field_access.hpp"
#include "core/scene_object.hpp"
#include "item_scene.hpp"
#include "items/item_manager.hpp"
#include "items/items.hpp"
#include "model/move_manager.hpp"
#include "rooms/rooms.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {

class ItemsFixture : public SceneFixture {
 protected:
  ItemsFixture() {
    registerItemBehaviours(classes_);
    registerRoomBehaviours(classes_);
    writeScene("Items", "items.json", itemScene().dump());
  }

  // Loads the scene and runs its first frame.
  void load() {
    world().loadNow("Items");
    world().step();
    audio_.drain();
  }
  ItemManagerBehaviour& im() { return *world().find("ItemManager")->behaviour<ItemManagerBehaviour>(); }
  MoveManager& mm() { return *world().find("MoveManager")->behaviour<MoveManager>(); }
  SceneObject& obj(const std::string& name) {
    SceneObject* o = world().find(name);
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
  }
  Sprite* sprite(const std::string& name) { return assets_.sprite(name); }
  std::string spriteOf(const std::string& object) { return AssetLibrary::nameOf(obj(object).image()->sprite()); }
  Vec3 pos(const std::string& object) { return obj(object).localPosition(); }
  bool shown(const std::string& object) { return obj(object).activeSelf(); }

  // A bound integer field "name" or array element "name[i]" of a behaviour.
  static int& field(Behaviour& b, const std::string& ref) {
    std::string name = ref;
    int index = -1;
    if (auto br = ref.find('['); br != std::string::npos) {
      name = ref.substr(0, br);
      index = std::stoi(ref.substr(br + 1));
    }
    const FieldInfo* f = b.classInfo().field(name);
    if (!f) throw std::runtime_error("no field " + name);
    if (int* i = index < 0 ? fieldIf<int>(f, b) : nullptr) return *i;
    if (auto* a = index >= 0 ? fieldIf<std::vector<int>>(f, b) : nullptr) return a->at(static_cast<std::size_t>(index));
    throw std::runtime_error("not an integer: " + ref);
  }
  int& item(const std::string& ref) { return field(im(), ref); }
  int& room(const std::string& ref) { return field(mm(), ref); }

  // Runs a public handler of ItemManager by its name.
  void call(const std::string& handler) {
    int h = im().classInfo().handler(handler);
    if (h < 0) throw std::runtime_error("no handler " + handler);
    world().callHandler(im(), h);
  }
  // Selects slot k the way a tap on its icon does.
  void select(int k) { call("PushItem" + std::to_string(k) + "sentaku"); }

  // The clips played since the last call, by name.
  std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (const auto& p : audio_.drain()) out.push_back(p.clip);
    return out;
  }
  using Sounds = std::vector<std::string>;
};

}  // namespace er::test
