// The game scene as shipped (content/scenes/GameScene): the view window and
// its 188 cells, and that every hotspot, the back control and the turning
// controls can be tapped where the player needs them.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ads_sdk/ad_network.hpp"
#include "core/field_access.hpp"
#include "core/scene_object.hpp"
#include "hotspots.hpp"
#include "model/button_pass_manager.hpp"
#include "navigation.hpp"
#include "rooms/move_manager.hpp"
#include "support/game_world.hpp"
#include "view_table.hpp"

namespace er::test {
namespace {

class GameSceneTest : public ::testing::Test, protected ShippedGame {
 protected:
  GameSceneTest() : moves_(world_->find("MoveManager")->behaviour<Rooms>()) {}

  // Shows a view as the game would and runs a frame (which places the
  // navigation strip and the snow for it).
  void show(std::string_view view) {
    moves_->wallNo = std::string(view);
    // Display works from wallNo, so the id has to be set first.
    moves_->Display();
    world_->step();
  }
  ItemManager& items() { return *world_->find("ItemManager")->behaviour<ItemManager>(); }
  // The control a tap on the middle of `o` reaches.
  SceneObject* reached(const SceneObject& o) { return world_->hitTest(o.worldPosition()); }
  // The MoveManager handlers a control runs.
  std::vector<std::string> handlersOf(SceneObject& o) {
    // Stays empty for an object without a control, and leaves out bindings whose target is
    // something other than this MoveManager. A binding holds the handler as an index into
    // classInfo().handlers, from which the name is read.
    std::vector<std::string> out;
    if (o.control())
      for (const auto& b : o.control()->onTap)
        if (b.target == moves_) out.push_back(moves_->classInfo().handlers[static_cast<std::size_t>(b.handler)].name);
    return out;
  }
  // The view cell an object lies on, or "" when on none.
  static std::string cellOf(const SceneObject& o) {
    // Climbs from the object itself towards the root. The prefix alone is not enough, as titles
    // are named "View_<id>_Title"; the match must also be a direct child of "ViewCanvas".
    // "View_KOHI" gives "KOHI".
    for (const SceneObject* p = &o; p; p = p->parent())
      if (p->parent() && p->parent()->name() == "ViewCanvas" && p->name().rfind("View_", 0) == 0)
        return p->name().substr(5);
    return {};
  }

  Rooms* moves_;
};

TEST_F(GameSceneTest, TheViewsAndTheirControlsLieBelowTheBanner) {
  constexpr AdSize kBanner = AdSize::banner();
  const Rect banner = rectAround({0, kScreenRect.top - kBanner.height / 2}, {kBanner.width, kBanner.height});
  const SceneObject* clip = world_->find("ViewClip");
  ASSERT_NE(clip, nullptr);
  ASSERT_TRUE(clip->clipsChildren());
  EXPECT_LE(clip->worldRect().top, banner.bottom) << "the views are cut at the banner's lower edge";
  bool under = false;
  for (const SceneObject* p = world_->find("ViewWindow"); p; p = p->parent()) under = under || p == clip;
  EXPECT_TRUE(under) << "the view window lies inside the cut";
  // Controls outside the views, on every view: none under the banner.
  for (const char* name : {"MenuButton", "BackButton", "No_Back", "Item1_Icon", "Item5_Icon"}) {
    const SceneObject* o = world_->find(name);
    ASSERT_NE(o, nullptr) << name;
    const Rect r = o->worldRect();
    EXPECT_FALSE(r.overlaps(banner)) << name;
    EXPECT_TRUE(r.left >= kScreenRect.left && r.right <= kScreenRect.right && r.top <= kScreenRect.top) << name;
  }
}

TEST_F(GameSceneTest, OneCellPerViewOnTheCanvasUnderTheViewWindow) {
  SceneObject* window = world_->find("ViewWindow");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->worldPosition(), (Vec2{0, 120}));
  EXPECT_EQ(window->size(), (Vec2{400, 560}));
  EXPECT_TRUE(window->clipsChildren());
  ASSERT_NE(moves_->canvas, nullptr);
  EXPECT_EQ(moves_->canvas->parent(), window);
  for (const rooms::ViewInfo& v : rooms::allViews()) {
    SceneObject* cell = world_->find("View_" + std::string(v.id));
    ASSERT_NE(cell, nullptr) << v.id;
    EXPECT_EQ(cell->parent(), moves_->canvas) << v.id;
    const Vec3 canvasAt = rooms::cellPosition(v.column, v.row);
    // Display's canvas position brings the cell to the window's middle.
    EXPECT_EQ(cell->localPosition(), (Vec3{-canvasAt.x, -canvasAt.y, 0})) << v.id;
    EXPECT_EQ(cell->size(), (Vec2{400, 560})) << v.id;
    ASSERT_NE(cell->image(), nullptr) << v.id;
    // A view not drawn yet keeps its greybox caption; a drawn view has none.
    if (SceneObject* title = world_->find("View_" + std::string(v.id) + "_Title")) {
      EXPECT_EQ(title->label().rfind(std::string(v.id) + ": ", 0), 0u) << title->label();
    }
  }
}

TEST_F(GameSceneTest, EveryReferenceOfMoveManagerIsSetUp) {
  for (const FieldInfo& f : moves_->classInfo().fields)
    if (SceneObject** o = fieldIf<SceneObject*>(f, *moves_)) {
      EXPECT_NE(*o, nullptr) << f.name;
    }
  for (const char* clip : {"open", "Door_Oto", "Kai_Oto", "tetugousi_Oto", "Ki_Oto", "Zabuton_Oto", "Husuma_Oto"}) {
    Clip** c = fieldIf<Clip*>(moves_->classInfo().field(clip), *moves_);
    ASSERT_NE(c, nullptr) << clip;
    EXPECT_NE(*c, nullptr) << clip;
  }
  ASSERT_NE(moves_->menu.music, nullptr);
  EXPECT_NE(moves_->menu.music->audio().loop, nullptr);  // the music loops while BGM is shown
  ASSERT_NE(moves_->snow->control(), nullptr);
  EXPECT_EQ(moves_->snow->control()->type, Control::Type::IgnoreTouch);
}

TEST_F(GameSceneTest, EveryHotspotSitsOnTheViewBackReturnsToAndTakesTheTap) {
  std::map<std::string, std::vector<SceneObject*>> controls;
  world_->forEachInDrawOrder([&](SceneObject& o) {
    for (const auto& h : handlersOf(o)) controls[h].push_back(&o);
  });
  for (const rooms::Hotspot& h : rooms::kHotspots) {
    const std::string name(h.name);
    ASSERT_EQ(controls[name].size(), 1u) << name << " is bound to one control";
    SceneObject& control = *controls[name].front();
    const std::string view = cellOf(control);
    ASSERT_FALSE(view.empty()) << name << " lies on no view";
    // On a greybox view a hotspot is a labelled button; on a drawn view it is
    // an invisible area on the drawn object.
    const bool greybox = world_->find("View_" + view + "_Title") != nullptr;
    EXPECT_EQ(control.label().empty(), !greybox) << name;
    show(view);
    EXPECT_EQ(reached(control), &control) << name << " cannot be tapped on " << view;

    // The branch that leads somewhere (the "otherwise" one where it does).
    const rooms::Hotspot::Branch& branch = h.otherwise.action == rooms::Hotspot::Action::Go ? h.otherwise : h.holds;
    if (branch.action != rooms::Hotspot::Action::Go) continue;  // the door inside: a fade
    const bool holds = &branch == &h.holds;
    moves_->openFlags[13] = 0;
    if (h.room) h.room.in(*moves_) = holds ? h.want : 1 - h.want;
    if (h.item) items().*h.item = holds ? h.want : 1 - h.want;
    if (h.source == rooms::Hotspot::Source::OrbPanels) items().panelHolder2[0] = items().panelHolder2[1] = 1;
    world_->tap(control.worldPosition());
    EXPECT_EQ(moves_->wallNo, branch.view) << name;
    const rooms::BackRule* back = rooms::findBackRule(branch.view);
    ASSERT_NE(back, nullptr) << branch.view;
    const std::string_view parent = back->kind == rooms::BackRule::Kind::ByFlag ? back->toElse : back->to;
    EXPECT_EQ(parent, view) << name << " leads to " << branch.view << ", whose back goes elsewhere";
    if (h.room) h.room.in(*moves_) = 0;
    if (h.item) items().*h.item = 0;
    items().panelHolder2[0] = items().panelHolder2[1] = 0;
  }
}

TEST_F(GameSceneTest, BackCanBeTappedOnEveryViewUnlessTheBlockerCoversIt) {
  SceneObject* back = world_->find("BackButton");
  ASSERT_NE(back, nullptr);
  for (const rooms::ViewInfo& v : rooms::allViews()) {
    show(v.id);
    SceneObject* hit = reached(*back);
    ASSERT_NE(hit, nullptr) << v.id;
    EXPECT_EQ(handlersOf(*hit), std::vector<std::string>{"PushButtonBack"}) << v.id;
  }
  show("KOHIPASSUP");
  moves_->backBlocked = 1;
  world_->step();
  EXPECT_EQ(reached(*back), nullptr);  // No_Back swallows the tap
  world_->tap(back->worldPosition());
  EXPECT_EQ(moves_->wallNo, "KOHIPASSUP");
  moves_->backBlocked = 0;
  world_->step();
  world_->tap(back->worldPosition());
  EXPECT_EQ(moves_->wallNo, "KOHIPASS");
}

TEST_F(GameSceneTest, TheTurningControlsAreOnScreenOnlyOnTheWalls) {
  for (const char* name : {"TurnLeft", "TurnRight"}) {
    SceneObject* turn = world_->find(name);
    ASSERT_NE(turn, nullptr);
    // Shown anew for each control, because the previous round ended on "MAE".
    show("WALL_BACK");
    EXPECT_EQ(reached(*turn), turn) << name;
    show("MAE");
    // The controls are taken away by position, not tested for being hidden: their middle must lie
    // outside the screen.
    EXPECT_FALSE(kScreenRect.contains(turn->worldPosition())) << name;
  }
  show("NWALL_RIGHT");
  world_->tap(world_->find("TurnRight")->worldPosition());
  EXPECT_EQ(moves_->wallNo, "NWALL_BACK");
}

}  // namespace
}  // namespace er::test
