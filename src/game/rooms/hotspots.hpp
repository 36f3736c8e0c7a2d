#pragma once
#include <array>
#include <string_view>

#include "model/item_manager.hpp"
#include "model/move_manager.hpp"

namespace er::rooms {

// A hotspot is a control over part of a view's picture. Tapping it decides the
// next view from at most one condition, may play one sound and places the
// canvas again. One row per hotspot handler; the row's name is the handler's.
struct Hotspot {
  // What a hotspot's condition reads. A value condition holds only when the
  // value is exactly `want`.
  enum class Source {
    Always,        // no condition: the "holds" branch always runs
    Room,          // a MoveManager integer (an open flag, kakure_In)
    Item,          // an ItemManager integer (a progress flag)
    OrbPanels,     // ItemManager.Panel2_In entries 0 and 1 are both 1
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
    Clip* MoveManager::* sound = nullptr;
  };

  std::string_view name;
  Source source = Source::Always;
  int MoveManager::* room = nullptr;
  int ItemManager::* item = nullptr;
  int want = 1;
  Branch holds;
  Branch otherwise;
  bool display = true;  // place the canvas afterwards (every hotspot but the door "AAAANaka")
};

namespace hotspot_rows {
using S = Hotspot::Source;
using A = Hotspot::Action;
using M = MoveManager;
using I = ItemManager;

// Leads to `view`, no condition, no sound.
constexpr Hotspot plain(std::string_view name, std::string_view view, Clip* M::* sound = nullptr) {
  return Hotspot{name, S::Always, nullptr, nullptr, 1, {A::Go, view, sound}, {}, true};
}
// A lock panel: its opened view once its open flag is 1, the panel otherwise.
constexpr Hotspot panel(std::string_view name, int M::* flag, std::string_view opened, std::string_view closed,
                        Clip* M::* sound = nullptr) {
  return Hotspot{name, S::Room, flag, nullptr, 1, {A::Go, opened, sound}, {A::Go, closed, nullptr}, true};
}
// Leads to `view` only while `flag` is still 0.
constexpr Hotspot untilOpen(std::string_view name, int M::* flag, std::string_view view) {
  return Hotspot{name, S::Room, flag, nullptr, 0, {A::Go, view, nullptr}, {}, true};
}
// Depends on an item use: `done` (with its sound) once the flag is 1, else `before`.
constexpr Hotspot item(std::string_view name, int I::* flag, Hotspot::Branch done, Hotspot::Branch before) {
  return Hotspot{name, S::Item, nullptr, flag, 1, done, before, true};
}
// A door: the fade sequence (with its sound) once `flag` is 1, else the lock panel.
constexpr Hotspot fadeDoor(std::string_view name, int M::* flag, Clip* M::* sound, std::string_view panelView) {
  return Hotspot{name, S::Room, flag, nullptr, 1, {A::Fade, {}, sound}, {A::Go, panelView, nullptr}, true};
}
}  // namespace hotspot_rows

inline constexpr auto kHotspots = [] {
  using namespace hotspot_rows;
  return std::to_array<Hotspot>({
      // Plain close-ups.
      plain("AAKohi", "KOHI"),
      plain("AAKohipassup", "KOHIPASSUP"),
      plain("AARisupassup", "RISUPASSUP"),
      plain("AALight", "LIGHT"),
      plain("AAABousi1", "BOUSI1"),
      plain("AAABousi2", "BOUSI2"),
      plain("AAABousi3", "BOUSI3"),
      plain("AAABou", "BOU"),
      plain("AAABousipassup", "BOUSIPASSUP"),
      plain("AAARokaku", "ROKAKU"),
      plain("AAARokakuoku", "ROKAKUOKU"),
      plain("AAADenki1", "DENKI1"),
      plain("AAADenki2", "DENKI2"),
      plain("AAADenki3", "DENKI3"),
      plain("AAADenkipassup", "DENKIPASSUP"),
      plain("AAAACandle", "CANDLE"),
      plain("AAAANiwatabel", "NIWATABEL"),
      plain("AAAAKami", "KAMI"),
      plain("AAAAGenkan", "GENKAN"),
      plain("AAAAUeTabel", "UETABEL"),
      plain("AAAAUeCake", "UECAKE"),
      plain("AAAAUehana", "HANA"),
      plain("AAAAHANApassup", "HANAPASSUP"),
      plain("AAAAIe", "IE"),
      plain("AAAAKaidan", "KAIDAN"),
      plain("AAAAIepassup", "IEPASSUP"),
      plain("AAAASuzipassup", "SUZIPASSUP"),
      plain("AAAALastpassup", "LASTPASSUP"),
      plain("AAAAMon", "MON"),
      plain("AAAASCake", "SCAKE"),
      plain("AAAASCake1", "SCAKE1"),
      plain("AAAASCake2", "SCAKE2"),
      plain("AAAASCake3", "SCAKE3"),
      plain("AAAASCake4", "SCAKE4"),
      plain("AAAASCake5", "SCAKE5"),
      plain("AAAAABangou", "BANGOU"),
      plain("AAAAABangou2", "BANGOU2"),
      plain("AAAAAOmWine", "OMWINE"),
      plain("AAAAAOmisu1", "OMISU1"),
      plain("AAAAAOmisu2", "OMISU2"),
      plain("AAAAAOmtabel", "OMTABEL"),
      plain("AAAAAOmsofa1", "OMSOFA1"),
      plain("AAAAAOmsofa2", "OMSOFA2"),
      plain("AAAAAOmPlant", "OMPLANT"),
      plain("AAAAAOmUra", "OMURA1"),
      plain("AAAAAOmUra2", "OMURA2"),
      plain("AAAAAOmUra3", "OMURA3"),
      plain("AAAAAOmOrbhako", "OMORBHAKO"),
      plain("AAAAAOMEsp", "OMESP"),
      plain("AAAAAOMWinepassup", "OMWINEPASSUP"),
      plain("AAAAAOMMado", "OMMADO"),
      plain("AAAAAOMMadopassup", "OMMADOPASSUP"),
      plain("AAAAAOMTana", "OMTANA"),
      plain("AAAAAAOMUe1", "OMUE1"),
      plain("AAAAAAOMUe2", "OMUE2"),
      plain("AAAAAAOMCandle", "OMCANDLE"),
      plain("AAAAAAOMKutu", "OMKUTU"),
      plain("AAAAAAOMKori", "OMKORI"),
      plain("AAAAAAOMIe", "OMIE"),
      plain("AAAAAAOMNiwadoor", "NIWADOOR"),
      plain("AAAAAAOMdoor", "OMDOOR"),
      // Plain close-ups with a sound.
      plain("AAAACandlepass2", "CANDLEPASSOPEN2", &M::Ki_Oto),
      plain("AAAAAOmsofadoke", "OMSOFADOKE", &M::Zabuton_Oto),
      // Lock panels (and the wall that shows the candles once the doors slid open).
      panel("AAKohipass", &M::t1open, "KOHIPASSOPEN", "KOHIPASS"),
      panel("AARisupass", &M::t2open, "RISUPASSOPEN", "RISUPASS"),
      panel("AALightpass", &M::t3open, "LIGHTPASSOPEN", "LIGHTPASS"),
      panel("AAAboupass", &M::t4open, "BOUPASSOPEN", "BOUPASS"),
      panel("AAAcakepass", &M::t5open, "CAKEPASSOPEN", "CAKEPASS"),
      panel("AAABousipass", &M::t6open, "BOUSIPASSOPEN", "BOUSIPASS"),
      panel("AAADenkipass", &M::t8open, "DENKIPASSOPEN", "DENKIPASS"),
      panel("AAAACandlepass", &M::t9open, "CANDLEPASSOPEN", "CANDLEPASS"),
      panel("AAAAPostpass", &M::t10open, "POSTPASSOPEN", "POSTPASS"),
      panel("AAAAHANApass", &M::t11open, "HANAPASSOPEN", "HANAPASS"),
      panel("AAAACakepass2", &M::t12open, "CAKEPASSOPEN2", "CAKEPASS2"),
      panel("AAAAKabe", &M::t13open, "CANDLE", "KABE"),
      panel("AAAAIepass", &M::t14open, "IEPASSOPEN", "IEPASS"),
      panel("AAAASuzipass", &M::t15open, "SUZIPASSOPEN", "SUZIPASS"),
      panel("AAAALastpass", &M::t16open, "LASTPASSOPEN", "LASTPASS"),
      panel("AAAAAOMWinepass", &M::t17open, "OMWINEPASSOPEN", "OMWINEPASS"),
      panel("AAAAAOMMadopass", &M::t18open, "OMMADOPASSOPEN", "OMMADOPASS"),
      panel("AAAAAOMNikupass", &M::t19open, "OMNIKUPASSOPEN", "OMNIKUPASS", &M::Husuma_Oto),
      panel("AAAAAAOMKutupass", &M::t21open, "OMKUTUPASSOPEN", "OMKUTUPASS"),
      panel("AAAAAAOMiepass", &M::t22open, "OMIEPASSOPEN", "OMIEPASS"),
      panel("AAAAAAOMHosipass", &M::t23open, "OMHOSIPASSOPEN", "OMHOSIPASS", &M::open),
      // Close-ups that stop leading anywhere once their flag is set.
      untilOpen("AATukue", &M::t7open, "TUKUE"),
      untilOpen("AATukue2", &M::t7open, "TUKUE2"),
      untilOpen("AARisu", &M::t7open, "RISU"),
      untilOpen("AAHoso", &M::t7open, "HOSO"),
      untilOpen("AAATana", &M::t7open, "TANA"),
      untilOpen("AAAMado", &M::t7open, "MADO"),
      untilOpen("AAAPre", &M::t7open, "PRE"),
      untilOpen("AAAADaruma", &M::t13open, "DARUMA"),
      untilOpen("AAAAHekomi", &M::kakure_In, "HEKOMI"),
      // Close-ups that an item use opens.
      item("AAATanaopen", &I::key_In, {A::Go, "TANAOPEN", &M::open}, {}),
      item("AAAAAAOMTanaopen", &I::key2_In, {A::Go, "OMTANAOPEN", &M::open}, {}),
      item("AAAAIeNezi", &I::nezi_In, {A::Go, "IEOPEN", &M::Ki_Oto}, {A::Go, "NEZI", nullptr}),
      item("AAAAE", &I::nezi2_In, {A::Go, "EOPEN", &M::Ki_Oto}, {A::Go, "E", nullptr}),
      item("AAAAEnezi", &I::nezi2_In, {A::Go, "EOPEN", &M::Ki_Oto}, {A::Go, "ENEZI", nullptr}),
      Hotspot{"AAAAAOmOrbhakoopen", S::OrbPanels, nullptr, nullptr, 1, {A::Go, "OMORBHAKOOPEN", nullptr}, {}, true},
      // Doors into another area, through the fade.
      fadeDoor("AAAPrepass", &M::t7open, &M::Door_Oto, "PREPASS"),
      fadeDoor("AAAACoinpass", &M::t13open, &M::Kai_Oto, "COINPASS"),
      fadeDoor("AAAAAAOMCoinpass", &M::t20open, &M::tetugousi_Oto, "OMCOINPASS"),
      Hotspot{"AAAANaka", S::Always, nullptr, nullptr, 1, {A::Fade, {}, &M::Door_Oto}, {}, false},
  });
}();

static_assert(kHotspots.size() == 103, "one row per hotspot handler");

}  // namespace er::rooms
