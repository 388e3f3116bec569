// Physics in the real game: bodies from a scene file fall, land and roll.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

TEST(PhysicsScenario, DroppedObjectsComeToRestOnTheScenesGround) {
    const std::vector<std::string> args = {"--headless",
                                           "--frames",
                                           "180",
                                           "--scene-file",
                                           RepoPath("tests/data/physics/drop.json"),
                                           "--watch",
                                           "Box:Transform.position",
                                           "--watch",
                                           "Box:Transform.eulerAngles",
                                           "--watch",
                                           "Ball:Transform.position",
                                           "--report",
                                           "-"};
    const GameRun run = RunGame(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json objects = run.Report()["objects"];

    // The crate falls 3 m onto the plane and stays where it landed, still turned 30°.
    const nlohmann::json& box = objects["Box:Transform.position"];
    ASSERT_TRUE(box.is_array()) << run.out;
    EXPECT_NEAR(box[0].get<double>(), 1, 0.01);
    EXPECT_NEAR(box[1].get<double>(), 0.5, 0.01);
    EXPECT_NEAR(box[2].get<double>(), 2, 0.01);
    EXPECT_NEAR(objects["Box:Transform.eulerAngles"][1].get<double>(), 30, 0.5);

    // The ball lands on the ramp's slope (rising along +Z) and rolls down off its low end
    // onto the plane.
    const nlohmann::json& ball = objects["Ball:Transform.position"];
    EXPECT_NEAR(ball[1].get<double>(), 0.3, 0.01);
    EXPECT_LT(ball[2].get<double>(), -3);

    // Same run, same numbers.
    EXPECT_EQ(RunGame(args).out, run.out);
}

}  // namespace
