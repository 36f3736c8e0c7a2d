// Dial locks and colour locks: picture cycles, the all-at-once check, guards.
#include "locks/locks_fixture.hpp"
#include "support/generated/lock_catalogue.hpp"

namespace er::test {
namespace {

// The dial and colour locks of the descriptions: dials share one cycle,
// colour positions have their own.
struct PictureLock {
  const char* name;     // field prefix: Change1, Iroiro3, ...
  const char* handler;  // handler pattern
  int positions;
  int cycle;
  const char* guard;
  const char* sound;
  bool sharedCycle;
};

std::vector<PictureLock> pictureLocks() {
  std::vector<PictureLock> out;
  for (const LockEntry& l : kLockCatalogue)
    if (l.kind == LockKind::Dial || l.kind == LockKind::Colour)
      out.push_back({l.name, l.inputs[0].pattern, l.positions, l.cycle, l.guard, l.sound, l.kind == LockKind::Dial});
  return out;
}
const std::vector<PictureLock> kLocks = pictureLocks();

class PictureCycleTest : public LocksFixture {
 protected:
  static std::string cycleOf(const PictureLock& l, int position) {
    return l.sharedCycle ? std::string(l.name) + "_Sp"
                         : std::string(l.name) + "_" + std::to_string(position + 1) + "_Sp";
  }
  static std::string image(const PictureLock& l, int position) { return obj(std::string(l.name) + "_Go", position); }
  std::vector<int>& answer(const PictureLock& l) { return intArray(std::string(l.name) + "_Answer"); }
};

TEST_F(PictureCycleTest, EveryPositionStepsThroughItsCycleAndTheLockOpensOnTheTargets) {
  for (const PictureLock& l : kLocks) {
    SCOPED_TRACE(l.name);
    locks().lockValue = 0;
    // Targets: position p at entry 1 + p (mod the cycle, never 0).
    for (int p = 0; p < l.positions; ++p) answer(l)[static_cast<std::size_t>(p)] = 1 + p % (l.cycle - 1);

    // A full cycle of taps brings the first position back to its picture,
    // never earlier; every tap plays the lock's sound.
    for (int k = 1; k <= l.cycle; ++k) {
      press(l.handler, 1);
      EXPECT_EQ(pictureOf(image(l, 0)), sprite(spr(cycleOf(l, 0), k % l.cycle))) << "tap " << k;
      EXPECT_EQ(sounds(), l.sound);
    }

    // Turning each position to its target: the value appears on the last tap only.
    for (int p = 0; p < l.positions; ++p)
      for (int k = 0; k < 1 + p % (l.cycle - 1); ++k) {
        EXPECT_EQ(locks().lockValue, 0);
        press(l.handler, p + 1);
      }
    EXPECT_EQ(locks().lockValue, 1);

    // Turning away keeps the value; once it was cleared (backing out), it
    // comes back only when a full turn reaches the target again.
    press(l.handler, 1);
    EXPECT_EQ(locks().lockValue, 1);
    locks().lockValue = 0;
    for (int k = 1; k < l.cycle; ++k) {
      press(l.handler, 1);
      EXPECT_EQ(locks().lockValue, k == l.cycle - 1 ? 1 : 0) << "tap " << k;
    }
    sounds();
  }
}

TEST_F(PictureCycleTest, AGuardedLockIgnoresTapsEntirely) {
  for (const PictureLock& l : kLocks) {
    SCOPED_TRACE(l.name);
    // The targets are the initial pictures, so any check that ran would match.
    for (int p = 0; p < l.positions; ++p) answer(l)[static_cast<std::size_t>(p)] = 0;
    *flag(l.guard) = 1;
    locks().lockValue = 0;
    for (int p = 0; p < l.positions; ++p) press(l.handler, p + 1);
    for (int p = 0; p < l.positions; ++p) EXPECT_EQ(pictureOf(image(l, p)), sprite(spr(cycleOf(l, p), 0)));
    EXPECT_EQ(locks().lockValue, 0);
    EXPECT_EQ(sounds(), "-");
    *flag(l.guard) = 0;
    // A guard value other than 0 and 1 guards too.
    *flag(l.guard) = 2;
    press(l.handler, 1);
    EXPECT_EQ(sounds(), "-");
    *flag(l.guard) = 0;
  }
}

TEST_F(PictureCycleTest, APictureOutsideTheCycleStaysAndTheTapStillSounds) {
  for (const PictureLock& l : kLocks) {
    SCOPED_TRACE(l.name);
    for (int p = 0; p < l.positions; ++p) answer(l)[static_cast<std::size_t>(p)] = 0;
    // A picture of no cycle, and (for Change1, which uses 3 of its 6) one of
    // the array beyond the cycle.
    std::vector<Sprite*> outside{sprite("outside")};
    if (std::string(l.name) == "Change1") outside.push_back(sprite(spr("Change1_Sp", 4)));
    for (Sprite* s : outside) {
      setPicture(image(l, 0), s);
      locks().lockValue = 0;
      press(l.handler, 1);
      EXPECT_EQ(pictureOf(image(l, 0)), s);
      EXPECT_EQ(sounds(), l.sound);
      EXPECT_EQ(locks().lockValue, 0);
    }
    sounds();
  }
}

}  // namespace
}  // namespace er::test
