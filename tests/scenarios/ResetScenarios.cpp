// Putting the car back on the road in the real game: a car left on its roof is set on its
// wheels after 3 s, and a car that falls off the world comes back at the nearest reset
// point rather than at the start.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "scenarios/GameRun.h"

namespace {

int Count(const nlohmann::json& log, const std::string& line) {
    int n = 0;
    for (const auto& l : log) n += l.get<std::string>() == line;
    return n;
}

TEST(Reset, ACarOnItsRoofIsSetUprightThenAFallOffTheEdgeComesBackAtTheNearestPoint) {
    const std::string dir = MakeTempDir();
    const std::string input = dir + "/input.jsonl";
    {
        // Nobody touches anything while it lies on its roof; from 5 s full throttle
        // carries it off the far edge, then the pedal is released.
        std::ofstream out(input);
        out << R"({"frame": 300, "key": "UpArrow", "down": true})"
            << "\n"
            << R"({"frame": 560, "key": "UpArrow", "down": false})"
            << "\n";
    }
    const std::string trace = dir + "/trace.csv";
    const GameRun run =
        RunGame({"--headless", "--scene-file", RepoPath("tests/data/traffic/reset.json"),
                 "--seconds", "14", "--input", input, "--report", "-", "--trace", trace, "--watch",
                 "Araba1:Transform.position"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    ASSERT_TRUE(report.is_object()) << run.out;
    EXPECT_EQ(Count(report["log"], "Araba devrildi: yola konuldu"), 1) << report["log"].dump();
    EXPECT_EQ(Count(report["log"], "Araba düştü: yola konuldu"), 1) << report["log"].dump();
    EXPECT_EQ(Count(report["log"], "Araba düştü: başlangıca konuldu"), 0);

    // At the end it stands by the point near the far edge (it creeps on in gear), on its
    // wheels: its root at ride height.
    const nlohmann::json& player = report["player"];
    EXPECT_NEAR(player["position"][0].get<double>(), 0.0, 1.0);
    EXPECT_NEAR(player["position"][1].get<double>(), 0.45, 0.1);
    EXPECT_NEAR(player["position"][2].get<double>(), 21.0, 2.5);
    EXPECT_LT(player["speed"].get<double>(), 3.0);
}

}  // namespace
