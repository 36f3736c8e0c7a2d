#include "rooms/move_manager.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "content/assets.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "hotspots.hpp"
#include "model/admob_banner.hpp"
#include "model/admob_reward.hpp"
#include "model/button_pass_manager.hpp"
#include "model/item_manager.hpp"
#include "model/save_keys.hpp"
#include "shown_when.hpp"
#include "view_table.hpp"

namespace er {

namespace {

using M = MoveManager;
using R = Rooms;

// Where the per-frame step puts the objects it places.
constexpr Vec3 kParkedAt{2000, 312, 0};
constexpr Vec3 kSnowShown{0, 0, 0};
constexpr Vec3 kSnowAway{2000, 0, 0};
constexpr Vec3 kNavigationShown{0, -170, 0};
constexpr Vec3 kNavigationAway{-500, -170, 0};

// Binds a family of scheduled steps, each calling fn(r, number).
void scheduledFamily(ClassBuilder<R>& b, const StepFamily& f, void (*fn)(R&, int)) {
  for (int n = f.first; n <= f.last; ++n)
    b.scheduled(ClassBuilder<R>::format(f.pattern, n), [fn, n](R& r) { fn(r, n); });
}

// A reference left unset in the scene is skipped, so update() can place its objects without
// checking each one.
void place(SceneObject* o, Vec3 p) {
  if (o) o->setLocalPosition(p);
}

}  // namespace

int* MoveManager::openFlag(int n) {
  if (n < 1 || n > save::kOpenFlags) return nullptr;
  return &openFlags[static_cast<std::size_t>(n)];
}

void Rooms::start() {
  PrefStore& prefs = world().services().prefs;
  const std::vector<std::string> keys = save::roomKeys();  // the 25 open flags, then the orb
  for (int n = 1; n <= save::kOpenFlags; ++n) saved_.add(prefs, keys[static_cast<std::size_t>(n - 1)], *openFlag(n));
  saved_.add(prefs, keys.back(), orbTriggered);
  saved_.load(prefs);

  itemsObject = world().find("ItemManager");
  rewardObject = world().find("AdmobReward");
  bannerObject = world().find("AdMobBanner");
  items_ = itemsObject ? itemsObject->behaviour<ItemManager>() : nullptr;
  SceneObject* locksObject = world().find("ButtonPassManager");
  locks_ = locksObject ? locksObject->behaviour<ButtonPassManager>() : nullptr;

  neighbours_.resolve(world());

  // Every load starts in the first view of its area; the view is never saved.
  wallNo = items_ && items_->bonusMode != 0 ? "OMMAE" : "MAE";
  Display();

  if (orbTriggered == 1)
    mechanisms.treeStep(*this, 0);  // once the orb has gone off, every scene start runs the tree clue
}

void Rooms::update() {
  // Look the view up again only when it changed: a compare a frame.
  if (wallNo != frameView_) {
    frameView_ = wallNo;
    const rooms::ViewInfo* v = rooms::findView(wallNo);
    frameWall_ = v && v->wall;
    frameSnow_ = v && v->pyuki;
    world().expectPictures(neighbours_.of(wallNo));
  }

  place(parkedAside, kParkedAt);
  place(snow, frameSnow_ ? kSnowShown : kSnowAway);
  saved_.save(world().services().prefs);
  place(navigationControls, frameWall_ ? kNavigationShown : kNavigationAway);

  show(backBlocker, backBlocked == 1 || (items_ && items_->timedUseRunning == 1) || fades.running == 1);
  menu.update();

  show(stairDoors, openFlags[13] == 1);
  show(stairDoorsSeenAbove, openFlags[13] == 1);

  // The opened things of the pictures.
  const std::size_t shown = std::min(openedOverlays.size(), rooms::kShownWhen.size());
  for (std::size_t i = 0; i < shown; ++i) {
    const rooms::ShownWhen& w = rooms::kShownWhen[i];
    const int* flag = nullptr;
    if (w.room)
      flag = &w.room.in(*this);
    else if (w.item && items_)
      flag = &(items_->*w.item);
    else if (w.lamps && locks_)
      flag = entry(locks_->*w.lamps, w.index);
    show(openedOverlays[i], flag && *flag == 1);
  }
}

void Rooms::clearSaved() {
  for (int n = 1; n <= save::kOpenFlags; ++n) *openFlag(n) = 0;
  orbTriggered = 0;
}

void Rooms::reloadScene() { world().requestLoad("GameScene"); }

AdmobReward* Rooms::reward() {
  if (rewardFrom_ != rewardObject) {
    rewardFrom_ = rewardObject;
    reward_ = rewardObject ? rewardObject->behaviour<AdmobReward>() : nullptr;
  }
  return reward_;
}

Behaviour* Rooms::banner() {
  if (bannerFrom_ != bannerObject) {
    bannerFrom_ = bannerObject;
    banner_ = bannerObject ? bannerObject->behaviour(AdMobBanner::kClassName) : nullptr;
    bannerDestroy_ = banner_ ? banner_->classInfo().handler("PushdestroyButton") : -1;
  }
  return banner_;
}

int Rooms::bannerDestroyHandle() { return banner() ? bannerDestroy_ : -1; }

void Rooms::after(int handle, double seconds) {
  if (handle >= 0) world().schedule(*this, handle, seconds);
}

void Rooms::bind(ClassBuilder<Rooms>& b) {
  // The views and what the per-frame step places and shows. Names older scene
  // data may still give, that nothing reads: ignored.
  b.field("move", &R::canvas)
      .field("LeftRightBack", &R::navigationControls)
      .field("PMove_Go", &R::parkedAside)
      .field("Pyuki_Go", &R::snow)
      .field("No_Back", &R::backBlocker)
      .field("T13OPEN_Go", &R::stairDoors)
      .field("T13OPEN_Go2", &R::stairDoorsSeenAbove)
      .field("Shown_Go", &R::openedOverlays)
      .state("wallNo", static_cast<std::string R::*>(&M::wallNo))
      .ignore("conect")
      .state("conect2", &R::itemsObject)
      .ignore("conect3")
      .state("conect4", &R::rewardObject)
      .ignore("conect5")
      .state("conect6", &R::bannerObject)
      .ignore("audioSource");
  b.stateFamily<int>("t%dopen", 1, save::kOpenFlags,
                     [](R& r, int n) -> int& { return r.openFlags[static_cast<std::size_t>(n)]; });
  b.state("kakure_In", &R::orbTriggered)
      .state("NoBack_In", &R::backBlocked)
      .state("door", static_cast<int R::*>(&M::door));

  // The sounds.
  b.field("unlock", &R::unlock)
      .field("lastunlock", &R::lastUnlock)
      .field("push1", &R::press)
      .field("book_Oto", &R::pageTurn)
      .field("Gi_Oto", &R::creak)
      .field("Kan_Oto", &R::clink)
      .field("Kami_Oto", &R::paper)
      .field("open", &R::open)
      .field("tetugousi_Oto", &R::latticeSound)
      .field("Ki_Oto", &R::woodSound)
      .field("Zabuton_Oto", &R::cushionSound)
      .field("Husuma_Oto", &R::slidingDoorSound)
      .field("Door_Oto", &R::doorSound)
      .field("Kai_Oto", &R::stairsSound)
      .ignore("get")
      .ignore("push2")
      .ignore("Kusa_Oto")
      .ignore("Kisimi_Oto")
      .ignore("Hineri_Oto");

  // Menu, music switch and hints.
  b.field("Menu_Go", &R::menu, &MenuHints::menuPanel)
      .field("KouryakuCheck_Go", &R::menu, &MenuHints::unlockOffer)
      .field("Kouryaku_Go", &R::menu, &MenuHints::viewer)
      .field("BGMON_Go", &R::menu, &MenuHints::musicOnMark)
      .input()
      .field("BGMOFF_Go", &R::menu, &MenuHints::musicOffMark)
      .input()
      .field("KouryakuPageButton1_Go", &R::menu, &MenuHints::pageBackControl)
      .input()
      .field("KouryakuPageButton2_Go", &R::menu, &MenuHints::pageForwardControl)
      .input()
      .field("BGM", &R::menu, &MenuHints::music)
      .input()
      .ignore("BGM2")
      .field("Kouryaku_Sp", &R::menu, &MenuHints::pages)
      .state("BGMOFF_In", &R::menu, &MenuHints::musicOff)
      .input()
      .ignore("BGM_In")
      .state("KouryakuPage_In", &R::menu, &MenuHints::page)
      .input();
  b.handler("AAAAMenu_open", [](R& r) { r.menu.openMenu(r); })
      .handler("AAAAMenu_close", [](R& r) { r.menu.closeMenu(r); })
      .handler("AAAABGM_ONOFF", [](R& r) { r.menu.switchMusic(); })
      .input()
      // An older menu's second music control, which switched a flag nothing
      // read: kept so that data naming it still loads; it does nothing.
      .handler("AABgmOnOff", [](R&) {})
      .input()
      .handler("AAAAKouryaku_Check", [](R& r) { r.menu.askForHints(r); })
      .handler("AAAAKouryaku_Miru", [](R& r) { r.menu.acceptAdvert(r); })
      .handler("AAAAKouryaku_Minai", [](R& r) { r.menu.declineAdvert(r); })
      .handler("AAAAKouryaku_Open", [](R& r) { r.menu.openViewer(r); })
      .handler("AAAAKouryaku_Close", [](R& r) { r.menu.closeViewer(r); })
      .handler("AAAAKouryakuPage1", [](R& r) { r.menu.turnPage(r, -1); })
      .input()
      .handler("AAAAKouryakuPage2", [](R& r) { r.menu.turnPage(r, +1); })
      .input();

  // Shortcut and bonus entry.
  b.field("Short_Go", &R::shortcut, &Shortcut::offer)
      .field("ShortTapCount", &R::shortcut, &Shortcut::tapsPerControl)
      .stateFamily<int>("Short_In%d", 1, 4,
                        [](R& r, int i) -> int& { return r.shortcut.taps[static_cast<std::size_t>(i - 1)]; })
      .input();
  b.handlerFamily("AAAAShort%d", 1, 4, [](R& r, int n) { r.shortcut.tap(r, n - 1); })
      .input()
      .handler("AAAAShortCheck", [](R& r) { r.shortcut.offerIfComplete(r); })
      .handler("AAAAShortOk", [](R& r) { r.shortcut.accept(r); })
      .handler("AAAAShortModori", [](R& r) { r.shortcut.dismiss(); })
      .field("OmkCheck_Go", &R::bonus, &BonusEntry::offer)
      .field("OmkFade_Go", &R::bonus, &BonusEntry::overlay)
      .handler("AAAAOmkCheck", [](R& r) { r.bonus.ask(r); })
      .handler("AAAAOmkPlay", [](R& r) { r.bonus.start(r); })
      .handler("AAAAOmkMiss", [](R& r) { r.bonus.decline(r); })
      .scheduled("GAMESCENE", &R::reloadScene);

  // Fades.
  b.field("Fade_Go", &R::fades, &Fades::passageOverlay)
      .field("Fade2_Go", &R::fades, &Fades::redrawOverlay)
      .field("Fade_Sp", &R::fades, &Fades::passageFrames)
      .field("Fade2_Sp", &R::fades, &Fades::redrawFrames)
      .state("NoBack2_In", &R::fades, &Fades::running)
      .handler("AAAFADE_0", [](R& r) { r.fades.start(r, Fades::kPassage); })
      .handler("AAAFADE2_0", [](R& r) { r.fades.start(r, Fades::kRedraw); });
  scheduledFamily(b, Fades::kStepFamilies[Fades::kPassage], [](R& r, int n) { r.fades.step(r, Fades::kPassage, n); });
  scheduledFamily(b, Fades::kStepFamilies[Fades::kRedraw], [](R& r, int n) { r.fades.step(r, Fades::kRedraw, n); });

  // The book.
  b.field("Book1_Go", &R::book, &Book::picture)
      .field("Book1_Sp", &R::book, &Book::pages)
      .handler("AAPush_Book1_1", [](R& r) { r.book.turn(r, +1); })
      .handler("AAPush_Book1_2", [](R& r) { r.book.turn(r, -1); });

  // Timed mechanisms: the light, the moving door, the orb and the tree.
  b.field("Light_Go", &R::mechanisms, &TimedMechanisms::light)
      .field("Light_Sp", &R::mechanisms, &TimedMechanisms::lightFrames)
      .field("DoorMove_Go", &R::mechanisms, &TimedMechanisms::movingDoor)
      .field("DoorMove_Sp", &R::mechanisms, &TimedMechanisms::movingDoorFrames)
      .field("Tree_Go", &R::mechanisms, &TimedMechanisms::tree)
      .field("Tree_Sp", &R::mechanisms, &TimedMechanisms::treeFrames)
      .handler("AALight_ON", [](R& r) { r.mechanisms.switchLightOn(r); })
      .handler("AButton_Move", [](R& r) { r.mechanisms.moveDoor(r); })
      .handler("AAAAOrb", [](R& r) { r.mechanisms.setOffOrb(r); });
  scheduledFamily(b, TimedMechanisms::kLightFamily, [](R& r, int n) { r.mechanisms.lightStep(r, n); });
  scheduledFamily(b, TimedMechanisms::kMoveFamily, [](R& r, int n) { r.mechanisms.moveStep(r, n); });
  for (int n = 1; n <= 2; ++n)
    b.scheduled(TimedMechanisms::kOrbStepNames[static_cast<std::size_t>(n)], [n](R& r) { r.mechanisms.orbStep(r, n); });
  scheduledFamily(b, TimedMechanisms::kTreeFamily, [](R& r, int n) { r.mechanisms.treeStep(r, n); });

  // Final doors, the ending and the end screen.
  b.field("Clear_fadeout", &R::ending, &Ending::darkening)
      .field("Clear_fadein", &R::ending, &Ending::brightening)
      .field("Title_Clear", &R::ending, &Ending::clearPicture)
      .field("Title_Clear2", &R::ending, &Ending::bonusClearPicture)
      .field("OPENURL_Gamen", &R::ending, &Ending::endScreen)
      .field("OPENURL_Gamen2", &R::ending, &Ending::bonusEndScreen)
      .field("Congratulation", &R::ending, &Ending::congratulation)
      .handler("AApushButton_Door", [](R& r) { r.ending.tapFinalDoor(r, 0); })
      .handler("AAAApushButton_Door2", [](R& r) { r.ending.tapFinalDoor(r, 1); })
      .handler(Ending::kStepNames[0], [](R& r) { r.ending.showClearPicture(r); })
      .handler(Ending::kStepNames[1], [](R& r) { r.ending.showCongratulation(r); })
      .handler(Ending::kStepNames[2], [](R& r) { r.ending.showEndScreen(r); })
      .handler("AAPush_Another", &Ending::backToTitle)
      .handler("AAPush_Review", &Ending::openReviewPage);

  // Views, turning and going back.
  b.handler("All", &R::clearSaved)
      .handler("Display", &R::Display)
      .handler("PushButtonRight", [](R& r) { r.turn(+1); })
      .handler("PushButtonLeft", [](R& r) { r.turn(-1); })
      .handler("PushButtonBack", &R::goBack)
      // An older back control's second handler, which set a flag nothing
      // read: kept so that data naming it still loads; it does nothing.
      .handler("AAABack2", [](R&) {})
      .ignore("Back2_In");
  // The hotspots, one handler per row of their table.
  for (std::size_t i = 0; i < rooms::kHotspots.size(); ++i)
    b.handler(std::string(rooms::kHotspots[i].name), [i](R& r) { r.tapHotspot(i); });

  bindMechanisms(b);
}

}  // namespace er
