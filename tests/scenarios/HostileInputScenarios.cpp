// The real program given what a hostile (or careless) user might give it: each is refused
// at start-up with exit status 2 and one line naming the option or the file and place, or
// the run goes on and says what it set aside.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

struct Refusal {
    const char* what;
    std::vector<std::string> args;
    const char* named;  ///< in the one line of stderr
};

TEST(HostileInput, BadValuesAreRefusedAtStartUpNamingWhatWasWrong) {
    const std::string dir = MakeTempDir();
    std::ofstream(dir + "/dup.json") << R"({"name": "D", "objects": [{"name": "a", "name": "b"}]})";
    const Refusal cases[] = {
        {"points that are not a whole number", {"--set", "Puan=abc"}, "Puan"},
        {"fuel that is not a number", {"--set", "Yakit=nan"}, "Yakit"},
        {"infinite fuel", {"--set", "Yakit=inf"}, "Yakit"},
        {"text that is not UTF-8", {"--set", "Araba=\xff\xfe"}, "--set"},
        {"a watch path that is not UTF-8", {"--watch", "Araba1:\xc3.x"}, "--watch"},
        {"seconds past any frame count", {"--seconds", "1e20"}, "--seconds"},
        {"a frame time too small to end", {"--seconds", "1", "--dt", "1e-30"}, "--dt"},
        {"a report into a folder that is not there",
         {"--report", dir + "/no/such/report.json"},
         "--report"},
        {"a scene file that never ends", {"--scene-file", "/dev/zero"}, "/dev/zero"},
        {"an input file that never ends", {"--input", "/dev/zero"}, "/dev/zero"},
        {"a scene with a key twice", {"--scene-file", dir + "/dup.json"}, "objects[0].name"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--headless", "--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const GameRun run = RunGame(args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/no")) << "nothing was made for the report";
    std::filesystem::remove_all(dir);
}

// A profile left empty, and a scripted press on an object that is not there: the run goes
// on, and its report (which never fails to write) says what happened, once each.
TEST(HostileInput, ARunGoesOnAndSaysWhatItSetAside) {
    const std::string dir = MakeTempDir();
    std::filesystem::create_directories(dir + "/profile");
    std::ofstream(dir + "/profile/profile.db");  // empty
    std::ofstream(dir + "/input.jsonl") << R"({"frame": 2, "press": "Canvas/NoSuchButton"})"
                                        << "\n";
    const GameRun run = RunGame({"--headless", "--frames", "5", "--profile-dir", dir + "/profile",
                                 "--input", dir + "/input.jsonl", "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    ASSERT_TRUE(report.is_object()) << run.out;
    int damaged = 0, missing = 0;
    for (const auto& line : report["log"]) {
        const std::string text = line.get<std::string>();
        if (text.find("damaged (the file is empty)") != std::string::npos) ++damaged;
        if (text.find("Canvas/NoSuchButton") != std::string::npos) ++missing;
    }
    EXPECT_EQ(damaged, 1) << report["log"].dump();
    EXPECT_EQ(missing, 1) << report["log"].dump();
    EXPECT_TRUE(std::filesystem::exists(dir + "/profile/profile.db.damaged-1"));
    std::filesystem::remove_all(dir);
}

}  // namespace
