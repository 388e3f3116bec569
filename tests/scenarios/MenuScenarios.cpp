// The ways between the game's scenes on the real binary: the menu's track cards and start
// button, the back key and the home button on a track (the interstitial only on the key
// path), the back key quitting from the menu, the delayed start's wait in game time,
// pausing a drive, settings that survive a restart, and bad data that leaves the menu
// usable.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

/// The trace as columns by their watched path, one value per frame (row 0 is frame 1).
struct Trace {
    std::vector<std::string> times;
    std::map<std::string, std::vector<std::string>> columns;

    const std::string& At(const std::string& path, int frame) const {
        return columns.at(path).at(static_cast<std::size_t>(frame - 1));
    }
    double Time(int frame) const {
        return std::stod(times.at(static_cast<std::size_t>(frame - 1)));
    }
};

Trace ReadTrace(const std::string& file) {
    Trace trace;
    std::istringstream in(ReadTextFile(file));
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    for (std::istringstream header(line); std::getline(header, line, ',');) names.push_back(line);
    while (std::getline(in, line)) {
        // Cells split by hand: an empty last cell (a value gone with its scene) counts too.
        std::size_t start = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::size_t comma = std::min(line.find(',', start), line.size());
            const std::string cell = start <= line.size() ? line.substr(start, comma - start) : "";
            if (i == 1) trace.times.push_back(cell);
            trace.columns[names[i]].push_back(cell);
            start = comma + 1;
        }
    }
    return trace;
}

std::string WriteLines(const std::string& path, const std::vector<nlohmann::json>& lines) {
    std::ofstream out(path);
    for (const nlohmann::json& l : lines) out << l.dump() << "\n";
    return path;
}

nlohmann::json At(int frame, const char* action, const std::string& element) {
    return {{"frame", frame}, {action, element}};
}
nlohmann::json Key(int frame, const char* key, bool down) {
    return {{"frame", frame}, {"key", key}, {"down", down}};
}

/// A settings file whose ad provider fills every request, so shown ads are logged.
std::string FilledAds(const std::string& dir) {
    const std::string path = dir + "/settings.json";
    std::ofstream(path) << R"({"ads": {"provider": "filled"}})";
    return path;
}

int Count(const nlohmann::json& log, const std::string& needle) {
    int n = 0;
    for (const auto& line : log) n += line.get<std::string>().find(needle) != std::string::npos;
    return n;
}

struct Played {
    GameRun game;
    nlohmann::json report;
};

Played Play(std::vector<std::string> args, const std::vector<nlohmann::json>& script,
            const std::string& dir) {
    args.insert(args.begin(), "--headless");
    if (!script.empty()) {
        args.push_back("--input");
        args.push_back(WriteLines(dir + "/input.jsonl", script));
    }
    args.push_back("--report");
    args.push_back("-");
    Played run{RunGame(args), {}};
    run.report = run.game.Report();
    return run;
}

TEST(Menu, ChoosingACardAndStartingLoadsThatTrack) {
    const std::string dir = MakeTempDir();
    const Played run = Play(
        {"--frames", "30"},
        {At(5, "click", "MenuCanvas/PistKartlari/Pist1"), At(10, "click", "MenuCanvas/BaslaButon")},
        dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    // Track k of the cards is build index k.
    EXPECT_EQ(run.report["scene"], "Pist1");
    EXPECT_EQ(run.report["sceneIndex"], 1);
    EXPECT_EQ(Count(run.report["log"], "Tıklandı"), 1);
}

TEST(Menu, TheShowroomCarTurnsButNeitherDrivesNorSpendsTheProfile) {
    const std::string dir = MakeTempDir();
    const std::string heading = "Vitrin/Araba1:Transform.eulerAngles.y";
    const std::string place = "Vitrin/Araba1:Transform.position";
    // Ten seconds in the menu with the gas key held down.
    const Played run = Play({"--frames", "600", "--watch", heading, "--watch", place},
                            {Key(1, "UpArrow", true)}, dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    EXPECT_NEAR(run.report["objects"][heading].get<double>(), 30.0 + 12.0 * 10.0, 0.5);
    EXPECT_EQ(run.report["objects"][place], nlohmann::json({0.0, 0.55f, 0.0}));
    EXPECT_EQ(run.report["profile"]["Yakit"], 200.0);
    EXPECT_EQ(run.report["profile"]["Puan"], 1000);
}

TEST(Menu, BackKeyOnATrackGoesHomeThroughTheInterstitialAndTheButtonWithout) {
    const std::string dir = MakeTempDir();
    const std::string ads = FilledAds(dir);
    const Played key = Play({"--scene", "1", "--frames", "30", "--config", ads},
                            {Key(10, "Escape", true), Key(11, "Escape", false)}, dir);
    ASSERT_EQ(key.game.exitCode, 0) << key.game.err;
    EXPECT_EQ(key.report["scene"], "Menu");
    EXPECT_EQ(Count(key.report["log"], "Reklam gösterildi: koraven-return-interstitial"), 1);

    const Played button = Play({"--scene", "1", "--frames", "30", "--config", ads},
                               {At(10, "click", "AkisKanvasi/GeriButon")}, dir);
    ASSERT_EQ(button.game.exitCode, 0) << button.game.err;
    EXPECT_EQ(button.report["scene"], "Menu");
    EXPECT_EQ(Count(button.report["log"], "Reklam gösterildi"), 0);
    EXPECT_EQ(Count(button.report["log"], "DOKUNULDU"), 1);
}

TEST(Menu, BackKeyInTheMenuQuitsAtOnceWithoutAnAd) {
    const std::string dir = MakeTempDir();
    const Played run =
        Play({"--frames", "600", "--config", FilledAds(dir)}, {Key(20, "Escape", true)}, dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    EXPECT_EQ(run.report["frames"], 20) << "the game ends after the frame of the key";
    EXPECT_EQ(Count(run.report["log"], "Reklam gösterildi"), 0);
}

TEST(Menu, DelayedStartWaitsThreeSecondsOfGameTime) {
    // The press lands at frame 10; at 60 frames a second the first active marker's scene
    // (the second marker: build index 2) is in place 3 s of game time later.
    const std::string scene = RepoPath("tests/data/sceneflow/gecikmeli.json");
    for (const auto& [scale, frames] : {std::pair{"1", 180}, std::pair{"0.5", 360}}) {
        SCOPED_TRACE(scale);
        const std::string dir = MakeTempDir();
        // The scene file, with its time scale held at `scale`.
        std::string text = ReadTextFile(scene);
        const std::string held = "\"Olcek\": 1";
        text.replace(text.find(held), held.size(), std::string("\"Olcek\": ") + scale);
        const std::string file = dir + "/gecikmeli.json";
        std::ofstream(file) << text;
        const std::string watched = "Kanvas/Gecikmeli:Yükleniyor.loadScene";
        const Played run = Play({"--scene-file", file, "--frames", std::to_string(frames + 20),
                                 "--trace", dir + "/trace.csv", "--watch", watched},
                                {At(10, "press", "Kanvas/Gecikmeli")}, dir);
        ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
        EXPECT_EQ(run.report["sceneIndex"], 2);
        const Trace t = ReadTrace(dir + "/trace.csv");
        ASSERT_EQ(t.columns.at(watched).size(), static_cast<std::size_t>(frames + 20)) << dir;
        int switched = 0;
        for (int f = 1; f <= frames + 20 && !switched; ++f)
            if (t.At(watched, f).empty()) switched = f;
        EXPECT_NEAR(switched, 10 + frames, 1) << "the frame the new scene was in place";
        EXPECT_EQ(t.At(watched, 11), "true") << "the routine starts with the press";
    }
}

TEST(Menu, PauseHoldsFuelPointsAndTheGiftTimerAndResumeGoesOnInRealTime) {
    const std::string dir = MakeTempDir();
    const std::string fuel = "Araba1:YakıtPuanKontrol.Yakıt";
    const std::string points = "Araba1:YakıtPuanKontrol.Puan";
    const std::string gift = "HediyeNoktalari:HediyeOlustur.YolNoktaları";
    // Gas from the start; pause at 2 s, 40 s of pause (the gift is due 30 s into the
    // drive), resume, then 31 s more.
    const int pauseAt = 120, resumeAt = 2520, end = 4500;
    const Played run =
        Play({"--scene", "1", "--frames", std::to_string(end), "--trace", dir + "/trace.csv",
              "--watch", fuel, "--watch", points, "--watch", gift},
             {Key(1, "UpArrow", true), At(pauseAt, "click", "AkisKanvasi/DuraklatButonu"),
              At(resumeAt, "click", "AkisKanvasi/Duraklatma/Panel/Pencere/Devam")},
             dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    EXPECT_EQ(Count(run.report["log"], "Duraklatıldı"), 1);
    EXPECT_EQ(Count(run.report["log"], "Devam"), 1);
    const Trace t = ReadTrace(dir + "/trace.csv");

    EXPECT_LT(std::stod(t.At(fuel, pauseAt)), std::stod(t.At(fuel, 10))) << "fuel burns";
    for (int f = pauseAt + 1; f <= resumeAt; f += 97) {
        SCOPED_TRACE(f);
        EXPECT_EQ(t.At(fuel, f), t.At(fuel, pauseAt));
        EXPECT_EQ(t.At(points, f), t.At(points, pauseAt));
        EXPECT_EQ(t.Time(f), t.Time(pauseAt)) << "the game clock holds";
        EXPECT_TRUE(t.At(gift, f).empty()) << "no gift while paused";
    }
    // Resumed at the end of the frame of the click: the clock moves at full speed again.
    EXPECT_NEAR(t.Time(resumeAt + 61) - t.Time(resumeAt + 1), 1.0, 1e-3);
    EXPECT_LT(std::stod(t.At(fuel, resumeAt + 120)), std::stod(t.At(fuel, resumeAt)));
    // The gift comes 30 s of driving after the start, not of wall time.
    int giftAt = 0;
    for (int f = 1; f <= end && !giftAt; ++f)
        if (!t.At(gift, f).empty()) giftAt = f;
    EXPECT_NEAR(t.Time(giftAt), 30.0, 0.05);
    EXPECT_GT(giftAt, resumeAt);
}

TEST(Menu, RestartFromThePausePanelPutsTheCarBackAtTheStartUnpaused) {
    const std::string dir = MakeTempDir();
    const std::string z = "Araba1:Transform.position.z";
    const Played driven =
        Play({"--scene", "1", "--frames", "100", "--watch", z}, {Key(1, "UpArrow", true)}, dir);
    const Played run =
        Play({"--scene", "1", "--frames", "140", "--watch", z},
             {Key(1, "UpArrow", true), At(100, "click", "AkisKanvasi/DuraklatButonu"),
              Key(101, "UpArrow", false),
              At(110, "click", "AkisKanvasi/Duraklatma/Panel/Pencere/YenidenBaslat")},
             dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    EXPECT_EQ(run.report["scene"], "Pist1");
    const double start = -190.0;  // the car's place on the grid
    EXPECT_GT(std::abs(driven.report["objects"][z].get<double>() - start), 5.0) << "it drove off";
    EXPECT_NEAR(run.report["objects"][z].get<double>(), start, 0.5) << "back on the grid";
    // Frames 100 to 110 were paused; the new copy of the track runs unpaused.
    EXPECT_NEAR(run.report["time"].get<double>(), (140.0 - 11.0) / 60.0, 1e-3);
}

TEST(Menu, SettingsTakeEffectAtOnceAndSurviveARestart) {
    const std::string dir = MakeTempDir();
    const std::string profile = dir + "/profile";
    const std::string panel = "MenuCanvas/Ayarlar/Panel/Pencere/";
    const std::string caption = "MenuCanvas/BaslaButon/BaslaYazi:Text.text";
    // Control size (row 3) up twice, language (row 6) over to English, once the panel has
    // slid in (about 0.6 s).
    const Played first =
        Play({"--frames", "100", "--profile-dir", profile, "--watch", caption},
             {At(5, "click", "MenuCanvas/AyarlarButonu"), At(50, "click", panel + "Satir3/Artir"),
              At(52, "click", panel + "Satir3/Artir"), At(54, "click", panel + "Satir6/Artir"),
              At(56, "click", panel + "Kapat")},
             dir);
    ASSERT_EQ(first.game.exitCode, 0) << first.game.err;
    EXPECT_EQ(first.report["objects"][caption], "START");

    const std::string size = "SurusKontrolleri:KontrolBoyutu.Olcek";
    const std::string hint = "AkisKanvasi/Ipuclari/Kart/Ileri/Yazi:Text.text";
    const Played second = Play({"--scene", "1", "--frames", "5", "--profile-dir", profile,
                                "--watch", size, "--watch", hint},
                               {}, dir);
    ASSERT_EQ(second.game.exitCode, 0) << second.game.err;
    EXPECT_NEAR(second.report["objects"][size].get<double>(), 1.2, 1e-6);
    EXPECT_EQ(second.report["objects"][hint], "NEXT");
}

TEST(Menu, TheFullThrottleSettingOpensTheGasPedalFullyWherePressed) {
    const std::string dir = MakeTempDir();
    const std::string throttle = "Araba1:CarController.ThrottleDegeri";
    // Pressed near the top of its travel, where by travel it would open only a little.
    const nlohmann::json press = {
        {"frame", 20}, {"press", "SurusKontrolleri/GazPedali"}, {"at", {0, 150}}};
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        const Played run = Play({"--scene", "1", "--frames", "30", "--watch", throttle, "--set",
                                 std::string("AyarTamGaz=") + (full ? "1" : "0")},
                                {press}, dir);
        ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
        const double opened = run.report["objects"][throttle].get<double>();
        if (full)
            EXPECT_EQ(opened, 1.0);
        else
            EXPECT_LT(opened, 0.5);
    }
}

TEST(Menu, BadSettingsAreReportedAndTheMenuStaysUsableWithTheProfileUntouched) {
    const std::string dir = MakeTempDir();
    // Open and close the settings, then start a drive.
    const std::vector<nlohmann::json> script = {
        At(5, "click", "MenuCanvas/AyarlarButonu"),
        At(50, "click", "MenuCanvas/Ayarlar/Panel/Pencere/Kapat"),
        At(100, "click", "MenuCanvas/BaslaButon")};
    const Played clean = Play({"--frames", "120"}, script, dir);
    // A value of the wrong type never gets in: the command line refuses it at once.
    const Played refused = Play({"--frames", "120", "--set", "AyarMuzikSesi=yuksek"}, script, dir);
    EXPECT_EQ(refused.game.exitCode, 2);
    EXPECT_NE(refused.game.err.find("AyarMuzikSesi"), std::string::npos) << refused.game.err;
    const Played run = Play(
        {"--frames", "120", "--set", "AyarKontrolBoyutu=500", "--set", "AyarDil=7"}, script, dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    // Each scene that reads a setting says once why it uses the default instead.
    EXPECT_GE(Count(run.report["log"], "Ayar AyarKontrolBoyutu: 500 aralık dışı"), 1);
    EXPECT_EQ(Count(run.report["log"], "bilinmeyen dil"), 1) << "the language mends itself";
    EXPECT_EQ(run.report["scene"], "Pist1") << "the menu still starts a drive";
    for (const char* key : {"Araba", "Puan", "Yakit", "Renk", "Tekerlek", "Spoiler"})
        EXPECT_EQ(run.report["profile"][key], clean.report["profile"][key]) << key;
}

TEST(Menu, ATrackThatCannotBeLoadedIsLoggedAndTheMenuStaysUsable) {
    // A build list naming a file that is not there, and a track file that does not parse.
    for (const char* track : {"pist9.json", "bozuk.json"}) {
        SCOPED_TRACE(track);
        const std::string dir = MakeTempDir();
        const std::string assets = dir + "/assets";
        std::filesystem::copy(RepoPath("assets"), assets, std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(RepoPath("tests/data/scene/scenes/broken.json"),
                                   assets + "/scenes/bozuk.json");
        // The real build list with the first track swapped, so the garage keeps its index.
        std::string list = ReadTextFile(RepoPath("assets/scenes/build.json"));
        list.replace(list.find("scenes/pist1.json"), std::string("scenes/pist1.json").size(),
                     std::string("scenes/") + track);
        std::ofstream(assets + "/scenes/build.json") << list;
        const Played run = Play(
            {"--assets", assets, "--frames", "40"},
            {At(10, "click", "MenuCanvas/BaslaButon"), At(20, "click", "MenuCanvas/GarajButon")},
            dir);
        ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
        EXPECT_EQ(Count(run.report["log"], track), 1) << run.report["log"].dump();
        // The menu stays in place, and its garage button still works.
        EXPECT_EQ(run.report["scene"], "Garaj");
    }
}

}  // namespace
