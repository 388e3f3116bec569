// The viewer's bar pressed where it is drawn, on the real game: play/pause holds and
// releases the drive, the speed buttons set recorded frames per real frame, the timeline
// seeks to the time under the finger (on a tap, while dragged forward, and on release
// after a drag back), the camera button cycles the views and the exit ends the viewing.
// Whatever is pressed, every recorded frame run is the plain replay's frame.
//
// Watching from the game: the pause panel's row and the out-of-fuel panel's offer watch
// the drive so far, from its start, and then the game goes on at the menu; inside a
// replay of that drive the same press starts nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/replay/ReplayViewerBar.h"
#include "scenarios/replayviewer/ViewerFixture.h"

namespace {

using namespace viewer;

const ReplayBarLayout kBar = LayoutReplayBar(ScreenSize{1280, 720});

std::string Pointer(long frame, const char* phase, Vec2 at) {
    return R"({"frame": )" + std::to_string(frame) + R"(, "pointer": ")" + phase + R"(", "x": )" +
           std::to_string(at.x) + R"(, "y": )" + std::to_string(at.y) + "}\n";
}

std::string Tap(long frame, const Rect& button) {
    return Pointer(frame, "down", button.center()) + Pointer(frame, "up", button.center());
}

/// The point of the timeline for a time of the 20 s drive.
Vec2 TimelineAt(double seconds) {
    const Rect& t = kBar.track;
    return {t.x + static_cast<float>(seconds / 20.0) * t.width, t.center().y};
}

struct Press {
    const char* what;
    std::string controls;
    int realFrames;                     ///< --frames: real frames of watching at most
    long lastFrame;                     ///< the recorded frame the viewing ends on
    long furthest = 0;                  ///< the furthest recorded frame reached (0: the last one)
    std::vector<std::string> log = {};  ///< lines the run logs, in order
};

int Find(const nlohmann::json& log, const std::string& line, int from) {
    for (int i = from; i < static_cast<int>(log.size()); ++i)
        if (log[i].get<std::string>() == line) return i;
    return -1;
}

TEST(ReplayViewerBar, ItsButtonsHoldSpeedUpSeekSwitchCamerasAndLeave) {
    // The car and the speedometer: a view switched off (the chase camera's, for the
    // bumper) stands still while another shows.
    const std::vector<std::string> watches(kWatches.begin(), kWatches.begin() + 6);
    const Watched plain = Watch(RecordedDrive(), "", false, watches);
    ASSERT_EQ(plain.run.exitCode, 0) << plain.run.err;
    ASSERT_EQ(plain.rows.size(), 1200u);
    std::map<long, std::string> byFrame(plain.rows.begin(), plain.rows.end());

    const Press presses[] = {
        // Nine frames run, then none from real frame 10 to 49, then one each to frame 60.
        {"pause holds the drive and play goes on", Tap(10, kBar.play) + Tap(50, kBar.play), 60, 20},
        {"4x runs four recorded frames a real frame", Tap(1, kBar.speeds[2]), 10, 40},
        {"0.25x runs one recorded frame every four real frames", Tap(1, kBar.speeds[0]), 40, 10},
        {"a tap on the timeline behind the drive drives again to that time",
         Tap(1, kBar.speeds[2]) + Pointer(100, "down", TimelineAt(5.0)) +
             Pointer(100, "up", TimelineAt(5.0)) + Tap(100, kBar.play),
         200, 300, 396},
        {"a drag seeks forward as it goes, and back where it is let go",
         Pointer(5, "down", TimelineAt(2.0)) + Pointer(6, "move", TimelineAt(12.0)) +
             Pointer(7, "move", TimelineAt(8.0)) + Pointer(8, "up", TimelineAt(8.0)) +
             Tap(8, kBar.play),
         100, 480, 722},
        {"play at the end of the drive watches it again from the start",
         Pointer(5, "down", TimelineAt(20.0)) + Pointer(5, "up", TimelineAt(20.0)) +
             Tap(6, kBar.play),
         10, 5, 1200},
        {"a press that leaves the button before it is let go does nothing",
         Pointer(10, "down", kBar.play.center()) + Pointer(10, "move", {640.0f, 300.0f}) +
             Pointer(10, "up", {640.0f, 300.0f}),
         30, 30},
        {"the camera button cycles chase, bumper, TV, free and back",
         Tap(5, kBar.camera) + Tap(6, kBar.camera) + Tap(7, kBar.camera) + Tap(8, kBar.camera),
         20,
         20,
         0,
         {"Replay camera: bumper", "Replay camera: tv", "Replay camera: orbit",
          "Replay camera: chase"}},
        {"the exit ends the viewing", Tap(30, kBar.exit), 100, 29},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        const Watched w = Watch(RecordedDrive(), p.controls, false, watches,
                                {"--frames", std::to_string(p.realFrames), "--report", "-"});
        ASSERT_EQ(w.run.exitCode, 0) << w.run.err;
        ASSERT_FALSE(w.rows.empty());
        long furthest = 0;
        for (const auto& [frame, row] : w.rows) {
            ASSERT_EQ(row, byFrame[frame]);
            furthest = std::max(furthest, frame);
        }
        EXPECT_EQ(w.rows.back().first, p.lastFrame);
        EXPECT_EQ(furthest, p.furthest ? p.furthest : p.lastFrame);
        const nlohmann::json report = w.run.Report();
        int at = 0;
        for (const std::string& line : p.log) {
            at = Find(report["log"], line, at);
            EXPECT_GE(at, 0) << line;
            if (at < 0) break;
        }
    }
}

struct WayIn {
    const char* what;
    std::vector<std::string> input;  ///< the drive's input script
    std::vector<std::string> sets;   ///< profile values
};

TEST(ReplayViewer, TheDriveSoFarIsWatchedFromTheGameAndThenTheMenuShows) {
    const WayIn ways[] = {
        {"the pause panel's row",
         {R"({"frame": 1, "key": "UpArrow", "down": true})",
          R"({"frame": 120, "click": "AkisKanvasi/DuraklatButonu"})",
          R"({"frame": 130, "click": "AkisKanvasi/Duraklatma/Panel/Pencere/TekrarIzle"})"},
         {}},
        {"the out-of-fuel panel's offer",
         {R"({"frame": 1, "key": "UpArrow", "down": true})",
          R"({"frame": 90, "click": "AkisKanvasi/YakitBitti/Panel/Pencere/SonSurus"})"},
         {"--set", "Yakit=0"}},
    };
    for (const WayIn& way : ways) {
        SCOPED_TRACE(way.what);
        const std::string dir = MakeTempDir();
        std::string script;
        for (const std::string& line : way.input) script += line + "\n";
        Write(dir + "/input.jsonl", script);
        std::vector<std::string> args = {"--headless",
                                         "--scene",
                                         "1",
                                         "--input",
                                         dir + "/input.jsonl",
                                         "--seconds",
                                         "8",
                                         "--profile-dir",
                                         dir + "/profile",
                                         "--trace",
                                         dir + "/trace.csv",
                                         "--report",
                                         "-"};
        args.insert(args.end(), way.sets.begin(), way.sets.end());
        args.insert(args.end(), kWatches.begin(), kWatches.end());
        const GameRun run = RunGame(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json report = run.Report();
        EXPECT_EQ(report["sceneIndex"], 0);

        // The drive, then the same frames watched again, then the menu.
        const Rows rows = ReadRows(dir + "/trace.csv");
        std::size_t driven = 1;
        while (driven < rows.size() && rows[driven].first == rows[driven - 1].first + 1) ++driven;
        ASSERT_GT(driven, 60u);
        ASSERT_GE(rows.size(), 2 * driven);
        for (std::size_t i = 0; i < driven; ++i) ASSERT_EQ(rows[driven + i], rows[i]) << i;
        const int watching = Find(
            report["log"], "Replay: watching Pist1 (" + std::to_string(driven) + " frames)", 0);
        ASSERT_GE(watching, 0) << report["log"].dump();
        EXPECT_GT(Find(report["log"], "Replay: back to the menu", watching), watching);

        // The drive watched is kept as the last drive; watched on its own, the same press
        // at its last frame starts no viewing: the replay ends on the track.
        const std::string kept = dir + "/profile/last-drive.replay";
        ASSERT_TRUE(std::filesystem::exists(kept));
        const Watched again = Watch(kept, "", false, kWatches, {"--report", "-"});
        ASSERT_EQ(again.run.exitCode, 0) << again.run.err;
        ASSERT_EQ(again.rows.size(), driven);
        for (std::size_t i = 0; i < driven; ++i) ASSERT_EQ(again.rows[i], rows[i]) << i;
        const nlohmann::json replayed = again.run.Report();
        EXPECT_EQ(replayed["sceneIndex"], 1);
        EXPECT_LT(Find(replayed["log"], "Replay: back to the menu", 0), 0);
    }
}

}  // namespace
