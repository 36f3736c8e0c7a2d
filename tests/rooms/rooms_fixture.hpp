#pragma once
// A small game scene for the views and navigation: a MoveManager with its
// canvas and the objects its per-frame step places, shows and hides (each an
// object of its own name), clips named after their fields, hint pages named
// "page/<i>", and a running ItemManager and ButtonPassManager without
// references of their own.
#include <string>
#include <string_view>

#include "core/scene_object.hpp"
#include "items/items.hpp"
#include "locks/locks.hpp"
#include "model/button_pass_manager.hpp"
#include "model/item_manager.hpp"
#include "rooms/move_manager.hpp"
#include "rooms/rooms.hpp"
#include "support/scene_fixture.hpp"
#include "view_table.hpp"

namespace er::test {

class RoomsFixture : public SceneFixture {
 protected:
  RoomsFixture() {
    registerRoomBehaviours(classes_);
    registerItemBehaviours(classes_);
    registerLockBehaviours(classes_);
  }

  // Writes and loads the scene (preferences may be set before), runs its
  // start, and drops the start's sounds.
  void begin() {
    writeScene("GameScene", "g.json", R"({
      "sprites": {"page/0": {"size": [9, 9]}, "page/1": {"size": [9, 9]}, "page/16": {"size": [9, 9]},
                  "tree/0": {"size": [9, 9]}, "tree/1": {"size": [9, 9]}, "tree/2": {"size": [9, 9]},
                  "tree/3": {"size": [9, 9]}},
      "clips": {"open": {"notes": [{"seconds": 0.01}]}, "Door_Oto": {"notes": [{"seconds": 0.01}]},
                "Kai_Oto": {"notes": [{"seconds": 0.01}]}, "tetugousi_Oto": {"notes": [{"seconds": 0.01}]},
                "Ki_Oto": {"notes": [{"seconds": 0.01}]}, "Zabuton_Oto": {"notes": [{"seconds": 0.01}]},
                "Husuma_Oto": {"notes": [{"seconds": 0.01}]}},
      "objects": [
        {"name": "MoveManager", "behaviours": {"MoveManager": {
          "move": "ViewCanvas", "LeftRightBack": "LeftRightBack", "No_Back": "No_Back", "BGM": "BGM",
          "PMove_Go": "PMove_Go", "Pyuki_Go": "Pyuki_Go", "T13OPEN_Go": "T13OPEN_Go", "T13OPEN_Go2": "T13OPEN_Go2",
          "Kouryaku_Go": "Kouryaku_Go", "KouryakuPageButton1_Go": "PageBack", "KouryakuPageButton2_Go": "PageForward",
          "Kouryaku_Sp": ["page/0", "page/1", null, null, null, null, null, null, null, null, null, null, null, null,
                          null, null, "page/16"],
          "Tree_Go": "Tree_Go", "Tree_Sp": ["tree/0", "tree/1", "tree/2", "tree/3"],
          "open": "open", "Door_Oto": "Door_Oto", "Kai_Oto": "Kai_Oto", "tetugousi_Oto": "tetugousi_Oto",
          "Ki_Oto": "Ki_Oto", "Zabuton_Oto": "Zabuton_Oto", "Husuma_Oto": "Husuma_Oto"}}},
        {"name": "ViewCanvas"},
        {"name": "LeftRightBack"}, {"name": "No_Back", "active": false}, {"name": "BGM"},
        {"name": "PMove_Go"}, {"name": "Pyuki_Go"},
        {"name": "T13OPEN_Go", "active": false}, {"name": "T13OPEN_Go2", "active": false},
        {"name": "Kouryaku_Go", "sprite": "page/0"}, {"name": "PageBack"}, {"name": "PageForward"},
        {"name": "Tree_Go", "sprite": "tree/0"},
        {"name": "ItemManager", "behaviours": {"ItemManager": {}}},
        {"name": "ButtonPassManager", "behaviours": {"ButtonPassManager": {"Tika2_Answer": [2, 1, 3, 1, 2, 3]}}}]})");
    world().loadNow("GameScene");
    audio_.drain();
  }

  Rooms& moves() { return behaviourOn<Rooms>("MoveManager"); }
  ItemManager& items() { return behaviourOn<ItemManager>("ItemManager"); }
  ButtonPassManager& locks() { return behaviourOn<ButtonPassManager>("ButtonPassManager"); }

  // Runs a public handler of MoveManager by name, as its control would.
  void tap(const std::string& handler) { callPublic(moves(), handler); }

  int stored(const std::string& key) { return prefs_->get(prefs_->key(key), -1); }
  bool shown(const char* object) { return world().find(object)->activeSelf(); }
  Vec3 pos(const char* object) { return world().find(object)->localPosition(); }
  Vec3 canvas() { return pos("ViewCanvas"); }
  // Moves the canvas somewhere no view lies, to see whether it is placed again.
  void scrambleCanvas() { world().find("ViewCanvas")->setLocalPosition(Vec3{1, 2, 0}); }
  // Puts the player on a view as the scene would have it.
  void goTo(std::string_view view) {
    moves().wallNo = std::string(view);
    moves().Display();
  }
  static Vec3 cellOf(std::string_view view) {
    const rooms::ViewInfo* v = rooms::findView(view);
    if (!v) throw std::logic_error("no view " + std::string(view));
    return rooms::cellPosition(v->column, v->row);
  }
};

}  // namespace er::test
