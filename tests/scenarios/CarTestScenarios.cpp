// `koraven --cartest CAR` on the real binary: the figures are complete, plausible, the
// same on every run, and the car passes its own full-throttle, full-lock turn.

#include <gtest/gtest.h>

#include <string>

#include "scenarios/GameRun.h"

namespace {

TEST(CarTest, TheFiguresOfAraba1AreCompleteAndTheSameOnTwoRuns) {
    const GameRun first = RunGame({"--cartest", "Araba1"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const GameRun second = RunGame({"--cartest", "Araba1"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.out, second.out);

    const nlohmann::json r = first.Report();
    ASSERT_TRUE(r.is_object()) << first.out;
    EXPECT_EQ(r["car"], "Araba1");
    const nlohmann::json& f = r["figures"];
    for (const char* key :
         {"zeroTo100", "zeroTo150", "topSpeed", "from100Distance", "from100Time", "skidPadG"})
        ASSERT_TRUE(f.contains(key) && f[key].is_number()) << key << " in " << f.dump();
    EXPECT_GT(f["zeroTo150"].get<double>(), f["zeroTo100"].get<double>());
    EXPECT_GT(f["topSpeed"].get<int>(), 150);
    EXPECT_GT(f["from100Distance"].get<double>(), 5.0);
    EXPECT_GT(f["skidPadG"].get<double>(), 0.5);
    for (const char* aid : {"AntiRollBar", "TractionHelper", "AerodynamicResistance", "Wing"})
        EXPECT_TRUE(r["withoutAid"].contains(aid)) << aid;
    // Without its air drag the car is faster at the top.
    EXPECT_GT(r["withoutAid"]["AerodynamicResistance"]["topSpeed"].get<int>(),
              f["topSpeed"].get<int>());

    // A thumb on the gas and full lock: a steady circle, and straight again on letting go.
    ASSERT_FALSE(r["fullThrottleFullLock"].empty());
    for (const nlohmann::json& turn : r["fullThrottleFullLock"]) {
        SCOPED_TRACE(turn.dump());
        EXPECT_LT(turn["maxSlipDegrees"].get<double>(), 15.0);
        EXPECT_TRUE(turn["steady"].get<bool>());
        EXPECT_TRUE(turn["recovers"].get<bool>());
    }
}

TEST(CarTest, AnUnknownCarIsABadStart) {
    const GameRun run = RunGame({"--cartest", "Araba99"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Araba99"), std::string::npos) << run.err;
}

}  // namespace
