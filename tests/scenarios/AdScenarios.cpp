// Ads on the real binary: the house provider's promotions (banner, interstitials on the
// back key and the refresh button, the 15 s video that pays once), the scripted provider
// from --config (the timed interstitial, failures), and settings files that are broken.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"
#include "scenes/LocalHttpServer.h"

namespace {

std::string WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
    return path;
}

nlohmann::json At(int frame, const char* action, const std::string& element) {
    return {{"frame", frame}, {action, element}};
}
nlohmann::json Key(int frame, const char* key, bool down) {
    return {{"frame", frame}, {"key", key}, {"down", down}};
}

int Count(const nlohmann::json& log, const std::string& needle) {
    int n = 0;
    for (const auto& line : log) n += line.get<std::string>().find(needle) != std::string::npos;
    return n;
}

/// A settings file with the provider and units given, and a check address nobody answers.
std::string Settings(const std::string& dir, const std::string& ads) {
    return WriteFile(
        dir + "/settings.json",
        R"({"ads": )" + ads +
            R"(, "connectivity": {"address": "http://127.0.0.1:9/", "timeoutSeconds": 1}})");
}

struct Played {
    GameRun game;
    nlohmann::json report;
};

Played Play(std::vector<std::string> args, const std::vector<nlohmann::json>& script,
            const std::string& dir) {
    args.insert(args.begin(), "--headless");
    if (!script.empty()) {
        std::ofstream out(dir + "/input.jsonl");
        for (const nlohmann::json& l : script) out << l.dump() << "\n";
        args.push_back("--input");
        args.push_back(dir + "/input.jsonl");
    }
    args.push_back("--report");
    args.push_back("-");
    Played run{RunGame(args), {}};
    run.report = run.game.Report();
    return run;
}

TEST(Ads, InAMenuLiving500SecondsTheTimedInterstitialIsOfferedAt240And480) {
    const std::string dir = MakeTempDir();
    const std::string config = Settings(dir, R"({"provider": "scripted"})");
    for (const auto& [seconds, offers] :
         {std::pair{"239", 0}, std::pair{"241", 1}, std::pair{"500", 2}}) {
        const Played run = Play({"--seconds", seconds, "--config", config}, {}, dir);
        ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
        EXPECT_EQ(Count(run.report["log"], "Reklam gösterildi: koraven-exit-interstitial"), offers)
            << seconds << " s";
    }
}

TEST(Ads, TheHouseVideoPlaysFifteenSecondsAndPays2000Once) {
    const std::string dir = MakeTempDir();
    const std::string config = Settings(dir, R"({"provider": "house"})");
    // The video loads in 1.5 s; pressed at 2 s it plays to 17 s. Two more presses while it
    // plays land on the paused menu and change nothing.
    const Played run =
        Play({"--seconds", "20", "--config", config},
             {At(120, "click", "MenuCanvas/VideoButon"), At(300, "click", "MenuCanvas/VideoButon"),
              At(600, "click", "MenuCanvas/VideoButon")},
             dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    EXPECT_EQ(run.report["profile"]["Puan"], 3000);
    EXPECT_EQ(Count(run.report["log"], "Reklam gösterildi: koraven-rewarded-video"), 1);
    // The menu stood still while the promo played: 20 s less the 15 s of video.
    EXPECT_NEAR(run.report["time"].get<double>(), 5.0, 0.1);
}

TEST(Ads, TheBackKeysHouseInterstitialShowsBeforeTheMenuLoadsAndHoldsIt) {
    const std::string dir = MakeTempDir();
    const std::string config = Settings(dir, R"({"provider": "house"})");
    const Played run = Play({"--scene", "1", "--frames", "600", "--config", config},
                            {Key(180, "Escape", true), Key(181, "Escape", false)}, dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    EXPECT_EQ(run.report["scene"], "Menu");
    EXPECT_EQ(Count(run.report["log"], "Reklam gösterildi: koraven-return-interstitial"), 1);
    // 10 s of frames, 3 of them under the interstitial (it closes when its close button
    // would appear, as nobody can press it headless).
    EXPECT_NEAR(run.report["time"].get<double>(), 7.0, 0.1);
}

TEST(Ads, TheRefreshButtonShowsTheReturnInterstitialAndAsksForTheNext) {
    const std::string dir = MakeTempDir();
    const std::string config = Settings(dir, R"({"provider": "house"})");
    const Played run = Play(
        {"--scene", "1", "--frames", "900", "--config", config},
        {At(120, "click", "AkisKanvasi/YenileButon"), At(240, "click", "AkisKanvasi/YenileButon"),
         At(600, "click", "AkisKanvasi/YenileButon")},
        dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    EXPECT_EQ(run.report["scene"], "Pist1");
    // Frame 120: the first ad has loaded (1.5 s) and shows; frame 240 falls inside it, and
    // frame 600 finds the handle requested after the first show loaded.
    EXPECT_EQ(Count(run.report["log"], "Reklam gösterildi: koraven-return-interstitial"), 2);
}

TEST(Ads, TheRefreshButtonPutsTheCarOnTheNearestResetPointWithOrWithoutAnAd) {
    // No ad will load (the scripted unit never fills), and the car is still put back.
    const std::string dir = MakeTempDir();
    const std::string config = Settings(
        dir, R"({"provider": "scripted", "units": {"returnInterstitial": {"fill": false}}})");
    const std::string place = "Araba1:Transform.position";
    const Played run =
        Play({"--scene", "1", "--frames", "220", "--config", config, "--watch", place, "--set",
              "AyarGorulenIpuclari=15"},
             {Key(1, "UpArrow", true), Key(150, "UpArrow", false), Key(150, "RightArrow", true),
              At(200, "click", "AkisKanvasi/YenileButon")},
             dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    const auto& p = run.report["objects"][place];
    ASSERT_TRUE(p.is_array()) << run.report.dump();
    // Upright on the road's centre line near the start straight, where the reset points are.
    EXPECT_NEAR(p[0].get<double>(), 0.0, 3.0);
    EXPECT_LT(p[1].get<double>(), 2.5);
}

TEST(Ads, ScriptedFailuresAreOneLineEachAndTheGameGoesOn) {
    const std::string dir = MakeTempDir();
    const std::string config = Settings(dir, R"({"provider": "scripted", "units": {
        "returnInterstitial": {"id": "donus", "failure": "zaman aşımı", "latencySeconds": 0.5},
        "exitInterstitial": {"id": "cikis", "fill": false},
        "rewardedVideo": {"id": "video", "failure": "sunucu hatası"},
        "banner": "afis"}})");
    const Played run = Play({"--scene", "1", "--frames", "300", "--config", config},
                            {At(100, "click", "AkisKanvasi/YenileButon"), Key(200, "Escape", true),
                             Key(201, "Escape", false)},
                            dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    EXPECT_EQ(run.report["scene"], "Menu") << "a failed ad does not stop the way home";
    EXPECT_EQ(Count(run.report["log"], "Reklam gösterildi"), 0);
    EXPECT_GE(Count(run.report["log"], "Reklam yüklenemedi: donus: zaman aşımı"), 1);
    EXPECT_GE(Count(run.report["log"], "Reklam yok: cikis"), 1);
    EXPECT_EQ(Count(run.report["log"], "Reklam yüklenemedi: video: sunucu hatası"), 2)
        << "one request by the track's out-of-fuel panel, one by the menu's video button";
}

TEST(Ads, ARewardRaisedOffTheMainThreadPaysOnce) {
    const std::string dir = MakeTempDir();
    const std::string config = Settings(
        dir,
        R"({"provider": "scripted", "units": {"rewardedVideo": {"id": "video", "rewardOffMainThread": true}}})");
    const Played run = Play({"--frames", "60", "--config", config},
                            {At(10, "click", "MenuCanvas/VideoButon")}, dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    EXPECT_EQ(run.report["profile"]["Puan"], 3000);
}

TEST(Connectivity, TheMenusSignFollowsARealCheckOfTheConfiguredAddress) {
    const std::string dir = MakeTempDir();
    const std::string sign = "MenuCanvas/BaglantiYok:GameObject.activeSelf";
    struct Case {
        const char* frames;
        bool signShown;
        int failureLines;
    };
    // The checks run at 0, 5 and 10 s; the server fails the first two and answers the third.
    for (const Case c : {Case{"200", true, 1}, Case{"420", true, 1}, Case{"660", false, 1}}) {
        std::atomic<int> failuresLeft{2};
        LocalHttpServer server(
            [&](int) { return HttpAnswer::Status(failuresLeft-- > 0 ? 503 : 204); });
        const std::string config =
            WriteFile(dir + "/settings.json",
                      R"({"connectivity": {"address": ")" + server.url("/generate_204") + R"("}})");
        const Played run =
            Play({"--frames", c.frames, "--config", config, "--watch", sign}, {}, dir);
        ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
        EXPECT_EQ(run.report["objects"][sign], c.signShown) << c.frames << " frames";
        EXPECT_EQ(Count(run.report["log"], "İnternet bağlantısı yok: HTTP 503"), c.failureLines)
            << c.frames;
    }
}

TEST(Connectivity, AnUnreachableAddressShowsTheSignOnTheTrackAndTheDriveGoesOn) {
    const std::string dir = MakeTempDir();
    const std::string sign = "AkisKanvasi/BaglantiYok:GameObject.activeSelf";
    const std::string config = Settings(dir, R"({"provider": "none"})");
    const Played run =
        Play({"--scene", "1", "--seconds", "12", "--config", config, "--watch", sign}, {}, dir);
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    EXPECT_EQ(run.report["objects"][sign], true);
    EXPECT_EQ(Count(run.report["log"], "İnternet bağlantısı yok"), 1) << "one line for one cause";
    EXPECT_EQ(run.report["frames"], 720);
}

/// An empty tank 18 m short of Pist1's only fuel station, with these points.
Played OutOfFuel(const std::string& dir, int points, const std::vector<nlohmann::json>& script,
                 const char* frames) {
    const std::string config = Settings(dir, R"({"provider": "house"})");
    return Play({"--scene", "1", "--frames", frames, "--config", config, "--set", "Yakit=0",
                 "--set", "Puan=" + std::to_string(points)},
                script, dir);
}

const std::string kTow = "AkisKanvasi/YakitBitti/Panel/Pencere/Cekici";
const std::string kVideo = "AkisKanvasi/YakitBitti/Panel/Pencere/Video";
constexpr double kStationZ = -172.0;  ///< m, Pist1's fuel station along the straight

TEST(OutOfFuel, ATowTakesWhatPointsThereAreAndTheCarDrivesOn) {
    const std::string dir = MakeTempDir();
    struct Case {
        int points;
        int pointsAfterTow;
    };
    // Full price, all of a small purse, free with none; with nothing left the tow brings fuel.
    for (const Case c : {Case{5000, 4700}, Case{100, 0}, Case{0, 0}}) {
        const Played run =
            OutOfFuel(dir, c.points, {At(60, "click", kTow), Key(120, "UpArrow", true)}, "121");
        ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
        EXPECT_EQ(Count(run.report["log"], "Yakıt bitti"), 1) << c.points;
        EXPECT_EQ(Count(run.report["log"],
                        "Çekici: " + std::to_string(c.points - c.pointsAfterTow) + " puan"),
                  1)
            << c.points;
        EXPECT_NEAR(run.report["player"]["position"][2].get<double>(), kStationZ, 1.0) << c.points;
        EXPECT_GT(run.report["profile"]["Yakit"].get<double>(), 0.0) << c.points;
        // And it drives away: five seconds of gas later it has left the station.
        const Played drive =
            OutOfFuel(dir, c.points, {At(60, "click", kTow), Key(120, "UpArrow", true)}, "420");
        ASSERT_EQ(drive.game.exitCode, 0) << drive.game.err;
        EXPECT_GT(std::abs(drive.report["player"]["position"][2].get<double>() - kStationZ), 10.0)
            << c.points;
    }
}

TEST(OutOfFuel, TheVideosPointsPayForTheTow) {
    const std::string dir = MakeTempDir();
    // The video loads in 1.5 s; pressed at 2 s it ends at 17 s and the tow follows.
    const Played run = OutOfFuel(dir, 0, {At(120, "click", kVideo)}, "1100");
    ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
    EXPECT_EQ(Count(run.report["log"], "Çekici: 300 puan"), 1);
    EXPECT_NEAR(run.report["player"]["position"][2].get<double>(), kStationZ, 1.0);
    const int points = run.report["profile"]["Puan"].get<int>();
    EXPECT_LE(points, 1700) << "the rest buys fuel at the station";
    EXPECT_GT(run.report["profile"]["Yakit"].get<double>(), 0.0);
}

TEST(Ads, BrokenSettingsFilesAreOneMessageAndNeverAHang) {
    const std::string dir = MakeTempDir();
    struct Case {
        const char* what;
        std::string text;
        int exitCode;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"malformed", "{\"ads\": {\"provider\": ", 2, "settings.json"},
        {"unknown provider", R"({"ads": {"provider": "mobil"}})", 2, "ads.provider"},
        {"bad timeout", R"({"connectivity": {"timeoutSeconds": -1}})", 2,
         "connectivity.timeoutSeconds"},
        {"no units", R"({"ads": {"provider": "scripted"}})", 0, "names no units"},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFile(dir + "/settings.json", c.text);
        const Played run = Play({"--frames", "5", "--config", path}, {}, dir);
        EXPECT_EQ(run.game.exitCode, c.exitCode) << c.what << ": " << run.game.err;
        EXPECT_NE(run.game.err.find(c.says), std::string::npos) << c.what << ": " << run.game.err;
    }
    const Played missing = Play({"--frames", "5", "--config", dir + "/none.json"}, {}, dir);
    EXPECT_EQ(missing.game.exitCode, 2);
    EXPECT_NE(missing.game.err.find("no file"), std::string::npos) << missing.game.err;
}

}  // namespace

namespace {

nlohmann::json Touch(int frame, int id, float x, float y, const char* phase) {
    return {{"frame", frame}, {"touch", {{"id", id}, {"x", x}, {"y", y}, {"phase", phase}}}};
}
nlohmann::json TapAt(int frame, float x, float y) {
    return {{"frame", frame}, {"tap", {{"x", x}, {"y", y}}}};
}

TEST(Ads, UnderAFullScreenAdNothingGetsThePointerButItsCloseButton) {
    // 1280x720: the gas pedal's middle, and the interstitial's close button at the top
    // right (over the driving screen's camera switch); pointer positions from the bottom.
    const float pedalX = 1187.0f, pedalY = 165.0f;
    const float closeX = 1228.0f, closeY = 668.0f;
    const std::string throttle = "Araba1:CarController.ThrottleDegeri";
    const std::string view = "SurusKontrolleri/GorusDegistir:KameraDegistir.KameraNo";
    struct Case {
        const char* name;
        bool ad;  ///< the refresh button shows the interstitial at frame 30
    };
    for (const Case c : {Case{"no ad", false}, Case{"under the ad", true}}) {
        SCOPED_TRACE(c.name);
        const std::string dir = MakeTempDir();
        // The return interstitial stays until it is closed; its button shows after 3 s.
        const std::string config =
            Settings(dir, R"({"provider": "scripted", "units": {"returnInterstitial":
                {"showSeconds": 600, "closableSeconds": 3}}})");
        std::vector<nlohmann::json> script = {
            // A finger goes down on the gas pedal and stays there; the pause button is
            // clicked; the close button is tapped too early, then once it is up.
            Touch(60, 0, pedalX, pedalY, "began"), At(90, "click", "AkisKanvasi/DuraklatButonu"),
            TapAt(120, closeX, closeY), TapAt(250, closeX, closeY)};
        if (c.ad) script.insert(script.begin(), At(30, "click", "AkisKanvasi/YenileButon"));
        const Played run = Play({"--scene", "1", "--frames", "330", "--config", config, "--watch",
                                 throttle, "--watch", view, "--set", "AyarGorulenIpuclari=15"},
                                script, dir);
        ASSERT_EQ(run.game.exitCode, 0) << run.game.err;
        const nlohmann::json& log = run.report["log"];
        const double time = run.report["time"].get<double>();
        const double opened = run.report["objects"][throttle].get<double>();
        if (!c.ad) {
            // Without an ad the same finger drives and the click pauses the drive (at 1.5 s).
            EXPECT_GT(opened, 0.2);
            EXPECT_NEAR(time, 1.5, 0.05);
            continue;
        }
        EXPECT_EQ(Count(log, "Reklam gösterildi: koraven-return-interstitial"), 1) << log.dump();
        EXPECT_EQ(Count(log, "lies under a full-screen layer"), 1) << log.dump();
        // The finger that went down under the ad never opens the pedal, not even once the
        // ad has gone, and the pause button never paused: the early tap left the ad up
        // (held 30..251, about 3.7 s) and the second closed it, so the drive went on for
        // the last 80 frames. The tap on the close button did not switch the camera under it.
        EXPECT_EQ(opened, 0.0);
        EXPECT_NEAR(time, (330 - 221) / 60.0, 0.05);
        EXPECT_EQ(run.report["objects"][view], 0);
    }
}

}  // namespace
