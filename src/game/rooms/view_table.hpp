#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "base/geometry.hpp"

namespace er::rooms {

// Every picture the player can look at is a view, named by a view id. The
// pictures lie on one sheet, the view canvas, in a grid of 21 columns and 9
// rows; showing a view moves the canvas so that the view's cell lies in the
// view window.
inline constexpr int kColumns = 21;
inline constexpr int kRows = 9;
inline constexpr std::size_t kViewCount = 188;

// The grid, one line per column, rows 0..8. "" marks the one empty cell
// (column 0, row 8). Ids of the form "N_M" are grid cells that no operation
// selects.
inline constexpr std::array<std::array<std::string_view, kRows>, kColumns> kViewGrid{{
    {"WALL_FRONT", "WALL_RIGHT", "WALL_BACK", "WALL_LEFT", "NWALL_FRONT", "NWALL_RIGHT", "NWALL_BACK", "NWALL_LEFT", ""},
    {"MAE", "TANAOPEN", "ROKAKU", "UETABEL", "SUZIPASS", "OMWINE", "OMMADO", "OMHOSIPASS", "25_2"},
    {"USIRO", "BOUSI1", "ROKAKUOKU", "UECAKE", "SUZIPASSUP", "OMISU1", "OMMADOPASS", "OMHOSIPASSOPEN", "25_3"},
    {"TUKUE", "BOUSI2", "DENKI1", "HANA", "SUZIPASSOPEN", "OMISU2", "OMMADOPASSUP", "NIWADOOR", "25_4"},
    {"KOHI", "BOUSI3", "DENKI2", "HANAPASS", "HEKOMI", "OMTABEL", "OMMADOPASSOPEN", "OMDOOR", "25_5"},
    {"TUKUE2", "BOU", "DENKI3", "HANAPASSUP", "LASTPASS", "OMSOFA1", "OMTANA", "24_6", "25_6"},
    {"KOHIPASS", "BOUPASS", "DARUMA", "HANAPASSOPEN", "LASTPASSUP", "OMSOFA2", "OMNIKUPASS", "24_7", "25_7"},
    {"KOHIPASSUP", "BOUPASSOPEN", "KABE", "CAKEPASS2", "LASTPASSOPEN", "OMPLANT", "OMNIKUPASSOPEN", "24_8", "25_8"},
    {"KOHIPASSOPEN", "MADO", "DENKIPASS", "CAKEPASSOPEN2", "MON", "OMURA1", "OMUE", "24_9", "25_9"},
    {"RISU", "CAKEPASS", "DENKIPASSUP", "IE", "SCAKE", "OMURA2", "OMUE1", "24_10", "25_10"},
    {"RISUPASS", "CAKEPASSOPEN", "DENKIPASSOPEN", "NEZI", "SCAKE1", "OMURA3", "OMUE2", "24_11", "25_11"},
    {"RISUPASSUP", "BOUSIPASS", "CANDLE", "IEOPEN", "SCAKE2", "OMSOFADOKE", "OMCANDLE", "24_12", "25_12"},
    {"RISUPASSOPEN", "BOUSIPASSUP", "CANDLEPASS", "KAIDAN", "SCAKE3", "OMORBHAKO", "OMKUTU", "24_13", "25_13"},
    {"HOSO", "BOUSIPASSOPEN", "CANDLEPASSOPEN", "COINPASS", "SCAKE4", "OMORBHAKOOPEN", "OMKORI", "24_14", "25_14"},
    {"LIGHT", "PRE", "NIWATABEL", "UE", "SCAKE5", "OMESP", "OMTANAOPEN", "24_15", "25_15"},
    {"TANA", "PREPASS", "CANDLEPASSOPEN2", "IEPASS", "BANGOU", "OMWINEPASS", "OMIE", "24_16", "25_16"},
    {"LIGHTPASS", "NIWA1", "KAMI", "IEPASSUP", "BANGOU2", "OMWINEPASSUP", "OMKUTUPASS", "24_17", "25_17"},
    {"LIGHTPASSOPEN", "NIWA2", "GENKAN", "IEPASSOPEN", "OMMAE", "OMWINEPASSOPEN", "OMKUTUPASSOPEN", "24_18", "25_18"},
    {"1_19", "2_19", "POSTPASS", "E", "OMUSIRO", "22_19", "OMCOINPASS", "24_19", "25_19"},
    {"1_20", "2_20", "POSTPASSOPEN", "ENEZI", "12_20", "22_20", "OMIEPASS", "24_20", "25_20"},
    {"1_21", "2_21", "3_21", "EOPEN", "12_21", "22_21", "OMIEPASSOPEN", "24_21", "25_21"},
}};

// The canvas position that brings cell (column, row) into the window:
// x = -700 per column; y = 0 for row 0, then 716 for row 1 and 600 more for
// every further row.
constexpr Vec3 cellPosition(int column, int row) {
  const float x = column == 0 ? 0.0f : -700.0f * static_cast<float>(column);  // never -0
  const float y = row == 0 ? 0.0f : 716.0f + 600.0f * static_cast<float>(row - 1);
  return Vec3{x, y, 0.0f};
}

// What the per-frame step needs to know of the view shown.
struct ViewInfo {
  std::string_view id;
  int column = 0;
  int row = 0;
  bool wall = false;   // one of the eight wall ids: the navigation controls are shown
  bool pyuki = false;  // garden and bonus upstairs views that show Pyuki_Go
};

// The view with this id (exact, case-sensitive match), or null. The lookup
// table is built once, on first use.
const ViewInfo* findView(std::string_view id);

// All 188 views, in grid order (column by column).
const std::array<ViewInfo, kViewCount>& allViews();

}  // namespace er::rooms
