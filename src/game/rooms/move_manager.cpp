#include "model/move_manager.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "model/item_manager.hpp"
#include "model/button_pass_manager.hpp"
#include "content/assets.hpp"
#include "core/scene_object.hpp"
#include "core/world.hpp"
#include "hotspots.hpp"
#include "shown_when.hpp"
#include "mechanisms.hpp"
#include "view_table.hpp"
#include "model/save_keys.hpp"

namespace er {

namespace {

using M = MoveManager;
using mechanisms::kFirstHintPage;
using mechanisms::kLastHintPage;

// Where the per-frame step puts the objects it places.
constexpr Vec3 kPMoveAt{2000, 312, 0};
constexpr Vec3 kPyukiShown{0, 0, 0};
constexpr Vec3 kPyukiAway{2000, 0, 0};
constexpr Vec3 kNavigationShown{0, -170, 0};
constexpr Vec3 kNavigationAway{-500, -170, 0};

void place(SceneObject* o, Vec3 p) {
  if (o) o->setLocalPosition(p);
}

// Whether `picture` shows entry `i` of `pages`; null when the entry is missing.
std::optional<bool> showsPage(const SceneObject* picture, const std::vector<Sprite*>& pages, int i) {
  Sprite* const* page = entry(pages, i);
  if (!picture || !picture->image() || !page) return std::nullopt;
  return picture->image()->sprite() == *page;
}

}  // namespace

int* MoveManager::openFlag(int n) {
  if (n < 1 || n > save::kOpenFlags) return nullptr;
  return &openFlags[static_cast<std::size_t>(n)];
}

void MoveManager::start() {
  PrefStore& prefs = world().services().prefs;
  const std::vector<std::string> keys = save::roomKeys();  // the 25 open flags, then the orb
  for (int n = 1; n <= save::kOpenFlags; ++n) saved_.add(prefs, keys[static_cast<std::size_t>(n - 1)], *openFlag(n));
  saved_.add(prefs, keys.back(), kakure_In);
  saved_.load(prefs);

  audioSource = &object();

  conect2 = world().find("ItemManager");
  conect3 = world().find("ButtonPassManager");
  conect4 = world().find("AdmobReward");
  conect5 = world().find("ReviewManager");
  conect6 = world().find("AdMobBanner");
  items_ = conect2 ? conect2->behaviour<ItemManager>() : nullptr;
  locks_ = conect3 ? conect3->behaviour<ButtonPassManager>() : nullptr;

  neighbours_.resolve(world());

  // Every load starts in the first view of its area; the view is never saved.
  wallNo = items_ && items_->omk_In != 0 ? "OMMAE" : "MAE";
  Display();

  if (kakure_In == 1) treeStep(0);  // once the orb has gone off, every scene start runs the tree clue
}

void MoveManager::update() {
  // Look the view up again only when it changed: a compare a frame.
  if (wallNo != frameView_) {
    frameView_ = wallNo;
    const rooms::ViewInfo* v = rooms::findView(wallNo);
    frameWall_ = v && v->wall;
    framePyuki_ = v && v->pyuki;
    world().expectPictures(neighbours_.of(wallNo));
  }

  place(PMove_Go, kPMoveAt);
  place(Pyuki_Go, framePyuki_ ? kPyukiShown : kPyukiAway);
  saved_.save(world().services().prefs);
  place(LeftRightBack, frameWall_ ? kNavigationShown : kNavigationAway);

  if (BGMOFF_In == 1) show(BGM, false);
  else if (BGMOFF_In == 0) show(BGM, true);

  show(No_Back, NoBack_In == 1 || (items_ && items_->NoBack_In == 1) || NoBack2_In == 1);

  if (auto first = showsPage(Kouryaku_Go, Kouryaku_Sp, kFirstHintPage)) show(KouryakuPageButton1_Go, !*first);
  if (auto last = showsPage(Kouryaku_Go, Kouryaku_Sp, kLastHintPage)) show(KouryakuPageButton2_Go, !*last);

  show(T13OPEN_Go, openFlags[13] == 1);
  show(T13OPEN_Go2, openFlags[13] == 1);

  // The opened things of the pictures.
  const std::size_t shown = std::min(Shown_Go.size(), rooms::kShownWhen.size());
  for (std::size_t i = 0; i < shown; ++i) {
    const rooms::ShownWhen& w = rooms::kShownWhen[i];
    const int* flag = nullptr;
    if (w.room) flag = &w.room.in(*this);
    else if (w.item && items_) flag = &(items_->*w.item);
    else if (w.lamps && locks_) flag = entry(locks_->*w.lamps, w.index);
    show(Shown_Go[i], flag && *flag == 1);
  }
}

void MoveManager::All() {
  for (int n = 1; n <= save::kOpenFlags; ++n) *openFlag(n) = 0;
  kakure_In = 0;
}

void MoveManager::GAMESCENE() { world().requestLoad("GameScene"); }

void MoveManager::bind(ClassBuilder<MoveManager>& b) {
  b.field("Menu_Go", &M::Menu_Go)
      .field("KouryakuCheck_Go", &M::KouryakuCheck_Go)
      .field("Kouryaku_Go", &M::Kouryaku_Go)
      .field("BGMON_Go", &M::BGMON_Go)
      .field("BGMOFF_Go", &M::BGMOFF_Go)
      .field("KouryakuPageButton1_Go", &M::KouryakuPageButton1_Go)
      .field("KouryakuPageButton2_Go", &M::KouryakuPageButton2_Go)
      .field("OmkCheck_Go", &M::OmkCheck_Go)
      .field("OmkFade_Go", &M::OmkFade_Go)
      .field("Tree_Go", &M::Tree_Go)
      .field("Kouryaku_Sp", &M::Kouryaku_Sp)
      .field("Tree_Sp", &M::Tree_Sp)
      .state("BGMOFF_In", &M::BGMOFF_In)
      .state("KouryakuPage_In", &M::KouryakuPage_In)
      .state("Short_In1", &M::Short_In1)
      .state("Short_In2", &M::Short_In2)
      .state("Short_In3", &M::Short_In3)
      .state("Short_In4", &M::Short_In4)
      .field("Short_Go", &M::Short_Go);
  b.stateFamily("t%dopen", 1, save::kOpenFlags,
                 +[](M& m, int n) -> int& { return m.openFlags[static_cast<std::size_t>(n)]; });
  b.state("kakure_In", &M::kakure_In)
      .state("BGM_In", &M::BGM_In)
      .state("NoBack_In", &M::NoBack_In)
      .state("NoBack2_In", &M::NoBack2_In)
      .state("Back2_In", &M::Back2_In)
      .computed("audioSource", [](M& m) { return m.audioSource ? m.audioSource->name() : "null"; })
      .state("door", &M::door)
      .state("wallNo", &M::wallNo)
      .field("move", &M::move)
      .field("LeftRightBack", &M::LeftRightBack)
      .field("conect", &M::conect)
      .state("conect2", &M::conect2)
      .state("conect3", &M::conect3)
      .state("conect4", &M::conect4)
      .state("conect5", &M::conect5)
      .state("conect6", &M::conect6)
      .field("Clear_fadeout", &M::Clear_fadeout)
      .field("Clear_fadein", &M::Clear_fadein)
      .field("BGM", &M::BGM)
      .field("BGM2", &M::BGM2)
      .field("Title_Clear", &M::Title_Clear)
      .field("Title_Clear2", &M::Title_Clear2)
      .field("OPENURL_Gamen", &M::OPENURL_Gamen)
      .field("OPENURL_Gamen2", &M::OPENURL_Gamen2)
      .field("Congratulation", &M::Congratulation)
      .field("DoorMove_Go", &M::DoorMove_Go)
      .field("No_Back", &M::No_Back)
      .field("Fade_Go", &M::Fade_Go)
      .field("Fade2_Go", &M::Fade2_Go)
      .field("Book1_Go", &M::Book1_Go)
      .field("PMove_Go", &M::PMove_Go)
      .field("Light_Go", &M::Light_Go)
      .field("T13OPEN_Go", &M::T13OPEN_Go)
      .field("T13OPEN_Go2", &M::T13OPEN_Go2)
      .field("Pyuki_Go", &M::Pyuki_Go)
      .field("Shown_Go", &M::Shown_Go)
      .field("DoorMove_Sp", &M::DoorMove_Sp)
      .field("Fade_Sp", &M::Fade_Sp)
      .field("Fade2_Sp", &M::Fade2_Sp)
      .field("Book1_Sp", &M::Book1_Sp)
      .field("Light_Sp", &M::Light_Sp)
      .field("unlock", &M::unlock)
      .field("open", &M::open)
      .field("get", &M::get)
      .field("push1", &M::push1)
      .field("push2", &M::push2)
      .field("lastunlock", &M::lastunlock)
      .field("tetugousi_Oto", &M::tetugousi_Oto)
      .field("book_Oto", &M::book_Oto)
      .field("Gi_Oto", &M::Gi_Oto)
      .field("Kusa_Oto", &M::Kusa_Oto)
      .field("Kan_Oto", &M::Kan_Oto)
      .field("Kami_Oto", &M::Kami_Oto)
      .field("Ki_Oto", &M::Ki_Oto)
      .field("Zabuton_Oto", &M::Zabuton_Oto)
      .field("Husuma_Oto", &M::Husuma_Oto)
      .field("Kisimi_Oto", &M::Kisimi_Oto)
      .field("Hineri_Oto", &M::Hineri_Oto)
      .field("Door_Oto", &M::Door_Oto)
      .field("Kai_Oto", &M::Kai_Oto);

  // Views, turning and going back.
  b.handler("All", &M::All)
      .scheduled("GAMESCENE", &M::GAMESCENE)
      .handler("Display", &M::Display)
      .handler("PushButtonRight", &M::PushButtonRight)
      .handler("PushButtonLeft", &M::PushButtonLeft)
      .handler("PushButtonBack", &M::PushButtonBack)
      .handler("AAABack2", &M::AAABack2);
  // The hotspots, one handler per row of their table.
  for (std::size_t i = 0; i < rooms::kHotspots.size(); ++i)
    b.handler(std::string(rooms::kHotspots[i].name), [i](M& m) { m.tapHotspot(i); });

  bindMechanisms(b);
}

}  // namespace er
