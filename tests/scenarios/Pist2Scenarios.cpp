// The town track in the real game: the computer-driven cars lap it, the buses drive their
// loop at their fixed speed and a junction's lights cycle one colour at a time.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

/// The trace's cells of one row, split at commas outside quotes.
std::vector<std::string> Cells(const std::string& row) {
    // Starting with one empty cell means an empty row yields a single empty cell and a trailing
    // comma yields an empty last cell, so the cell count is one more than the number of unquoted
    // commas.
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : row) {
        // The quote only flips the state and is dropped, so `7,0.1,"[1,0,2]"` becomes three cells
        // and the last, `[1,0,2]`, parses directly as a JSON array.
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Cells 0 and 1 hold the frame and the time; the watched values follow from cell 2 in the order of
// the --watch arguments, so callers index by that order.
std::vector<std::vector<std::string>> Rows(const std::string& trace) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(ReadTextFile(trace));
    std::string row;
    std::getline(in, row);  // header
    while (std::getline(in, row)) rows.push_back(Cells(row));
    return rows;
}

TEST(Pist2, EveryComputerCarCompletesThreeLapsUprightOnTheTrack) {
    const GameRun run =
        RunGame({"--headless", "--scene", "2", "--seconds", "240", "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    EXPECT_EQ(report["scene"], "Pist2");
    int computerCars = 0;
    for (const auto& car : report["cars"]) {
        if (car["player"].get<bool>()) continue;
        ++computerCars;
        SCOPED_TRACE(car.dump());
        EXPECT_GE(car["laps"].get<int>(), 3);
        EXPECT_TRUE(car["upright"].get<bool>());
        // Inside the town's block of streets, on the ground or dropping back onto its route
        // (a stuck car is put back 5 m above its waypoint, so a run may end mid-drop).
        const auto& p = car["position"];
        EXPECT_GT(p[0].get<double>(), -30);
        EXPECT_LT(p[0].get<double>(), 230);
        EXPECT_LT(std::fabs(p[2].get<double>()), 215);
        EXPECT_GT(p[1].get<double>(), 0.0);
        // The 5 m drop height plus half a metre of margin.
        EXPECT_LT(p[1].get<double>(), 5.5);
    }
    // Without a lower bound the test would pass on a report with no computer cars, since the loop
    // would check nothing.
    EXPECT_GE(computerCars, 3);
    EXPECT_LE(computerCars, 8);
}

TEST(Pist2, ABusDrivesItsLoopAtTenMetresASecond) {
    const std::string dir = MakeTempDir();
    const std::string trace = dir + "/trace.csv";
    const GameRun run =
        RunGame({"--headless", "--scene", "2", "--seconds", "40", "--trace", trace, "--watch",
                 "Otobus1:Transform.position", "--watch", "Otobus1:YolTakipQXT.sayac"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = Rows(trace);
    // 40 s at 60 rows a second is about 2400 rows; requiring more than 1800 keeps a truncated
    // trace from passing the per-step checks below.
    ASSERT_GT(rows.size(), 60u * 30);
    double path = 0;
    int advances = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto a = nlohmann::json::parse(rows[i - 1][2]);
        const auto b = nlohmann::json::parse(rows[i][2]);
        // Only x and z count, so this is ground distance: 10 m/s over one frame is 0.1667 m, in
        // bends as well as on straights.
        const double step = std::hypot(b[0].get<double>() - a[0].get<double>(),
                                       b[2].get<double>() - a[2].get<double>());
        EXPECT_NEAR(step, 10.0 / 60.0, 1e-3) << "frame " << i;
        EXPECT_NEAR(b[1].get<double>(), 0.0, 1e-3) << "it stays on the street";
        path += step;
        // Any change of the counter's text counts, so a wrap back to the first waypoint is an
        // advance too.
        if (rows[i][3] != rows[i - 1][3]) ++advances;
    }
    // N rows span N - 1 steps: 2400 rows make 2399 / 6, about 399.8 m. This catches small errors
    // that each step's tolerance would let add up.
    EXPECT_NEAR(path, 10.0 * (static_cast<double>(rows.size()) - 1) / 60.0, 0.1);
    EXPECT_GT(advances, 15) << "it moves on from waypoint to waypoint";
}

TEST(Pist2, AJunctionShowsOneColourAtATimeRedYellowGreenYellow) {
    const std::string dir = MakeTempDir();
    const std::string trace = dir + "/trace.csv";
    std::vector<std::string> args{"--headless", "--scene", "2",  "--seconds",
                                  "46",         "--trace", trace};
    // The nesting fixes the trace columns: both heads of Kirmizi in cells 2 and 3, Sari in 4 and
    // 5, Yesil in 6 and 7. The loop over colours below relies on it.
    for (const char* lamp : {"Kirmizi", "Sari", "Yesil"})
        for (const char* head : {"IsikKuzey", "IsikGuney"}) {
            args.push_back("--watch");
            args.push_back(std::string("Isiklar/Kavsak3/") + head + "/" + lamp +
                           ":GameObject.activeSelf");
        }
    const GameRun run = RunGame(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The colour shown in each frame, and how long each showing lasted.
    std::vector<std::pair<char, int>> phases;
    for (const auto& row : Rows(trace)) {
        std::string lit;
        for (int colour = 0; colour < 3; ++colour) {
            const bool a = row[2 + 2 * colour] == "true", b = row[3 + 2 * colour] == "true";
            ASSERT_EQ(a, b) << "both heads agree, at " << row[1];
            if (a) lit += "RYG"[colour];
        }
        ASSERT_EQ(lit.size(), 1u) << "exactly one colour at " << row[1];
        // A change of colour opens a new phase at zero, and the increment below then counts this
        // frame in it.
        if (phases.empty() || phases.back().first != lit[0]) phases.emplace_back(lit[0], 0);
        ++phases.back().second;
    }
    const std::string order = "RYGYRYGY";
    const int frames[] = {600, 60, 600, 60, 600, 60, 600, 60};
    // Six phases give at least five complete ones, enough to see the cycle return to red.
    ASSERT_GE(phases.size(), 6u);
    // The last phase is skipped because the run's end cuts it short: eight full phases take 2640
    // of the 2760 frames, leaving about 120 for a ninth.
    for (std::size_t i = 0; i + 1 < phases.size(); ++i) {
        EXPECT_EQ(phases[i].first, order[i]) << i;
        EXPECT_NEAR(phases[i].second, frames[i], 2) << i;
    }
}

}  // namespace
