// Replays of drives in the real game: every drive on a track is kept as the profile
// folder's last drive, and `--replay` drives it again with the same player positions at
// every frame. A replay the game cannot drive the same way is refused at start-up.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

// Each drive runs the real game headless and traces the same watched values to a CSV; the tests
// then compare those rows as exact text. Record drives on a fresh profile and returns the run, the
// profile and the trace lines, and Replay feeds the kept drive back with the same watches, so rows
// from both can be matched one to one. Element 0 of a trace is its header, which is why frame
// comparisons by index begin at 1. The refusal test instead edits recorded files as lines and
// expects the game to exit with a message.
const std::vector<std::string> kWatches = {"--watch", "Araba1:Transform.position",
                                           "--watch", "Araba1:Transform.eulerAngles",
                                           "--watch", "HUD/Gosterge/HizText:Text.text"};

// A final newline adds no empty last line, and empty text gives no lines at all, so the size of a
// trace is its header plus its rows.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The temporary stream is flushed and closed at the end of the statement, so a game started right
// afterwards reads the whole file. Binary mode keeps the bytes exactly as given.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Ends each line, the last one included, with a newline. It therefore undoes Lines for a file that
// ended in one: "a\nb\n" becomes two lines and then the same text again.
std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

/// Drives with these arguments on a fresh profile and gives back its trace and the
/// folder holding its last drive.
struct Recorded {
    GameRun run;
    std::string profile;
    std::vector<std::string> trace;
    // Only builds the path; the file need not exist, as after a run that stayed on the menu.
    std::string replay() const { return profile + "/last-drive.replay"; }
};

// The exit code is left to the caller, which must check run.exitCode before relying on the trace
// or the kept drive.
Recorded Record(std::vector<std::string> args) {
    Recorded r;
    r.profile = MakeTempDir();
    // The trace goes beside the profile folder, not in it, and carries the folder's name so that
    // runs do not share a file: profile /tmp/ab gives /tmp/ab-trace.csv.
    const std::string trace =
        r.profile + "/../" + std::filesystem::path(r.profile).filename().string() + "-trace.csv";
    args.insert(args.end(), {"--headless", "--profile-dir", r.profile, "--trace", trace});
    args.insert(args.end(), kWatches.begin(), kWatches.end());
    r.run = RunGame(args);
    r.trace = Lines(ReadTextFile(trace));
    return r;
}

std::vector<std::string> Replay(const std::string& file, GameRun* run = nullptr) {
    const std::string trace = MakeTempDir() + "/replay.csv";
    std::vector<std::string> args = {"--headless", "--replay", file, "--trace", trace};
    args.insert(args.end(), kWatches.begin(), kWatches.end());
    const GameRun played = RunGame(args);
    // A failed replay is recorded without stopping here, since a fatal assertion cannot be used in
    // a function that returns a value.
    EXPECT_EQ(played.exitCode, 0) << played.err;
    if (run) *run = played;
    return Lines(ReadTextFile(trace));
}

struct Drive {
    const char* what;
    std::vector<std::string> input;  ///< script lines; empty: the demo lap's input
    const char* seconds;
};

TEST(Replay, ADriveOnPist1IsDrivenAgainFrameForFrame) {
    const Drive drives[] = {
        {"the demo lap's input", {}, "30"},
        // The window loses focus (the drive pauses), comes back, and the player resumes from
        // the pause panel; then the screen turns to another size.
        {"a pause on a lost focus, and a new screen size",
         {R"({"frame": 1, "key": "UpArrow", "down": true})", R"({"frame": 200, "focus": false})",
          R"({"frame": 260, "focus": true})",
          R"({"frame": 300, "click": "AkisKanvasi/Duraklatma/Panel/Pencere/Devam"})",
          R"({"frame": 420, "screen": [1920, 1080]})",
          R"({"frame": 480, "tap": {"x": 1700, "y": 300}})",
          R"({"frame": 540, "key": "LeftArrow", "down": true})"},
         "12"},
    };
    for (const Drive& d : drives) {
        SCOPED_TRACE(d.what);
        std::string script = RepoPath("assets/demo/pist1_demo.jsonl");
        if (!d.input.empty()) {
            script = MakeTempDir() + "/input.jsonl";
            Write(script, Join(d.input));
        }
        const Recorded drive = Record({"--scene", "1", "--input", script, "--seconds", d.seconds});
        ASSERT_EQ(drive.run.exitCode, 0) << drive.run.err;
        ASSERT_TRUE(std::filesystem::exists(drive.replay()));
        const std::vector<std::string> again = Replay(drive.replay());
        // Equal lengths are required first, because the loop below indexes both traces. The
        // minimum length then keeps two nearly empty traces from passing as a match.
        ASSERT_EQ(again.size(), drive.trace.size());
        ASSERT_GT(again.size(), 600u);
        for (std::size_t i = 0; i < again.size(); ++i)
            ASSERT_EQ(again[i], drive.trace[i]) << "row " << i;
        // The car went somewhere: the drive is not a car standing still twice.
        EXPECT_NE(again[1], again.back());
    }
}

TEST(Replay, ADriveStartedFromTheMenuIsKeptFromTheTracksFirstFrame) {
    const std::string dir = MakeTempDir();
    // These frames count from the start on the menu: the first two clicks pick and start the
    // track, and the later keys and tap belong to the drive.
    Write(dir + "/input.jsonl", Join({R"({"frame": 5, "click": "MenuCanvas/PistKartlari/Pist1"})",
                                      R"({"frame": 10, "click": "MenuCanvas/BaslaButon"})",
                                      R"({"frame": 60, "key": "UpArrow", "down": true})",
                                      R"({"frame": 300, "key": "LeftArrow", "down": true})",
                                      R"({"frame": 360, "key": "LeftArrow", "down": false})",
                                      R"({"frame": 400, "tap": {"x": 640, "y": 360}})"}));
    const Recorded drive =
        Record({"--scene", "0", "--input", dir + "/input.jsonl", "--seconds", "10"});
    ASSERT_EQ(drive.run.exitCode, 0) << drive.run.err;
    const std::vector<std::string> again = Replay(drive.replay());
    ASSERT_GT(again.size(), 500u);
    // The replay's rows are the original's from the frame the track came in.
    const std::string firstFrame = again[1].substr(0, again[1].find(','));
    // Searches by the first cell, the text before the first comma. If the track came in at element
    // 15 of a 601-line trace, 586 rows remain, so the replay must have 587 lines with its header,
    // and its row 1 pairs with element 15.
    std::size_t offset = 0;
    while (offset < drive.trace.size() &&
           drive.trace[offset].substr(0, drive.trace[offset].find(',')) != firstFrame)
        ++offset;
    ASSERT_LT(offset, drive.trace.size()) << "no frame " << firstFrame << " in the drive";
    ASSERT_EQ(drive.trace.size() - offset, again.size() - 1);
    for (std::size_t i = 1; i < again.size(); ++i)
        ASSERT_EQ(again[i], drive.trace[offset + i - 1]) << "row " << i;
}

TEST(Replay, OnlyDrivesOnATrackAreKept) {
    const Recorded menu = Record({"--scene", "0", "--frames", "30"});
    ASSERT_EQ(menu.run.exitCode, 0) << menu.run.err;
    // The profile was new, so a file here could only come from this run.
    EXPECT_FALSE(std::filesystem::exists(menu.replay()));
}

struct BadReplay {
    const char* what;
    std::string file;
    const char* message;
};

TEST(Replay, AReplayItCannotDriveTheSameIsRefusedWithItsReason) {
    const std::string dir = MakeTempDir();
    // A short drive on Pist1, and one on a copy of Pist1 that is then changed.
    const Recorded drive = Record({"--scene", "1", "--seconds", "2"});
    ASSERT_EQ(drive.run.exitCode, 0) << drive.run.err;
    const std::vector<std::string> lines = Lines(ReadTextFile(drive.replay()));
    // Guarantees a header line and at least one more, so the cut file below still has its header
    // after losing its last line.
    ASSERT_GE(lines.size(), 2u);
    const std::string track = dir + "/pist1.json";
    Write(track, ReadTextFile(RepoPath("assets/scenes/pist1.json")));
    const Recorded copy = Record({"--scene-file", track, "--seconds", "1"});
    ASSERT_EQ(copy.run.exitCode, 0) << copy.run.err;
    // The extra newline leaves the JSON's meaning alone but alters the file's bytes. It must come
    // after the copy's drive is recorded, so that the replay refers to the earlier content.
    Write(track, ReadTextFile(track) + "\n");

    // Changes one field of the JSON header on the first line and keeps every other line, so that
    // field alone can cause the refusal. The key names the file, so cases with different keys do
    // not overwrite each other.
    const auto withHeader = [&](const char* key, const nlohmann::json& value) {
        nlohmann::json header = nlohmann::json::parse(lines[0]);
        header[key] = value;
        std::vector<std::string> changed = lines;
        changed[0] = header.dump();
        const std::string file = dir + "/" + key + ".replay";
        Write(file, Join(changed));
        return file;
    };
    const auto file = [&](const std::string& name, const std::string& text) {
        Write(dir + "/" + name, text);
        return dir + "/" + name;
    };
    std::vector<std::string> cut = lines;
    cut.pop_back();
    std::vector<std::string> damaged = lines;
    // Inserted straight after the header, which stays readable, so the refusal has to come from
    // the input line.
    damaged.insert(damaged.begin() + 1, R"({"frame": 3, "key": "NoSuchKey", "down": true})");

    // The garbage text gives its length, 13, because it contains zero bytes that would otherwise
    // end the string early. Its literal is split after \x7f because the E that follows would be
    // read as another hex digit.
    const BadReplay cases[] = {
        {"cut short", file("cut.replay", Join(cut)), "cut short"},
        {"half a line", file("half.replay", ReadTextFile(drive.replay()).substr(0, 300)),
         "cut short"},
        {"another track", withHeader("sceneFile", "scenes/pist2.json"), "not scene 1"},
        {"another version", withHeader("version", "koraven-sim-0"), "another version"},
        {"garbage",
         file("garbage.replay", std::string("\x7f"
                                            "ELF\x02\x01\x01\0\0junk",
                                            13)),
         "not a replay"},
        {"empty", file("empty.replay", ""), "not a replay"},
        {"a damaged input line", file("damaged.replay", Join(damaged)), "input is damaged"},
        {"a changed track", copy.replay(), "have changed"},
        {"no such file", dir + "/missing.replay", "cannot be read"},
    };
    for (const BadReplay& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs the game directly, as Replay expects exit code 0. Each refusal must give code 2 and
        // its own reason, and the word "terminate" would point to an uncaught exception instead of
        // a handled error.
        const GameRun run = RunGame({"--headless", "--replay", c.file});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
    }
}

}  // namespace
