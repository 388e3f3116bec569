// Pist1's driver aids and sound, played on the real binary: the ESP, drift and tilt
// switches pressed on the driving screen, slow motion in a drift and over a ramp, and the
// recorded sound of a lap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

struct Trace {
    std::map<std::string, std::vector<std::string>> columns;
    int frames = 0;

    const std::string& At(const std::string& path, int frame) const {
        return columns.at(path).at(static_cast<std::size_t>(frame - 1));
    }
    float Number(const std::string& path, int frame) const { return std::stof(At(path, frame)); }
    bool Flag(const std::string& path, int frame) const { return At(path, frame) == "true"; }
    /// The time scale of a frame, from how far the game clock moved in it.
    float TimeScale(int frame, float dt = 1.0f / 60.0f) const {
        if (frame < 2) return 1.0f;
        return (Number("time", frame) - Number("time", frame - 1)) / dt;
    }
};

/// The cells of one CSV row; a quoted cell may hold commas and doubled quotes.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    return cells;
}

Trace ReadTrace(const std::string& file) {
    Trace trace;
    std::istringstream in(ReadTextFile(file));
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> names = Cells(line);
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = Cells(line);
        for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i)
            trace.columns[names[i]].push_back(cells[i]);
        ++trace.frames;
    }
    return trace;
}

std::string WriteScript(const std::string& dir, const std::vector<nlohmann::json>& lines,
                        const std::string& before = "") {
    const std::string path = dir + "/input.jsonl";
    std::ofstream out(path);
    out << before;
    for (const nlohmann::json& l : lines) out << l.dump() << "\n";
    return path;
}

nlohmann::json Click(int frame, const std::string& aid) {
    return {{"frame", frame}, {"click", "SurusKontrolleri/SurusYardimlari/" + aid}};
}
nlohmann::json Key(int frame, const char* key, bool down) {
    return {{"frame", frame}, {"key", key}, {"down", down}};
}

const std::string kTraction = "Araba1:CarController.tractionControl";
const std::string kEsp = "Araba1:CarController.ESP";
const std::string kTilt = "Araba1:CarController.SensorAcik";
const std::string kSteering = "Araba1:CarController.steering";
const std::string kFrontGrip = "Araba1/FLTeker:Wheel.grip";
const std::string kRearGrip = "Araba1/RRTeker:Wheel.grip";
const std::string kRearSlip = "Araba1:Drivetrain.slipRatio";
const std::string kLeftArrow = "SurusKontrolleri/SolYon:GameObject.activeSelf";
const std::string kVisual = "Araba1/YavaslamaGorseli:GameObject.activeSelf";
const std::string kHeight = "Araba1:Transform.position.y";
const std::string kDriftSlowMotion = "Araba1:ZamanYavaslat.DriftYavaslatmaDurumu";
const std::string kLamp = "SurusKontrolleri/SurusYardimlari/ESPLamba:Button.colors";

/// Pist1 for `frames` frames with a script, tracing the driver aids.
Trace DrivePist1(const std::vector<nlohmann::json>& script, int frames,
                 const std::string& before = "") {
    const std::string dir = MakeTempDir();
    std::vector<std::string> args{"--headless",
                                  "--scene",
                                  "1",
                                  "--frames",
                                  std::to_string(frames),
                                  "--input",
                                  WriteScript(dir, script, before),
                                  "--trace",
                                  dir + "/trace.csv"};
    for (const std::string& w :
         {kTraction, kEsp, kTilt, kSteering, kFrontGrip, kRearGrip, kRearSlip, kLeftArrow, kVisual,
          kHeight, kDriftSlowMotion, kLamp}) {
        args.push_back("--watch");
        args.push_back(w);
    }
    const GameRun run = RunGame(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadTrace(dir + "/trace.csv");
}

TEST(DriverAids, TheSwitchesOfTheDrivingScreenSetTheCarsAids) {
    const Trace t =
        DrivePist1({Click(10, "ESP"), Click(20, "ESP"), Click(30, "ESPOff"), Click(40, "Drift"),
                    Click(50, "Drift"), Click(60, "Sensor"), Click(70, "Sensor")},
                   80);
    // At the start: ESP on, the car's own grips (the driving screen's drift-off values),
    // tilt steering off, the steering arrows shown.
    EXPECT_TRUE(t.Flag(kTraction, 5));
    EXPECT_FLOAT_EQ(t.Number(kFrontGrip, 5), 0.85f);
    EXPECT_FLOAT_EQ(t.Number(kRearGrip, 5), 1.2f);
    EXPECT_FALSE(t.Flag(kTilt, 5));
    EXPECT_TRUE(t.Flag(kLeftArrow, 5));
    // "ESP" switches it off, and again leaves it off; "ESPOff" switches it on.
    EXPECT_FALSE(t.Flag(kTraction, 15));
    EXPECT_FALSE(t.Flag(kTraction, 25));
    EXPECT_TRUE(t.Flag(kTraction, 35));
    // Drift mode: traction control off and the drift rear grip, then back. The front grip
    // stays the car's: the traction helper holds the front wheels at the grip it found when
    // the car started.
    EXPECT_FALSE(t.Flag(kTraction, 45));
    EXPECT_FLOAT_EQ(t.Number(kFrontGrip, 45), 0.85f);
    EXPECT_FLOAT_EQ(t.Number(kRearGrip, 45), 0.72f);
    EXPECT_TRUE(t.Flag(kTraction, 55));
    EXPECT_FLOAT_EQ(t.Number(kRearGrip, 55), 1.2f);
    // Tilt steering hides the steering arrows while it is on.
    EXPECT_TRUE(t.Flag(kTilt, 65));
    EXPECT_FALSE(t.Flag(kLeftArrow, 65));
    EXPECT_FALSE(t.Flag(kTilt, 75));
    EXPECT_TRUE(t.Flag(kLeftArrow, 75));
}

TEST(DriverAids, WithTheEspOnTheThrottleIsCutAndTheLampLitWithItOffTheWheelsSpin) {
    // On the drift grips the rear tyres can spin from a standstill. Switching the ESP on
    // after the drift switch keeps those grips with traction control on.
    struct Run {
        bool espOn;
        bool cut = false;
        bool lampLit = false;
        float maxSlip = 0.0f;
    };
    std::vector<Run> runs{{true}, {false}};
    for (Run& r : runs) {
        std::vector<nlohmann::json> script{Click(2, "Drift"), Key(10, "UpArrow", true)};
        if (r.espOn) script.push_back(Click(5, "ESPOff"));
        const Trace t = DrivePist1(script, 150);
        EXPECT_EQ(t.Flag(kTraction, 9), r.espOn);
        EXPECT_FLOAT_EQ(t.Number(kRearGrip, 9), 0.72f);
        for (int f = 10; f <= t.frames; ++f) {
            r.cut = r.cut || t.Flag(kEsp, f);
            // The lamp's normal colour turns the platform's yellow: 1, 235/255, 4/255.
            const nlohmann::json lamp = nlohmann::json::parse(t.At(kLamp, f));
            const bool yellow =
                std::fabs(lamp["normalColor"][1].get<float>() - 235.0f / 255.0f) < 1e-3f;
            r.lampLit = r.lampLit || yellow;
            r.maxSlip = std::max(r.maxSlip, t.Number(kRearSlip, f));
        }
    }
    EXPECT_TRUE(runs[0].cut);
    EXPECT_TRUE(runs[0].lampLit);
    EXPECT_FALSE(runs[1].cut);
    EXPECT_FALSE(runs[1].lampLit);
    EXPECT_GT(runs[1].maxSlip, runs[0].maxSlip);
    RecordProperty("max_slip_esp_on", std::to_string(runs[0].maxSlip));
    RecordProperty("max_slip_esp_off", std::to_string(runs[1].maxSlip));
}

TEST(DriverAids, TiltingHalfAGSteersOnceTiltSteeringIsOn) {
    const Trace t =
        DrivePist1({Click(2, "Sensor"), {{"frame", 10}, {"accel", {0.5, 0.0, -0.85}}}}, 120);
    EXPECT_TRUE(t.Flag(kTilt, 20));
    // Past a small dead zone the steering follows the square of the tilt: 1.8 × 0.5².
    EXPECT_NEAR(t.Number(kSteering, 120), 0.45f, 0.01f);
}

TEST(SlowMotion, ADriftHalvesTheTimeScaleWithTheVisualAndItEndsWithTheDrift) {
    // Drift mode, flat out, then a flick of the handbrake into a right-hander.
    const Trace t =
        DrivePist1({Click(2, "Drift"), Key(1, "UpArrow", true), Key(300, "RightArrow", true),
                    Key(300, "Space", true), Key(320, "Space", false)},
                   580);
    int slowed = 0, after = 0;
    for (int f = 300; f <= t.frames; ++f) {
        const float ts = t.TimeScale(f);
        if (t.Flag(kVisual, f - 1)) {
            ++slowed;
            EXPECT_NEAR(ts, 0.5f, 1e-3) << f;
        } else if (slowed > 0) {
            ++after;
            EXPECT_NEAR(ts, 1.0f, 1e-3) << f;
        }
    }
    EXPECT_GT(slowed, 30);
    EXPECT_GT(after, 30);
}

TEST(SlowMotion, AFastJumpOffTheRampSlowsTimeToFourTenthsForTheFlight) {
    // The demo lap flies off the second ramp; drift slow motion is switched off first.
    const std::string demo = ReadTextFile(RepoPath("assets/demo/pist1_demo.jsonl"));
    const Trace t = DrivePist1({Click(5, "AgirCekim")}, 2760, demo);
    EXPECT_FALSE(t.Flag(kDriftSlowMotion, 10));
    int flying = 0, landed = 0;
    for (int f = 2500; f <= t.frames; ++f) {
        const float ts = t.TimeScale(f);
        if (t.Flag(kVisual, f - 1)) {
            ++flying;
            EXPECT_NEAR(ts, 0.4f, 1e-3) << f;
            EXPECT_GT(t.Number(kHeight, f - 1), 1.0f) << f;
        } else {
            if (flying > 0) ++landed;
            EXPECT_NEAR(ts, 1.0f, 1e-3) << f;
        }
    }
    EXPECT_GT(flying, 20);
    EXPECT_GT(landed, 20);
}

// ---------------------------------------------------------------- the recorded sound

struct Wav {
    int rate = 0, channels = 0;
    std::vector<std::int16_t> samples;
};

Wav ReadWav(const std::string& path) {
    const std::string b = ReadTextFile(path);
    Wav w;
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    auto u16 = [&](std::size_t at) {
        std::uint16_t v = 0;
        std::memcpy(&v, b.data() + at, 2);
        return v;
    };
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return w;
    if (b.compare(12, 4, "fmt ") != 0 || u16(20) != 1 || u16(34) != 16) return w;
    w.channels = u16(22);
    w.rate = static_cast<int>(u32(24));
    if (b.compare(36, 4, "data") != 0) return w;
    w.samples.resize(std::min<std::size_t>(u32(40), b.size() - 44) / 2);
    std::memcpy(w.samples.data(), b.data() + 44, w.samples.size() * 2);
    return w;
}

TEST(RecordedSound, ALapOfTheDemoIsAudibleAndNeverClips) {
    const std::string dir = MakeTempDir();
    const std::string wav = dir + "/lap.wav";
    const GameRun run = RunGame({"--headless", "--demo", "--seconds", "30", "--audio-out", wav});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Wav w = ReadWav(wav);
    ASSERT_EQ(w.channels, 2);
    ASSERT_EQ(w.rate, 44100);
    // The frame clock paces the mix: 30 s of it.
    EXPECT_NEAR(static_cast<double>(w.samples.size()) / (2.0 * w.rate), 30.0, 0.05);
    int peak = 0;
    double sum = 0.0;
    for (std::int16_t s : w.samples) {
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        sum += static_cast<double>(s) * s;
    }
    const double rmsDb =
        20.0 * std::log10(std::sqrt(sum / static_cast<double>(w.samples.size())) / 32767.0);
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GT(rmsDb, -30.0);
    RecordProperty("lap_peak_dbfs", std::to_string(20.0 * std::log10(peak / 32767.0)));
    RecordProperty("lap_rms_dbfs", std::to_string(rmsDb));
}

TEST(RecordedSound, ARecordingThatCannotBeWrittenIsReportedAndTheRunEndsNormally) {
    const GameRun run = RunGame({"--headless", "--scene", "1", "--frames", "30", "--audio-out",
                                 "/nonexistent-folder/run.wav", "--report", "-"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("cannot write /nonexistent-folder/run.wav"), std::string::npos)
        << run.err;
}

}  // namespace
