// The book's paging and the two final doors.
#include <ostream>
#include <string>

#include "rooms/mechanisms_fixture.hpp"

namespace er::test {
namespace {

// Every test starts in a loaded scene with the book on Book1_Sp/0, and the door tests below
// inherit that.
class BookDoorTest : public MechanismsFixture {
 protected:
  BookDoorTest() { begin(); }
  // Changes the picture without a tap or a sound. Paging goes on from the picture shown, so this
  // is enough to choose the start page.
  void showPage(const std::string& sprite) { world().find("Book1_Go")->image()->setSprite(assets_.sprite(sprite)); }
};

TEST_F(BookDoorTest, PagingForwardWrapsFromTheLastPageToTheFirst) {
  // Taps 1 to 9 show pages 1 to 9, and the tenth gives 10 % 10 = 0, the wrap. Reading sounds()
  // also empties the record, so each pass expects exactly one clip.
  for (int k = 1; k <= 10; ++k) {
    tap("AAPush_Book1_1");
    EXPECT_EQ(pictureOf("Book1_Go"), "Book1_Sp/" + std::to_string(k % 10));
    EXPECT_EQ(sounds(), "book_Oto");
  }
}

TEST_F(BookDoorTest, PagingBackStepsDownAndTurnsFromTheFirstPageToTheSecond) {
  showPage("Book1_Sp/5");
  tap("AAPush_Book1_2");
  EXPECT_EQ(pictureOf("Book1_Go"), "Book1_Sp/4");
  showPage("Book1_Sp/9");
  tap("AAPush_Book1_2");
  EXPECT_EQ(pictureOf("Book1_Go"), "Book1_Sp/8");
  // Paging back is not the mirror of paging forward: page 0 goes to page 1, not to page 9.
  showPage("Book1_Sp/0");
  tap("AAPush_Book1_2");
  EXPECT_EQ(pictureOf("Book1_Go"), "Book1_Sp/1");
  EXPECT_EQ(sounds(), "book_Oto book_Oto book_Oto");
}

TEST_F(BookDoorTest, AForeignPictureStaysButTheSoundPlays) {
  // A sprite outside Book1_Sp, so neither handler finds a page to step from.
  showPage("foreign");
  tap("AAPush_Book1_1");
  tap("AAPush_Book1_2");
  EXPECT_EQ(pictureOf("Book1_Go"), "foreign");
  EXPECT_EQ(sounds(), "book_Oto book_Oto");
}

struct DoorCase {
  const char* handler;
  const char* item;
  // The value item_Flame_Set must have; holding the item is not enough.
  int slot;
  // The MoveManager field that turns to 1 on unlocking.
  const char* unlocked;
};
// Names the case in test listings (the default prints the struct's bytes).
void PrintTo(const DoorCase& d, std::ostream* os) {
  *os << d.handler << " (" << d.item << " in slot " << d.slot << ")";
}

class FinalDoorTest : public BookDoorTest, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(FinalDoorTest, TheRightItemInTheRightSlotUnlocksAndTheNextTapOpens) {
  const DoorCase& d = GetParam();
  // Without the item, or with another slot selected: nothing.
  item(d.item) = 0;
  items().selectedSlot = d.slot;
  tap(d.handler);
  item(d.item) = 1;
  for (int slot : {0, d.slot - 1, d.slot + 1}) {
    items().selectedSlot = slot;
    tap(d.handler);
  }
  EXPECT_EQ(room(d.unlocked), 0);
  EXPECT_EQ(sounds(), "-");
  EXPECT_EQ(world().pendingCalls(), 0u);

  // Unlocking does not open it yet.
  items().selectedSlot = d.slot;
  tap(d.handler);
  EXPECT_EQ(room(d.unlocked), 1);
  EXPECT_EQ(sounds(), "lastunlock");
  EXPECT_FALSE(shown("Clear_fadeout"));
  EXPECT_EQ(reward().gameCleared, 0);

  // Any later tap, with or without an item, opens it.
  items().selectedSlot = 0;
  tap(d.handler);
  EXPECT_TRUE(shown("Clear_fadeout"));
  EXPECT_EQ(reward().gameCleared, 1);
  EXPECT_EQ(banner().destroyed, 1);
  EXPECT_EQ(sounds(), "-");
  // Each further tap starts the ending steps again.
  tap(d.handler);
  EXPECT_EQ(banner().destroyed, 2);
}

INSTANTIATE_TEST_SUITE_P(BothDoors, FinalDoorTest,
                         ::testing::Values(DoorCase{"AApushButton_Door", "haveItem18", 8, "door"},
                                           DoorCase{"AAAApushButton_Door2", "haveItem43", 3, "t24open"}),
                         [](const auto& p) { return std::string(p.param.handler); });

TEST_F(MechanismsFixture, TheBonusDoorStaysUnlockedAcrossLoadsAndTheHouseDoorDoesNot) {
  begin();
  items().pickedUp[18] = items().pickedUp[43] = 1;
  items().selectedSlot = 8;
  tap("AApushButton_Door");
  items().selectedSlot = 3;
  tap("AAAApushButton_Door2");
  world().step();  // saved with the open flags
  world().loadNow("GameScene");
  world().step();
  EXPECT_EQ(room("door"), 0);
  EXPECT_EQ(room("t24open"), 1);
}

}  // namespace
}  // namespace er::test
