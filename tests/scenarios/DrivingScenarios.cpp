// Driving the player car on Pist1 through the real game: accelerating through the gears,
// braking to a stop, reversing, a handbrake slide, and the recorded demo lap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

using KeyRows = std::vector<std::tuple<int, std::string, bool>>;

std::string WriteKeys(const std::string& dir, const KeyRows& rows) {
    const std::string path = dir + "/keys.jsonl";
    std::ofstream out(path);
    for (const auto& [frame, key, down] : rows)
        out << nlohmann::json{{"frame", frame}, {"key", key}, {"down", down}}.dump() << "\n";
    return path;
}

/// A trace: one row per frame, cells by watched path. Quoted cells may hold commas.
struct Trace {
    std::vector<std::map<std::string, std::string>> rows;

    static Trace Read(const std::string& path) {
        Trace t;
        std::istringstream in(ReadTextFile(path));
        std::vector<std::string> header;
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> cells(1);
            bool quoted = false;
            for (char c : line) {
                if (c == '"')
                    quoted = !quoted;
                else if (c == ',' && !quoted)
                    cells.emplace_back();
                else
                    cells.back() += c;
            }
            if (header.empty()) {
                header = cells;
                continue;
            }
            std::map<std::string, std::string> row;
            for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i)
                row[header[i]] = cells[i];
            t.rows.push_back(std::move(row));
        }
        return t;
    }
    double Number(std::size_t row, const std::string& path) const {
        return std::stod(rows.at(row).at(path));
    }
    /// x, y, z of a "[x,y,z]" cell.
    std::vector<double> Vector(std::size_t row, const std::string& path) const {
        std::string s = rows.at(row).at(path);
        std::replace(s.begin(), s.end(), '[', ' ');
        std::replace(s.begin(), s.end(), ']', ' ');
        std::replace(s.begin(), s.end(), ',', ' ');
        std::istringstream in(s);
        std::vector<double> v(3);
        in >> v[0] >> v[1] >> v[2];
        return v;
    }
};

constexpr const char* kSpeed = "HUD/Gosterge/HizText:Text.text";
constexpr const char* kGear = "Araba1:Drivetrain.gear";
constexpr const char* kPosition = "Araba1:Transform.position";
constexpr const char* kRearSlip = "Araba1/RLTeker:Wheel.KaymaMiktari";

struct Drive {
    GameRun run;
    Trace trace;
    nlohmann::json report;
};

/// Drives Pist1 headless for `seconds` with the keys, tracing speed, gear, place and the
/// rear-left wheel's sideways slip.
Drive DrivePist1(const KeyRows& keys, const std::string& seconds,
                 std::vector<std::string> extra = {}) {
    const std::string dir = MakeTempDir();
    std::vector<std::string> args = {
        "--headless", "--seconds",        seconds,   "--report", "-",
        "--trace",    dir + "/trace.csv", "--watch", kSpeed,     "--watch",
        kGear,        "--watch",          kPosition, "--watch",  kRearSlip};
    if (!keys.empty()) args.insert(args.end(), {"--scene", "1", "--input", WriteKeys(dir, keys)});
    args.insert(args.end(), extra.begin(), extra.end());
    Drive d;
    d.run = RunGame(args);
    d.report = d.run.Report();
    if (d.run.exitCode == 0) d.trace = Trace::Read(dir + "/trace.csv");
    return d;
}

TEST(Driving, HoldingGasRunsUpThroughTheGearsPastOneHundred) {
    const Drive d = DrivePist1({{10, "UpArrow", true}}, "10");
    ASSERT_EQ(d.run.exitCode, 0) << d.run.err;
    EXPECT_EQ(d.report["scene"], "Pist1");
    int topGear = 0;
    double topSpeed = 0;
    std::size_t hundredAt = 0;
    for (std::size_t i = 0; i < d.trace.rows.size(); ++i) {
        topGear = std::max(topGear, static_cast<int>(d.trace.Number(i, kGear)));
        topSpeed = std::max(topSpeed, d.trace.Number(i, kSpeed));
        if (!hundredAt && d.trace.Number(i, kSpeed) >= 100) hundredAt = i;
    }
    EXPECT_GE(topSpeed, 100);
    EXPECT_GE(topGear, 4);  // third gear or higher
    ASSERT_GT(hundredAt, 0u);
    EXPECT_LT(hundredAt, 10u + 9 * 60);  // within about 8 s of pressing the gas
    // Still on the straight, in its lane.
    const std::vector<double> p = d.trace.Vector(d.trace.rows.size() - 1, kPosition);
    EXPECT_NEAR(p[0], 2.5, 1.5);
    // The player section of the report.
    const nlohmann::json& player = d.report["player"];
    EXPECT_EQ(player["name"], "Araba1");
    EXPECT_EQ(player["displayedSpeed"], d.trace.Number(d.trace.rows.size() - 1, kSpeed));
    EXPECT_NEAR(player["speed"].get<double>() * 4.5, player["displayedSpeed"].get<double>(), 0.5);
    EXPECT_GE(player["rpm"].get<double>(), 800);
    EXPECT_EQ(player["throttle"], 1.0);
    EXPECT_EQ(player["steering"], 0.0);
    EXPECT_EQ(player["position"].size(), 3u);
}

TEST(Driving, BrakingBringsTheCarToAStop) {
    const Drive d = DrivePist1({{10, "UpArrow", true},
                                {370, "UpArrow", false},
                                {370, "DownArrow", true},
                                {700, "DownArrow", false}},
                               "12");
    ASSERT_EQ(d.run.exitCode, 0) << d.run.err;
    const double before = d.trace.Number(369, kSpeed);
    EXPECT_GE(before, 90);
    std::size_t stopped = 0;
    for (std::size_t i = 370; i < 700 && !stopped; ++i)
        if (d.trace.Number(i, kSpeed) == 0) stopped = i;
    ASSERT_GT(stopped, 0u) << "no stop after braking from " << before;
    EXPECT_LT(stopped - 370, 5u * 60);
    // A believable stopping distance from about 100.
    const double distance =
        d.trace.Vector(stopped, kPosition)[2] - d.trace.Vector(369, kPosition)[2];
    EXPECT_GT(distance, 15);
    EXPECT_LT(distance, 90);
}

TEST(Driving, HoldingTheBrakeAtRestReversesTheCar) {
    const Drive d = DrivePist1({{10, "DownArrow", true}}, "5");
    ASSERT_EQ(d.run.exitCode, 0) << d.run.err;
    const std::size_t last = d.trace.rows.size() - 1;
    EXPECT_EQ(d.trace.Number(last, kGear), 0);
    const double moved = d.trace.Vector(last, kPosition)[2] - d.trace.Vector(5, kPosition)[2];
    EXPECT_LT(moved, -3.0);  // backwards, the car faces +Z at the start
    EXPECT_GT(d.trace.Number(last, kSpeed), 0);
    EXPECT_LE(d.trace.Number(last, kSpeed), 45);  // reverse stays slow
}

TEST(Driving, HandbrakeTurnAtSpeedSlidesTheRear) {
    const Drive d = DrivePist1({{10, "UpArrow", true},
                                {400, "UpArrow", false},
                                {400, "LeftArrow", true},
                                {400, "Space", true},
                                {520, "Space", false},
                                {520, "LeftArrow", false}},
                               "10");
    ASSERT_EQ(d.run.exitCode, 0) << d.run.err;
    EXPECT_GE(d.trace.Number(399, kSpeed), 100);
    double peak = 0;
    for (std::size_t i = 400; i < 560; ++i)
        peak = std::max(peak, std::fabs(d.trace.Number(i, kRearSlip)));
    EXPECT_GT(peak, 12) << "the rear never slid";
}

TEST(Driving, TheDemoDrivesALapOfPist1) {
    const Drive d = DrivePist1({}, "75", {"--demo"});
    ASSERT_EQ(d.run.exitCode, 0) << d.run.err;
    EXPECT_EQ(d.report["scene"], "Pist1");
    // The lap passes the far end of the straight, the back section and the hairpin, never
    // leaving the walled circuit, and ends back on the start straight.
    double topSpeed = 0, maxZ = -1e9, minZ = 1e9, maxX = -1e9;
    for (std::size_t i = 0; i < d.trace.rows.size(); ++i) {
        const std::vector<double> p = d.trace.Vector(i, kPosition);
        maxZ = std::max(maxZ, p[2]);
        minZ = std::min(minZ, p[2]);
        maxX = std::max(maxX, p[0]);
        topSpeed = std::max(topSpeed, d.trace.Number(i, kSpeed));
        ASSERT_LT(p[1], 4.0) << "frame " << i;
    }
    EXPECT_GT(maxZ, 350);
    EXPECT_LT(minZ, -290);
    EXPECT_GT(maxX, 170);
    EXPECT_GT(topSpeed, 180);
    const std::vector<double> end = d.trace.Vector(d.trace.rows.size() - 1, kPosition);
    EXPECT_NEAR(end[0], 0, 8);
    EXPECT_GT(end[2], -200);
    EXPECT_LT(end[2], 0);
    const nlohmann::json& player = d.report["player"];
    EXPECT_LT(player["displayedSpeed"].get<double>(), 20);
    // What the run adds up: a lap of about 1.6 km, the top speed, the gears.
    EXPECT_GT(player["distance"].get<double>(), 1500);
    EXPECT_LT(player["distance"].get<double>(), 2000);
    EXPECT_EQ(player["topDisplayedSpeed"].get<double>(), topSpeed);
    EXPECT_EQ(player["gearsUsed"].front(), "1");
    EXPECT_GE(player["gearsUsed"].size(), 4u);
}

TEST(Driving, AHeadlessDemoSaysHowTheDriveWentAndSavesItsPicture) {
    // What scripts/run.sh shows on a machine without a display: the demo played headless,
    // one summary line, and a picture drawn offscreen for the one captured frame, whose
    // draw calls and triangles the report gives.
    const std::string dir = MakeTempDir();
    const std::string shot = dir + "/demo.png";
    const GameRun run = RunGame({"--demo", "--headless", "--seconds", "4", "--screenshot",
                                 "200:" + shot, "--report", dir + "/report.json"},
                                {.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Demo drive: ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("top displayed speed"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("gears used 1"), std::string::npos) << run.out;
    EXPECT_GT(ReadTextFile(shot).size(), 10000u);
    const nlohmann::json report = nlohmann::json::parse(ReadTextFile(dir + "/report.json"));
    const nlohmann::json& render = report["render"];
    EXPECT_EQ(render["framesDrawn"], 1) << render;
    EXPECT_GT(render["drawCalls"].get<int>(), 10) << render;
    EXPECT_GT(render["triangles"].get<int>(), 1000) << render;
    EXPECT_EQ(render["meanDrawCalls"].get<double>(), render["drawCalls"].get<double>());
}

}  // namespace
