// The cameras on the real binary: the chase camera stands in front of a wall behind the
// car and backs out to its full distance in the open; on Pist1 the switch button cycles
// the chase, bonnet and high views in turn and wraps, with nothing missing in the scene.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

/// The rows of a trace, each split at its first commas: frame, time, then the rest.
std::vector<std::vector<std::string>> Rows(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(ReadTextFile(path));
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

std::string Script(const std::string& dir, const std::string& lines) {
    const std::string path = dir + "/input.jsonl";
    std::ofstream(path) << lines;
    return path;
}

TEST(CameraScenario, TheChaseCameraStandsInFrontOfAWallAndBacksOutInTheOpen) {
    const std::string dir = MakeTempDir();
    const std::string trace = dir + "/trace.csv";
    const GameRun run = RunGame(
        {"--headless", "--scene-file", RepoPath("tests/data/cameras/wall_behind.json"), "--frames",
         "400", "--input", Script(dir, "{\"frame\": 90, \"key\": \"UpArrow\", \"down\": true}\n"),
         "--trace", trace, "--watch", "AnaKamera/Kamera0:ArabaKameraKontrol.mesafe"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = Rows(trace);
    ASSERT_EQ(rows.size(), 400u);
    // Parked, the wall 3 m behind the car holds the camera in front of it.
    for (int frame = 10; frame < 90; ++frame) {
        const double distance = std::stod(rows[frame][2]);
        EXPECT_GT(distance, 2.5) << frame;
        EXPECT_LT(distance, 3.5) << frame;
    }
    // Driven away, it backs out and settles exactly at its longest distance.
    EXPECT_EQ(std::stod(rows[399][2]), 6.5);
    EXPECT_GT(std::stod(rows[120][2]), std::stod(rows[89][2]));
}

TEST(CameraScenario, TheSwitchButtonCyclesTheViewsOfPist1AndWraps) {
    const std::string dir = MakeTempDir();
    const std::string trace = dir + "/trace.csv";
    std::string lines;
    for (int frame : {30, 60, 90, 120})
        lines += "{\"frame\": " + std::to_string(frame) +
                 ", \"tap\": \"SurusKontrolleri/GorusDegistir\"}\n";
    const GameRun run = RunGame(
        {"--headless", "--scene", "1", "--frames", "140", "--input", Script(dir, lines), "--report",
         "-", "--trace", trace, "--watch", "SurusKontrolleri/GorusDegistir:KameraDegistir.KameraNo",
         "--watch", "SurusKontrolleri/GorusDegistir:KameraDegistir.KameraSayisi"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    ASSERT_TRUE(report.is_object()) << run.out;
    for (const auto& line : report["log"]) {
        const std::string text = line.get<std::string>();
        EXPECT_EQ(text.find("Kamera"), std::string::npos) << text;
        EXPECT_EQ(text.find("OtoZoom"), std::string::npos) << text;
    }
    const auto rows = Rows(trace);
    ASSERT_EQ(rows.size(), 140u);
    EXPECT_EQ(rows[20][3], "3");
    // The tap is seen in the frame after its line.
    const struct {
        int frame;
        const char* view;
    } seen[] = {{25, "0"}, {45, "1"}, {75, "2"}, {105, "0"}, {135, "1"}};
    for (const auto& s : seen) EXPECT_EQ(rows[s.frame][2], s.view) << "frame " << s.frame;
}

}  // namespace
