#pragma once
// A test fixture on scenes of the test's own: a GameWorld on an empty content
// folder named after the test (scenes written as JSON with writeScene), a
// memory store and recording audio.
#include <gtest/gtest.h>

#include "support/game_world.hpp"

namespace er::test {

class SceneFixture : public ::testing::Test, protected GameWorld {
 protected:
  SceneFixture() : GameWorld(TempContent{::testing::UnitTest::GetInstance()->current_test_info()->name()}) {}
};

}  // namespace er::test
