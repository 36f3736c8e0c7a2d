// What a binding table tells beyond names: fields that older scene data may
// still name though nothing keeps them, fields kept in an array under names
// from a table, and which fields and handlers are a player's inputs.
#include <gmock/gmock.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/field_access.hpp"
#include "core/scene_object.hpp"
#include "support/scene_fixture.hpp"

namespace er::test {
namespace {

// What the dial's lamp keeps, a part of the dial with fields of its own.
struct Lamp {
  int lit = 0;
  SceneObject* shade = nullptr;
};

class Dial : public Behaviour {
 public:
  static constexpr const char* kClassName = "Dial";
  int answer = 0;
  Lamp lamp;
  int position = 0;
  std::vector<int> wheels = std::vector<int>(3, 0);
  void Turn() { position = (position + 1) % 10; }
  void Check() {}
  std::vector<int> stops = std::vector<int>(2, 0);
  static int& wheel(Dial& d, int i) { return d.wheels[static_cast<std::size_t>(i - 1)]; }
  static int& stop(Dial& d, int i) { return d.stops[static_cast<std::size_t>(i - 1)]; }
  static void bind(ClassBuilder<Dial>& b) {
    b.field("answer", &Dial::answer)
        .state("position", &Dial::position)
        .input()
        .fieldFamily<int>("wheel%d", 1, 3, &Dial::wheel)
        .input()
        .ignore("oldSound")
        .state("lit", &Dial::lamp, &Lamp::lit)
        .input()
        .field("shade", &Dial::lamp, &Lamp::shade)
        .stateFamily<int>("stop%d", 1, 2, &Dial::stop)
        .handler("Turn", &Dial::Turn)
        .input()
        .handler("Check", &Dial::Check)
        .handlerFamily("Press%d", 1, 2, [](Dial& d, int) { d.Turn(); })
        .input();
  }
};

class BindingTest : public SceneFixture {
 protected:
  BindingTest() { classes_.add<Dial>("Dial"); }
  const ClassInfo& info() {
    const ClassInfo* i = classes_.find("Dial");
    if (!i) throw std::logic_error("Dial is not registered");
    return *i;
  }
};

TEST_F(BindingTest, InputsAreWhatWasBoundJustBefore) {
  std::vector<std::string> fields, handlers;
  for (const FieldInfo& f : info().fields)
    if (f.input) fields.push_back(f.name);
  for (const HandlerInfo& h : info().handlers)
    if (h.input) handlers.push_back(h.name);
  EXPECT_EQ(fields, (std::vector<std::string>{"position", "wheel1", "wheel2", "wheel3", "lit"}));
  EXPECT_EQ(handlers, (std::vector<std::string>{"Turn", "Press1", "Press2"}));
}

TEST_F(BindingTest, AnIgnoredFieldLoadsAndAnUnknownOneStillFails) {
  writeScene("Old", "a.json",
             R"({"objects": [{"name": "D", "behaviours": {"Dial": {"answer": 4, "oldSound": null}}}]})");
  writeScene("Typo", "a.json", R"({"objects": [{"name": "D", "behaviours": {"Dial": {"answr": 4}}}]})");
  world().loadNow("Old");
  EXPECT_EQ(world().find("D")->behaviour<Dial>()->answer, 4);
  EXPECT_EQ(info().field("oldSound"), nullptr) << "an ignored name is no field";
  try {
    world().checkScene("Typo");
    ADD_FAILURE() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("field 'answr'"));
    EXPECT_THAT(e.what(), ::testing::HasSubstr("scenes/Typo/a.json"));
  }
}

TEST_F(BindingTest, APartsFieldsAreTheBehavioursOwn) {
  writeScene("Lit", "a.json", R"({"objects": [{"name": "D", "behaviours": {"Dial": {"shade": "S"}}}, {"name": "S"}]})");
  writeScene("SetsState", "a.json", R"({"objects": [{"name": "D", "behaviours": {"Dial": {"lit": 1}}}]})");
  world().loadNow("Lit");
  Dial& d = *world().find("D")->behaviour<Dial>();
  EXPECT_EQ(d.lamp.shade, world().find("S")) << "the scene sets a part's field by its name";
  const FieldInfo* lit = info().field("lit");
  ASSERT_NE(lit, nullptr);
  EXPECT_FALSE(lit->sceneSet);
  EXPECT_EQ(lit->kind, FieldKind::Int);
  int* litField = fieldIf<int>(lit, d);
  ASSERT_NE(litField, nullptr);
  *litField = 3;
  EXPECT_EQ(d.lamp.lit, 3) << "the field's address is the part's member";
  EXPECT_THROW(world().checkScene("SetsState"), std::runtime_error) << "a part's state is not the scene's to set";
  for (const char* name : {"stop1", "stop2"}) {
    const FieldInfo* stop = info().field(name);
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->sceneSet) << name << ": a state family is not the scene's to set";
  }
  const FieldInfo* wheel = info().field("wheel1");
  ASSERT_NE(wheel, nullptr);
  EXPECT_TRUE(wheel->sceneSet);
}

// A behaviour whose class derives from the face that others read binds the
// face's members as its own: state the scene may not set, at the face's
// member.
class DialFace : public Behaviour {
 public:
  static constexpr const char* kClassName = "DialFace";
  std::vector<int> shown = std::vector<int>(2, 0);
};
class FullDial final : public DialFace {
 public:
  int answer = 0;
  static void bind(ClassBuilder<FullDial>& b) { b.field("answer", &FullDial::answer).state("shown", &DialFace::shown); }
};

TEST_F(BindingTest, AFacesMemberIsBoundAsTheDerivedClassesState) {
  classes_.add<FullDial>(DialFace::kClassName);
  writeScene("Face", "a.json", R"({"objects": [{"name": "D", "behaviours": {"DialFace": {"answer": 2}}}]})");
  writeScene("SetsFace", "a.json", R"({"objects": [{"name": "D", "behaviours": {"DialFace": {"shown": [1, 1]}}}]})");
  world().loadNow("Face");
  auto& d = *world().find("D")->behaviour<FullDial>();
  const FieldInfo* shown = d.classInfo().field("shown");
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->sceneSet);
  EXPECT_EQ(fieldIf<std::vector<int>>(shown, d), &static_cast<DialFace&>(d).shown);
  EXPECT_THROW(world().checkScene("SetsFace"), std::runtime_error) << "the face's state is not the scene's to set";
}

class Twice : public Behaviour {
 public:
  static constexpr const char* kClassName = "Twice";
  int kept = 0;
};

TEST(BindingTable, ANameIsEitherBoundOrIgnoredOnce) {
  ClassInfo info;
  info.name = Twice::kClassName;
  ClassBuilder<Twice> b(info);
  b.field("kept", &Twice::kept).ignore("gone");
  EXPECT_THROW(b.ignore("gone"), std::logic_error);
  EXPECT_THROW(b.ignore("kept"), std::logic_error);
  EXPECT_THROW(b.field("gone", &Twice::kept), std::logic_error);
}

// Lamps kept in an array, each bound under the name a table gives it.
class Lamps : public Behaviour {
 public:
  static constexpr const char* kClassName = "Lamps";
  std::array<int, 3> lit{};
  static constexpr std::array<const char*, 3> kNames = {"redLamp", "greenLamp", "blueLamp"};
  static void bind(ClassBuilder<Lamps>& b) {
    for (int i = 0; i < 3; ++i)
      b.fieldAt<int>(kNames[static_cast<std::size_t>(i)], i,
                     [](Lamps& l, int at) -> int& { return l.lit[static_cast<std::size_t>(at)]; });
    b.input();
  }
};

TEST_F(BindingTest, AFieldNamedByATableReachesItsOwnElement) {
  classes_.add<Lamps>("Lamps");
  writeScene("L", "a.json",
             R"({"objects": [{"name": "L", "behaviours": {"Lamps": {"greenLamp": 1, "blueLamp": 2}}}]})");
  world().loadNow("L");
  Lamps& lamps = *world().find("L")->behaviour<Lamps>();
  EXPECT_EQ(lamps.lit, (std::array<int, 3>{0, 1, 2}));
  auto field = [&lamps](const char* name) -> const FieldInfo& {
    const FieldInfo* f = lamps.classInfo().field(name);
    if (!f) throw std::logic_error(std::string("no field ") + name);
    return *f;
  };
  EXPECT_EQ(field("redLamp").address(lamps), &lamps.lit[0]);
  EXPECT_EQ(field("blueLamp").address(lamps), &lamps.lit[2]);
  EXPECT_FALSE(field("greenLamp").input) << "input() marks only the field bound last";
  EXPECT_TRUE(field("blueLamp").input);
  ClassInfo again;
  again.name = "Lamps";
  ClassBuilder<Lamps> b(again);
  Lamps::bind(b);
  EXPECT_THROW(b.fieldAt<int>("redLamp", 0, [](Lamps& l, int) -> int& { return l.lit[0]; }), std::logic_error);
}

}  // namespace
}  // namespace er::test
