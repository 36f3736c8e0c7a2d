// The menu, the music switch and the hint viewer.
#include <string>

#include "rooms/mechanisms_fixture.hpp"

namespace er::test {
namespace {

class MenuTest : public MechanismsFixture {
 protected:
  // Each test body starts with the scene already running, so anything that must be in place before
  // the start cannot be set in a test of this class.
  MenuTest() { begin(); }
};

TEST_F(MenuTest, TheMenuOpensAndClosesWithItsSound) {
  tap("AAAAMenu_open");
  EXPECT_TRUE(shown("Menu_Go"));
  tap("AAAAMenu_close");
  EXPECT_FALSE(shown("Menu_Go"));
  // sounds() returns what was played since it was last read, joined by spaces, so one read here
  // covers both taps.
  EXPECT_EQ(sounds(), "Kan_Oto Kan_Oto");
}

TEST_F(MenuTest, TheMusicSwitchTurnsTheMusicOffAndOnAgain) {
  tap("AAAABGM_ONOFF");
  EXPECT_EQ(room("BGMOFF_In"), 1);
  EXPECT_FALSE(shown("BGMON_Go"));
  EXPECT_TRUE(shown("BGMOFF_Go"));
  world().step();
  EXPECT_FALSE(shown("BGM")) << "the per-frame step stops the music";
  tap("AAAABGM_ONOFF");
  EXPECT_EQ(room("BGMOFF_In"), 0);
  EXPECT_TRUE(shown("BGMON_Go"));
  EXPECT_FALSE(shown("BGMOFF_Go"));
  world().step();
  EXPECT_TRUE(shown("BGM"));
  EXPECT_EQ(sounds(), "-");
  // The older second toggle switched a flag nothing read: now it changes nothing.
  tap("AABgmOnOff");
  EXPECT_EQ(room("BGMOFF_In"), 0);
  world().step();
  EXPECT_TRUE(shown("BGM"));
  EXPECT_EQ(sounds(), "-");
}

TEST_F(MenuTest, TheHintButtonAsksFirstUnlessTheHintsAreFree) {
  tap("AAAAKouryaku_Check");
  EXPECT_TRUE(shown("KouryakuCheck_Go"));
  EXPECT_FALSE(shown("Kouryaku_Go"));
  EXPECT_EQ(sounds(), "Kami_Oto");
  tap("AAAAKouryaku_Minai");
  EXPECT_FALSE(shown("KouryakuCheck_Go"));
  EXPECT_EQ(sounds(), "Kami_Oto");

  struct Free {
    const char* why;
    int* field;
  };
  for (Free f : {Free{"hints unlocked", &reward().hintsUnlocked}, Free{"no advert", &reward().noAdvert},
                 Free{"bonus mode", &items().bonusMode}}) {
    SCOPED_TRACE(f.why);
    *f.field = 1;
    tap("AAAAKouryaku_Check");
    EXPECT_TRUE(shown("Kouryaku_Go"));
    EXPECT_FALSE(shown("KouryakuCheck_Go"));
    EXPECT_EQ(sounds(), "Kami_Oto Kami_Oto");
    tap("AAAAKouryaku_Close");
    EXPECT_FALSE(shown("Kouryaku_Go"));
    EXPECT_EQ(sounds(), "Kami_Oto");
    *f.field = 0;
  }
}

TEST_F(MenuTest, ChoosingToWatchUnlocksTheHintsAtOnce) {
  room("NoBack_In") = 1;
  tap("AAAAKouryaku_Check");
  audio_.drain();
  tap("AAAAKouryaku_Miru");
  EXPECT_FALSE(shown("KouryakuCheck_Go"));
  EXPECT_EQ(reward().hintsUnlocked, 1);
  EXPECT_EQ(room("NoBack_In"), 0);
  EXPECT_EQ(sounds(), "-");
  tap("AAAAKouryaku_Check");
  EXPECT_TRUE(shown("Kouryaku_Go"));
}

TEST_F(MenuTest, HintPagesStayWithinTheBookThroughThePerFrameStep) {
  tap("AAAAKouryaku_Open");
  world().step();
  EXPECT_FALSE(shown("KouryakuPageButton1_Go")) << "no page back from page 0";
  EXPECT_TRUE(shown("KouryakuPageButton2_Go"));
  for (int page = 1; page <= 16; ++page) {
    ASSERT_TRUE(shown("KouryakuPageButton2_Go")) << "page " << page - 1;
    // The loop variable is the page expected after this tap: sixteen taps lead from page 0 to page
    // 16.
    tap("AAAAKouryakuPage2");
    EXPECT_EQ(room("KouryakuPage_In"), page);
    EXPECT_EQ(pictureOf("Kouryaku_Go"), "Kouryaku_Sp/" + std::to_string(page));
    world().step();
    EXPECT_TRUE(shown("KouryakuPageButton1_Go"));
  }
  EXPECT_FALSE(shown("KouryakuPageButton2_Go")) << "no page forward from page 16";
  // Two taps within one frame, before the control is hidden, stop at the end.
  tap("AAAAKouryakuPage1");
  // From page 16 the three taps give 15, 16 and 16 again, with no step between them, so the
  // handler itself has to keep the limit.
  tap("AAAAKouryakuPage2");
  tap("AAAAKouryakuPage2");
  EXPECT_EQ(room("KouryakuPage_In"), 16);
  EXPECT_EQ(pictureOf("Kouryaku_Go"), "Kouryaku_Sp/16");
  // The page stays when the viewer is closed and opened again.
  tap("AAAAKouryaku_Close");
  tap("AAAAKouryaku_Open");
  EXPECT_EQ(pictureOf("Kouryaku_Go"), "Kouryaku_Sp/16");
  // Back to the first page, and no further.
  for (int i = 0; i < 17; ++i) tap("AAAAKouryakuPage1");
  // Sixteen of the seventeen taps reach page 0 and the last one must leave it there.
  EXPECT_EQ(room("KouryakuPage_In"), 0);
  world().step();
  EXPECT_FALSE(shown("KouryakuPageButton1_Go"));
  EXPECT_TRUE(shown("KouryakuPageButton2_Go"));
}

}  // namespace
}  // namespace er::test
