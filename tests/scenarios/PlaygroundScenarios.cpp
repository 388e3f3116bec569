// The playground in the real game: each of its three physics-wheel cars, chosen in turn
// with Tab, accelerates, steers and brakes from the input axes while the other two hold
// still.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

/// The cars' positions in each row of a trace watching their three positions.
std::vector<std::vector<nlohmann::json>> ReadPositions(const std::string& trace) {
    std::vector<std::vector<nlohmann::json>> rows;
    std::istringstream in(ReadTextFile(trace));
    std::string row;
    std::getline(in, row);  // header
    while (std::getline(in, row)) {
        std::vector<nlohmann::json> cars;
        for (std::size_t at = row.find('['); at != std::string::npos; at = row.find('[', at)) {
            const std::size_t end = row.find(']', at);
            cars.push_back(nlohmann::json::parse(row.substr(at, end - at + 1)));
            at = end;
        }
        rows.push_back(cars);
    }
    return rows;
}

double Distance(const nlohmann::json& a, const nlohmann::json& b) {
    double sum = 0;
    for (int i = 0; i < 3; ++i) sum += std::pow(a[i].get<double>() - b[i].get<double>(), 2);
    return std::sqrt(sum);
}

TEST(Playground, EachScriptDrivesItsCarFromTheAxesWhileTheOthersHoldStill) {
    const std::string dir = MakeTempDir();
    const std::string input = dir + "/input.jsonl";
    // Per car, 330 frames: 3 s full forward, 1 s forward and full right, 2 s full back
    // (brake or reverse torque), then Tab to the next car.
    constexpr int kPhase = 390;
    {
        std::ofstream out(input);
        for (int car = 0; car < 3; ++car) {
            const int f = 30 + car * kPhase;
            out << R"({"frame": )" << f << R"(, "axis": "Vertical", "value": 1})"
                << "\n"
                << R"({"frame": )" << f + 180 << R"(, "axis": "Horizontal", "value": 1})"
                << "\n"
                << R"({"frame": )" << f + 240 << R"(, "axis": "Horizontal", "value": 0})"
                << "\n"
                << R"({"frame": )" << f + 240 << R"(, "axis": "Vertical", "value": -1})"
                << "\n"
                << R"({"frame": )" << f + 360 << R"(, "axis": "Vertical", "value": 0})"
                << "\n"
                << R"({"frame": )" << f + 362 << R"(, "key": "Tab", "down": true})"
                << "\n"
                << R"({"frame": )" << f + 363 << R"(, "key": "Tab", "down": false})"
                << "\n";
        }
    }
    const std::string trace = dir + "/trace.csv";
    const std::vector<std::string> cars{"OnCekisli", "Vitesli", "ArkaCekisli"};
    std::vector<std::string> args{"--headless",
                                  "--scene-file",
                                  RepoPath("assets/scenes/oyunalani.json"),
                                  "--frames",
                                  std::to_string(30 + 3 * kPhase),
                                  "--input",
                                  input,
                                  "--report",
                                  "-",
                                  "--trace",
                                  trace};
    for (const std::string& c : cars) {
        args.push_back("--watch");
        args.push_back(c + ":Transform.position");
    }
    const GameRun run = RunGame(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    std::vector<std::string> chosen;
    for (const auto& line : report["log"]) {
        const std::string l = line.get<std::string>();
        if (l.rfind("Sürülen araba: ", 0) == 0) chosen.push_back(l.substr(l.find(": ") + 2));
    }
    // After the three physics-wheel cars comes the player's own car (a fresh profile's).
    EXPECT_EQ(chosen, (std::vector<std::string>{"OnCekisli", "Vitesli", "ArkaCekisli", "Araba1"}));

    const auto rows = ReadPositions(trace);
    ASSERT_EQ(rows.size(), 30u + 3 * kPhase);
    for (int car = 0; car < 3; ++car) {
        SCOPED_TRACE(cars[car]);
        const int start = 30 + car * kPhase - 1;  // rows are frames 1.., 0-based
        const auto& at = [&](int frame) { return rows[static_cast<size_t>(start + frame)]; };
        // Forward: nose first, along -Z, and straight.
        const double dz = at(180)[car][2].get<double>() - at(0)[car][2].get<double>();
        EXPECT_LT(dz, -8.0);
        EXPECT_NEAR(at(180)[car][0].get<double>(), at(0)[car][0].get<double>(), 0.5);
        // Right: towards -X while facing -Z.
        EXPECT_LT(at(240)[car][0].get<double>(), at(180)[car][0].get<double>() - 1.0);
        // Backward input slows it: less ground covered in 0.2 s after two seconds of it.
        const double before = Distance(at(252)[car], at(240)[car]);
        const double after = Distance(at(360)[car], at(348)[car]);
        EXPECT_LT(after, before * 0.9);
        for (int other = 0; other < 3; ++other) {
            if (other == car) continue;
            // The car left a moment ago may still slide to a stop on its held wheels.
            EXPECT_LT(Distance(at(90)[other], at(kPhase - 1)[other]), 0.1)
                << cars[other] << " holds still";
        }
    }
}

}  // namespace
