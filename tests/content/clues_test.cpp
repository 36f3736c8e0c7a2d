// The real game scene's clues agree with the answers they give. Every lock and
// coin puzzle placed in the rooms shows its answer somewhere in a view: glyph
// i of the clue (the object Clue_<Lock>_<i>) must show what position, lamp or
// press i of the answer wants, in the lock's own symbols; so must the same
// glyph seen again in a close-up (Clue_<Lock>_<i>_Close). A glyph matches a
// symbol when it carries the same distinguishing marks: the texts and the
// colours that tell that symbol from the lock's other symbols (the marks all
// its symbols share, such as a plate's colour, do not count). So a glyph may
// be the symbol's own picture or a drawing in its colours, and a changed
// answer or a changed button picture without a changed clue fails here.
// A vector picture's marks are its fill and gradient colours and the
// lettering it names (outlined text carries id="text-<what it says>").
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/assets.hpp"
#include "core/behaviour.hpp"
#include "core/field_access.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "support/game_world.hpp"

namespace er::test {
namespace {

// ---- The marks a picture carries ---------------------------------------------------
struct Marks {
  std::set<std::string> texts;
  std::set<std::uint32_t> colours;  // RGBA, 8 bits each; outlines are not marks
  friend bool operator==(const Marks&, const Marks&) = default;
};

std::uint32_t pack(const Color& c) {
  auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255.0f + 0.5f) & 0xffu; };
  return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

void addSvgMarks(const std::filesystem::path& file, Marks& m) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string t = text.str();
  if (t.empty()) throw std::runtime_error("cannot read " + file.string());
  static const std::regex colour(R"re((?:fill|stop-color)="#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})")re");
  static const std::regex lettering(R"re(id="text-([^"]*)")re");
  const std::sregex_iterator end;
  for (auto it = std::sregex_iterator(t.begin(), t.end(), colour); it != end; ++it) {
    std::string hex = (*it)[1];
    if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
    m.colours.insert(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)) << 8 | 0xffu);
  }
  for (auto it = std::sregex_iterator(t.begin(), t.end(), lettering); it != end; ++it) m.texts.insert((*it)[1]);
}

Marks marksOf(const Sprite& s) {
  Marks m;
  if (!s.svg.empty()) addSvgMarks(s.svg, m);
  for (const Shape& sh : s.shapes) {
    if (sh.kind == Shape::Kind::Text) m.texts.insert(sh.text);
    if (sh.color.a > 0) m.colours.insert(pack(sh.color));
  }
  return m;
}

std::string describe(const Marks& m) {
  std::string out = "{";
  for (const auto& t : m.texts) out += " '" + t + "'";
  char buf[16];
  for (auto c : m.colours) {
    std::snprintf(buf, sizeof buf, " #%08x", static_cast<unsigned>(c));
    out += buf;
  }
  return out + " }";
}

// The symbols of one lock position (or of a whole lock): what tells each apart.
class Alphabet {
 public:
  explicit Alphabet(std::vector<const Sprite*> symbols) : symbols_(std::move(symbols)) {
    bool first = true;
    for (const Sprite* s : symbols_) {
      if (!s) throw std::logic_error("a symbol without a picture");
      Marks m = marksOf(*s);
      all_.texts.insert(m.texts.begin(), m.texts.end());
      all_.colours.insert(m.colours.begin(), m.colours.end());
      if (first) {
        shared_ = m;
        first = false;
        continue;
      }
      std::erase_if(shared_.texts, [&](const std::string& t) { return !m.texts.count(t); });
      std::erase_if(shared_.colours, [&](std::uint32_t c) { return !m.colours.count(c); });
    }
  }
  // The marks of `s` that tell the symbols apart.
  Marks distinguishing(const Sprite& s) const {
    Marks m = marksOf(s), out;
    for (const auto& t : m.texts)
      if (all_.texts.count(t) && !shared_.texts.count(t)) out.texts.insert(t);
    for (auto c : m.colours)
      if (all_.colours.count(c) && !shared_.colours.count(c)) out.colours.insert(c);
    return out;
  }
  const std::vector<const Sprite*>& symbols() const { return symbols_; }

 private:
  std::vector<const Sprite*> symbols_;
  Marks all_, shared_;
};

// ---- Which clue shows which lock ------------------------------------------------------
enum class Kind {
  Dials,    // one picture cycle for every dial; answer: the target entry per dial
  Colours,  // a cycle of its own per position ("<cycles>" with %d = position)
  Lamps,    // answer: 1 for a lit lamp; symbols: the lamp's picture and its lit overlay
  Buttons,  // answer: button numbers from 1; symbols: the pictures of the buttons <Lock>_Btn<n>
  Coins,    // answer: the value per position; symbols: entries 1.. of the position's picture array
};

struct Clue {
  const char* lock;  // the glyphs are Clue_<lock>_<i>
  Kind kind;
  const char* answer;  // the answer field (of ButtonPassManager, of ItemManager for coins)
  const char* cycles;  // Dials, Colours: the picture array (a pattern with %d for Colours); Coins: a pattern
  int cycleLength;     // Dials, Colours: entries taking part; Coins: the values a position can hold
};

const Clue kClues[] = {
    {"Change1", Kind::Dials, "Change1_Answer", "Change1_Sp", 3},
    {"Change2", Kind::Dials, "Change2_Answer", "Change2_Sp", 10},
    {"Change3", Kind::Dials, "Change3_Answer", "Change3_Sp", 6},
    {"Iroiro2", Kind::Colours, "Iroiro2_Answer", "Iroiro2_%d_Sp", 10},
    {"Iroiro3", Kind::Colours, "Iroiro3_Answer", "Iroiro3_%d_Sp", 4},
    {"Tentou1", Kind::Lamps, "Tentou1_Answer", nullptr, 0},
    {"Tentou2", Kind::Lamps, "Tentou2_Answer", nullptr, 0},
    {"Tentou3", Kind::Lamps, "Tentou3_Answer", nullptr, 0},
    {"Tentou4", Kind::Lamps, "Tentou4_Answer", nullptr, 0},
    {"Tentou5", Kind::Lamps, "Tentou5_Answer", nullptr, 0},
    {"Tentou6", Kind::Lamps, "Tentou6_Answer", nullptr, 0},
    {"Osikomi1", Kind::Buttons, "Osikomi1_AnswerA", nullptr, 0},
    {"Osikomi2", Kind::Buttons, "Osikomi2_Answer", nullptr, 0},
    {"Tika1", Kind::Buttons, "Tika1_Answer", nullptr, 0},
    {"Tika3", Kind::Buttons, "Tika3_Answer", nullptr, 0},
    {"ButtonPass2", Kind::Buttons, "Button2_Answer", nullptr, 0},
    {"ButtonPass3", Kind::Buttons, "Button3_Answer", nullptr, 0},
    {"Coin1", Kind::Coins, "CoinAnswer1", "Coin_Sp%d", 3},
    {"Coin2", Kind::Coins, "CoinAnswer2", "Coin2_Sp%d", 3},
    {"Coin3", Kind::Coins, "CoinAnswer3", "Coin3_Sp%d", 3},
    {"Coin4", Kind::Coins, "CoinAnswer4", "Coin4_Sp%d", 4},
};
// Two locks are clued by a timed picture instead: the light's lit frames spell
// Button1's presses, the tree's lit frames Tika2's (see the sequence test).

// Every lock that can sit on a panel; each one placed must have a clue.
const char* const kAllLocks[] = {"Candle",  "Change1", "Change2", "Change3", "Change4",     "Change5",    "Tentou1",
                                 "Tentou2", "Tentou3", "Tentou4", "Tentou5", "Tentou6",     "Osikomi1",   "Osikomi2",
                                 "Tika1",   "Tika2",   "Tika3",   "Tika4",   "Iroiro1",     "Iroiro2",    "Iroiro3",
                                 "Iroiro4", "Iroiro5", "Iroiro6", "Button1", "ButtonPass2", "ButtonPass3"};

std::string numbered(const char* pattern, int n) {
  std::string s(pattern);
  const auto at = s.find("%d");
  if (at != std::string::npos) s.replace(at, 2, std::to_string(n));
  return s;
}

class ClueTest : public ::testing::Test, public ShippedGame {
 protected:
  Behaviour& behaviour(const char* object) {
    SceneObject* o = world().find(object);
    if (!o || o->behaviours().empty()) throw std::logic_error(std::string("no behaviour on ") + object);
    return *o->behaviours().front();
  }
  template <class T>
  const T& field(const char* object, const std::string& name) {
    Behaviour& b = behaviour(object);
    const T* p = fieldIf<T>(b.classInfo().field(name), b);
    if (!p) throw std::logic_error("no field " + name + " of that type on " + object);
    return *p;
  }
  const Sprite* spriteOf(const std::string& object) {
    SceneObject* o = world().find(object);
    if (!o || !o->image()) throw std::logic_error("no picture on " + object);
    return o->image()->sprite();
  }
  // Entries 0..length-1 of a picture array of ButtonPassManager or ItemManager.
  std::vector<const Sprite*> entries(const char* owner, const std::string& array, int from, int length) {
    const auto& pics = field<std::vector<Sprite*>>(owner, array);
    if (static_cast<int>(pics.size()) < from + length) throw std::logic_error(array + " is too short");
    return {pics.begin() + from, pics.begin() + from + length};
  }
  // The pictures of the buttons <lock>_Btn1, _Btn2, ... as far as they exist.
  std::vector<const Sprite*> buttons(const std::string& lock) {
    std::vector<const Sprite*> out;
    for (int n = 1; world().find(lock + "_Btn" + std::to_string(n)); ++n)
      out.push_back(spriteOf(lock + "_Btn" + std::to_string(n)));
    return out;
  }

  // The view cell an object lies in (null if none).
  static SceneObject* cellOf(SceneObject* o) {
    for (; o; o = o->parent())
      if (o->name().rfind("View_", 0) == 0) return o;
    return nullptr;
  }

  // Glyph `name` shows `symbol` among `alphabet`, and can be seen in a view.
  void expectGlyph(const std::string& name, const Alphabet& alphabet, const Sprite* symbol) {
    SCOPED_TRACE(name);
    SceneObject* glyph = world().find(name);
    ASSERT_NE(glyph, nullptr) << "the clue has no glyph " << name;
    ASSERT_TRUE(glyph->image() && glyph->image()->sprite()) << name << " has no picture";
    const Marks want = alphabet.distinguishing(*symbol), got = alphabet.distinguishing(*glyph->image()->sprite());
    EXPECT_EQ(got, want) << name << " shows " << describe(got) << " (" << glyph->image()->sprite()->name
                         << ") where the answer wants " << describe(want) << " (" << symbol->name << ")";
    EXPECT_TRUE(glyph->activeSelf()) << name << " is hidden";
    SceneObject* cell = cellOf(glyph);
    ASSERT_NE(cell, nullptr) << name << " lies in no view";
    // In the drawn areas (the house and the garden) a clue lies on its view's
    // drawn picture, never on the greybox backdrop.
    const std::string backdrop = cell->image() && cell->image()->sprite() ? cell->image()->sprite()->name : "";
    EXPECT_TRUE(backdrop != "rooms_bg_house" && backdrop != "rooms_bg_garden")
        << name << " lies on " << cell->name() << ", which is not drawn (" << backdrop << ")";
    const Rect g = glyph->worldRect(), c = cell->worldRect();
    EXPECT_TRUE(g.left >= c.left && g.right <= c.right && g.bottom >= c.bottom && g.top <= c.top)
        << name << " sticks out of " << cell->name();
  }

  // The glyph, and its copy in a close-up if there is one.
  void expectGlyphs(const std::string& name, const Alphabet& alphabet, const Sprite* symbol) {
    expectGlyph(name, alphabet, symbol);
    if (world().find(name + "_Close")) expectGlyph(name + "_Close", alphabet, symbol);
  }
};

// The symbols of each lock (or position) are told apart by their marks; a
// clue could not show an answer otherwise.
void expectDistinct(const Alphabet& a, const std::string& what) {
  std::vector<Marks> seen;
  for (const Sprite* s : a.symbols()) {
    Marks m = a.distinguishing(*s);
    EXPECT_FALSE(m.texts.empty() && m.colours.empty()) << what << ": " << s->name << " has no mark of its own";
    for (const Marks& other : seen) EXPECT_FALSE(m == other) << what << ": " << s->name << " looks like another";
    seen.push_back(m);
  }
}

TEST_F(ClueTest, EveryClueShowsTheAnswerOfItsLock) {
  for (const Clue& c : kClues) {
    SCOPED_TRACE(c.lock);
    const bool coins = c.kind == Kind::Coins;
    const auto& answer = field<std::vector<int>>(coins ? "ItemManager" : "ButtonPassManager", c.answer);
    ASSERT_FALSE(answer.empty());
    for (std::size_t i = 0; i < answer.size(); ++i) {
      const int v = answer[i];
      const std::string glyph = std::string("Clue_") + c.lock + "_" + std::to_string(i + 1);
      switch (c.kind) {
        case Kind::Dials:
        case Kind::Colours: {
          const std::string array =
              c.kind == Kind::Dials ? std::string(c.cycles) : numbered(c.cycles, static_cast<int>(i) + 1);
          const Alphabet a(entries("ButtonPassManager", array, 0, c.cycleLength));
          expectDistinct(a, array);
          ASSERT_TRUE(v >= 0 && v < c.cycleLength) << "target " << v << " of position " << i + 1;
          expectGlyphs(glyph, a, a.symbols()[static_cast<std::size_t>(v)]);
          break;
        }
        case Kind::Lamps: {
          const std::string lamp = std::string(c.lock) + "_Btn" + std::to_string(i + 1);
          const std::string lit = std::string(c.lock) + "_Lit" + std::to_string(i + 1);
          const Alphabet a({spriteOf(lamp), spriteOf(lit)});
          expectDistinct(a, lamp);
          ASSERT_TRUE(v == 0 || v == 1) << "lamp " << i + 1;
          expectGlyphs(glyph, a, a.symbols()[static_cast<std::size_t>(v)]);
          break;
        }
        case Kind::Buttons: {
          const Alphabet a(buttons(c.lock));
          expectDistinct(a, c.lock);
          ASSERT_TRUE(v >= 1 && v <= static_cast<int>(a.symbols().size())) << "press " << i + 1 << " of button " << v;
          expectGlyphs(glyph, a, a.symbols()[static_cast<std::size_t>(v - 1)]);
          break;
        }
        case Kind::Coins: {
          const std::string array = numbered(c.cycles, static_cast<int>(i) + 1);
          const Alphabet a(entries("ItemManager", array, 1, c.cycleLength));  // entry 0 is the empty place
          expectDistinct(a, array);
          ASSERT_TRUE(v >= 1 && v <= c.cycleLength) << "value " << v << " of position " << i + 1;
          expectGlyphs(glyph, a, a.symbols()[static_cast<std::size_t>(v - 1)]);
          break;
        }
      }
    }
    // No glyph is left over from a longer answer.
    const std::string extra = std::string("Clue_") + c.lock + "_" + std::to_string(answer.size() + 1);
    EXPECT_EQ(world().find(extra), nullptr) << extra << " shows more than the answer";
  }
}

TEST_F(ClueTest, EachSmallCakeCloseUpShowsItsOwnCakeAndTopping) {
  // The box view shows five cakes, each with its topping (ButtonPass2's clue);
  // the close-up of cake n is a camera on cake n of that picture, and shows
  // topping n again, so no two of the four close-ups are the same picture.
  SceneObject* box = world().find("View_SCAKE");
  ASSERT_TRUE(box && box->image() && box->image()->sprite());
  std::vector<SvgBox> cameras;
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE("SCAKE" + std::to_string(n));
    SceneObject* cell = world().find("View_SCAKE" + std::to_string(n));
    ASSERT_TRUE(cell && cell->image() && cell->image()->sprite());
    const Sprite& s = *cell->image()->sprite();
    EXPECT_EQ(s.svg, box->image()->sprite()->svg) << "a close-up of another picture";
    for (const SvgBox& other : cameras) EXPECT_FALSE(s.camera == other) << "the same camera as another cake's close-up";
    cameras.push_back(s.camera);
    SceneObject* topping = world().find("Clue_ButtonPass2_" + std::to_string(n) + "_Close");
    ASSERT_NE(topping, nullptr) << "no topping on the close-up";
    EXPECT_EQ(cellOf(topping), cell);
  }
  // Cake 5's close-up is drawn on its own for the placing puzzle; it shows
  // topping 5 too, clear of the puzzle's spots and its take-back control.
  SceneObject* topping = world().find("Clue_ButtonPass2_5_Close");
  ASSERT_NE(topping, nullptr) << "no topping on cake 5's close-up";
  EXPECT_EQ(cellOf(topping), world().find("View_SCAKE5"));
  for (const char* control :
       {"Set1_Spot1", "Set1_Spot2", "Set1_Spot3", "Set1_Spot4", "Set1_Spot5", "Set1_Spot6", "Set1_Clear"}) {
    SceneObject* c = world().find(control);
    ASSERT_NE(c, nullptr) << control;
    EXPECT_FALSE(c->worldRect().overlaps(topping->worldRect())) << control << " covers cake 5's topping";
  }
}

TEST_F(ClueTest, TheTimedCluesFlashTheColoursOfTheButtonsTheyStandFor) {
  // The light: frame 1 + b for button b of Button1; the tree: frame b for button b of Tika2.
  const struct {
    const char* lock;
    const char* answer;
    const char* frames;
    int firstLit;
  } timed[] = {{"Button1", "Button1_Answer", "Light_Sp", 2}, {"Tika2", "Tika2_Answer", "Tree_Sp", 1}};
  for (const auto& t : timed) {
    SCOPED_TRACE(t.lock);
    const Alphabet keys(buttons(t.lock));
    expectDistinct(keys, t.lock);
    for (int b : field<std::vector<int>>("ButtonPassManager", t.answer))
      EXPECT_TRUE(b >= 1 && b <= static_cast<int>(keys.symbols().size())) << "a press of button " << b;
    const auto lit = entries("MoveManager", t.frames, t.firstLit, static_cast<int>(keys.symbols().size()));
    for (std::size_t b = 0; b < lit.size(); ++b)
      EXPECT_EQ(keys.distinguishing(*lit[b]), keys.distinguishing(*keys.symbols()[b]))
          << t.frames << " frame " << t.firstLit + static_cast<int>(b) << " (" << lit[b]->name << ") for button "
          << b + 1;
    const Sprite* dark = entries("MoveManager", t.frames, 0, 1).front();
    EXPECT_TRUE(keys.distinguishing(*dark).colours.empty()) << "the dark frame " << dark->name << " shows a button";
  }
}

// The bonus area's clues are drawn into its pictures: each clue's card lies
// whole on a view cell that shows a drawn picture of the room or the garden.
TEST_F(ClueTest, TheBonusAreasCluesLieOnItsDrawnViews) {
  for (const char* lock : {"Tentou4", "Tentou5", "Tentou6", "Tika3", "ButtonPass3", "Coin3", "Coin4"}) {
    SCOPED_TRACE(lock);
    SceneObject* glyph = world().find(std::string("Clue_") + lock + "_1");
    ASSERT_NE(glyph, nullptr);
    SceneObject* card = glyph->parent();
    SceneObject* cell = cellOf(glyph);
    ASSERT_TRUE(card && cell && card != cell);
    ASSERT_TRUE(cell->image() && cell->image()->sprite());
    const Sprite& picture = *cell->image()->sprite();
    EXPECT_EQ(picture.svg.parent_path().filename(), "views") << cell->name() << " shows no drawn picture";
    const Rect k = card->worldRect(), c = cell->worldRect();
    EXPECT_TRUE(k.left >= c.left && k.right <= c.right && k.bottom >= c.bottom && k.top <= c.top)
        << card->name() << " sticks out of " << cell->name();
  }
}

TEST_F(ClueTest, EveryLockAndCoinPuzzleInTheRoomsHasAClue) {
  std::set<std::string> clued;
  for (const Clue& c : kClues) clued.insert(c.lock);
  clued.insert("Button1");  // the light
  clued.insert("Tika2");    // the tree
  for (const char* lock : kAllLocks) {
    if (world().find(std::string(lock) + "_Btn1")) {
      EXPECT_TRUE(clued.count(lock)) << lock << " is placed without a clue";
    }
  }
  for (int p = 1; p <= 4; ++p) {
    if (world().find("Coin" + std::to_string(p) + "_Pos1")) {
      EXPECT_TRUE(clued.count("Coin" + std::to_string(p))) << "coin puzzle " << p << " is placed without a clue";
    }
  }
}

}  // namespace
}  // namespace er::test
