// The view table: where each view lies on the canvas, and Display.
#include "view_table.hpp"

#include <set>
#include <sstream>

#include "rooms/rooms_fixture.hpp"

namespace er::test {
namespace {

// The canvas as laid out for the artists: column, canvas x, and the view id of
// every row (row y: 0, then 716, then 600 more per row; "none": no view).
constexpr const char* kLayout = R"(
| 0 | 0 | "WALL_FRONT" | "WALL_RIGHT" | "WALL_BACK" | "WALL_LEFT" | "NWALL_FRONT" | "NWALL_RIGHT" | "NWALL_BACK" | "NWALL_LEFT" | none |
| 1 | -700 | "MAE" | "TANAOPEN" | "ROKAKU" | "UETABEL" | "SUZIPASS" | "OMWINE" | "OMMADO" | "OMHOSIPASS" | "25_2" |
| 2 | -1400 | "USIRO" | "BOUSI1" | "ROKAKUOKU" | "UECAKE" | "SUZIPASSUP" | "OMISU1" | "OMMADOPASS" | "OMHOSIPASSOPEN" | "25_3" |
| 3 | -2100 | "TUKUE" | "BOUSI2" | "DENKI1" | "HANA" | "SUZIPASSOPEN" | "OMISU2" | "OMMADOPASSUP" | "NIWADOOR" | "25_4" |
| 4 | -2800 | "KOHI" | "BOUSI3" | "DENKI2" | "HANAPASS" | "HEKOMI" | "OMTABEL" | "OMMADOPASSOPEN" | "OMDOOR" | "25_5" |
| 5 | -3500 | "TUKUE2" | "BOU" | "DENKI3" | "HANAPASSUP" | "LASTPASS" | "OMSOFA1" | "OMTANA" | "24_6" | "25_6" |
| 6 | -4200 | "KOHIPASS" | "BOUPASS" | "DARUMA" | "HANAPASSOPEN" | "LASTPASSUP" | "OMSOFA2" | "OMNIKUPASS" | "24_7" | "25_7" |
| 7 | -4900 | "KOHIPASSUP" | "BOUPASSOPEN" | "KABE" | "CAKEPASS2" | "LASTPASSOPEN" | "OMPLANT" | "OMNIKUPASSOPEN" | "24_8" | "25_8" |
| 8 | -5600 | "KOHIPASSOPEN" | "MADO" | "DENKIPASS" | "CAKEPASSOPEN2" | "MON" | "OMURA1" | "OMUE" | "24_9" | "25_9" |
| 9 | -6300 | "RISU" | "CAKEPASS" | "DENKIPASSUP" | "IE" | "SCAKE" | "OMURA2" | "OMUE1" | "24_10" | "25_10" |
| 10 | -7000 | "RISUPASS" | "CAKEPASSOPEN" | "DENKIPASSOPEN" | "NEZI" | "SCAKE1" | "OMURA3" | "OMUE2" | "24_11" | "25_11" |
| 11 | -7700 | "RISUPASSUP" | "BOUSIPASS" | "CANDLE" | "IEOPEN" | "SCAKE2" | "OMSOFADOKE" | "OMCANDLE" | "24_12" | "25_12" |
| 12 | -8400 | "RISUPASSOPEN" | "BOUSIPASSUP" | "CANDLEPASS" | "KAIDAN" | "SCAKE3" | "OMORBHAKO" | "OMKUTU" | "24_13" | "25_13" |
| 13 | -9100 | "HOSO" | "BOUSIPASSOPEN" | "CANDLEPASSOPEN" | "COINPASS" | "SCAKE4" | "OMORBHAKOOPEN" | "OMKORI" | "24_14" | "25_14" |
| 14 | -9800 | "LIGHT" | "PRE" | "NIWATABEL" | "UE" | "SCAKE5" | "OMESP" | "OMTANAOPEN" | "24_15" | "25_15" |
| 15 | -10500 | "TANA" | "PREPASS" | "CANDLEPASSOPEN2" | "IEPASS" | "BANGOU" | "OMWINEPASS" | "OMIE" | "24_16" | "25_16" |
| 16 | -11200 | "LIGHTPASS" | "NIWA1" | "KAMI" | "IEPASSUP" | "BANGOU2" | "OMWINEPASSUP" | "OMKUTUPASS" | "24_17" | "25_17" |
| 17 | -11900 | "LIGHTPASSOPEN" | "NIWA2" | "GENKAN" | "IEPASSOPEN" | "OMMAE" | "OMWINEPASSOPEN" | "OMKUTUPASSOPEN" | "24_18" | "25_18" |
| 18 | -12600 | "1_19" | "2_19" | "POSTPASS" | "E" | "OMUSIRO" | "22_19" | "OMCOINPASS" | "24_19" | "25_19" |
| 19 | -13300 | "1_20" | "2_20" | "POSTPASSOPEN" | "ENEZI" | "12_20" | "22_20" | "OMIEPASS" | "24_20" | "25_20" |
| 20 | -14000 | "1_21" | "2_21" | "3_21" | "EOPEN" | "12_21" | "22_21" | "OMIEPASSOPEN" | "24_21" | "25_21" |
)";

// One cell of kLayout. `column` and `row` count from 0, and `x` is the canvas position as written
// in the table, so it can be checked against what Display does instead of being worked out by the
// same rule.
struct LaidOut {
  std::string id;
  int column, row;
  float x;
};

// Splits every line at its bars and yields one entry per view, going down the rows of a column
// before moving to the next column.
std::vector<LaidOut> layout() {
  std::vector<LaidOut> out;
  std::istringstream lines(kLayout);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    std::vector<std::string> cells;
    // The text before the opening bar counts as an empty first piece, while nothing follows the
    // closing bar, so getline adds no piece there: 1 + column + x + 9 rows makes 12.
    std::istringstream parts(line);
    for (std::string cell; std::getline(parts, cell, '|');) {
      // Strips spaces and quotes from both ends. An empty piece survives this: the first erase
      // gets npos and removes nothing, and in the second npos + 1 wraps to 0.
      cell.erase(0, cell.find_first_not_of(" \""));
      cell.erase(cell.find_last_not_of(" \"") + 1);
      cells.push_back(cell);
    }
    // "", column, x, rows 0..8
    EXPECT_EQ(cells.size(), 12u) << line;
    // googletest's ASSERT macros need a function returning void, so a short line is reported by
    // the EXPECT and then skipped here, before cells[11] would be read out of range.
    if (cells.size() < 12) continue;
    // 21 columns of 9 rows make 189 places; the single "none" in column 0 leaves 188 views.
    for (int r = 0; r < 9; ++r)
      if (cells[static_cast<std::size_t>(3 + r)] != "none")
        out.push_back({cells[static_cast<std::size_t>(3 + r)], std::stoi(cells[1]), r, std::stof(cells[2])});
  }
  return out;
}

// The first step is 716 and the later ones 600, so row r from 1 on lies at 716 + 600 * (r - 1);
// row 8 gives 4916. A plain multiple of 600 would miss every row but the first.
constexpr float kRowY[9] = {0, 716, 1316, 1916, 2516, 3116, 3716, 4316, 4916};

class ViewTableTest : public RoomsFixture {};

// Compares the canvas with the written numbers, not with cellOf(), which reads the same view table
// that is under test.
TEST_F(ViewTableTest, DisplayPutsTheCanvasOnEveryLaidOutCell) {
  begin();
  const auto cells = layout();
  ASSERT_EQ(cells.size(), 188u);
  std::set<std::string> ids;
  for (const LaidOut& c : cells) {
    ids.insert(c.id);
    // Each round starts from a spot that is no view's place, so a Display that did nothing would
    // be noticed.
    scrambleCanvas();
    goTo(c.id);
    EXPECT_EQ(canvas(), (Vec3{c.x, kRowY[c.row], 0})) << c.id;
    const rooms::ViewInfo* v = rooms::findView(c.id);
    ASSERT_NE(v, nullptr) << c.id;
    EXPECT_EQ(v->column, c.column) << c.id;
    EXPECT_EQ(v->row, c.row) << c.id;
  }
  EXPECT_EQ(ids.size(), 188u);  // no id twice
  // All 188 distinct ids were found above, so an equal total means the table holds no entry beyond
  // the layout.
  EXPECT_EQ(rooms::allViews().size(), 188u);
}

TEST_F(ViewTableTest, WorkedPositions) {
  begin();
  const struct {
    const char* id;
    Vec3 at;
  } cases[] = {
      {"WALL_FRONT", {0, 0, 0}},      {"25_2", {-700, 4916, 0}},    {"24_6", {-3500, 4316, 0}},
      {"OMMAE", {-11900, 2516, 0}},   {"MAE", {-700, 0, 0}},        {"KOHIPASS", {-4200, 0, 0}},
      {"NIWADOOR", {-2100, 4316, 0}}, {"25_21", {-14000, 4916, 0}},
  };
  for (const auto& c : cases) {
    scrambleCanvas();
    goTo(c.id);
    EXPECT_EQ(canvas(), c.at) << c.id;
    goTo(c.id);  // twice: the same place
    EXPECT_EQ(canvas(), c.at) << c.id;
  }
}

TEST_F(ViewTableTest, OnlyTheExactIdIsFoundAndAnythingElseLeavesTheCanvas) {
  begin();
  goTo("KOHIPASS");
  // Wrong case, added spaces, a missing letter and a trailing newline each have to miss. The
  // canvas is placed once, before the loop, and must stay there throughout; a trimmed "MAE\n"
  // would pull it to x = -700.
  for (const char* id : {"kohipass", "Kohipass", "KOHIPASS ", " KOHIPASS", "", "KOHIPAS", "MAE\n", "0_0"}) {
    goTo(id);
    EXPECT_EQ(canvas(), (Vec3{-4200, 0, 0})) << '"' << id << '"';
    EXPECT_EQ(moves().wallNo, id);  // Display never changes the view id
    EXPECT_EQ(rooms::findView(id), nullptr) << '"' << id << '"';
  }
}

// Needs only the table, so it runs without the fixture or a loaded scene.
TEST(ViewFamilies, WallsGridCellsAndNamedViews) {
  int walls = 0, gridCells = 0, named = 0;
  for (const rooms::ViewInfo& v : rooms::allViews()) {
    const std::string id(v.id);
    const auto underscore = id.find('_');
    // The underscore alone does not tell a grid cell, as "WALL_FRONT" has one too; the id must
    // also consist of digits and underscores only. For "25_2" the part after the underscore is 2,
    // which is column 1 plus one.
    const bool gridCell = underscore != std::string::npos && id.find_first_not_of("0123456789_") == std::string::npos;
    if (gridCell) {
      ++gridCells;
      // first number, underscore, column number plus one
      EXPECT_EQ(id.substr(underscore + 1), std::to_string(v.column + 1)) << id;
    }
    if (v.wall) {
      ++walls;
      EXPECT_EQ(v.column, 0) << id;
    }
    if (!gridCell && !v.wall) ++named;
  }
  EXPECT_EQ(walls, 8);
  EXPECT_EQ(gridCells, 48);
  // 8 + 48 + 132 = 188, the whole table, so no view counts as both wall and grid cell. The 132
  // named views are also the number that have a back rule in the navigation tests.
  EXPECT_EQ(named, 132);
}

}  // namespace
}  // namespace er::test
