// Watching a recorded drive with the viewer's controls: pauses, speeds and jumps on the
// timeline (driving again from the start when the jump goes back) never change the
// drive. Every recorded frame the viewer runs gives the same trace row as the same frame
// of a plain replay, and a jump to a time ends on the state a plain replay has there.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "scenarios/replayviewer/ViewerFixture.h"

namespace {

using namespace viewer;

struct Viewing {
    const char* what;
    std::string controls;
    long lastFrame;  ///< the recorded frame the viewing ends on (the drive has 1200)
    bool drawn = false;
};

TEST(ReplayViewer, PausesSpeedsAndJumpsShowTheRecordedDrive) {
    const Watched plain = Watch(RecordedDrive(), "");
    ASSERT_EQ(plain.run.exitCode, 0) << plain.run.err;
    ASSERT_EQ(plain.rows.size(), 1200u);
    std::map<long, std::string> byFrame(plain.rows.begin(), plain.rows.end());

    const Viewing viewings[] = {
        {"watched through at each speed in turn",
         R"({"frame": 1, "speed": 0.25})"
         "\n"
         R"({"frame": 200, "speed": 4})"
         "\n"
         R"({"frame": 260, "speed": 1})"
         "\n",
         1200},
        {"paused and played again",
         R"({"frame": 90, "pause": true})"
         "\n"
         R"({"frame": 150, "pause": false})"
         "\n",
         1200},
        {"a jump back to a time, paused there",
         R"({"frame": 1, "speed": 4})"
         "\n"
         R"({"frame": 200, "seek": 5.0})"
         "\n"
         R"({"frame": 200, "pause": true})"
         "\n"
         R"({"frame": 240, "pause": true})"
         "\n",
         300},
        {"a jump ahead while paused, then back to the start and on to the end",
         R"({"frame": 10, "pause": true})"
         "\n"
         R"({"frame": 11, "seek": 12.5})"
         "\n"
         R"({"frame": 12, "seek": 0})"
         "\n"
         R"({"frame": 13, "pause": false})"
         "\n"
         R"({"frame": 14, "speed": 4})"
         "\n",
         1200},
        {"a jump past the end stops at the last frame",
         R"({"frame": 3, "seek": 500})"
         "\n"
         R"({"frame": 3, "pause": true})"
         "\n"
         R"({"frame": 4, "pause": true})"
         "\n",
         1200},
        {"held while drawn, in the free camera: the picture is drawn again, the drive waits",
         R"({"frame": 5, "camera": "orbit"})"
         "\n"
         R"({"frame": 90, "pause": true})"
         "\n"
         R"({"frame": 100, "pointer": "down", "x": 600, "y": 300})"
         "\n"
         R"({"frame": 101, "pointer": "move", "x": 900, "y": 200})"
         "\n"
         R"({"frame": 102, "pointer": "up", "x": 900, "y": 200})"
         "\n"
         R"({"frame": 150, "pause": false})"
         "\n"
         R"({"frame": 200, "pause": true})"
         "\n",
         139, true},
        {"the free camera, turned by a drag on the picture, before and after a jump back",
         R"({"frame": 5, "camera": "orbit"})"
         "\n"
         R"({"frame": 210, "pointer": "down", "x": 600, "y": 300})"
         "\n"
         R"({"frame": 211, "pointer": "move", "x": 900, "y": 200})"
         "\n"
         R"({"frame": 212, "pointer": "up", "x": 900, "y": 200})"
         "\n"
         R"({"frame": 300, "seek": 2.0})"
         "\n"
         R"({"frame": 430, "pause": true})"
         "\n",
         250, true},
    };
    for (const Viewing& v : viewings) {
        SCOPED_TRACE(v.what);
        const Watched w = Watch(RecordedDrive(), v.controls, v.drawn);
        ASSERT_EQ(w.run.exitCode, 0) << w.run.err;
        ASSERT_FALSE(w.rows.empty());
        for (const auto& [frame, row] : w.rows) {
            ASSERT_TRUE(byFrame.count(frame)) << row;
            ASSERT_EQ(row, byFrame[frame]);
        }
        EXPECT_EQ(w.rows.back().first, v.lastFrame);
    }
}

TEST(ReplayViewer, AJumpBackDrivesAgainFromTheStartEveryTime) {
    // Jumping to the same time three times, from ahead of it each time, ends on the same
    // state as playing straight there: nothing of the drive so far is left over.
    const Watched plain = Watch(RecordedDrive(), "");
    ASSERT_EQ(plain.run.exitCode, 0) << plain.run.err;
    const Watched w = Watch(RecordedDrive(), R"({"frame": 1, "speed": 4})"
                                             "\n"
                                             R"({"frame": 150, "seek": 6.0})"
                                             "\n"
                                             R"({"frame": 250, "seek": 6.0})"
                                             "\n"
                                             R"({"frame": 350, "seek": 6.0})"
                                             "\n"
                                             R"({"frame": 350, "pause": true})"
                                             "\n"
                                             R"({"frame": 351, "pause": true})"
                                             "\n");
    ASSERT_EQ(w.run.exitCode, 0) << w.run.err;
    ASSERT_FALSE(w.rows.empty());
    EXPECT_EQ(w.rows.back().first, 360);  // 6 s of 60 Hz frames
    EXPECT_EQ(w.rows.back().second, plain.rows[359].second);
    std::size_t atSix = 0;
    for (const auto& [frame, row] : w.rows) atSix += frame == 360;
    // Once on the way out at 4x, then once at the end of each jump.
    EXPECT_EQ(atSix, 4u);
}

TEST(ReplayViewer, EachCameraShowsItsViewAndKeepsItAfterAJumpBack) {
    // The car's columns first, then whether each of the track's views shows.
    const std::vector<std::string> watches = {"--watch", "Araba1:Transform.position",
                                              "--watch", "Araba1:Transform.eulerAngles",
                                              "--watch", "AnaKamera/Kamera0:GameObject.activeSelf",
                                              "--watch", "AnaKamera/Kamera1:GameObject.activeSelf",
                                              "--watch", "AnaKamera/Kamera2:GameObject.activeSelf"};
    const Watched plain = Watch(RecordedDrive(), "", false, watches);
    ASSERT_EQ(plain.run.exitCode, 0) << plain.run.err;
    std::map<long, std::string> byFrame(plain.rows.begin(), plain.rows.end());
    const Watched w = Watch(RecordedDrive(),
                            R"({"frame": 50, "camera": "bumper"})"
                            "\n"
                            R"({"frame": 150, "camera": "tv"})"
                            "\n"
                            R"({"frame": 250, "seek": 1.0})"
                            "\n"
                            R"({"frame": 300, "camera": "orbit"})"
                            "\n"
                            R"({"frame": 450, "camera": "chase"})"
                            "\n"
                            R"({"frame": 500, "pause": true})"
                            "\n",
                            true, watches);
    ASSERT_EQ(w.run.exitCode, 0) << w.run.err;
    // Which view shows at a recorded frame of the viewing, in the order they were run.
    struct Seen {
        long frame;
        const char* views;  ///< Kamera0, Kamera1, Kamera2 showing
    };
    const Seen expected[] = {
        {10, "true,false,false"},  {100, "false,true,false"}, {200, "false,false,true"},
        {100, "false,false,true"},  // driven again after the jump back, still from the TV view
        {200, "true,false,false"},  // the free camera flies from the chase view
        {260, "true,false,false"},
    };
    std::size_t next = 0;
    for (const auto& [frame, row] : w.rows) {
        const std::vector<std::string> cells = Cells(row);
        const std::vector<std::string> recorded = Cells(byFrame[frame]);
        ASSERT_EQ(cells.size(), 7u) << row;
        // The car drives the recorded frame whatever shows it.
        ASSERT_EQ(cells[2], recorded[2]) << row;
        ASSERT_EQ(cells[3], recorded[3]) << row;
        if (next < std::size(expected) && frame == expected[next].frame) {
            EXPECT_EQ(cells[4] + "," + cells[5] + "," + cells[6], expected[next].views)
                << "at frame " << frame << " (" << next << ")";
            ++next;
        }
    }
    EXPECT_EQ(next, std::size(expected));
    EXPECT_NE(w.run.err.find("Replay camera: bumper"), std::string::npos) << w.run.err;
}

struct BadControls {
    const char* what;
    std::string text;
    const char* message;
};

TEST(ReplayViewer, ControlsItCannotFollowAreRefusedWithTheirLine) {
    const BadControls cases[] = {
        {"not JSON", "pause\n", ":1: expected"},
        {"no frame", R"({"pause": true})", ":1: expected"},
        {"frame zero", R"({"frame": 0, "pause": true})", ":1: expected"},
        {"frames going back",
         R"({"frame": 5, "pause": true})"
         "\n"
         R"({"frame": 4, "pause": false})",
         ":2: the frames must not go back"},
        {"a speed of nothing", R"({"frame": 1, "speed": 0})", ":1: expected \"pause\""},
        {"a time before the start", R"({"frame": 1, "seek": -1})", ":1: expected \"pause\""},
        {"an unknown control", R"({"frame": 1, "rewind": true})", ":1: expected \"pause\""},
        {"an unknown camera", R"({"frame": 1, "camera": "drone"})", ":1: expected \"pause\""},
        {"a pointer with no place", R"({"frame": 1, "pointer": "down"})", ":1: expected \"pause\""},
    };
    for (const BadControls& c : cases) {
        SCOPED_TRACE(c.what);
        const Watched w = Watch(RecordedDrive(), c.text);
        EXPECT_EQ(w.run.exitCode, 2) << w.run.err;
        EXPECT_NE(w.run.err.find(c.message), std::string::npos) << w.run.err;
    }
    const GameRun alone = RunGame({"--headless", "--scene", "1", "--frames", "5",
                                   "--replay-controls", RepoPath("README.md")});
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_NE(alone.err.find("needs a --replay"), std::string::npos) << alone.err;
}

}  // namespace
