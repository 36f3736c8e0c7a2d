// Sounds in scene data: clips from sound files (checked at load, decoded only
// when they play) and the music an object plays, chosen as its scene loads.
#include <fstream>
#include <string>

#include "content/assets.hpp"
#include "core/scene_object.hpp"
#include "save/pref_store.hpp"
#include "support/load_error.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {
namespace {

class SceneSounds : public SceneFixture {
 protected:
  // A file the loader finds and whose first bytes it checks: it does not
  // decode sound files.
  void addFile(const std::string& rel, std::string head = "") {
    std::filesystem::create_directories((dir_ / rel).parent_path());
    if (head.empty()) head = rel.ends_with(".wav") ? "RIFF\x24\x01\x01\x01WAVE" : "OggS\x02";
    std::ofstream(dir_ / rel, std::ios::binary) << head << "not decoded at load";
  }
  // The load error of a scene with one clip, or "" when it loads.
  std::string loadError(const std::string& scene, const std::string& name, const std::string& clip) {
    writeScene(scene, "a.json", R"({"clips": {")" + name + R"(": )" + clip + R"(}, "objects": [{"name": "Radio"}]})");
    return test::loadError(world(), scene);
  }
};

TEST_F(SceneSounds, SoundFileClipsAreCheckedAtLoad) {
  addFile("audio/door.ogg");
  addFile("audio/door.wav");
  addFile("audio/page.ogg", "<html>");
  addFile("audio/short.wav", "RIFF");
  struct Case {
    const char* clip;
    const char* error;  // a part of the message; "" = loads
  };
  const Case cases[] = {
      {R"({"ogg": "audio/door.ogg"})", ""},
      {R"({"wav": "audio/door.wav", "loop": true})", ""},
      {R"({"ogg": "audio/missing.ogg"})", "no sound file audio/missing.ogg"},
      {R"({"ogg": "audio/door.wav"})", "expected a .ogg file"},
      {R"({"ogg": "audio/page.ogg"})", "audio/page.ogg: not an OGG file"},
      {R"({"wav": "audio/short.wav"})", "audio/short.wav: not a WAV file"},
      {R"({"ogg": 3})", "expected a file name"},
      {R"({"ogg": "audio/door.ogg", "wav": "audio/door.wav"})", "one sound file"},
      {R"({"ogg": "audio/door.ogg", "notes": [{"freq": 300}]})", "not both"},
      {R"({"loop": true})", "a clip needs notes or a sound file"},
      {R"({"ogg": "audio/door.ogg", "instead": {"clip": "x"}})", "expected {\"save_key\""},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "c" + std::to_string(n++);
    std::string error = loadError("S" + name, name, c.clip);
    if (std::string(c.error).empty()) {
      EXPECT_EQ(error, "") << c.clip;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.clip << " gave: " << error;
      // The message names the file and the clip.
      EXPECT_NE(error.find("a.json: clip '" + name + "'"), std::string::npos) << error;
    }
  }
  // A loaded file clip is that file in the content folder; recording audio
  // (headless runs, the console's `sounds`) reports it by name.
  const Clip* door = assets_.clip("c0");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->file, dir_ / "audio/door.ogg");
  world().loadNow("Sc0");
  audio_.playOnce(*world().find("Radio"), *door);
  EXPECT_EQ(sounds(), "c0");
}

TEST_F(SceneSounds, MusicIsChosenBySaveDataAsTheSceneLoads) {
  addFile("audio/house.ogg");
  addFile("audio/bonus.ogg");
  writeScene("Clips", "05_clips.json", R"({"clips": {
      "house": {"ogg": "audio/house.ogg", "loop": true,
                "instead": {"save_key": "KEY_BONUS", "value": 1, "clip": "bonus"}},
      "bonus": {"ogg": "audio/bonus.ogg", "loop": true}}})");
  world().loadNow("Clips");
  writeScene("Game", "a.json", R"({"objects": [{"name": "BGM", "music": "house"}]})");
  writeScene("Broken", "a.json", R"({"clips": {"odd": {"ogg": "audio/house.ogg", "loop": true,
      "instead": {"save_key": "KEY_BONUS", "clip": "nowhere"}}}, "objects": [{"name": "BGM", "music": "odd"}]})");
  struct Case {
    int saved;  // -1: no value under the key
    const char* plays;
  };
  const Case cases[] = {{-1, "house"}, {0, "house"}, {1, "bonus"}, {2, "house"}};
  PrefStore& prefs = *prefs_;
  for (const Case& c : cases) {
    prefs.deleteAll();
    if (c.saved >= 0) prefs.set(prefs.key("KEY_BONUS"), c.saved);
    world().loadNow("Game");
    const Clip* music = world().find("BGM")->audio().loop;
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->name, c.plays) << "saved " << c.saved;
  }
  // The clip named instead must exist, whichever the save data picks.
  prefs.deleteAll();
  std::string what = test::loadError(world(), "Broken");
  ASSERT_FALSE(what.empty()) << "expected an error";
  EXPECT_NE(what.find("no clip named 'nowhere'"), std::string::npos) << what;
  EXPECT_NE(what.find("'BGM'"), std::string::npos) << what;
}

}  // namespace
}  // namespace er::test
