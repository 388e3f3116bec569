// The driving economy in the real game on Pist1: buying fuel at the station, the paint
// booth beside the road and drift points, each kept in the profile for the next run.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

constexpr const char* kTrack = "1";  // Pist1's build index

/// Writes an input script of {"frame", "key", "down"} rows and returns its path.
std::string KeyScript(const std::string& dir,
                      const std::vector<std::tuple<int, std::string, bool>>& rows) {
    // The name is fixed, so a second script in the same folder replaces the first. The tests here
    // write one script per temporary folder. The stream closes when this function returns, so the
    // rows are on disk before the game starts.
    const std::string path = dir + "/input.jsonl";
    std::ofstream out(path);
    // A row with down true presses the key and a later row with down false lets it go. A key that
    // gets no such second row is still held when the run ends.
    for (const auto& [frame, key, down] : rows)
        out << nlohmann::json{{"frame", frame}, {"key", key}, {"down", down}}.dump() << "\n";
    return path;
}

/// A run on the track with its own profile folder (kept between runs of one test).
GameRun Drive(const std::string& profile, const std::string& seconds,
              std::vector<std::string> extra) {
    // Naming the profile folder here keeps RunGame from adding one of its own and deleting it
    // afterwards, so a second run can read what the first stored. The report goes to stdout, where
    // GameRun::Report looks for it.
    std::vector<std::string> args = {"--headless",    "--scene", kTrack,     "--seconds", seconds,
                                     "--profile-dir", profile,   "--report", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args);
}

// Splits at each comma and knows no quoting. An empty cell at the end of a line is lost: "a,,b"
// gives three cells but "a,b," only two, so callers check the row's size before they index it. A
// file that cannot be read gives no rows.
std::vector<std::vector<std::string>> Csv(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(ReadTextFile(path));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

TEST(Economy, StoppingInTheFuelStationBuysFuelWithPoints) {
    const std::string dir = MakeTempDir();
    // Roll the few metres into the station's lane, brake, and wait there.
    const std::string input = KeyScript(dir, {{2, "UpArrow", true},
                                              {120, "UpArrow", false},
                                              {120, "DownArrow", true},
                                              {160, "DownArrow", false}});
    // The starting fuel and points are set outright, so the checks below can compare the final
    // profile with 5 and 1000.
    const GameRun run = Drive(dir + "/profile", "6",
                              {"--input", input, "--set", "Yakit=5.0", "--set", "Puan=1000"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    ASSERT_EQ(report["scene"], "Pist1");
    EXPECT_LT(report["player"]["speed"].get<double>(), 0.2) << "the car stands";
    const double fuel = report["profile"]["Yakit"].get<double>();
    const int points = report["profile"]["Puan"].get<int>();
    EXPECT_GT(fuel, 10.0) << "fuel rose from 5";
    EXPECT_LT(points, 1000) << "and was paid for";
    // Two points per unit bought (the drive there burnt well under one unit).
    EXPECT_NEAR(1000 - points, 2.0 * (fuel - 5.0), 4.0);
}

TEST(Economy, ThePaintBoothBesideTheRoadPaintsACarThatTurnsInAndTheNextRunStartsPainted) {
    const std::string dir = MakeTempDir();
    const std::string profile = dir + "/profile";
    // Straight on past the fuel station, a turn to the right onto the booth's pad, and
    // straight through the gate.
    const std::string input = KeyScript(dir, {{2, "UpArrow", true},
                                              {150, "RightArrow", true},
                                              {198, "RightArrow", false},
                                              {198, "LeftArrow", true},
                                              {234, "LeftArrow", false}});
    const GameRun first =
        Drive(profile, "8", {"--input", input, "--set", "Puan=1000", "--set", "Renk=0"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const nlohmann::json report = first.Report();
    EXPECT_EQ(report["profile"]["Renk"], 1);
    EXPECT_EQ(report["profile"]["Puan"], 800) << "the paint cost 200";

    // This run sets no values of its own, so the colour it shows can only come from the profile
    // folder the first run left behind. A tenth of a second is enough to read the starting state.
    const GameRun second = Drive(profile, "0.1", {"--watch", "Araba1:YakıtPuanKontrol.sayac"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.Report()["objects"]["Araba1:YakıtPuanKontrol.sayac"], 1);
    EXPECT_EQ(second.Report()["profile"]["Renk"], 1);
}

TEST(Economy, ALapOnTheRoadPassesThePaintBoothByAndCostsNothing) {
    const std::string dir = MakeTempDir();
    // The key is never let go, so the car keeps accelerating for the whole run and does not turn
    // in.
    const std::string input = KeyScript(dir, {{2, "UpArrow", true}});
    const GameRun run =
        Drive(dir + "/profile", "9", {"--input", input, "--set", "Puan=1000", "--set", "Renk=0"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    EXPECT_GT(report["player"]["position"][2].get<double>(), -60.0)
        << "the car went past the booth";
    EXPECT_EQ(report["profile"]["Renk"], 0);
    // Not an exact match, because points gained on the way may raise the total above the starting
    // 1000.
    EXPECT_GE(report["profile"]["Puan"].get<int>(), 1000);
}

TEST(Economy, DriftPointsStayInTheProfile) {
    const std::string dir = MakeTempDir();
    const std::string profile = dir + "/profile";
    // Up to speed, then a handbrake turn. 150 points are too few for the paint gate, so
    // every point gained is a drift point.
    const std::string input = KeyScript(dir, {{2, "UpArrow", true},
                                              {400, "RightArrow", true},
                                              {400, "Space", true},
                                              {520, "Space", false},
                                              {520, "RightArrow", false},
                                              {520, "UpArrow", false}});
    const std::string trace = dir + "/trace.csv";
    const GameRun first = Drive(
        profile, "10",
        {"--input", input, "--set", "Puan=150", "--trace", trace, "--watch",
         "Araba1/RLTeker:Wheel.KaymaMiktari", "--watch", "Araba1/RRTeker:Wheel.KaymaMiktari"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Holds the largest slip of either rear wheel over the whole run. Absolute values count, so a
    // slide to either side will do.
    double slip = 0.0;
    // Cells 2 and 3 are the two watched wheels, in the order of the --watch arguments. The size
    // check skips short rows and the name check skips the header, whose text std::stod would throw
    // on.
    for (const auto& row : Csv(trace))
        if (row.size() == 4 && row[0] != "frame")
            slip = std::max({slip, std::fabs(std::stod(row[2])), std::fabs(std::stod(row[3]))});
    EXPECT_GT(slip, 12.0) << "the car drifted";
    // The number of points earned is not fixed in advance. It is kept here so the second run can
    // be held to exactly the same value, both in the profile and in the car's own field.
    const int earned = first.Report()["profile"]["Puan"].get<int>();
    EXPECT_GT(earned, 150);

    const GameRun second = Drive(profile, "0.1", {"--watch", "Araba1:YakıtPuanKontrol.Puan"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.Report()["profile"]["Puan"], earned);
    EXPECT_EQ(second.Report()["objects"]["Araba1:YakıtPuanKontrol.Puan"], earned);
}

TEST(Economy, TheMenuSeedsAFreshProfileAndItsStartButtonOpensPist1Once) {
    const std::string dir = MakeTempDir();
    const std::string input = dir + "/press.jsonl";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete before the game opens it.
    std::ofstream(input) << R"({"frame": 5, "press": "MenuCanvas/BaslaButon"})"
                         << "\n"
                         << R"({"frame": 6, "release": "MenuCanvas/BaslaButon"})"
                         << "\n"
                         << R"({"frame": 8, "press": "MenuCanvas/BaslaButon"})"
                         << "\n";
    // No profile folder is named, so RunGame supplies an empty one. The values checked below are
    // therefore the ones the game filled in itself.
    const GameRun run =
        RunGame({"--headless", "--frames", "60", "--input", input, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    EXPECT_EQ(report["scene"], "Pist1");
    EXPECT_EQ(report["profile"]["Puan"], 1000);
    EXPECT_EQ(report["profile"]["Araba"], "Araba1");
    EXPECT_EQ(report["profile"]["Tekerlek"], "Teker1");
    EXPECT_EQ(report["profile"]["Spoiler"], "Spoiler1");
    EXPECT_EQ(report["profile"]["Renk"], 0);
    int clicks = 0;
    // Each comparison adds 1 for a log line that is exactly this text and 0 for the others.
    for (const auto& line : report["log"]) clicks += line == "Tıklandı";
    EXPECT_EQ(clicks, 1) << "a second press starts no second load";
}

}  // namespace
