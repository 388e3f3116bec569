// Pist1 driven from the touch driving screen alone: scripted presses and releases on the
// pedals, the steering arrows and the gear buttons, and real fingers on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

/// The trace as columns by their watched path, one value per frame (row 0 is frame 1).
struct Trace {
    std::map<std::string, std::vector<std::string>> columns;

    const std::string& At(const std::string& path, int frame) const {
        return columns.at(path).at(static_cast<std::size_t>(frame - 1));
    }
    float Number(const std::string& path, int frame) const { return std::stof(At(path, frame)); }
    int Whole(const std::string& path, int frame) const { return std::stoi(At(path, frame)); }
};

Trace ReadTrace(const std::string& file) {
    Trace trace;
    std::istringstream in(ReadTextFile(file));
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    for (std::istringstream header(line); std::getline(header, line, ',');) names.push_back(line);
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        std::string cell;
        for (std::size_t i = 0; i < names.size() && std::getline(cells, cell, ','); ++i)
            trace.columns[names[i]].push_back(cell);
    }
    return trace;
}

std::string WriteScript(const std::string& dir, const std::vector<nlohmann::json>& lines) {
    const std::string path = dir + "/input.jsonl";
    std::ofstream out(path);
    for (const nlohmann::json& l : lines) out << l.dump() << "\n";
    return path;
}

nlohmann::json Ui(int frame, const char* action, const std::string& element) {
    return {{"frame", frame}, {action, "SurusKontrolleri/" + element}};
}

/// A finger on the screen: "began", "moved", "stationary" or "ended" at (x, y) px.
nlohmann::json Touch(int frame, int id, float x, float y, const char* phase) {
    return {{"frame", frame}, {"touch", {{"id", id}, {"x", x}, {"y", y}, {"phase", phase}}}};
}

const std::string kSteering = "Araba1:CarController.steering";
const std::string kGear = "Araba1:Drivetrain.gear";
const std::string kAutomatic = "Araba1:Drivetrain.automatic";
const std::string kBrake = "Araba1:CarController.Fren";
const std::string kGas = "Araba1:CarController.Gaz";
const std::string kSpeed = "HUD/Gosterge/HizText:Text.text";

GameRun DriveTrack(const std::string& dir, const std::string& script, int frames) {
    return RunGame({"--headless",
                    "--scene",
                    "1",
                    "--frames",
                    std::to_string(frames),
                    "--input",
                    script,
                    "--report",
                    "-",
                    "--trace",
                    dir + "/trace.csv",
                    "--watch",
                    kSteering,
                    "--watch",
                    kGear,
                    "--watch",
                    kAutomatic,
                    "--watch",
                    kBrake,
                    "--watch",
                    kGas,
                    "--watch",
                    kSpeed});
}

TEST(TouchDriving, TheStraightOnPedalsArrowsAndManualGears) {
    const std::string dir = MakeTempDir();
    nlohmann::json fullGas = Ui(10, "press", "GazPedali");
    fullGas["at"] = {0, -180};  // low on the pedal, past its end mark: full throttle
    const std::string script = WriteScript(
        dir, {fullGas, Ui(90, "press", "SagYon"), Ui(110, "release", "SagYon"),
              Ui(111, "press", "SolYon"), Ui(131, "release", "SolYon"), Ui(150, "click", "Vites/A"),
              Ui(170, "click", "Vites/+"), Ui(260, "click", "Vites/+"),
              Ui(330, "release", "GazPedali"), Ui(331, "press", "FrenPedali"),
              Ui(360, "click", "Vites/-"), Ui(450, "release", "FrenPedali")});
    const GameRun run = DriveTrack(dir, script, 470);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    ASSERT_TRUE(report.is_object()) << run.out;
    // The screen and the camera are wired completely: the loader reports no missing link.
    for (const auto& line : report["log"]) {
        const std::string text = line.get<std::string>();
        EXPECT_EQ(text.find("SurusKontrolleri"), std::string::npos) << text;
        EXPECT_EQ(text.find("KovalamaKamerasi"), std::string::npos) << text;
    }
    const Trace t = ReadTrace(dir + "/trace.csv");

    // Gas: the car pulls away and keeps gaining speed.
    EXPECT_GT(t.Whole(kSpeed, 80), 15);
    EXPECT_GT(t.Whole(kSpeed, 140), t.Whole(kSpeed, 80));
    EXPECT_EQ(t.At(kGas, 100), "true");

    // Steering: right, then left, then straight again.
    float right = 0, left = 0;
    for (int f = 90; f <= 110; ++f) right = std::max(right, t.Number(kSteering, f));
    for (int f = 112; f <= 131; ++f) left = std::min(left, t.Number(kSteering, f));
    EXPECT_GT(right, 0.1f);
    EXPECT_LT(left, -0.1f);
    EXPECT_EQ(t.Number(kSteering, 145), 0.0f);

    // "A" hands the gears to the player; from then on only "+" and "-" change them.
    EXPECT_EQ(t.At(kAutomatic, 148), "true");
    EXPECT_EQ(t.At(kAutomatic, 152), "false");
    const int first = t.Whole(kGear, 168);
    EXPECT_EQ(t.Whole(kGear, 175), first + 1);
    EXPECT_EQ(t.Whole(kGear, 255), first + 1);
    EXPECT_EQ(t.Whole(kGear, 265), first + 2);
    EXPECT_EQ(t.Whole(kGear, 355), first + 2);
    EXPECT_EQ(t.Whole(kGear, 365), first + 1);
    EXPECT_EQ(t.Whole(kGear, 470), first + 1);

    // Brake: held from the press to the release, and the car comes to a stop.
    EXPECT_GT(t.Whole(kSpeed, 330), 80);
    EXPECT_EQ(t.At(kGas, 332), "false");
    EXPECT_EQ(t.At(kBrake, 335), "true");
    EXPECT_EQ(t.At(kBrake, 455), "false");
    EXPECT_EQ(report["player"]["displayedSpeed"], 0);

    // Still on the start straight, well down it.
    const auto& at = report["player"]["position"];
    EXPECT_NEAR(at[0].get<float>(), 2.5f, 5.0f);
    EXPECT_GT(at[2].get<float>(), -190.0f + 60.0f);
}

TEST(TouchDriving, TwoFingersHoldTheGasAndSteerAtOnce) {
    const std::string dir = MakeTempDir();
    // Headless screens are 1280 x 720, so one canvas unit is 2/3 px: the gas pedal's
    // centre sits 93 px from the right edge and 163 px up, the right arrow at (250, 100).
    const std::string script =
        WriteScript(dir, {Touch(10, 0, 1187, 60, "began"), Touch(60, 1, 250, 100, "began"),
                          Touch(90, 1, 250, 100, "ended"), Touch(120, 0, 1187, 60, "ended")});
    const GameRun run = DriveTrack(dir, script, 140);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Trace t = ReadTrace(dir + "/trace.csv");

    EXPECT_EQ(t.At(kGas, 30), "true");
    EXPECT_EQ(t.At(kGas, 85), "true");
    EXPECT_GT(t.Number(kSteering, 88), 0.1f);
    EXPECT_GT(t.Whole(kSpeed, 118), t.Whole(kSpeed, 60));
    EXPECT_EQ(t.At(kGas, 125), "false");
    EXPECT_EQ(t.Number(kSteering, 139), 0.0f);
}

TEST(TouchDriving, AThumbRollingFromOneArrowToTheOtherKeepsSteering) {
    const std::string dir = MakeTempDir();
    // On the 1280 x 720 headless screen the left arrow's centre is at (97, 100) px and the
    // right arrow's at (250, 100). Finger 1 holds the left arrow; the thumb rolls onto the
    // right arrow (finger 2) before it lifts off the left one.
    const std::string script =
        WriteScript(dir, {Touch(10, 0, 1187, 60, "began"), Touch(60, 1, 97, 100, "began"),
                          Touch(90, 2, 250, 100, "began"), Touch(92, 1, 97, 100, "ended"),
                          Touch(150, 2, 250, 100, "ended"), Touch(150, 0, 1187, 60, "ended")});
    const GameRun run = DriveTrack(dir, script, 200);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Trace t = ReadTrace(dir + "/trace.csv");

    EXPECT_LT(t.Number(kSteering, 89), -0.1f);  // the left arrow steers left
    // Lifting the left arrow while the right one is still held keeps steering right, all
    // the time the right one stays down, without waiting for the finger to move.
    float least = 1.0f;
    for (int f = 120; f < 150; ++f) least = std::min(least, t.Number(kSteering, f));
    EXPECT_GT(least, 0.3f);
    EXPECT_EQ(t.Number(kSteering, 199), 0.0f);  // both up: straight again
}

}  // namespace
