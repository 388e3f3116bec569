// The mountain track in the real game: the car drives off the start up the first stretch and
// stays on the road, the rocks on a ledge above the ridge road stay put until the car passes
// their trap and then come down across the road, the refresh button puts a car that
// has left the road back on it, a drive round the road counts a lap, and the menu's
// picture camera draws only when asked for by name.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

using nlohmann::json;

json Key(int frame, const char* key, bool down) {
    return {{"frame", frame}, {"key", key}, {"down", down}};
}

std::string WriteScript(const std::string& dir, const std::vector<json>& lines) {
    const std::string path = dir + "/input.jsonl";
    std::ofstream out(path);
    for (const json& l : lines) out << l.dump() << "\n";
    return path;
}

/// No ad ever fills, so the refresh button never pauses the run under an interstitial.
std::string QuietAds(const std::string& dir) {
    const std::string path = dir + "/settings.json";
    std::ofstream(path) << R"({"ads": {"provider": "scripted", "units": {"returnInterstitial":
        {"fill": false}}}, "connectivity": {"address": "http://127.0.0.1:9/", "timeoutSeconds": 1}})";
    return path;
}

/// The trace's rows, each a list of JSON values (the frame, the time, then each watch).
std::vector<std::vector<json>> TraceRows(const std::string& file) {
    std::vector<std::vector<json>> rows;
    std::istringstream in(ReadTextFile(file));
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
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
        std::vector<json> row;
        for (const std::string& c : cells) row.push_back(json::parse(c));
        rows.push_back(row);
    }
    return rows;
}

json Pist3() {
    return json::parse(ReadTextFile(RepoPath("assets/scenes/pist3.json")), nullptr, true, true);
}

const json* Find(const json& objects, const std::string& name) {
    for (const json& o : objects)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

std::vector<std::vector<double>> ResetPoints(const json& scene) {
    std::vector<std::vector<double>> out;
    const json* points = Find(scene["objects"], "YenilemeNoktalari");
    if (!points) return out;
    for (const json& c : (*points)["children"])
        out.push_back(c["position"].get<std::vector<double>>());
    return out;
}

double Flat(const std::vector<double>& a, const json& b) {
    return std::hypot(a[0] - b[0].get<double>(), a[2] - b[2].get<double>());
}

/// Pist3 with the cars and the camera moved to `at` (a reset point: 0.5 m higher, so the
/// car lands on its wheels) heading `yaw` degrees, written to `dir`; returns the file.
std::string Pist3StartingAt(json scene, const std::vector<double>& at, double yaw,
                            const std::string& dir) {
    for (json& o : scene["objects"]) {
        const std::string prefab = o.value("prefab", "");
        if (prefab.rfind("Araba", 0) == 0 || o.value("name", "") == "AnaKamera") {
            o["position"] = {at[0], at[1] + 0.5, at[2]};
            o["euler"] = {0, yaw, 0};
        }
    }
    const std::string file = dir + "/pist3.json";
    std::ofstream(file) << scene.dump(2);
    return file;
}

TEST(Pist3, IsATrackOfTheBuildListWithEveryPieceOfTheDrivingScreen) {
    const json build = json::parse(ReadTextFile(RepoPath("assets/scenes/build.json")));
    ASSERT_GT(build["scenes"].size(), 5u);
    EXPECT_EQ(build["scenes"][5], "scenes/pist3.json");

    const json scene = Pist3();
    const json& objects = scene["objects"];
    for (const char* name :
         {"Yol", "Dag", "YakitIstasyonu", "HediyeNoktalari", "Hediye", "EkonomiHUD", "AnaKamera",
          "HaritaMerkezi", "AkisKanvasi", "Izler", "YenilemeNoktalari", "DriftAlani", "Tuzaklar",
          "Korkuluklar", "Turlar", "OnizlemeKamerasi"})
        EXPECT_NE(Find(objects, name), nullptr) << name;
    // Reset points follow each other no more than 100 m apart (straight-line, which the
    // road between them is never shorter than).
    const auto points = ResetPoints(scene);
    ASSERT_GE(points.size(), 15u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        EXPECT_LT(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 100.0) << "after " << i;
    }
}

// The menu has a card for the track: choosing it and starting loads the mountain.
TEST(Pist3, ItsCardInTheMenuStartsIt) {
    const std::string dir = MakeTempDir();
    const GameRun run =
        RunGame({"--headless", "--frames", "40", "--report", "-", "--input",
                 WriteScript(dir, {json{{"frame", 5}, {"click", "MenuCanvas/PistKartlari/Pist3"}},
                                   json{{"frame", 10}, {"click", "MenuCanvas/BaslaButon"}}})});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json report = run.Report();
    ASSERT_TRUE(report.is_object()) << run.out;
    EXPECT_EQ(report["scene"], "Pist3");
    EXPECT_EQ(report["sceneIndex"], 5);
}

// The player's chosen car is the one on the start line, whichever of the garage's it is.
TEST(Pist3, ThePlayersChosenCarStandsOnTheStartLine) {
    for (const char* chosen : {"Araba1", "Araba2", "Araba3", "Araba4"}) {
        SCOPED_TRACE(chosen);
        const GameRun run = RunGame({"--headless", "--scene", "5", "--seconds", "2", "--report",
                                     "-", "--set", std::string("Araba=") + chosen});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const json report = run.Report();
        ASSERT_TRUE(report.is_object()) << run.out;
        json player;
        for (const json& car : report["cars"])
            if (car["player"].get<bool>()) player = car;
        ASSERT_TRUE(player.is_object()) << report["cars"].dump();
        EXPECT_EQ(player["name"], chosen);
        const json& p = player["position"];
        EXPECT_NEAR(p[0].get<double>(), 2.5, 0.3);
        EXPECT_NEAR(p[2].get<double>(), -88.0, 0.5);
        EXPECT_LT(p[1].get<double>(), 1.0);
        EXPECT_TRUE(player["upright"].get<bool>());
    }
}

// The touch driving screen drives the car here as on the other tracks, and the dashboard
// shows the speed it reaches.
TEST(Pist3, TheTouchPedalDrivesTheCarAndTheDashboardShowsItsSpeed) {
    const std::string dir = MakeTempDir();
    const std::string label = "HUD/Gosterge/HizText:Text.text";
    const GameRun run =
        RunGame({"--headless", "--scene", "5", "--frames", "300", "--report", "-", "--watch", label,
                 "--set", "AyarGorulenIpuclari=15", "--input",
                 WriteScript(dir, {json{{"frame", 10}, {"press", "SurusKontrolleri/GazPedali"}}})});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json report = run.Report();
    ASSERT_TRUE(report.is_object()) << run.out;
    const json& player = report["player"];
    EXPECT_GT(player["position"][2].get<double>(), -88.0 + 10.0);
    EXPECT_LT(std::fabs(player["position"][0].get<double>()), 4.5);
    EXPECT_GT(player["displayedSpeed"].get<int>(), 15);
    EXPECT_EQ(report["objects"][label], std::to_string(player["displayedSpeed"].get<int>()));
}

// Up the start straight at full throttle and braking before the first bend: the car stays
// on the asphalt, on its wheels, and the rocks up on the ridge do not stir.
TEST(Pist3, TheCarDrivesTheFirstStretchOnTheRoadAndTheTrapsWait) {
    const std::string dir = MakeTempDir();
    const std::string trace = dir + "/trace.csv";
    const std::string car = "Araba1:Transform.position";
    const std::string rock = "Tuzaklar/KayaTuzagi1/Kaya2:Transform.position";
    const GameRun run =
        RunGame({"--headless", "--scene", "5", "--seconds", "9", "--report", "-", "--trace", trace,
                 "--watch", car, "--watch", rock, "--set", "AyarGorulenIpuclari=15", "--input",
                 WriteScript(dir, {Key(1, "UpArrow", true), Key(270, "UpArrow", false),
                                   Key(270, "DownArrow", true)})});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json report = run.Report();
    ASSERT_TRUE(report.is_object()) << run.out;
    EXPECT_EQ(report["scene"], "Pist3");
    EXPECT_EQ(report["sceneIndex"], 5);
    EXPECT_TRUE(report["cars"][0]["upright"].get<bool>());

    const auto rows = TraceRows(trace);
    ASSERT_GT(rows.size(), 500u);
    const json start = rows.front()[2], rockStart = rows.front()[3];
    double furthest = start[2].get<double>();
    for (const auto& row : rows) {
        const json& p = row[2];
        SCOPED_TRACE(row[1].dump() + " s at " + p.dump());
        // The straight runs along x = 0, 10 m wide, flat and then gently climbing.
        ASSERT_LT(std::fabs(p[0].get<double>()), 4.5);
        ASSERT_GT(p[1].get<double>(), 0.2);
        ASSERT_LT(p[1].get<double>(), 3.0);
        furthest = std::max(furthest, p[2].get<double>());
        EXPECT_LT(Flat(rockStart.get<std::vector<double>>(), row[3]), 0.05);
    }
    EXPECT_GT(furthest - start[2].get<double>(), 60.0);
}

// The car set down on the ridge road above the first rock trap rolls on down: as it passes
// the trigger the rocks are pushed off their ledge, drop and roll out across the road.
TEST(Pist3, TheRocksComeDownAcrossTheRoadWhenTheCarPassesTheirTrap) {
    json scene = Pist3();
    const json* traps = Find(scene["objects"], "Tuzaklar");
    ASSERT_NE(traps, nullptr);
    const json* trap = Find((*traps)["children"], "KayaTuzagi1");
    ASSERT_NE(trap, nullptr);
    const json* trigger = Find((*trap)["children"], "Tetik");
    const json* ledge = Find((*trap)["children"], "Raf");
    ASSERT_TRUE(trigger && ledge);
    const auto at = (*trigger)["position"].get<std::vector<double>>();
    const double yaw = (*trigger)["euler"][1].get<double>() * M_PI / 180.0;
    // The nearest reset point before the trigger, up the road, with the car facing it.
    std::vector<double> from;
    double best = 1e9;
    for (const auto& p : ResetPoints(scene)) {
        const double dx = p[0] - at[0], dz = p[2] - at[2];
        const bool before = dx * std::sin(yaw) + dz * std::cos(yaw) < 0.0;
        if (before && std::hypot(dx, dz) < best) {
            best = std::hypot(dx, dz);
            from = p;
        }
    }
    ASSERT_FALSE(from.empty());
    const double heading = std::atan2(at[0] - from[0], at[2] - from[2]) * 180.0 / M_PI;
    const std::string dir = MakeTempDir();
    const std::string file = Pist3StartingAt(scene, from, heading, dir);

    const std::string trace = dir + "/trace.csv";
    const std::string car = "Araba1:Transform.position";
    const std::string used = "Tuzaklar/KayaTuzagi1/Tetik:ObjeDüşür.Kullanıldı";
    std::vector<std::string> args{
        "--headless",
        "--scene-file",
        file,
        "--seconds",
        "9",
        "--report",
        "-",
        "--trace",
        trace,
        "--watch",
        car,
        "--watch",
        used,
        "--set",
        "AyarGorulenIpuclari=15",
        "--input",
        WriteScript(dir, {Key(1, "UpArrow", true), Key(150, "UpArrow", false)})};
    for (const char* r : {"Kaya1", "Kaya2", "Kaya3"}) {
        args.push_back("--watch");
        args.push_back(std::string("Tuzaklar/KayaTuzagi1/") + r + ":Transform.position");
    }
    const GameRun run = RunGame(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = TraceRows(trace);
    ASSERT_GT(rows.size(), 500u);

    // Fired once the car reached the trigger, and never before it got near.
    std::size_t fired = 0;
    for (std::size_t i = 0; i < rows.size() && !fired; ++i)
        if (rows[i][3].get<bool>()) fired = i;
    ASSERT_GT(fired, 0u) << "the trap never fired";
    EXPECT_LT(Flat(at, rows[fired][2]), 8.0) << rows[fired][2].dump();

    // Each rock left its ledge, came down to road level and crossed towards the road's
    // centre line, which runs by the trigger.
    const auto& last = rows.back();
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE("rock " + std::to_string(r + 1));
        const json& before = rows[fired][4 + r];
        const json& after = last[4 + r];
        EXPECT_LT(after[1].get<double>(), before[1].get<double>() - 1.5);
        const double startOff = std::fabs(before[0].get<double>() - at[0]);
        EXPECT_GT(startOff, 8.0);
        double nearest = startOff;
        for (std::size_t i = fired; i < rows.size(); ++i)
            nearest = std::min(nearest, std::fabs(rows[i][4 + r][0].get<double>() - at[0]));
        EXPECT_LT(nearest, 5.0) << "it never reached the road";
    }
}

// On the ridge road, where the valley drops away on the left, the car is aimed 30 degrees
// off the road at the drop under full throttle: the guard rail holds it on the road.
TEST(Pist3, TheGuardRailOverTheDropHoldsACarDrivenAtIt) {
    const json scene = Pist3();
    const auto points = ResetPoints(scene);
    // Two reset points on the straight part of the ridge road, below the drift area.
    const std::vector<double> target{-49.4, 38.1, 185.0};
    std::size_t i = 0;
    for (std::size_t k = 0; k < points.size(); ++k)
        if (std::hypot(points[k][0] - target[0], points[k][2] - target[2]) <
            std::hypot(points[i][0] - target[0], points[i][2] - target[2]))
            i = k;
    ASSERT_LT(std::hypot(points[i][0] - target[0], points[i][2] - target[2]), 10.0);
    const auto& from = points[i];
    const auto& next = points[(i + 1) % points.size()];
    const double along = std::atan2(next[0] - from[0], next[2] - from[2]);
    // Left of travel, seen from above.
    const double leftX = -std::cos(along), leftZ = std::sin(along);
    const std::string dir = MakeTempDir();
    const std::string file = Pist3StartingAt(scene, from, (along * 180.0 / M_PI) - 30.0, dir);
    const std::string trace = dir + "/trace.csv";
    const GameRun run =
        RunGame({"--headless", "--scene-file", file, "--seconds", "5", "--report", "-", "--trace",
                 trace, "--watch", "Araba1:Transform.position", "--set", "AyarGorulenIpuclari=15",
                 "--input", WriteScript(dir, {Key(1, "UpArrow", true)})});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    double furthest = 0.0;
    for (const auto& row : TraceRows(trace)) {
        const json& p = row[2];
        SCOPED_TRACE(row[1].dump() + " s at " + p.dump());
        const double left =
            (p[0].get<double>() - from[0]) * leftX + (p[2].get<double>() - from[2]) * leftZ;
        furthest = std::max(furthest, left);
        // The rail's face is 6.3 m from the centre line; the valley floor is 20 m down.
        ASSERT_LT(left, 7.5);
        ASSERT_GT(p[1].get<double>(), from[1] - 12.0);
    }
    EXPECT_GT(furthest, 4.5) << "it reached the rail";
}

// Off the start straight into the grass, then the refresh button: the car is back on the
// road at the reset point nearest to where it stopped, on its wheels and at rest.
TEST(Pist3, TheRefreshButtonPutsACarThatLeftTheRoadBackOnIt) {
    const std::string dir = MakeTempDir();
    const std::string car = "Araba1:Transform.position";
    const std::string trace = dir + "/trace.csv";
    const GameRun run = RunGame(
        {"--headless", "--scene", "5", "--frames", "420", "--report", "-", "--watch", car,
         "--trace", trace, "--config", QuietAds(dir), "--set", "AyarGorulenIpuclari=15", "--input",
         WriteScript(dir, {Key(1, "UpArrow", true), Key(60, "RightArrow", true),
                           Key(150, "UpArrow", false), Key(150, "DownArrow", true),
                           Key(150, "RightArrow", false), Key(260, "DownArrow", false),
                           json{{"frame", 300}, {"click", "AkisKanvasi/YenileButon"}}})});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json report = run.Report();
    ASSERT_TRUE(report.is_object()) << run.out;
    const json& p = report["objects"][car];
    ASSERT_TRUE(p.is_array()) << report.dump();
    const auto rows = TraceRows(trace);
    ASSERT_GT(rows.size(), 299u);
    EXPECT_GT(std::fabs(rows[298][2][0].get<double>()), 8.0) << "off the road before the reset";
    const auto points = ResetPoints(Pist3());
    double nearest = 1e9;
    for (const auto& q : points) nearest = std::min(nearest, Flat(q, p));
    EXPECT_LT(nearest, 1.0) << p.dump();
    EXPECT_NEAR(p[0].get<double>(), 0.0, 1.5) << "on the straight's centre line";
    EXPECT_LT(report["player"]["speed"].get<double>(), 1.0);
    EXPECT_TRUE(report["cars"][0]["upright"].get<bool>());
}

/// Runs the demo recorder (built beside the game) instead of the game for one run: it drives
/// the track's centre line with the arrow keys and writes the key changes to `output`.
GameRun RecordDrive(const std::string& output, const std::vector<std::string>& args) {
    const char* set = std::getenv("KORAVEN_BIN");
    const std::string game = set ? set : KORAVEN_TEST_BIN;
    const std::string recorder =
        (std::filesystem::path(game).parent_path() / "tests/vehicle/pist1_demo_recorder").string();
    EXPECT_TRUE(std::filesystem::exists(recorder)) << recorder;
    setenv("KORAVEN_BIN", recorder.c_str(), 1);
    std::vector<std::string> all = {output};
    all.insert(all.end(), args.begin(), args.end());
    GameRun run = RunGame(all);
    setenv("KORAVEN_BIN", game.c_str(), 1);
    return run;
}

// A drive round the mountain, recorded by following the road's centre line and played back
// in the game from the start, passes the line, every checkpoint and the line again: one
// lap, timed, and kept as the best lap of Pist3 for the car in the profile folder.
TEST(Pist3, ADriveRoundTheRoadCountsALap) {
    const std::string dir = MakeTempDir();
    const std::string drive = dir + "/drive.jsonl";
    const std::string track = RepoPath("assets/scenes/pist3.json");
    const GameRun recorded =
        RecordDrive(drive, {"--headless", "--scene-file", track, "--seconds", "95"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    ASSERT_FALSE(ReadTextFile(drive).empty());

    const std::string profile = dir + "/profile";
    std::filesystem::create_directories(profile);
    const GameRun run =
        RunGame({"--headless", "--scene-file", track, "--input", drive, "--seconds", "95",
                 "--profile-dir", profile, "--report", "-", "--watch", "Turlar:TurSayaci.Tur",
                 "--watch", "Turlar:TurSayaci.SonTur", "--watch", "Turlar:TurSayaci.EnIyiTur"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json report = run.Report();
    ASSERT_TRUE(report.is_object()) << run.out;
    const json& objects = report["objects"];
    EXPECT_EQ(objects["Turlar:TurSayaci.Tur"], 1);
    const double lap = objects["Turlar:TurSayaci.SonTur"].get<double>();
    // About 1.5 km of climbing, hairpins and descent: well over a minute, inside the drive.
    EXPECT_GT(lap, 50);
    EXPECT_LT(lap, 95);
    EXPECT_EQ(objects["Turlar:TurSayaci.EnIyiTur"], objects["Turlar:TurSayaci.SonTur"]);
    const json saved = json::parse(ReadTextFile(profile + "/laps.json"), nullptr, false);
    ASSERT_TRUE(saved.is_object()) << ReadTextFile(profile + "/laps.json");
    EXPECT_FLOAT_EQ(saved["best"]["Pist3"]["Araba1"].get<float>(), static_cast<float>(lap));
}

// The menu's picture camera: asked for by name it draws the track from its own place, so
// the picture differs from the driving view; never asked for, it is not the main camera
// (the default picture is the chase camera's). A name with no camera says so once, in one
// line, and the picture is drawn from the main camera, the same as by default.
TEST(Pist3, ThePictureCameraDrawsOnlyWhenAskedForByName) {
    const std::string dir = MakeTempDir();
    struct Shot {
        std::vector<std::string> view;
        GameRun run;
        std::string png;
    };
    std::vector<Shot> shots = {{{}, {}, ""},
                               {{"--view", "OnizlemeKamerasi"}, {}, ""},
                               {{"--view", "NoSuchObject"}, {}, ""}};
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const std::string file = dir + "/shot" + std::to_string(i) + ".png";
        std::vector<std::string> args = {
            "--headless", "--scene",  "5", "--frames",     "6",
            "--hide-ui",  "--report", "-", "--screenshot", "3:" + file};
        args.insert(args.end(), shots[i].view.begin(), shots[i].view.end());
        shots[i].run = RunGame(args);
        ASSERT_EQ(shots[i].run.exitCode, 0) << shots[i].run.err;
        if (!shots[i].run.Report().contains("render"))
            GTEST_SKIP() << "no graphics context here: " << shots[i].run.err;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        shots[i].png = ReadTextFile(file);
        ASSERT_FALSE(shots[i].png.empty());
    }
    const Shot& plain = shots[0];
    const Shot& named = shots[1];
    const Shot& missing = shots[2];
    EXPECT_NE(named.png, plain.png) << "the picture camera draws from its own place";
    EXPECT_EQ(missing.png, plain.png) << "an unknown name draws from the main camera";

    const std::string line = "No camera on \"NoSuchObject\": drawn from the main camera";
    std::size_t count = 0;
    for (std::size_t at = missing.run.err.find(line); at != std::string::npos;
         at = missing.run.err.find(line, at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << missing.run.err;
    for (const Shot* shot : {&plain, &named})
        EXPECT_EQ(shot->run.err.find("No camera on"), std::string::npos) << shot->run.err;
}

}  // namespace
