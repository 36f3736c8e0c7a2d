// The real game scene's item data: every reference ItemManager needs is set,
// the pictures it compares are distinct, every item lies in a view of its own
// area with a control that picks it up, and every item handler has a control.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/field_access.hpp"
#include "core/scene_object.hpp"
#include "items/item_manager.hpp"
#include "support/game_world.hpp"

namespace er::test {
namespace {

class ItemContentTest : public ::testing::Test, protected ShippedGame {
 protected:
  ItemManagerBehaviour& im() { return *world_->find("ItemManager")->behaviour<ItemManagerBehaviour>(); }
  // The field `name` of ItemManager, which keeps a T.
  template <class T>
  T& field(const std::string& name) {
    T* p = fieldIf<T>(im().classInfo().field(name), im());
    if (!p) throw std::logic_error("no field " + name + " of that type");
    return *p;
  }
  // The view cell an object lies in ("" if none).
  static std::string viewOf(const SceneObject* o) {
    for (; o; o = o->parent())
      if (o->name().rfind("View_", 0) == 0) return o->name().substr(5);
    return "";
  }
  // The handlers bound to controls anywhere in the scene, as "Class.Handler".
  std::multiset<std::string> boundHandlers() {
    std::multiset<std::string> out;
    world_->forEachInDrawOrder([&](SceneObject& o) {
      if (!o.control()) return;
      for (const auto& b : o.control()->onTap)
        out.insert(b.target->classInfo().name + "." +
                   b.target->classInfo().handlers[static_cast<std::size_t>(b.handler)].name);
    });
    return out;
  }
};

TEST_F(ItemContentTest, EveryReferenceIsSet) {
  for (const FieldInfo& f : im().classInfo().fields) {
    if (!f.sceneSet) continue;
    if (SceneObject** o = fieldIf<SceneObject*>(f, im())) {
      EXPECT_NE(*o, nullptr) << f.name;
    }
    if (auto* objects = fieldIf<std::vector<SceneObject*>>(f, im()))
      for (SceneObject* o : *objects) {
        EXPECT_NE(o, nullptr) << f.name;
      }
    if (Clip** c = fieldIf<Clip*>(f, im())) {
      EXPECT_NE(*c, nullptr) << f.name;
    }
  }
  for (int k = 1; k <= 10; ++k) {
    const std::string name = "item" + std::to_string(k);
    const auto& pics = field<std::vector<Sprite*>>(name);
    ASSERT_EQ(pics.size(), k <= 5 ? 7u : 6u) << name;
    std::set<Sprite*> distinct;
    for (std::size_t e = 0; e < pics.size(); ++e) {
      if (e == 4 && k != 4 && k != 10) continue;  // only slots 4 and 10 have a combined picture
      EXPECT_NE(pics[e], nullptr) << name << "[" << e << "]";
      distinct.insert(pics[e]);
    }
    EXPECT_EQ(distinct.size(), pics.size() - (k == 4 || k == 10 ? 0 : 1)) << name << ": pictures must differ";
    SceneObject* icon = field<SceneObject*>("Item" + std::to_string(k) + "_Icon");
    ASSERT_TRUE(icon && icon->image()) << k;
    EXPECT_EQ(icon->image()->sprite(), pics[0]) << "slot " << k << " starts empty";
  }
  const auto& zoom = im().zoomPictures;
  ASSERT_EQ(zoom.size(), 60u);
  std::set<Sprite*> distinct;
  for (int n = 1; n < 60; ++n)
    if (n <= 45 || n >= 55) {
      EXPECT_NE(zoom[static_cast<std::size_t>(n)], nullptr) << n;
      distinct.insert(zoom[static_cast<std::size_t>(n)]);
    }
  EXPECT_EQ(distinct.size(), 50u);
  ASSERT_TRUE(im().zoomPicture->image());
  EXPECT_EQ(distinct.count(im().zoomPicture->image()->sprite()), 0u) << "the zoom starts on a picture no rule matches";
}

TEST_F(ItemContentTest, EveryItemLiesInItsAreaWithItsPickupControl) {
  for (int n = 1; n <= 45; ++n) {
    SceneObject* ari = field<SceneObject*>("Item" + std::to_string(n) + "_Ari");
    ASSERT_NE(ari, nullptr) << n;
    const std::string view = viewOf(ari);
    ASSERT_FALSE(view.empty()) << "item " << n << " lies in no view";
    const bool bonusView = view.rfind("OM", 0) == 0 || view == "NIWADOOR";
    EXPECT_EQ(bonusView, n > 30) << "item " << n << " lies in " << view;
    ASSERT_TRUE(ari->control()) << n;
    ASSERT_EQ(ari->control()->onTap.size(), 1u) << n;
    const auto& b = ari->control()->onTap[0];
    EXPECT_EQ(b.target, &im());
    EXPECT_EQ(b.handler, im().classInfo().handler("Push_Item" + std::to_string(n) + "Get")) << n;
  }
  EXPECT_EQ(viewOf(im().secondPickup38).rfind("OM", 0), 0u);
}

TEST_F(ItemContentTest, EveryItemHandlerHasAControl) {
  const auto bound = boundHandlers();
  std::vector<std::string> handlers = {"Push_About_Item",
                                       "Push_About_Item_Change",
                                       "Push_About_Item_End",
                                       "AFire",
                                       "ALight_ari",
                                       "AKey",
                                       "AKey2",
                                       "ACandle",
                                       "AKami",
                                       "ANezi",
                                       "ANezi2",
                                       "AAKori",
                                       "AAKugi",
                                       "AAPanel_ari",
                                       "AAPanel2_ari",
                                       "ASet_Miss",
                                       "ASet2_Miss"};
  for (int k = 1; k <= 10; ++k) handlers.push_back("PushItem" + std::to_string(k) + "sentaku");
  for (int i = 1; i <= 3; ++i)
    for (const char* p : {"Push_Coin_", "Push_Coin2_", "Push_Coin3_"}) handlers.push_back(p + std::to_string(i));
  for (int i = 1; i <= 4; ++i) handlers.push_back("AAPush_Coin4_" + std::to_string(i));
  for (int i = 1; i <= 6; ++i) {
    handlers.push_back("ASet_" + std::to_string(i));
    handlers.push_back("ASet2_" + std::to_string(i));
  }
  // The count must be exactly 1, so a missing control and a double binding both fail. EXPECT lets
  // the loop go on and report the remaining handlers too.
  for (const auto& h : handlers) EXPECT_EQ(bound.count("ItemManager." + h), 1u) << h;
}

TEST_F(ItemContentTest, TheCoinAnswersAreArrangementsTheItemsCanMake) {
  const std::vector<int>* answers[] = {&im().coinAnswer1, &im().coinAnswer2, &im().coinAnswer3, &im().coinAnswer4};
  const std::size_t positions[] = {3, 3, 3, 4};
  for (int p = 0; p < 4; ++p) {
    ASSERT_EQ(answers[p]->size(), positions[p]) << p + 1;
    for (int v : *answers[p]) {
      EXPECT_GE(v, 1) << p + 1;
      EXPECT_LE(v, static_cast<int>(positions[p])) << p + 1;
    }
    EXPECT_FALSE(im().coinAnswerMatches(p + 1)) << "an empty puzzle must not be solved";
  }
}

}  // namespace
}  // namespace er::test
