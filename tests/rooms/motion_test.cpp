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
#include "render/renderer.hpp"
#include "rooms/move_manager.hpp"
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

// What the console's queries read of an object: place, shown, picture, colour.
std::string seen(World& w, const char* name) {
  const SceneObject* o = w.find(name);
  if (!o) return std::string(name) + " missing";
  const Vec2 p = o->worldPosition();
  const Color c = o->image() ? o->image()->color() : Color{};
  return std::string(name) + " " + std::to_string(p.x) + "," + std::to_string(p.y) + " " +
         (o->activeInHierarchy() ? "shown" : "hidden") + " " +
         (o->image() && o->image()->sprite() ? o->image()->sprite()->name : "-") + " " + std::to_string(c.a);
}

// The same play twice from the same snapshot, once without the animations:
// after every step both plays leave the same world, while the first one is
// drawing runs.
TEST(ShippedMotion, AnimationsChangeNothingTheGameOrASnapshotSees) {
  ShippedGame g;
  World& w = g.world();
  const std::vector<AnimationDef> shipped = w.animations().defs();
  ASSERT_FALSE(shipped.empty());
  using Step = std::pair<const char*, void (*)(GameWorld&)>;
  const std::vector<Step> steps{
      {"the shutter slides",
       [](GameWorld& x) {
         show(x, "MADO");
         x.callPublic(moves(x), "AButton_Move");
         x.run(0.5);
       }},
      {"an item selected, a tap on nothing",
       [](GameWorld& x) {
         items(x).pickedUp[1] = 1;
         x.world().step();
         x.world().tap(x.world().find("Item1_Icon")->worldPosition());
         x.world().step();
         x.world().tap({-190, -395});
         x.run(0.1);
       }},
      {"a dialog opens",
       [](GameWorld& x) {
         x.world().tap(x.world().find("MenuButton")->worldPosition());
         x.run(0.1);
       }},
      {"the gate opens at the ending",
       [](GameWorld& x) {
         x.world().tap(x.world().find("MenuClose")->worldPosition());
         show(x, "MON");
         moves(x).door = 1;
         x.callPublic(moves(x), "AApushButton_Door");
         x.run(0.4);
       }},
  };
  const std::vector<const char*> names{"DoorMove_Go", "Item_Flame", "Item1_Icon",
                                       "MenuPanel",   "HouseGate",  "Clear_fadeout"};
  Snapshotter snap(w);
  for (const auto& [what, play] : steps) {
    SCOPED_TRACE(what);
    const WorldSnapshot before = snap.take();
    w.animations().set(shipped);
    w.step();  // the animations see the state before the play
    play(g);
    EXPECT_TRUE(w.animations().playing()) << "a run is under way as the snapshot is taken";
    const WorldSnapshot animated = snap.take();
    std::vector<std::string> animatedSeen;
    for (const char* n : names) animatedSeen.push_back(seen(w, n));

    snap.restore(before);
    w.animations().set({});
    w.step();
    play(g);
    EXPECT_EQ(snap.take().differenceFrom(animated), "");
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(seen(w, names[i]), animatedSeen[i]);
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
    items(g).bonusMode = bonus ? 1 : 0;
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
