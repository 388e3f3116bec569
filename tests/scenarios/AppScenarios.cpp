// The program itself: start-up, the command line, reports and traces.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

// Splits on newlines with std::getline, so a closing newline adds no empty last entry: "a\nb\n"
// gives two lines and empty text gives none. A blank line in the middle still counts, which makes
// the size a strict test for messages that must be one line long.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// No --dt is passed, so the expected time also pins the default frame time: 120 frames in 2.0 s is
// 1/60 s each.
TEST(App, HeadlessRunReportsTheMenuAndRepeatsByteForByte) {
    const std::vector<std::string> args = {"--headless", "--frames", "120", "--report", "-"};
    const GameRun first = RunGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const nlohmann::json report = first.Report();
    ASSERT_TRUE(report.is_object()) << first.out;
    EXPECT_EQ(report["frames"], 120);
    EXPECT_NEAR(report["time"].get<double>(), 2.0, 1e-3);
    EXPECT_EQ(report["scene"], "Menu");
    EXPECT_EQ(report["sceneIndex"], 0);
    EXPECT_TRUE(report["log"].is_array());
    EXPECT_TRUE(report["objects"].is_object());

    const GameRun second = RunGame(args);
    EXPECT_EQ(second.exitCode, 0);
    // The whole of standard output is compared, not just chosen fields, so anything that varies
    // between runs, such as a clock reading or a temporary path, would fail here.
    EXPECT_EQ(first.out, second.out);
}

TEST(App, SecondsOfHeadlessTimeAreFramesOfTheFixedFrameTime) {
    const GameRun run = RunGame({"--headless", "--seconds", "1", "--dt", "0.02", "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 1 s divided by 0.02 s per frame gives 50 frames.
    EXPECT_EQ(run.Report()["frames"], 50);
}

TEST(App, BrokenStartSceneExitsWithTheFileAndLine) {
    const GameRun run = RunGame({"--headless", "--frames", "10", "--scene-file",
                                 RepoPath("tests/data/scene/scenes/broken.json")});
    EXPECT_EQ(run.exitCode, 2);
    bool named = false;
    // Any line of the error output may carry the position. The colon after the 7 keeps a line
    // number such as 70 from matching.
    for (const std::string& line : Lines(run.err))
        named = named || line.find("broken.json:7:") != std::string::npos;
    EXPECT_TRUE(named) << run.err;
}

// The columns follow the order of the --watch options. Gone stands for an object that cannot be
// found: the run still succeeds, with an empty cell in the trace and null in the report.
TEST(App, WatchedFieldsGoToTheTraceAndTheReport) {
    const std::string dir = MakeTempDir();
    const std::string trace = dir + "/trace.csv";
    const GameRun run = RunGame(
        {"--headless", "--frames", "3", "--scene-file",
         RepoPath("tests/data/scene/scenes/watch.json"), "--watch", "Rig/Arm:Transform.position",
         "--watch", "Rig/Arm:Transform.position.y", "--watch", "Rig/Arm:GameObject.tag", "--watch",
         "Gone:GameObject.name", "--trace", trace, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> rows = Lines(ReadTextFile(trace));
    // This must be an assertion that stops the test, because the rows are indexed up to 3 below.
    ASSERT_EQ(rows.size(), 4u) << "a header and one row per frame";
    EXPECT_EQ(
        rows[0],
        "frame,time,Rig/Arm:Transform.position,Rig/Arm:Transform.position.y,Rig/Arm:GameObject.tag,"
        "Gone:GameObject.name");
    EXPECT_TRUE(rows[1].starts_with("1,")) << rows[1];
    EXPECT_TRUE(rows[3].starts_with("3,")) << rows[3];
    // The position is quoted because it holds commas itself. Its y of 3.0 is repeated by the
    // single-component watch, and the last comma precedes Gone's empty cell.
    EXPECT_TRUE(rows[3].ends_with(",\"[1.0,3.0,3.0]\",3.0,Arm,")) << rows[3];

    const nlohmann::json objects = run.Report()["objects"];
    EXPECT_EQ(objects["Rig/Arm:Transform.position"], nlohmann::json({1.0, 3.0, 3.0}));
    EXPECT_EQ(objects["Rig/Arm:GameObject.tag"], "Arm");
    // The object is const, and indexing a const json requires the key to exist, so the report must
    // list an unresolved watch as null and not leave it out.
    EXPECT_TRUE(objects["Gone:GameObject.name"].is_null());
}

TEST(App, WindowWithoutADisplayExitsWithOneLine) {
    // Both display variables are emptied and --headless is left out, so the program tries to open
    // a window. Status 1 sets this apart from the status 2 of a bad command line.
    const GameRun run =
        RunGame({"--frames", "1"}, {.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}});
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
}

struct BadCommand {
    std::vector<std::string> args;
    // Text the error line must contain: the option, or the part of its value that was refused.
    const char* named;
};

TEST(App, BadOptionsExitWithStatus2AndOneLineNamingThem) {
    const BadCommand cases[] = {
        {{"--frames", "many"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--dt", "0"}, "--dt"},
        {{"--seed", "-4"}, "--seed"},
        {{"--scene", "1.5"}, "--scene"},
        {{"--screenshot", "shot.png"}, "--screenshot"},
        {{"--set", "=3"}, "--set"},
        {{"--watch", "Araba1.speed"}, "Araba1.speed"},
        {{"--watch", "Araba1:NoSuchComponent.speed"}, "NoSuchComponent"},
        {{"--headless=yes"}, "--headless"},
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
    };
    for (const BadCommand& c : cases) {
        // The case's arguments go last, so a lone --frames really ends the command line without a
        // value.
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const GameRun run = RunGame(args);
        SCOPED_TRACE(c.named);
        EXPECT_EQ(run.exitCode, 2);
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
    }
}

TEST(App, MissingSceneIndexAtStartUpExitsWithStatus2) {
    const GameRun run = RunGame({"--headless", "--frames", "1", "--scene", "99"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("99"), std::string::npos) << run.err;
}

TEST(App, HelpListsEveryOption) {
    const GameRun run = RunGame({"--help"}, {.freshProfile = false});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option :
         {"--headless", "--frames", "--seconds", "--dt", "--scene", "--scene-file", "--demo",
          "--seed", "--input", "--profile-dir", "--set", "--report", "--trace", "--watch",
          "--screenshot", "--log", "--gles", "--fullscreen", "--assets"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

}  // namespace

namespace {

TEST(App, StartButtonLoadsTheTrackAtTheEndOfAFrame) {
    const std::string dir = MakeTempDir();
    const GameRun run = RunGame(
        {"--headless", "--frames", "3", "--assets", RepoPath("tests/data/scene/switch"), "--watch",
         "Finish:Transform.position.z", "--trace", dir + "/trace.csv", "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    EXPECT_EQ(report["scene"], "Next");
    EXPECT_EQ(report["sceneIndex"], 1);
    // Comparing the whole log means a second click, or any other logged message, fails the test
    // too.
    EXPECT_EQ(report["log"], nlohmann::json({"Tıklandı"})) << "one load, for the one active marker";
    const std::vector<std::string> rows = Lines(ReadTextFile(dir + "/trace.csv"));
    ASSERT_EQ(rows.size(), 4u);
    // Row 1 already holds Finish's z of 7.0, so the trace row is written after the scene switch. A
    // load put off to frame 2 would not show the value here.
    EXPECT_TRUE(rows[1].starts_with("1,") && rows[1].ends_with(",7.0"))
        << "the switch ends frame 1: " << rows[1];
}

}  // namespace
