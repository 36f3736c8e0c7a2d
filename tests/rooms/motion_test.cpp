// The shipped animations: what the player sees move, while the game, the
// console, the solver and every snapshot see exactly the state they would
// without them; and the end screens laid out to fit every window shape.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/animation.hpp"
#include "core/scene_object.hpp"
#include "core/world_snapshot.hpp"
#include "model/item_manager.hpp"
#include "model/move_manager.hpp"
#include "render/renderer.hpp"
#include "support/game_world.hpp"

namespace er::test {
namespace {

MoveManager& moves(GameWorld& g) { return g.behaviourOn<MoveManager>("MoveManager"); }
ItemManager& items(GameWorld& g) { return g.behaviourOn<ItemManager>("ItemManager"); }

void show(GameWorld& g, const std::string& view) {
  moves(g).wallNo = view;
  g.callPublic(moves(g), "Display");
  g.world().step();
}

// The same play on two copies of the shipped game, one without its
// animations: after every step both worlds are the same, while the first one
// is drawing runs.
TEST(ShippedMotion, AnimationsChangeNothingTheGameOrASnapshotSees) {
  ShippedGame with, without;
  without.world().animations().set({});
  ASSERT_FALSE(with.world().animations().defs().empty());
  using Step = std::pair<const char*, void (*)(GameWorld&)>;
  const std::vector<Step> steps{
      {"the shutter slides", [](GameWorld& g) {
         show(g, "MADO");
         g.callPublic(moves(g), "AButton_Move");
         g.run(0.5);
       }},
      {"an item selected, a tap on nothing", [](GameWorld& g) {
         items(g).haveItem1 = 1;
         g.world().step();
         g.world().tap(g.world().find("Item1_Icon")->worldPosition());
         g.world().step();
         g.world().tap({-190, -395});
         g.run(0.1);
       }},
      {"a dialog opens", [](GameWorld& g) {
         g.world().tap(g.world().find("MenuButton")->worldPosition());
         g.run(0.1);
       }},
      {"the gate opens at the ending", [](GameWorld& g) {
         g.world().tap(g.world().find("MenuClose")->worldPosition());
         show(g, "MON");
         moves(g).door = 1;
         g.callPublic(moves(g), "AApushButton_Door");
         g.run(0.4);
       }},
  };
  for (const auto& [what, play] : steps) {
    SCOPED_TRACE(what);
    play(with);
    play(without);
    EXPECT_TRUE(with.world().animations().playing()) << "a run is under way as the snapshot is taken";
    EXPECT_FALSE(without.world().animations().playing());
    EXPECT_EQ(takeSnapshot(with.world()).differenceFrom(takeSnapshot(without.world())), "");
    for (const char* name : {"DoorMove_Go", "Item_Flame", "Item1_Icon", "MenuPanel", "HouseGate"}) {
      const SceneObject* a = with.world().find(name);
      const SceneObject* b = without.world().find(name);
      ASSERT_TRUE(a && b) << name;
      EXPECT_EQ(a->worldPosition(), b->worldPosition()) << name;
      EXPECT_EQ(a->activeInHierarchy(), b->activeInHierarchy()) << name;
      EXPECT_EQ(a->image()->sprite(), b->image()->sprite()) << name;
      EXPECT_EQ(a->image()->color(), b->image()->color()) << name;
    }
  }
}

// The end screens, in logical units; the places of the ending picture's parts
// come from tools/content/ui.py (Ui.ending): the moon's disc with its halo in
// the top left corner, the gate's foot at y -190.
TEST(ShippedMotion, TheEndScreensFitTheScreenWithNothingOverAnythingElse) {
  const Rect moon = rectAround({-154, 356}, {64, 64});
  constexpr float kGateFoot = -190;
  for (bool bonus : {false, true}) {
    SCOPED_TRACE(bonus ? "bonus ending" : "house ending");
    ShippedGame g;
    items(g).omk_In = bonus ? 1 : 0;
    show(g, "MON");
    moves(g).door = 1;
    g.callPublic(moves(g), "AApushButton_Door");
    g.run(11.5);
    const SceneObject& ribbon = *g.world().find("Congratulation");
    const SceneObject& panel = *g.world().find(bonus ? "OPENURL_Gamen2" : "OPENURL_Gamen");
    ASSERT_TRUE(ribbon.activeInHierarchy() && panel.activeInHierarchy());
    EXPECT_FALSE(g.world().animations().playing(panel)) << "at rest";
    auto inside = [](const Rect& r) {
      return r.left >= kScreenRect.left && r.right <= kScreenRect.right && r.bottom >= kScreenRect.bottom &&
             r.top <= kScreenRect.top;
    };
    EXPECT_TRUE(inside(ribbon.worldRect()));
    EXPECT_TRUE(inside(panel.worldRect()));
    EXPECT_FALSE(ribbon.worldRect().overlaps(moon)) << "the congratulation is not on the moon";
    EXPECT_TRUE(inside(moon)) << "the moon's disc is whole";
    EXPECT_FALSE(ribbon.worldRect().overlaps(panel.worldRect()));
    EXPECT_LE(panel.worldRect().top, kGateFoot) << "the panel leaves the ending picture's gate in sight";
    // The panel's contents: inside it, none over another, and no large gap.
    std::vector<const SceneObject*> parts;
    for (const SceneObject* c : panel.children())
      if (c->activeSelf()) parts.push_back(c);
    ASSERT_GE(parts.size(), 3u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const Rect r = parts[i]->worldRect();
      const Rect p = panel.worldRect();
      EXPECT_TRUE(r.left >= p.left && r.right <= p.right && r.bottom >= p.bottom && r.top <= p.top) << parts[i]->name();
      for (std::size_t j = i + 1; j < parts.size(); ++j)
        EXPECT_FALSE(r.overlaps(parts[j]->worldRect())) << parts[i]->name() << " / " << parts[j]->name();
    }
    float lowest = panel.worldRect().top, highest = panel.worldRect().bottom;
    for (const SceneObject* c : parts) {
      lowest = std::min(lowest, c->worldRect().bottom);
      highest = std::max(highest, c->worldRect().top);
    }
    EXPECT_GE(highest - lowest, 0.7f * panel.size().y) << "the contents fill the panel";
    // Every window shape shows the whole logical screen (letterboxed), so
    // all of the above is on screen at 300x900 and at 900x700 alike.
    for (auto [w, h] : {std::pair{300, 900}, std::pair{900, 700}, std::pair{450, 900}, std::pair{1080, 2160}}) {
      auto r = makeOffscreenRenderer(w, h, g.world().services().log);
      const float scale = std::min(static_cast<float>(w) / kScreenWidth, static_cast<float>(h) / kScreenHeight);
      const float x0 = (static_cast<float>(w) - kScreenWidth * scale) / 2;
      const float y0 = (static_cast<float>(h) - kScreenHeight * scale) / 2;
      const auto topLeft = r->toLogical(static_cast<int>(x0 + 1), static_cast<int>(y0 + 1));
      const auto bottomRight = r->toLogical(static_cast<int>(x0 + kScreenWidth * scale - 2),
                                            static_cast<int>(y0 + kScreenHeight * scale - 2));
      ASSERT_TRUE(topLeft && bottomRight) << w << "x" << h;
      EXPECT_NEAR(topLeft->x, kScreenRect.left, 2 / scale) << w << "x" << h;
      EXPECT_NEAR(topLeft->y, kScreenRect.top, 2 / scale) << w << "x" << h;
      EXPECT_NEAR(bottomRight->x, kScreenRect.right, 3 / scale) << w << "x" << h;
      EXPECT_NEAR(bottomRight->y, kScreenRect.bottom, 3 / scale) << w << "x" << h;
    }
  }
}

}  // namespace
}  // namespace er::test
