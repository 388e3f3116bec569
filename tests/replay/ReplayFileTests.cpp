// A replay file keeps every bit a drive depends on: clocks, random state, profile values
// of each type, input lines and frame times come back exactly as written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/replay/Replay.h"

namespace fs = std::filesystem;

namespace {

// Fills a ReplayDrive with values that are hard to store, sends it through WriteReplay and
// ReadReplay on disk, and compares the fields with exact equality rather than a tolerance. The
// second test skips the disk: it gives ParseReplay a header text that parses, then the same text
// with one piece spoiled at a time, and expects each to be refused. The two tests share no state.
TEST(ReplayFile, ReadsBackExactlyWhatWasWritten) {
    ReplayDrive drive;
    drive.version = ReplayGameVersion();
    drive.content = "0123456789abcdef";
    drive.scene = 2;
    drive.sceneFile = "scenes/pist2.json";
    drive.sceneName = "Pist2";
    drive.width = 2340;
    drive.height = 1080;
    drive.clock.clock.time = 12.345678f;
    drive.clock.clock.fixedTime = 12.34f;
    drive.clock.clock.unscaledDeltaTime = 1.0f / 59.0f;
    drive.clock.clock.timeScale = 0.3f;
    drive.clock.clock.frameCount = 741;
    drive.clock.accumulator = 0.0056789012345678;
    drive.clock.gameClock = 12.345678901234567;
    drive.clock.unscaledClock = 20.1;
    // 0xffffffff is the largest unsigned 32-bit value; passing it through a signed 32-bit integer
    // or a float would change it.
    drive.random = {1u, 0xffffffffu, 123456789u, 42u};
    drive.profile = {{"Puan", 2000}, {"Yakit", 33.3333f}, {"Araba", std::string("Araba3")}};
    // Compared later as plain strings, so key order and spacing must survive too. The first line
    // is for frame 742, one after the clock's frameCount of 741.
    drive.input = {R"({"frame":742,"key":"UpArrow","down":true})",
                   R"({"frame":800,"mouse":[1.5,2.25]})"};
    // The second and third values are different floats, yet both print as 0.0333333 at six
    // significant digits, so a writer that rounds like that fails here.
    drive.frameTimes = {1.0f / 60.0f, 0.0333333f, 0.1f / 3.0f, 1.0f / 3.0f};

    // mkdtemp overwrites the X's in place, so this must be a writable array; afterwards it holds
    // the folder's real name.
    char pattern[] = "/tmp/koraven-replay-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/drive.replay";
    ASSERT_TRUE(WriteReplay(file, drive).ok());
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    Result<ReplayDrive> read = ReadReplay(file);
    ASSERT_TRUE(read.ok()) << read.error();
    const ReplayDrive& r = read.value();
    EXPECT_EQ(r.version, drive.version);
    EXPECT_EQ(r.content, drive.content);
    EXPECT_EQ(r.scene, 2);
    EXPECT_EQ(r.sceneFile, drive.sceneFile);
    EXPECT_EQ(r.sceneName, drive.sceneName);
    EXPECT_EQ(r.width, 2340);
    EXPECT_EQ(r.height, 1080);
    EXPECT_EQ(r.clock.clock.time, drive.clock.clock.time);
    EXPECT_EQ(r.clock.clock.fixedTime, drive.clock.clock.fixedTime);
    EXPECT_EQ(r.clock.clock.unscaledDeltaTime, drive.clock.clock.unscaledDeltaTime);
    EXPECT_EQ(r.clock.clock.timeScale, drive.clock.clock.timeScale);
    EXPECT_EQ(r.clock.clock.frameCount, 741);
    EXPECT_EQ(r.clock.accumulator, drive.clock.accumulator);
    EXPECT_EQ(r.clock.gameClock, drive.clock.gameClock);
    EXPECT_EQ(r.clock.unscaledClock, drive.clock.unscaledClock);
    EXPECT_EQ(r.random, drive.random);
    EXPECT_EQ(r.profile, drive.profile);
    EXPECT_EQ(r.input, drive.input);
    EXPECT_EQ(r.frameTimes, drive.frameTimes);
    fs::remove_all(pattern);
}

TEST(ReplayFile, AHeaderThatDoesNotFitIsRefused) {
    // Kept apart from the header so that either can be spoiled while the other stays valid.
    const std::string end = "\n{\"end\":true,\"frameTimes\":[0.0166]}\n";
    const std::string good =
        R"({"koravenReplay":1,"version":"v","content":"c","scene":1,"sceneFile":"f","sceneName":"n","size":[640,480],"clock":{"deltaTime":0,"unscaledDeltaTime":0,"fixedDeltaTime":0.02,"time":0,"unscaledTime":0,"fixedTime":0,"timeScale":1,"frameCount":0,"accumulator":0,"gameClock":0,"unscaledClock":0},"random":[1,2,3,4],"profile":[]})";
    // Without this check the refusals below could come from a mistake in the base text.
    ASSERT_TRUE(ParseReplay(good + end, "good").ok()) << ParseReplay(good + end, "good").error();
    // Each first string must occur in the header, or replace would throw on npos. 1e300 fits a
    // double but not a float, and 99999999999 exceeds 32 bits.
    const std::pair<std::string, std::string> changes[] = {
        {"\"size\":[640,480]", "\"size\":[10,480]"},
        {"\"size\":[640,480]", "\"size\":[640]"},
        {"\"random\":[1,2,3,4]", "\"random\":[1,2,3,-4]"},
        {"\"random\":[1,2,3,4]", "\"random\":[1,2,3,99999999999]"},
        {"\"fixedDeltaTime\":0.02", "\"fixedDeltaTime\":0"},
        {"\"time\":0,", "\"time\":1e300,"},
        {"\"profile\":[]", "\"profile\":[[\"Yakit\",\"float\",1e300]]"},
        {"\"profile\":[]", "\"profile\":[[\"Puan\",\"int\",\"many\"]]"},
        {"\"scene\":1", "\"scene\":\"one\""},
        {"\"koravenReplay\":1", "\"koravenReplay\":2"},
    };
    for (const auto& [from, to] : changes) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        EXPECT_FALSE(ParseReplay(text + end, "bad").ok()) << to;
    }
    // In turn: no frames, a time too long, a negative one, a string, and an object instead of an
    // array.
    for (const char* frames : {"[]", "[2]", "[-0.1]", "[\"fast\"]", "{}"}) {
        const std::string tail = std::string("\n{\"end\":true,\"frameTimes\":") + frames + "}\n";
        EXPECT_FALSE(ParseReplay(good + tail, "bad").ok()) << frames;
    }
}

}  // namespace
