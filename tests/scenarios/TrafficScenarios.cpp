// The floor under a track in the real game: a car driven off the edge of the world is put
// back at the start instead of falling for ever.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

TEST(Traffic, ACarDrivenOffTheEdgeOfTheWorldIsPutBackAtTheStartStoppedAndLoggedOnce) {
    const std::string dir = MakeTempDir();
    const std::string input = dir + "/input.jsonl";
    {
        // Full throttle for 2.5 s carries the car over the platform's far edge; then
        // nobody touches the pedals.
        std::ofstream out(input);
        out << R"({"frame": 2, "key": "UpArrow", "down": true})"
            << "\n"
            << R"({"frame": 150, "key": "UpArrow", "down": false})"
            << "\n";
    }
    const std::string trace = dir + "/trace.csv";
    const GameRun run =
        RunGame({"--headless", "--scene-file", RepoPath("tests/data/traffic/edge.json"),
                 "--seconds", "8", "--input", input, "--report", "-", "--trace", trace, "--watch",
                 "Araba1:Transform.position"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();

    int resets = 0;
    for (const auto& line : report["log"])
        if (line.get<std::string>() == "Araba düştü: başlangıca konuldu") ++resets;
    EXPECT_EQ(resets, 1) << report["log"].dump();

    // It went over the edge and down, but never far below the floor at -20 m.
    double lowest = 0, farthest = -100;
    std::istringstream rows(ReadTextFile(trace));
    std::string row;
    std::getline(rows, row);  // header
    for (; std::getline(rows, row);) {
        const std::size_t open = row.find('[');
        ASSERT_NE(open, std::string::npos) << row;
        std::string vec = row.substr(open);
        vec.erase(vec.find(']') + 1);
        const nlohmann::json p = nlohmann::json::parse(vec);
        lowest = std::min(lowest, p[1].get<double>());
        farthest = std::max(farthest, p[2].get<double>());
    }
    EXPECT_GT(farthest, 15.0) << "past the platform's edge at z = 15";
    EXPECT_LT(lowest, -19.0);
    EXPECT_GT(lowest, -21.0);

    // At the end it stands where it started, on its wheels.
    const nlohmann::json& player = report["player"];
    EXPECT_NEAR(player["position"][0].get<double>(), 0.0, 0.5);
    EXPECT_NEAR(player["position"][1].get<double>(), 0.45, 0.1);
    EXPECT_NEAR(player["position"][2].get<double>(), -10.0, 1.0);
    EXPECT_LT(player["speed"].get<double>(), 0.5);
}

}  // namespace
