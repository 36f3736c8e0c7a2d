#pragma once
// A small game scene for the room mechanisms: a MoveManager whose every
// picture, panel, overlay and clip is an object, sprite or clip of its own
// (sprites named "<field>/<index>", clips named after their field), beside an
// ItemManager, a ButtonPassManager and an AdmobReward that only hold the
// integers the mechanisms read (their objects stay hidden unless a test asks
// for a running ItemManager), and a probe in place of the banner that counts
// the calls of PushdestroyButton.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "ads/admob_reward.hpp"
#include "core/scene_object.hpp"
#include "items/items.hpp"
#include "locks/locks.hpp"
#include "model/button_pass_manager.hpp"
#include "model/item_manager.hpp"
#include "rooms/move_manager.hpp"
#include "rooms/rooms.hpp"
#include "support/scene_fixture.hpp"
#include "view_table.hpp"

namespace er::test {

// The moment (after `start`) of the frame that runs a call due at start + due.
inline double frameOf(Ticks start, double due) {
  Ticks at = start + secondsToTicks(due);
  std::int64_t frame = (at * kFramesPerSecond + kTicksPerSecond - 1) / kTicksPerSecond;
  return ticksToSeconds(frameEndTime(frame) - start);
}

// Stands in for the banner: counts the calls of PushdestroyButton.
class BannerProbe : public Behaviour {
 public:
  static constexpr const char* kClassName = "AdMobBanner";
  int destroyed = 0;
  void PushdestroyButton() { ++destroyed; }
  static void bind(ClassBuilder<BannerProbe>& b) {
    b.field("destroyed", &BannerProbe::destroyed).handler("PushdestroyButton", &BannerProbe::PushdestroyButton);
  }
};

class MechanismsFixture : public SceneFixture {
 protected:
  static constexpr int kShortTaps = 3;

  MechanismsFixture() {
    registerRoomBehaviours(classes_);
    registerItemBehaviours(classes_);
    registerLockBehaviours(classes_);
    classes_.add<AdmobRewardBehaviour>(AdmobReward::kClassName);
    classes_.add<BannerProbe>(BannerProbe::kClassName);
    settings_.set("store.host", "play.google.com");
    settings_.set("package.id", "com.example.gardenhouse");
  }

  // Writes and loads the scene, runs its start and drops the start's sounds.
  // Tests may set preferences before.
  void begin(bool itemsRunning = false) {
    writeScene("GameScene", "g.json", sceneJson(itemsRunning).dump());
    writeScene("TitleScene", "t.json", R"({"objects": [{"name": "TitleMark"}]})");
    world().loadNow("GameScene");
    world().step();
    audio_.drain();
  }

  Rooms& moves() { return behaviourOn<Rooms>("MoveManager"); }
  ItemManager& items() { return behaviourOn<ItemManager>("ItemManager"); }
  ButtonPassManager& locks() { return behaviourOn<ButtonPassManager>("ButtonPassManager"); }
  AdmobReward& reward() { return behaviourOn<AdmobReward>("AdmobReward"); }
  BannerProbe& banner() { return behaviourOn<BannerProbe>("AdMobBanner"); }

  // Runs a public handler of MoveManager by name, as a control would.
  void tap(const std::string& handler) { callPublic(moves(), handler); }

  int& room(const std::string& name) { return intField(moves(), name); }
  int& item(const std::string& name) { return intField(items(), name); }

  // Runs frames until `time` after `start` has passed (the frame that runs a
  // call due at start + time is the last one run).
  void runUntil(Ticks start, double time) {
    while (world().now() < start + secondsToTicks(time)) world().step();
  }
  // Runs every frame before the one that runs a call due at start + due.
  void runBefore(Ticks start, double due) {
    while (frameEndTime(world().frame() + 1) < start + secondsToTicks(due)) world().step();
  }
  // Every change of `object`'s picture during `seconds`, as (time after the
  // start, sprite name), the time being the end of the frame that made it.
  std::vector<std::pair<double, std::string>> pictureTrace(const std::string& object, double seconds) {
    std::vector<std::pair<double, std::string>> out;
    SceneObject* o = world().find(object);
    Ticks start = world().now();
    const Sprite* last = o->image()->sprite();
    while (world().now() < start + secondsToTicks(seconds)) {
      world().step();
      if (o->image()->sprite() != last) {
        last = o->image()->sprite();
        out.emplace_back(ticksToSeconds(world().now() - start), AssetLibrary::nameOf(last));
      }
    }
    return out;
  }

  std::string pictureOf(const std::string& object) {
    return AssetLibrary::nameOf(world().find(object)->image()->sprite());
  }
  bool shown(const std::string& object) { return world().find(object)->activeSelf(); }
  Vec3 canvas() { return world().find("ViewCanvas")->localPosition(); }
  static Vec3 cellOf(std::string_view view) {
    const rooms::ViewInfo* v = rooms::findView(view);
    EXPECT_NE(v, nullptr) << view;
    return v ? rooms::cellPosition(v->column, v->row) : Vec3{};
  }

 private:
  static nlohmann::json sceneJson(bool itemsRunning) {
    using nlohmann::json;
    json sprites = json::object(), clips = json::object(), objects = json::array(), fields = json::object();
    auto spriteArray = [&](const std::string& field, int n) {
      json names = json::array();
      for (int i = 0; i < n; ++i) {
        std::string name = field + "/" + std::to_string(i);
        sprites[name] = json::object({{"size", {10, 10}}});
        names.push_back(name);
      }
      fields[field] = names;
    };
    spriteArray("Light_Sp", 4);
    spriteArray("DoorMove_Sp", 6);
    spriteArray("Tree_Sp", 4);
    spriteArray("Fade_Sp", 14);
    spriteArray("Fade2_Sp", 14);
    spriteArray("Book1_Sp", 10);
    spriteArray("Kouryaku_Sp", 17);
    sprites["foreign"] = json::object({{"size", {10, 10}}});

    auto picture = [&](const std::string& field, const std::string& sprite) {
      objects.push_back({{"name", field}, {"sprite", sprite}, {"active", field != "Kouryaku_Go"}});
      fields[field] = field;
    };
    picture("Light_Go", "Light_Sp/0");
    picture("DoorMove_Go", "DoorMove_Sp/0");
    picture("Tree_Go", "Tree_Sp/0");
    picture("Fade_Go", "Fade_Sp/0");
    picture("Fade2_Go", "Fade2_Sp/0");
    picture("Book1_Go", "Book1_Sp/0");
    picture("Kouryaku_Go", "Kouryaku_Sp/0");
    hiddenObjects(objects, fields,
                  {"Menu_Go", "KouryakuCheck_Go", "BGMOFF_Go", "OmkCheck_Go", "OmkFade_Go", "Short_Go", "Clear_fadeout",
                   "Clear_fadein", "Congratulation", "OPENURL_Gamen", "OPENURL_Gamen2", "No_Back"});
    for (const char* shownObject :
         {"BGMON_Go", "KouryakuPageButton1_Go", "KouryakuPageButton2_Go", "Title_Clear", "Title_Clear2", "BGM"}) {
      objects.push_back({{"name", shownObject}});
      fields[shownObject] = shownObject;
    }
    objects.push_back({{"name", "ViewCanvas"}});
    fields["move"] = "ViewCanvas";
    for (const char* clip : {"unlock", "open", "push1", "lastunlock", "tetugousi_Oto", "book_Oto", "Gi_Oto", "Kan_Oto",
                             "Kami_Oto", "Husuma_Oto", "Door_Oto", "Kai_Oto"}) {
      clips[clip] = json::object({{"notes", json::array({json::object({{"seconds", 0.01}})})}});
      fields[clip] = clip;
    }
    fields["ShortTapCount"] = kShortTaps;

    objects.push_back({{"name", "MoveManager"}, {"behaviours", {{"MoveManager", fields}}}});
    objects.push_back(
        {{"name", "ItemManager"}, {"active", itemsRunning}, {"behaviours", {{"ItemManager", json::object()}}}});
    objects.push_back(
        {{"name", "ButtonPassManager"},
         {"active", false},
         {"behaviours",
          {{"ButtonPassManager", {{"Tika2_Answer", {2, 3, 1, 1, 3, 2}}, {"Button1_Answer", {1, 2, 1, 2, 2}}}}}}});
    objects.push_back({{"name", "AdmobReward"}, {"active", false}, {"behaviours", {{"AdmobReward", json::object()}}}});
    objects.push_back({{"name", "AdMobBanner"}, {"active", false}, {"behaviours", {{"AdMobBanner", json::object()}}}});
    return json::object({{"sprites", sprites}, {"clips", clips}, {"objects", objects}});
  }

  static void hiddenObjects(nlohmann::json& objects, nlohmann::json& fields, std::initializer_list<const char*> names) {
    for (const char* n : names) {
      objects.push_back({{"name", n}, {"active", false}});
      fields[n] = n;
    }
  }
};

}  // namespace er::test
