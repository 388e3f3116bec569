// The demo lap as a determinism check: the state of every rigid body at the end of the
// headless demo (as the report's "bodies" hash) and the report's player and profile must
// match the values recorded in tests/scenarios/golden/demo_lap.json, bit for bit. Any
// change of the simulation, meant or not, shows here first.
//
// A change that is meant is recorded again on purpose, and the new file committed with it:
//     scripts/record-golden.sh
// (which runs this test with KORAVEN_RECORD_GOLDEN=1).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

const std::vector<std::string> kDemoLap = {"--demo", "--headless", "--report", "-"};

/// The parts of the report the golden file holds, in the order they are checked.
const char* const kSections[] = {"scene", "frames", "bodies", "player", "profile"};

std::string GoldenPath() {
    return RepoPath("tests/scenarios/golden/demo_lap.json");
}

bool Recording() {
    const char* record = std::getenv("KORAVEN_RECORD_GOLDEN");
    return record && std::string(record) == "1";
}

/// What the golden file holds of a report.
nlohmann::json GoldenPart(const nlohmann::json& report) {
    nlohmann::json part = nlohmann::json::object();
    part["command"] = kDemoLap;
    for (const char* section : kSections) part[section] = report.value(section, nlohmann::json());
    return part;
}

/// The fields of two objects that differ, one "name: old -> new" line each.
std::string Differences(const nlohmann::json& recorded, const nlohmann::json& now) {
    if (!recorded.is_object() || !now.is_object())
        return "  " + recorded.dump() + " -> " + now.dump() + "\n";
    std::string out;
    nlohmann::json keys = recorded;
    keys.update(now);
    for (const auto& [key, ignored] : keys.items()) {
        const nlohmann::json before = recorded.value(key, nlohmann::json());
        const nlohmann::json after = now.value(key, nlohmann::json());
        if (before != after)
            out += "  " + key + ": " + before.dump() + " -> " + after.dump() + "\n";
    }
    return out;
}

TEST(Golden, DemoLapRepeatsByteForByte) {
    const GameRun first = RunGame(kDemoLap);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const GameRun second = RunGame(kDemoLap);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.out, second.out) << "two runs of the same demo lap ended differently";
}

TEST(Golden, DemoLapEndsAsRecorded) {
    const GameRun run = RunGame(kDemoLap);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    ASSERT_TRUE(report.is_object()) << run.out;
    ASSERT_TRUE(report.contains("bodies")) << run.out;
    ASSERT_GE(report["bodies"]["count"].get<int>(), 1) << "the player car is a rigid body";
    const nlohmann::json now = GoldenPart(report);

    if (Recording()) {
        std::ofstream out(GoldenPath(), std::ios::trunc);
        out << now.dump(2) << "\n";
        out.close();
        ASSERT_TRUE(out) << "cannot write " << GoldenPath();
        std::cout << "Recorded the demo lap in " << GoldenPath() << "\n";
        return;
    }

    const nlohmann::json recorded =
        nlohmann::json::parse(ReadTextFile(GoldenPath()), nullptr, false);
    ASSERT_TRUE(recorded.is_object())
        << "no golden file at " << GoldenPath() << "; record one with scripts/record-golden.sh";
    std::string changes;
    for (const char* section : kSections) {
        const nlohmann::json before = recorded.value(section, nlohmann::json());
        if (before != now[section])
            changes += section + (":\n" + Differences(before, now[section]));
    }
    EXPECT_TRUE(changes.empty())
        << "The demo lap no longer ends as recorded (old -> new):\n"
        << changes << "Player at the end of this run: " << now["player"].dump() << "\n"
        << "If this change of the simulation is meant, record it again with "
           "scripts/record-golden.sh and commit tests/scenarios/golden/demo_lap.json with it.";
}

}  // namespace
