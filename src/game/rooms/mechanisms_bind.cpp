// The mechanisms' part of MoveManager's binding table, and the handles their
// chains schedule by, looked up once.
#include <array>
#include <string>

#include "model/admob_banner.hpp"
#include "model/admob_reward.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "model/move_manager.hpp"

namespace er {

namespace {

using M = MoveManager;
using Builder = ClassBuilder<M>;

// The step families: name pattern (one %d), first and last number.
struct StepFamily {
  const char* pattern;
  int first, last;
};
constexpr StepFamily kLightSteps{"LIGHT%d", 1, 10};
constexpr StepFamily kMoveSteps{"MOVE_%d", 1, 5};
constexpr StepFamily kTreeSteps{"TREE%d", 0, 11};
constexpr StepFamily kFadeSteps[2]{{"FADE_%d", 1, 26}, {"FADE2_%d", 1, 26}};

// The openers' handler names (one %d: the opener's number) and their numbers.
struct OpenerHandlers {
  const char* pattern;
  int first, last;
};
#include "generated/opener_handlers.inc"

// Binds a family of scheduled steps, each calling fn(m, number).
void scheduledFamily(Builder& b, const StepFamily& f, void (*fn)(M&, int)) {
  for (int n = f.first; n <= f.last; ++n) b.scheduled(Builder::format(f.pattern, n), [fn, n](M& m) { fn(m, n); });
}

// Looks the handles of a step family up into `out` (entry = step number).
template <std::size_t N>
void resolveFamily(const ClassInfo& info, const StepFamily& f, std::array<int, N>& out) {
  out.fill(-1);
  for (int n = f.first; n <= f.last && static_cast<std::size_t>(n) < N; ++n)
    out[static_cast<std::size_t>(n)] = info.handler(Builder::format(f.pattern, n));
}

}  // namespace

const MoveManager::MechanismHandles& MoveManager::mech() {
  MechanismHandles& h = mech_;
  if (!h.resolved) {
    const ClassInfo& info = classInfo();
    h.display = info.handler("Display");
    h.gameScene = info.handler("GAMESCENE");
    h.openStairDoors = info.handler("T13OPEN");
    h.orb1 = info.handler("ORB_1");
    h.orb2 = info.handler("ORB_2");
    h.clearDisplay = info.handler("CLEAR_Display");
    h.congratulation = info.handler("congratulation");
    h.openUrl = info.handler("OPENURL");
    resolveFamily(info, kLightSteps, h.light);
    resolveFamily(info, kMoveSteps, h.move);
    resolveFamily(info, kTreeSteps, h.tree);
    for (std::size_t t = 0; t < h.fade.size(); ++t) resolveFamily(info, kFadeSteps[t], h.fade[t]);
    h.resolved = true;
  }
  // The advert behaviours, on the objects found at scene start (looked up
  // again only if those references change, as before the scene start).
  if (h.rewardFrom != conect4) {
    h.rewardFrom = conect4;
    h.reward = conect4 ? conect4->behaviour<AdmobReward>() : nullptr;
  }
  if (h.bannerFrom != conect6) {
    h.bannerFrom = conect6;
    h.banner = conect6 ? conect6->behaviour(AdMobBanner::kClassName) : nullptr;
    h.bannerDestroy = h.banner ? h.banner->classInfo().handler("PushdestroyButton") : -1;
  }
  return mech_;
}

void MoveManager::after(int handle, double seconds) {
  if (handle >= 0) world().schedule(*this, handle, seconds);
}

void MoveManager::bindMechanisms(Builder& b) {
  b.field("ShortTapCount", &M::ShortTapCount);

  // Openers, under the handler names of the lock descriptions.
  for (const OpenerHandlers& f : kOpenerHandlers)
    b.handlerFamily(f.pattern, f.first, f.last, [](M& m, int n) { m.passOpen(n - 1); });
  b.scheduled("T13OPEN", &M::openStairDoors);

  // Timed mechanisms.
  b.handler("AALight_ON", &M::AALight_ON).handler("AButton_Move", &M::AButton_Move).handler("AAAAOrb", &M::AAAAOrb);
  scheduledFamily(b, kLightSteps, [](M& m, int n) { m.lightStep(n); });
  scheduledFamily(b, kMoveSteps, [](M& m, int n) { m.moveStep(n); });
  b.scheduled("ORB_1", &M::ORB_1).scheduled("ORB_2", &M::ORB_2);
  scheduledFamily(b, kTreeSteps, [](M& m, int n) { m.treeStep(n); });

  // Fades.
  b.handler("AAAFADE_0", &M::AAAFADE_0).handler("AAAFADE2_0", &M::AAAFADE2_0);
  scheduledFamily(b, kFadeSteps[0], [](M& m, int n) { m.fadeStep(0, n); });
  scheduledFamily(b, kFadeSteps[1], [](M& m, int n) { m.fadeStep(1, n); });

  // Book, final doors, ending and end screen.
  b.handler("AAPush_Book1_1", &M::AAPush_Book1_1)
      .handler("AAPush_Book1_2", &M::AAPush_Book1_2)
      .handler("AApushButton_Door", &M::AApushButton_Door)
      .handler("AAAApushButton_Door2", &M::AAAApushButton_Door2)
      .handler("CLEAR_Display", &M::CLEAR_Display)
      .handler("congratulation", &M::congratulation)
      .handler("OPENURL", &M::OPENURL)
      .handler("AAPush_Another", &M::AAPush_Another)
      .handler("AAPush_Review", &M::AAPush_Review);

  // Menu, music, hints.
  b.handler("AAAAMenu_open", &M::AAAAMenu_open)
      .handler("AAAAMenu_close", &M::AAAAMenu_close)
      .handler("AAAABGM_ONOFF", &M::AAAABGM_ONOFF)
      .handler("AABgmOnOff", &M::AABgmOnOff)
      .handler("AAAAKouryaku_Check", &M::AAAAKouryaku_Check)
      .handler("AAAAKouryaku_Miru", &M::AAAAKouryaku_Miru)
      .handler("AAAAKouryaku_Minai", &M::AAAAKouryaku_Minai)
      .handler("AAAAKouryaku_Open", &M::AAAAKouryaku_Open)
      .handler("AAAAKouryaku_Close", &M::AAAAKouryaku_Close)
      .handler("AAAAKouryakuPage1", &M::AAAAKouryakuPage1)
      .handler("AAAAKouryakuPage2", &M::AAAAKouryakuPage2);

  // Shortcut and bonus.
  b.handlerFamily("AAAAShort%d", 1, 4, [](M& m, int n) { m.shortTap(n - 1); })
      .handler("AAAAShortCheck", &M::AAAAShortCheck)
      .handler("AAAAShortOk", &M::AAAAShortOk)
      .handler("AAAAShortModori", &M::AAAAShortModori)
      .handler("AAAAOmkCheck", &M::AAAAOmkCheck)
      .handler("AAAAOmkPlay", &M::AAAAOmkPlay)
      .handler("AAAAOmkMiss", &M::AAAAOmkMiss);
}

}  // namespace er
