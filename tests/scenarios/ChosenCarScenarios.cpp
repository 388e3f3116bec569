// Every driving scene places the car the profile names under "Araba", with the wheels and
// spoiler it fits, and that car is the one the player drives: the other cars of the scene
// are hidden, the HUD-less playground gives it a seat of its own (key 4).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

struct ChosenCar {
    const char* scene;  ///< build index
    const char* car;
    const char* wheels;
    const char* spoiler;
    bool seatKey;  ///< the playground: the player's car is the fourth seat
};

class EveryTrack : public ::testing::TestWithParam<ChosenCar> {};

TEST_P(EveryTrack, DrivesTheChosenCarWithItsFittedParts) {
    const ChosenCar& c = GetParam();
    const std::string dir = MakeTempDir();
    const std::string input = dir + "/input.jsonl";
    {
        std::ofstream out(input);
        if (c.seatKey)
            out << R"({"frame": 5, "key": "Alpha4", "down": true})"
                << "\n"
                << R"({"frame": 6, "key": "Alpha4", "down": false})"
                << "\n";
        out << R"({"frame": 10, "key": "UpArrow", "down": true})"
            << "\n";
    }
    const std::string car = c.car;
    const std::string wheel = car + "/FLTeker/JantModeli/" + c.wheels + ":GameObject.active";
    const std::string firstWheel = car + "/FLTeker/JantModeli/Teker1:GameObject.active";
    const std::string spoiler = car + "/" + c.spoiler + ":GameObject.active";
    const std::string firstSpoiler = car + "/Spoiler1:GameObject.active";
    std::vector<std::string> args{"--headless",
                                  "--profile-dir",
                                  dir + "/profile",
                                  "--scene",
                                  c.scene,
                                  "--seconds",
                                  "4",
                                  "--set",
                                  std::string("Araba=") + c.car,
                                  "--set",
                                  std::string("Tekerlek=") + c.wheels,
                                  "--set",
                                  std::string("Spoiler=") + c.spoiler,
                                  "--input",
                                  input,
                                  "--report",
                                  dir + "/report.json",
                                  "--watch",
                                  wheel,
                                  "--watch",
                                  firstWheel,
                                  "--watch",
                                  spoiler,
                                  "--watch",
                                  firstSpoiler};
    for (int i = 1; i <= 4; ++i) {
        args.push_back("--watch");
        args.push_back("Araba" + std::to_string(i) + ":GameObject.active");
    }
    const GameRun run = RunGame(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report =
        nlohmann::json::parse(ReadTextFile(dir + "/report.json"), nullptr, false);
    const nlohmann::json& seen = report["objects"];
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "Araba" + std::to_string(i);
        EXPECT_EQ(seen[name + ":GameObject.active"], name == car) << name;
    }
    EXPECT_EQ(seen[wheel], true);
    EXPECT_EQ(seen[firstWheel], false);
    EXPECT_EQ(seen[spoiler], true);
    EXPECT_EQ(seen[firstSpoiler], false);

    const nlohmann::json* driven = nullptr;
    for (const nlohmann::json& row : report["cars"])
        if (row["player"] == true) driven = &row;
    ASSERT_NE(driven, nullptr) << report["cars"].dump();
    EXPECT_EQ((*driven)["name"], car);
    EXPECT_GT((*driven)["displayedSpeed"].get<int>(), 30) << "the keys drive it";
    EXPECT_EQ((*driven)["upright"], true);
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryTrack,
                         ::testing::Values(ChosenCar{"1", "Araba3", "Teker2", "Spoiler2", false},
                                           ChosenCar{"2", "Araba4", "Teker3", "Spoiler3", false},
                                           ChosenCar{"2", "Araba1", "Teker4", "Spoiler2", false},
                                           ChosenCar{"3", "Araba2", "Teker4", "Spoiler3", true}),
                         [](const ::testing::TestParamInfo<ChosenCar>& info) {
                             return std::string("Scene") + info.param.scene + info.param.car;
                         });

}  // namespace
