#pragma once
#include <array>
#include <string_view>

#include "model/move_manager.hpp"

namespace er::rooms {

// Turning: the two rings of four walls, in turn-right order.
inline constexpr std::array<std::array<std::string_view, 4>, 2> kWallRings{{
    {"WALL_FRONT", "WALL_RIGHT", "WALL_BACK", "WALL_LEFT"},
    {"NWALL_FRONT", "NWALL_RIGHT", "NWALL_BACK", "NWALL_LEFT"},
}};

// The wall one turn from `id` (+1 right, -1 left), or "" when `id` is on no ring.
std::string_view turnedWall(std::string_view id, int direction);

// Going back: the parent of every named view. Most rows lead to a fixed
// parent; "CANDLE" depends on whether the sliding doors are open; from the
// two upstairs landings back is a fade down the stairs, with the view id left
// for the fade to change.
struct BackRule {
  enum class Kind { Parent, ByFlag, Fade };
  Kind kind = Kind::Parent;
  std::string_view to;                    // Parent; ByFlag: when the flag is 1
  std::string_view toElse;                // ByFlag: otherwise
  int MoveManager::* flag = nullptr;      // ByFlag
  Clip* MoveManager::* sound = nullptr;   // Fade: played once
  std::array<std::string_view, 9> from{};  // the views this rule covers ("" ends the list)
};

using BK = BackRule::Kind;
inline constexpr auto kBackRules = std::to_array<BackRule>({
    {BK::Parent, "USIRO", {}, nullptr, nullptr, {"MAE", "TUKUE2", "HOSO", "PRE", "E", "EOPEN"}},
    {BK::Parent, "MAE", {}, nullptr, nullptr, {"USIRO", "TUKUE", "RISU", "TANA", "MADO", "PREPASS", "KAIDAN"}},
    {BK::Parent, "KOHIPASS", {}, nullptr, nullptr, {"KOHIPASSUP"}},
    {BK::Parent, "TUKUE2", {}, nullptr, nullptr, {"KOHIPASS", "KOHIPASSOPEN", "SCAKE"}},
    {BK::Parent, "TUKUE", {}, nullptr, nullptr, {"KOHI", "RISUPASS", "RISUPASSOPEN"}},
    {BK::Parent, "RISUPASS", {}, nullptr, nullptr, {"RISUPASSUP"}},
    {BK::Parent, "HOSO", {}, nullptr, nullptr, {"BOUSIPASS", "BOUSIPASSOPEN", "LIGHT"}},
    {BK::Parent, "TANA", {}, nullptr, nullptr, {"LIGHTPASS", "LIGHTPASSOPEN", "TANAOPEN"}},
    {BK::Parent, "TANAOPEN", {}, nullptr, nullptr, {"BOUSI1", "BOUSI2", "BOUSI3", "BOUPASS", "BOUPASSOPEN", "BANGOU"}},
    {BK::Parent, "MADO", {}, nullptr, nullptr, {"BOU", "CAKEPASS", "CAKEPASSOPEN"}},
    {BK::Parent, "BOUSIPASS", {}, nullptr, nullptr, {"BOUSIPASSUP"}},
    {BK::Parent, "NIWA1", {}, nullptr, nullptr, {"NIWA2", "ROKAKU", "MON"}},
    {BK::Parent, "NIWA2", {}, nullptr, nullptr, {"NIWA1", "DARUMA", "KABE", "GENKAN", "HEKOMI"}},
    {BK::Parent, "ROKAKU", {}, nullptr, nullptr, {"ROKAKUOKU", "DENKI1", "DENKI2", "DENKI3", "HANA"}},
    {BK::Parent, "KABE", {}, nullptr, nullptr, {"DENKIPASS", "DENKIPASSOPEN"}},
    {BK::ByFlag, "NIWA2", "KABE", &MoveManager::t13open, nullptr, {"CANDLE"}},
    {BK::Parent, "DENKIPASS", {}, nullptr, nullptr, {"DENKIPASSUP"}},
    {BK::Parent, "NIWATABEL", {}, nullptr, nullptr, {"IE", "KAMI", "CANDLEPASS", "CANDLEPASSOPEN"}},
    {BK::Parent, "CANDLEPASSOPEN", {}, nullptr, nullptr, {"CANDLEPASSOPEN2"}},
    {BK::Parent, "GENKAN", {}, nullptr, nullptr, {"POSTPASS", "POSTPASSOPEN"}},
    {BK::Parent, "UETABEL", {}, nullptr, nullptr, {"UECAKE", "HANAPASS", "HANAPASSOPEN"}},
    {BK::Parent, "HANAPASS", {}, nullptr, nullptr, {"HANAPASSUP"}},
    {BK::Parent, "ROKAKUOKU", {}, nullptr, nullptr, {"CAKEPASS2", "CAKEPASSOPEN2", "NIWATABEL"}},
    {BK::Parent, "IE", {}, nullptr, nullptr, {"NEZI", "IEOPEN"}},
    {BK::Parent, "KAIDAN", {}, nullptr, nullptr, {"COINPASS"}},
    {BK::Fade, {}, {}, nullptr, &MoveManager::Kai_Oto, {"UE"}},
    {BK::Parent, "UE", {}, nullptr, nullptr, {"IEPASS", "IEPASSOPEN", "UETABEL"}},
    {BK::Parent, "IEPASS", {}, nullptr, nullptr, {"IEPASSUP"}},
    {BK::Parent, "E", {}, nullptr, nullptr, {"ENEZI"}},
    {BK::Parent, "EOPEN", {}, nullptr, nullptr, {"SUZIPASS", "SUZIPASSOPEN", "LASTPASS", "LASTPASSOPEN"}},
    {BK::Parent, "SUZIPASS", {}, nullptr, nullptr, {"SUZIPASSUP"}},
    {BK::Parent, "LASTPASS", {}, nullptr, nullptr, {"LASTPASSUP"}},
    {BK::Parent, "SCAKE", {}, nullptr, nullptr, {"SCAKE1", "SCAKE2", "SCAKE3", "SCAKE4", "SCAKE5"}},
    {BK::Parent, "CANDLE", {}, nullptr, nullptr, {"BANGOU2"}},
    {BK::Parent, "OMMAE", {}, nullptr, nullptr,
     {"OMUSIRO", "OMTABEL", "OMSOFA1", "OMSOFA2", "OMPLANT", "NIWADOOR", "OMDOOR", "OMESP", "OMTANA"}},
    {BK::Parent, "OMUSIRO", {}, nullptr, nullptr, {"OMMAE", "OMMADO", "OMISU1", "OMISU2"}},
    {BK::Parent, "OMTABEL", {}, nullptr, nullptr, {"OMMADOPASS", "OMMADOPASSOPEN", "OMWINE"}},
    {BK::Parent, "OMPLANT", {}, nullptr, nullptr, {"OMURA1", "OMURA3"}},
    {BK::Parent, "OMURA1", {}, nullptr, nullptr, {"OMURA2"}},
    {BK::Parent, "OMSOFA1", {}, nullptr, nullptr, {"OMSOFADOKE"}},
    {BK::Parent, "OMESP", {}, nullptr, nullptr, {"OMHOSIPASS", "OMHOSIPASSOPEN", "OMORBHAKO", "OMORBHAKOOPEN"}},
    {BK::Parent, "OMSOFA2", {}, nullptr, nullptr, {"OMWINEPASS", "OMWINEPASSOPEN"}},
    {BK::Parent, "OMWINEPASS", {}, nullptr, nullptr, {"OMWINEPASSUP"}},
    {BK::Parent, "OMMADOPASS", {}, nullptr, nullptr, {"OMMADOPASSUP"}},
    {BK::Parent, "OMTANA", {}, nullptr, nullptr, {"OMTANAOPEN", "OMNIKUPASS", "OMNIKUPASSOPEN"}},
    {BK::Parent, "OMUE", {}, nullptr, nullptr, {"OMUE1", "OMUE2"}},
    {BK::Parent, "OMUE1", {}, nullptr, nullptr, {"OMCANDLE", "OMKORI"}},
    {BK::Parent, "OMUE2", {}, nullptr, nullptr, {"OMIEPASS", "OMIEPASSOPEN", "OMKUTU"}},
    {BK::Fade, {}, {}, nullptr, &MoveManager::tetugousi_Oto, {"OMUE"}},
    {BK::Parent, "OMTANAOPEN", {}, nullptr, nullptr, {"OMKUTUPASS", "OMKUTUPASSOPEN", "OMIE"}},
    {BK::Parent, "NIWADOOR", {}, nullptr, nullptr, {"OMCOINPASS"}},
});

// The rule that covers `id`, or null (walls, grid cells, unknown ids).
const BackRule* findBackRule(std::string_view id);

// The number of view ids the back rules cover.
std::size_t backRuleViewCount();

}  // namespace er::rooms
