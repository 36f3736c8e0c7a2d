// The console's get and set on every kind of field a behaviour binds, and
// call on public and scheduled-only handlers.
#include "console/console.hpp"

#include <memory>
#include <string>
#include <vector>

#include "render/renderer.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {
namespace {

// Carries plain values, references to an object, a picture and a sound, and arrays, so one scene
// object serves all the tests. The scene in ConsoleTest gives each bound field a value other than
// its default, so a default showing up means that binding or loading failed.
class Sample : public Behaviour {
 public:
  static constexpr const char* kClassName = "Sample";
  int count = 0;
  float speed = 0;
  bool on = false;
  std::string word;
  std::vector<int> flags = std::vector<int>(3, 0);
  SceneObject* target = nullptr;
  std::vector<SceneObject*> targets;
  Sprite* picture = nullptr;
  std::vector<Sprite*> pictures;
  Clip* sound = nullptr;
  // Left out of bind: it counts the runs of Poke, and the call test reads it directly.
  int pokes = 0;
  void Poke() { ++pokes; }
  // Poke and Later lead to the same method and differ only in how they are registered, so a
  // different answer to call comes from the registration. summary is worked out from count and has
  // no member behind it.
  static void bind(ClassBuilder<Sample>& b) {
    b.field("count", &Sample::count)
        .field("speed", &Sample::speed)
        .field("on", &Sample::on)
        .field("word", &Sample::word)
        .field("flags", &Sample::flags)
        .field("target", &Sample::target)
        .field("targets", &Sample::targets)
        .field("picture", &Sample::picture)
        .field("pictures", &Sample::pictures)
        .field("sound", &Sample::sound)
        .computed("summary", [](Sample& s) { return "count " + std::to_string(s.count); })
        .handler("Poke", &Sample::Poke)
        .scheduled("Later", &Sample::Poke);
  }
};

class ConsoleTest : public SceneFixture {
 protected:
  // Sample is registered before the scene that names it is loaded, and the renderer is made before
  // the console, whose parts include it.
  ConsoleTest() {
    classes_.add<Sample>(Sample::kClassName);
    // S refers to T, which is listed after it, and the null in targets gives that array an entry
    // without an object.
    writeScene("A", "a.json", R"({
      "sprites": {"Dot": {"size": [9, 9]}, "Ring": {"size": [9, 9]}},
      "clips": {"Beep": {"notes": [{"freq": 440, "seconds": 0.1}]}},
      "objects": [
        {"name": "S", "behaviours": {"Sample": {"count": 7, "speed": 1.5, "on": true, "word": "hello",
          "flags": [1, 0, 1], "target": "T", "targets": ["T", null], "picture": "Dot",
          "pictures": ["Dot", "Ring"], "sound": "Beep"}}},
        {"name": "T"}]})");
    world().loadNow("A");
    renderer_ = makeOffscreenRenderer(8, 16, log_);
    console_ = std::make_unique<Console>(Console::Parts{world(), audio_, browser_, *renderer_});
  }
  // Turns both outcomes into one string to compare: the output lines joined by " | ", or "error: "
  // and the message. A command without output gives an empty string; an exception other than
  // ConsoleError passes through and fails the test.
  std::string run(const std::string& line) {
    try {
      std::string out;
      for (const auto& l : console_->execute(line)) out += (out.empty() ? "" : " | ") + l;
      return out;
    } catch (const ConsoleError& e) {
      return std::string("error: ") + e.what();
    }
  }
  // Members are destroyed in reverse order of declaration, so the console goes before the renderer
  // it was given.
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Console> console_;
};

TEST_F(ConsoleTest, GetShowsEveryKindOfField) {
  const std::pair<const char*, const char*> cases[] = {
      {"get S.count", "7"},
      {"get S.speed", "1.5"},
      {"get S.on", "true"},
      {"get S.word", "hello"},
      {"get S.flags", "1 0 1"},
      {"get S.flags[2]", "1"},
      {"get S.target", "T"},
      {"get S.targets", "T null"},
      {"get S.targets[0]", "T"},
      {"get S.picture", "Dot"},
      {"get S.pictures", "Dot Ring"},
      {"get S.pictures[1]", "Ring"},
      {"get S.sound", "Beep"},
      {"get S.summary", "count 7"},
      {"get S.flags[3]", "error: S.flags[3]: index out of range (length 3)"},
      {"get S.nothing", "error: no field nothing on S"},
      {"get U.count", "error: no object named U"},
  };
  // EXPECT_EQ does not stop the test, so the remaining cases still run; the command is printed to
  // tell which one failed.
  for (const auto& [line, want] : cases) EXPECT_EQ(run(line), want) << line;
}

TEST_F(ConsoleTest, SetWritesNumbersTextsAndArrayEntriesAndRefusesTheRest) {
  struct Case {
    const char* set;
    // Null when the set must be refused; want is then compared with what the set itself returned.
    const char* get;
    const char* want;  // what `get` shows afterwards, or the set's error
  };
  // The rows share one scene and run in order, so a written value stays. The write to flags[1]
  // turns 1 0 1 into 1 5 1 and leaves the length at 3, which the row with index 9 expects in its
  // message.
  const Case cases[] = {
      {"set S.count 12", "get S.count", "12"},
      {"set S.speed 0.25", "get S.speed", "0.25"},
      {"set S.on 0", "get S.on", "false"},
      {"set S.word \"\"", "get S.word", "\"\""},
      {"set S.word bye", "get S.word", "bye"},
      {"set S.flags[1] 5", "get S.flags", "1 5 1"},
      {"set S.count x", nullptr, "error: not an integer for S.count: x"},
      {"set S.on maybe", nullptr, "error: expected true or false for S.on"},
      {"set S.count[0] 1", nullptr, "error: S.count[0]: not an array"},
      {"set S.flags 1", nullptr, "error: S.flags: give an index, FIELD[I]"},
      {"set S.flags[9] 1", nullptr, "error: S.flags[9]: index out of range (length 3)"},
      {"set S.target T", nullptr, "error: S.target: only integers and texts can be set"},
      {"set S.summary 1", nullptr, "error: S.summary: only integers and texts can be set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    std::string out = run(c.set);
    if (c.get) {
      // A set that works prints nothing, so its effect is read back with get.
      EXPECT_EQ(out, "");
      EXPECT_EQ(run(c.get), c.want);
    } else {
      EXPECT_EQ(out, c.want);
    }
  }
}

TEST_F(ConsoleTest, CallRunsPublicHandlersOnly) {
  Sample& s = *world().find("S")->behaviour<Sample>();
  EXPECT_EQ(run("call S.Poke"), "");
  EXPECT_EQ(s.pokes, 1);
  EXPECT_EQ(run("call S.Later"), "error: Later of S is not a public handler");
  EXPECT_EQ(run("call S.Nope"), "error: no handler Nope on S");
  EXPECT_EQ(run("call S"), "error: expected OBJECT.HANDLER, got S");
  EXPECT_EQ(run("call U.Poke"), "error: no object named U");
  // Still 1 after the refusals: had call run Later, the same Poke would have made it 2.
  EXPECT_EQ(s.pokes, 1);
}

}  // namespace
}  // namespace er::test
