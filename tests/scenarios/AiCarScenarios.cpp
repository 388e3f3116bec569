// The computer-driven cars on the real Pist1: they lap the waypoint circuit and the
// report lists every car.

#include <gtest/gtest.h>

#include <string>

#include "scenarios/GameRun.h"

namespace {

TEST(AiCars, EveryComputerCarOnPist1DrivesThreeLapsAndEndsOnItsWheelsOnTheTrack) {
    const GameRun run =
        RunGame({"--headless", "--scene", "1", "--seconds", "240", "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report = run.Report();
    const nlohmann::json& cars = report["cars"];
    ASSERT_GE(cars.size(), 4u) << cars.dump();
    EXPECT_EQ(cars[0]["name"], "Araba1");
    EXPECT_TRUE(cars[0]["player"].get<bool>());
    EXPECT_EQ(cars[0]["waypoint"], -1);
    for (std::size_t i = 1; i < cars.size(); ++i) {
        const nlohmann::json& car = cars[i];
        EXPECT_FALSE(car["player"].get<bool>());
        EXPECT_GE(car["laps"].get<int>(), 3) << car.dump();
        EXPECT_TRUE(car["upright"].get<bool>()) << car.dump();
        // On the ground, not above or under it.
        EXPECT_NEAR(car["position"][1].get<double>(), 0.45, 0.3) << car.dump();
        for (const char* key : {"displayedSpeed", "gear", "waypoint", "laps"})
            EXPECT_TRUE(car[key].is_number_integer()) << key;
    }
}

}  // namespace
