#pragma once
#include <array>
#include <string_view>

#include "model/item_manager.hpp"
#include "model/room_int.hpp"
#include "navigation.hpp"

namespace er::rooms {

// A hotspot is a control over part of a view's picture. Tapping it decides the
// next view from at most one condition, may play one sound and places the
// canvas again. One row per hotspot handler; the row's name is the handler's.
struct Hotspot {
  // What a hotspot's condition reads. A value condition holds only when the
  // value is exactly `want`.
  enum class Source {
    Always,     // no condition: the "holds" branch always runs
    Room,       // an integer of the rooms (an open flag, orbTriggered)
    Item,       // an ItemManager integer (a progress flag)
    OrbPanels,  // ItemManager.Panel2_In entries 0 and 1 are both 1
  };
  // What one branch does.
  enum class Action {
    Stay,  // keep the current view id
    Go,    // store `view`
    Fade,  // start the fade sequence, which changes the view at its darkest step
  };
  struct Branch {
    Action action = Action::Stay;
    std::string_view view;
    Clip* Rooms::*sound = nullptr;
  };

  std::string_view name;
  Source source = Source::Always;
  RoomInt room;
  int ItemManager::*item = nullptr;
  int want = 1;
  Branch holds;
  Branch otherwise;
  bool display = true;  // place the canvas afterwards (every hotspot but the door "AAAANaka")
};

namespace hotspot_rows {
using S = Hotspot::Source;
using A = Hotspot::Action;
using M = Rooms;
using I = ItemManager;

// Leads to `view`, no condition, no sound.
constexpr Hotspot plain(std::string_view name, std::string_view view, Clip* M::*sound = nullptr) {
  return Hotspot{name, S::Always, {}, nullptr, 1, {A::Go, view, sound}, {}, true};
}
// A lock panel: its opened view once its open flag is 1, the panel otherwise.
constexpr Hotspot panel(std::string_view name, RoomInt flag, std::string_view opened, std::string_view closed,
                        Clip* M::*sound = nullptr) {
  return Hotspot{name, S::Room, flag, nullptr, 1, {A::Go, opened, sound}, {A::Go, closed, nullptr}, true};
}
// Leads to `view` only while `flag` is still 0.
constexpr Hotspot untilOpen(std::string_view name, RoomInt flag, std::string_view view) {
  return Hotspot{name, S::Room, flag, nullptr, 0, {A::Go, view, nullptr}, {}, true};
}
// Depends on an item use: `done` (with its sound) once the flag is 1, else `before`.
constexpr Hotspot item(std::string_view name, int I::*flag, Hotspot::Branch done, Hotspot::Branch before) {
  return Hotspot{name, S::Item, {}, flag, 1, done, before, true};
}
// A door: the fade sequence (with its sound) once `flag` is 1, else the lock panel.
constexpr Hotspot fadeDoor(std::string_view name, RoomInt flag, Clip* M::*sound, std::string_view panelView) {
  return Hotspot{name, S::Room, flag, nullptr, 1, {A::Fade, {}, sound}, {A::Go, panelView, nullptr}, true};
}
}  // namespace hotspot_rows

#include "generated/hotspot_rows.inc"

}  // namespace er::rooms
