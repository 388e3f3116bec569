// Laps on the real tracks: the recorded demo drive round Pist1 counts a lap and keeps its
// time as the best lap in the profile folder; the same drive through gates it misses or
// passes the wrong way counts none.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

const std::string kLaps = "Turlar:TurSayaci.Tur";
const std::string kStarted = "Turlar:TurSayaci.TurBasladi";
const std::string kBest = "Turlar:TurSayaci.EnIyiTur";
const std::string kLast = "Turlar:TurSayaci.SonTur";

GameRun Demo(const std::string& profileDir, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--demo",   "--headless", "--seconds",     "75",
                                     "--report", "-",          "--profile-dir", profileDir,
                                     "--watch",  kLaps,        "--watch",       kStarted,
                                     "--watch",  kBest,        "--watch",       kLast};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args);
}

/// Pist1 with one text replaced, written where the test can start it from.
std::string Pist1With(const std::string& from, const std::string& to) {
    std::string scene = ReadTextFile(RepoPath("assets/scenes/pist1.json"));
    const std::size_t at = scene.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) scene.replace(at, from.size(), to);
    const std::string path = MakeTempDir() + "/pist1.json";
    std::ofstream(path) << scene;
    return path;
}

TEST(Laps, TheDemoDriveCountsALapAndKeepsItAsTheBest) {
    const std::string profile = MakeTempDir();
    const GameRun run = Demo(profile);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    const nlohmann::json& objects = report["objects"];
    EXPECT_EQ(objects[kLaps], 1);
    const double lap = objects[kLast].get<double>();
    EXPECT_GT(lap, 50);
    EXPECT_LT(lap, 75);
    EXPECT_EQ(objects[kBest], objects[kLast]);

    // The best lap is in a file of its own in the profile folder, not among the keys.
    const nlohmann::json saved =
        nlohmann::json::parse(ReadTextFile(profile + "/laps.json"), nullptr, false);
    ASSERT_TRUE(saved.is_object()) << ReadTextFile(profile + "/laps.json");
    EXPECT_FLOAT_EQ(saved["best"]["Pist1"]["Araba1"].get<float>(), static_cast<float>(lap));
    for (const auto& [key, value] : report["profile"].items())
        EXPECT_NE(value, objects[kLast]) << key << " holds the lap time";

    // The next drive shows it from its first frame, and the same drive again is no better.
    const GameRun again = Demo(profile, {"--seconds", "1"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.Report()["objects"][kBest], objects[kLast]);
    EXPECT_EQ(again.Report()["objects"][kLaps], 0);
}

/// The cells of a trace row, split at commas outside quotes.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : row) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

TEST(Laps, TheGhostOfTheDemoLapDrivesWhereTheSameDriveGoes) {
    const std::string first = MakeTempDir();
    ASSERT_EQ(Demo(first).exitCode, 0);
    ASSERT_TRUE(std::filesystem::exists(first + "/ghost-Pist1-Araba1.json"));
    // A fresh profile with only the best lap and its ghost: the same drive again, beside its
    // own ghost.
    const std::string second = MakeTempDir();
    for (const char* file : {"/laps.json", "/ghost-Pist1-Araba1.json"})
        std::filesystem::copy_file(first + file, second + file);
    const std::string trace = second + "/trace.csv";
    const GameRun run =
        Demo(second, {"--set", "AyarHayaletAraba=1", "--trace", trace, "--watch",
                      "Araba1:Transform.position", "--watch", "HayaletAraba:Transform.position",
                      "--watch", "HayaletAraba:GameObject.activeSelf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream rows(ReadTextFile(trace));
    std::string row;
    std::getline(rows, row);
    int compared = 0;
    while (std::getline(rows, row)) {
        const std::vector<std::string> cells = Cells(row);
        ASSERT_EQ(cells.size(), 9u) << row;
        // The ghost shows from the line; the next lap (a flying start) is another drive.
        if (cells[8] != "true" || cells[2] != "0") continue;
        const nlohmann::json car = nlohmann::json::parse(cells[6]);
        const nlohmann::json ghost = nlohmann::json::parse(cells[7]);
        for (int axis = 0; axis < 3; ++axis)
            ASSERT_NEAR(ghost[axis].get<double>(), car[axis].get<double>(), 0.005) << row;
        ++compared;
    }
    // It drove the whole lap (about 63 s of 60 frames).
    EXPECT_GT(compared, 60 * 60);
}

struct WrongWay {
    const char* what;
    std::string from, to;
    bool lapStarted;  ///< whether the line was still crossed forwards
};

TEST(Laps, ADriveThatMissesACheckpointOrGoesTheWrongWayCountsNoLap) {
    const WrongWay cases[] = {
        // The second checkpoint moved off the road: the drive never passes it.
        {"a checkpoint skipped", R"("position": [95, 0, 372], "euler": [0, 94, 0])",
         R"("position": [95, 0, 520], "euler": [0, 94, 0])", true},
        // The line facing the other way: the drive only ever crosses it backwards.
        {"driven backwards", R"("position": [0, 0, -180], "euler": [0, 0, 0])",
         R"("position": [0, 0, -180], "euler": [0, 180, 0])", false},
    };
    for (const WrongWay& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string profile = MakeTempDir();
        const GameRun run = Demo(profile, {"--scene-file", Pist1With(c.from, c.to)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json objects = run.Report()["objects"];
        EXPECT_EQ(objects[kLaps], 0);
        EXPECT_EQ(objects[kStarted], c.lapStarted);
        EXPECT_EQ(objects[kBest], 0);
        EXPECT_FALSE(std::filesystem::exists(profile + "/laps.json"));
    }
}

}  // namespace
