#pragma once
// A small game scene for the locks: a ButtonPassManager whose every image,
// overlay and picture cycle is a scene object or sprite of its own (named
// after the field and index), beside a MoveManager and an ItemManager that
// only hold the flags the locks read (their objects stay hidden, so they never
// start).
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/scene_object.hpp"
#include "items/items.hpp"
#include "locks/button_pass_manager.hpp"
#include "locks/locks.hpp"
#include "model/item_manager.hpp"
#include "model/move_manager.hpp"
#include "rooms/rooms.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {

class LocksFixture : public SceneFixture {
 protected:
  LocksFixture() {
    // Registration comes before sceneJson, which asks classes_ whether ItemManager is known and
    // adds that object only if it is.
    registerLockBehaviours(classes_);
    registerRoomBehaviours(classes_);
    registerItemBehaviours(classes_);
    writeScene("G", "g.json", sceneJson().dump());
    world().loadNow("G");
    world().step();  // scene start
    // Empties the log of anything the start produced, so a test's first sounds() reports its own
    // taps alone.
    audio_.drain();
  }

  SceneObject& object(const std::string& name) {
    SceneObject* o = world().find(name);
    if (!o) throw std::logic_error("no object " + name);
    return *o;
  }
  Locks& locks() { return behaviourOn<Locks>("ButtonPassManager"); }
  MoveManager& moves() { return behaviourOn<MoveManager>("MoveManager"); }
  // Null until the items behaviour is registered.
  ItemManager* items() {
    SceneObject* o = world().find("ItemManager");
    return o ? o->behaviour<ItemManager>() : nullptr;
  }
  std::vector<int>& intArray(const std::string& name) { return field<std::vector<int>>(locks(), name); }
  int* flag(const char* name) { return &field<int>(moves(), name); }

  // Runs a bound handler of ButtonPassManager by name, as a control would.
  void press(const std::string& handler) { callPublic(locks(), handler); }
  void press(const char* pattern, int n) { press(ClassBuilder<Locks>::format(pattern, n)); }

  Sprite* sprite(const std::string& name) { return assets_.sprite(name); }
  // Null for an object without an image as well as for an image without a sprite; a missing object
  // throws.
  Sprite* pictureOf(const std::string& name) {
    const Image* img = object(name).image();
    return img ? img->sprite() : nullptr;
  }
  void setPicture(const std::string& name, Sprite* s) {
    if (Image* img = object(name).image()) img->setSprite(s);
  }
  bool shown(const std::string& name) { return object(name).activeSelf(); }

  // Object and sprite names of the scene.
  static std::string obj(const std::string& field, int i) { return field + "#" + std::to_string(i); }
  // The slash keeps sprites apart from objects: entry 2 of Change1_Sp is "Change1_Sp/2", while
  // image 2 of Change1_Go is "Change1_Go#2".
  static std::string spr(const std::string& field, int i) { return field + "/" + std::to_string(i); }

 private:
  nlohmann::json sceneJson() {
    using nlohmann::json;
    const Locks fresh;  // the array lengths the behaviour creates
    json sprites = json::object(), objects = json::array(), fields = json::object();
    sprites["outside"] = json::object({{"size", {10, 10}}});
    auto spriteArray = [&](const std::string& field, const std::vector<Sprite*>& lengthOf) {
      json names = json::array();
      for (int i = 0; i < static_cast<int>(lengthOf.size()); ++i) {
        sprites[spr(field, i)] = json::object({{"size", {10, 10}}});
        names.push_back(spr(field, i));
      }
      fields[field] = names;
    };
    // Images show `initial` (entry 0 of their cycle); overlays start hidden.
    auto objectArray = [&](const std::string& field, std::size_t n, const std::vector<std::string>& initial) {
      json names = json::array();
      for (int i = 0; i < static_cast<int>(n); ++i) {
        json o = {{"name", obj(field, i)}, {"image", true}};
        if (initial.empty())
          o["active"] = false;
        else
          o["sprite"] = initial[std::min(initial.size() - 1, static_cast<std::size_t>(i))];
        objects.push_back(o);
        names.push_back(obj(field, i));
      }
      fields[field] = names;
    };
    spriteArray("Button1_Sp", fresh.keypad1Pictures);
    spriteArray("Button2_Sp", fresh.keypad2Pictures);
    spriteArray("Button3_Sp", fresh.keypad3Pictures);
    spriteArray("Change1_Sp", fresh.dial1Cycle);
    spriteArray("Change2_Sp", fresh.dial2Cycle);
    spriteArray("Change3_Sp", fresh.dial3Cycle);
    spriteArray("Change4_Sp", fresh.dial4Cycle);
    spriteArray("Change5_Sp", fresh.dial5Cycle);
    spriteArray("Iroiro1_1_Sp", fresh.colour1Cycle1);
    spriteArray("Iroiro1_2_Sp", fresh.colour1Cycle2);
    spriteArray("Iroiro1_3_Sp", fresh.colour1Cycle3);
    spriteArray("Iroiro1_4_Sp", fresh.colour1Cycle4);
    spriteArray("Iroiro2_1_Sp", fresh.colour2Cycle1);
    spriteArray("Iroiro2_2_Sp", fresh.colour2Cycle2);
    spriteArray("Iroiro2_3_Sp", fresh.colour2Cycle3);
    spriteArray("Iroiro2_4_Sp", fresh.colour2Cycle4);
    spriteArray("Iroiro3_1_Sp", fresh.colour3Cycle1);
    spriteArray("Iroiro3_2_Sp", fresh.colour3Cycle2);
    spriteArray("Iroiro3_3_Sp", fresh.colour3Cycle3);
    spriteArray("Iroiro3_4_Sp", fresh.colour3Cycle4);
    spriteArray("Iroiro4_1_Sp", fresh.colour4Cycle1);
    spriteArray("Iroiro4_2_Sp", fresh.colour4Cycle2);
    spriteArray("Iroiro4_3_Sp", fresh.colour4Cycle3);
    spriteArray("Iroiro4_4_Sp", fresh.colour4Cycle4);
    spriteArray("Iroiro5_1_Sp", fresh.colour5Cycle1);
    spriteArray("Iroiro5_2_Sp", fresh.colour5Cycle2);
    spriteArray("Iroiro5_3_Sp", fresh.colour5Cycle3);
    spriteArray("Iroiro5_4_Sp", fresh.colour5Cycle4);
    spriteArray("Iroiro6_1_Sp", fresh.colour6Cycle1);
    spriteArray("Iroiro6_2_Sp", fresh.colour6Cycle2);
    spriteArray("Iroiro6_3_Sp", fresh.colour6Cycle3);
    spriteArray("Iroiro6_4_Sp", fresh.colour6Cycle4);
    for (int l = 1; l <= 5; ++l) {
      std::string f = "Change" + std::to_string(l);
      objectArray(f + "_Go", 4, {spr(f + "_Sp", 0)});
    }
    for (int l = 1; l <= 6; ++l) {
      std::string f = "Iroiro" + std::to_string(l);
      std::vector<std::string> initial;
      for (int p = 1; p <= 4; ++p) initial.push_back(spr(f + "_" + std::to_string(p) + "_Sp", 0));
      objectArray(f + "_Go", 4, initial);
    }
    objectArray("Candle_Go", 6, {});
    objectArray("Tentou1_Go", 6, {});
    objectArray("Tentou2_Go", 8, {});
    objectArray("Tentou3_Go", 6, {});
    objectArray("Tentou4_Go", 6, {});
    objectArray("Tentou5_Go", 8, {});
    objectArray("Tentou6_Go", 5, {});
    objectArray("Osikomi1_Go", 6, {});
    objectArray("Osikomi2_Go", 6, {});
    objectArray("Tika1_Go", 6, {});
    objectArray("Tika2_Go", 6, {});
    objectArray("Tika3_Go", 6, {});
    objectArray("Tika4_Go", 6, {});
    for (int d = 1; d <= 3; ++d) {
      std::string name = "Button" + std::to_string(d) + "_Go";
      objects.push_back({{"name", name}, {"sprite", spr("Button" + std::to_string(d) + "_Sp", 0)}});
      fields[name] = name;
    }
    json clips = json::object();
    for (const char* c : {"push1", "unlock", "open", "get", "push2", "fire", "Ki_Oto", "Hineri_Oto", "Suzu_Oto"}) {
      clips[c] = {{"notes", json::array({{{"freq", 440}}})}};
      fields[c] = c;
    }
    objects.push_back({{"name", "ButtonPassManager"}, {"behaviours", {{"ButtonPassManager", fields}}}});
    objects.push_back({{"name", "MoveManager"}, {"active", false}, {"behaviours", {{"MoveManager", json::object()}}}});
    if (classes_.find("ItemManager"))
      objects.push_back(
          {{"name", "ItemManager"}, {"active", false}, {"behaviours", {{"ItemManager", json::object()}}}});
    return {{"sprites", sprites}, {"clips", clips}, {"objects", objects}};
  }
};

}  // namespace er::test
