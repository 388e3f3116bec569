// `koraven --cartest CAR` on the real binary, for every car of the game: the figures are
// complete, plausible and the same on every run; the car holds its own full-throttle,
// full-lock circle at every speed and straightens when let go, yet slides on the
// handbrake; air drag sets a sensible top speed; and each spoiler the car can wear presses
// it down at speed, so that a bigger wing grips more on the fast circle without unsettling
// the full-lock turn.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "scenarios/GameRun.h"

namespace {

struct Car {
    const char* name;
    bool spoilers;  ///< the prefab carries the garage's spoiler variants
};

void PrintTo(const Car& car, std::ostream* os) {
    *os << car.name;
}

/// Every car the garage sells.
const Car kCars[] = {{"Araba1", false}, {"Araba2", true}, {"Araba3", true}, {"Araba4", true}};

class CarTestFigures : public ::testing::TestWithParam<Car> {};

TEST_P(CarTestFigures, AreCompleteTheSameOnTwoRunsAndTheCarHoldsAFullLockCircle) {
    const Car& car = GetParam();
    const GameRun first = RunGame({"--cartest", car.name});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const GameRun second = RunGame({"--cartest", car.name});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.out, second.out);

    const nlohmann::json r = first.Report();
    ASSERT_TRUE(r.is_object()) << first.out;
    EXPECT_EQ(r["car"], car.name);
    const nlohmann::json& f = r["figures"];
    for (const char* key : {"zeroTo100", "zeroTo150", "topSpeed", "from100Distance", "from100Time",
                            "skidPadG", "fastSkidPadG"})
        ASSERT_TRUE(f.contains(key) && f[key].is_number()) << key << " in " << f.dump();
    EXPECT_GT(f["zeroTo150"].get<double>(), f["zeroTo100"].get<double>());
    EXPECT_GT(f["from100Distance"].get<double>(), 5.0);
    EXPECT_GT(f["skidPadG"].get<double>(), 0.5);
    EXPECT_GT(f["fastSkidPadG"].get<double>(), 0.5);
    // Air drag holds the top speed to what a road car reaches; without it the car runs on.
    EXPECT_GT(f["topSpeed"].get<int>(), 150);
    EXPECT_LT(f["topSpeed"].get<int>(), 300);
    for (const char* aid : {"AntiRollBar", "TractionHelper", "AerodynamicResistance", "Wing"})
        EXPECT_TRUE(r["withoutAid"].contains(aid)) << aid;
    EXPECT_GT(r["withoutAid"]["AerodynamicResistance"]["topSpeed"].get<int>(),
              f["topSpeed"].get<int>() + 30);

    // A thumb on the gas and full lock: a steady circle, and straight again on letting go.
    const nlohmann::json& turns = r["fullThrottleFullLock"];
    ASSERT_FALSE(turns.empty());
    EXPECT_LE(turns.front()["speed"].get<int>(), 40);
    EXPECT_GE(turns.back()["speed"].get<int>(), 120);
    for (const nlohmann::json& turn : turns) {
        SCOPED_TRACE(turn.dump());
        EXPECT_LT(turn["maxSlipDegrees"].get<double>(), 15.0);
        EXPECT_LT(turn["yawRateSpread"].get<double>(), 0.2);
        EXPECT_TRUE(turn["steady"].get<bool>());
        EXPECT_TRUE(turn["recovers"].get<bool>());
    }

    // The handbrake is the way to slide it on purpose.
    EXPECT_GT(r["handbrakeTurn"]["maxSlipDegrees"].get<double>(), 20.0) << r["handbrakeTurn"];

    // The spoilers: the base lip makes none, the wings press down harder in turn, the
    // fast circle grips more with each, and the full-lock circle holds with any.
    const nlohmann::json& spoilers = r["spoilers"];
    if (!car.spoilers) {
        EXPECT_TRUE(spoilers.empty()) << spoilers.dump();
        return;
    }
    EXPECT_EQ(r["spoiler"], "Spoiler1") << "the figures are the car as a fresh profile fits it";
    ASSERT_TRUE(spoilers.contains("Spoiler1") && spoilers.contains("Spoiler2") &&
                spoilers.contains("Spoiler3"))
        << spoilers.dump();
    EXPECT_EQ(spoilers["Spoiler1"]["downforceAt150"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(spoilers["Spoiler1"]["fastSkidPadG"].get<double>(),
                     f["fastSkidPadG"].get<double>());
    double down = 0.0, grip = 0.0;
    for (const char* name : {"Spoiler1", "Spoiler2", "Spoiler3"}) {
        SCOPED_TRACE(name);
        const nlohmann::json& s = spoilers[name];
        if (std::string(name) != "Spoiler1") {
            EXPECT_GT(s["downforceAt150"].get<double>(), down + 300.0);
            EXPECT_GT(s["fastSkidPadG"].get<double>(), grip + 0.01);
        }
        down = s["downforceAt150"].get<double>();
        grip = s["fastSkidPadG"].get<double>();
        EXPECT_TRUE(s["holdsFullLockCircle"].get<bool>());
        EXPECT_LT(s["fullLockMaxSlipDegrees"].get<double>(), 15.0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCar, CarTestFigures, ::testing::ValuesIn(kCars),
                         [](const ::testing::TestParamInfo<Car>& info) {
                             return std::string(info.param.name);
                         });

TEST(CarTest, AnUnknownCarIsABadStart) {
    const GameRun run = RunGame({"--cartest", "Araba99"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Araba99"), std::string::npos) << run.err;
}

}  // namespace
