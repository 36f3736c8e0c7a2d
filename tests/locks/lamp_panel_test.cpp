// Lamp panels: toggling, the pattern check, guards, independence of panels.
#include "locks/locks_fixture.hpp"

namespace er::test {
namespace {

struct Panel {
  const char* name;
  const char* handler;
  int lamps;
  const char* guard;
  const char* sound;
  std::vector<int> pattern;  // the answer used here
};

const Panel kPanels[] = {
    {"Tentou1", "APush_Tentou1_%d", 6, "t8open", "push1", {1, 0, 1, 1, 0, 0}},
    {"Tentou2", "APush_Tentou2_%d", 8, "t11open", "push2", {0, 1, 1, 0, 0, 1, 0, 1}},
    {"Tentou3", "APush_Tentou3_%d", 6, "t14open", "push2", {1, 1, 0, 0, 0, 1}},
    {"Tentou4", "AAPush_Tentou4_%d", 6, "t17open", "push2", {0, 0, 1, 0, 1, 0}},
    {"Tentou5", "AAPush_Tentou5_%d", 8, "t18open", "push2", {1, 0, 0, 1, 1, 0, 0, 1}},
    {"Tentou6", "AAPush_Tentou6_%d", 5, "t19open", "Ki_Oto", {0, 1, 0, 1, 1}},
};

class LampPanelTest : public LocksFixture {
 protected:
  std::vector<int>& vec(const std::string& name) { return intArray(name); }
};

TEST_F(LampPanelTest, LampsToggleAndThePatternGivesOneWhateverTheOrder) {
  for (const Panel& p : kPanels) {
    SCOPED_TRACE(p.name);
    vec(std::string(p.name) + "_Answer") = p.pattern;
    locks().lockValue = 0;

    // The same lamp twice: back where it was, two sounds.
    press(p.handler, 1);
    EXPECT_EQ(vec(std::string(p.name) + "_In")[0], 1);
    EXPECT_TRUE(shown(obj(std::string(p.name) + "_Go", 0)));
    press(p.handler, 1);
    EXPECT_EQ(vec(std::string(p.name) + "_In")[0], 0);
    EXPECT_FALSE(shown(obj(std::string(p.name) + "_Go", 0)));
    EXPECT_EQ(sounds(), std::string(p.sound) + " " + p.sound);

    // Switch the pattern's lamps on from the last to the first; the value
    // comes with the tap that completes it.
    std::vector<int> on;
    for (int i = p.lamps - 1; i >= 0; --i)
      if (p.pattern[static_cast<std::size_t>(i)]) on.push_back(i);
    for (std::size_t k = 0; k < on.size(); ++k) {
      EXPECT_EQ(locks().lockValue, 0);
      press(p.handler, on[k] + 1);
    }
    EXPECT_EQ(locks().lockValue, 1);
    for (int i = 0; i < p.lamps; ++i)
      EXPECT_EQ(shown(obj(std::string(p.name) + "_Go", i)), p.pattern[static_cast<std::size_t>(i)] == 1) << i;

    // One more lamp: the pattern is off, the value stays.
    int off = 0;
    while (p.pattern[static_cast<std::size_t>(off)]) ++off;
    press(p.handler, off + 1);
    EXPECT_EQ(locks().lockValue, 1);
    sounds();
  }
}

TEST_F(LampPanelTest, AGuardedPanelIgnoresTapsAndPanelsShareOnlyTheValue) {
  for (const Panel& p : kPanels) {
    SCOPED_TRACE(p.name);
    vec(std::string(p.name) + "_Answer") = std::vector<int>(static_cast<std::size_t>(p.lamps), 0);
    vec(std::string(p.name) + "_Answer")[0] = 1;
    *flag(p.guard) = 1;
    locks().lockValue = 0;
    press(p.handler, 1);
    EXPECT_EQ(vec(std::string(p.name) + "_In")[0], 0);
    EXPECT_FALSE(shown(obj(std::string(p.name) + "_Go", 0)));
    EXPECT_EQ(locks().lockValue, 0);
    EXPECT_EQ(sounds(), "-");
    *flag(p.guard) = 0;
  }
  // Tentou1's lamps never touch Tentou3, which has as many lamps.
  press("APush_Tentou1_%d", 2);
  EXPECT_EQ(vec("Tentou1_In"), (std::vector<int>{0, 1, 0, 0, 0, 0}));
  EXPECT_EQ(vec("Tentou3_In"), (std::vector<int>(6, 0)));
}

}  // namespace
}  // namespace er::test
