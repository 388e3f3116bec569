// The waypoint driver, the simple car sounds and the traffic-light cycle on small scenes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"
#include "support/SilentAudio.h"
#include "traffic/ArabaYolTakipQXT.h"
#include "traffic/SesKontrol.h"
#include "traffic/SoundController.h"
#include "traffic/TrafikIsikKontrol.h"
#include "vehicle/AktarmaOrganlari.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/Wheel.h"

namespace {

// ------------------------------------------------------------------ traffic lights

struct LightsFixture : SceneFixture {
    // Two lamps per colour, so that Lit() can tell a colour switched as a whole from one switched
    // in part. The lists are filled before a frame has run, and a test may still change them
    // before its first Step().
    LightsFixture() {
        group = Make("Kavsak");
        lights = Add<TrafikIsikKontrol>(group);
        for (int i = 0; i < 2; ++i) {
            red.push_back(Make("Kirmizi" + std::to_string(i), group));
            yellow.push_back(Make("Sari" + std::to_string(i), group));
            green.push_back(Make("Yesil" + std::to_string(i), group));
            lights->KırmızıIşıklar.emplace_back(red.back());
            lights->SarıIşıklar.emplace_back(yellow.back());
            lights->YeşilIşıklar.emplace_back(green.back());
        }
    }
    /// "R", "Y", "G" for the one lit colour, "" when none, "mixed" when a colour is split
    /// or two colours are lit.
    std::string Lit() const {
        // True when each lamp in v has the given state, and also for an empty list. A colour with
        // one lamp on and one off fails for both true and false, which is how the split shows
        // below.
        auto all = [](const std::vector<GameObject*>& v, bool on) {
            for (GameObject* g : v)
                if (g->activeSelf() != on) return false;
            return true;
        };
        std::string out;
        // The pairs hold pointers, so the lists are read in place rather than copied. Lit lamps
        // add their letter, dark ones add nothing, and a split colour ends the search at once.
        for (auto [lamps, letter] : {std::pair{&red, "R"}, {&yellow, "Y"}, {&green, "G"}}) {
            if (all(*lamps, true)) {
                out += letter;
            } else if (!all(*lamps, false)) {
                return "mixed";
            }
        }
        // Two colours fully lit would give two letters, such as "RG", which counts as mixed.
        return out.size() > 1 ? "mixed" : out;
    }
    GameObject* group;
    TrafikIsikKontrol* lights;
    std::vector<GameObject*> red, yellow, green;
};

// The rows fit a cycle of 22 s: red for 10 s, yellow for 1 s, green for 10 s, yellow for 1 s. So
// 32.5 s is 10.5 s into the second round, yellow, and 44.5 s is 0.5 s into the third, red.
TEST(TrafficLights, CycleRedYellowGreenYellowWithOneColourLitAtATime) {
    LightsFixture f;
    f.Step();
    EXPECT_EQ(f.Lit(), "R");
    // {time to run to, colour lit then}
    const std::vector<std::pair<float, std::string>> rows{{9.9f, "R"},  {10.5f, "Y"}, {11.5f, "G"},
                                                          {20.9f, "G"}, {21.5f, "Y"}, {22.5f, "R"},
                                                          {32.5f, "Y"}, {33.5f, "G"}, {44.5f, "R"}};
    for (const auto& [until, colour] : rows) {
        // The clock runs on from row to row, so the rows must stay in order of time. The checks
        // inside the loop look at each frame on the way, so a single frame with no lamp or two
        // colours lit at a change fails the test.
        while (Time::time() < until) {
            f.Step();
            ASSERT_NE(f.Lit(), "mixed") << "at " << Time::time();
            ASSERT_NE(f.Lit(), "") << "at " << Time::time();
        }
        EXPECT_EQ(f.Lit(), colour) << "at " << until;
    }
}

// At 60 frames a real second, 19.5 s at half scale are 9.75 s of game time, still inside the 10 s
// of red. The 60 frames after that bring it to 10.25 s, which is yellow.
TEST(TrafficLights, RedLastsTwentyRealSecondsAtHalfTimeScale) {
    LightsFixture f;
    f.Step();
    Time::SetTimeScale(0.5f);
    f.Step(int(19.5f * 60));
    EXPECT_EQ(f.Lit(), "R");
    f.Step(60);
    EXPECT_EQ(f.Lit(), "Y");
}

// The run of 33.5 s passes yellow three times, near 10, 21 and 32 s, and green twice, so the bad
// entries are met repeatedly while the log line may appear once. The log capture is made first so
// that it is listening before the fixture exists.
TEST(TrafficLights, AMissingLampAndAnEmptyListAreSkippedAndReportedOnce) {
    LogCapture log;
    LightsFixture f;
    f.lights->SarıIşıklar.clear();
    f.lights->YeşilIşıklar.emplace_back(nullptr);
    f.Simulate(33.5f);
    EXPECT_EQ(log.Count("Kavsak: lamba eksik"), 1);
    for (GameObject* g : f.yellow) EXPECT_TRUE(g->activeSelf());  // never switched
    EXPECT_FALSE(f.red[0]->activeSelf());
    EXPECT_TRUE(f.green[0]->activeSelf());  // 33.5 s: green again
}

// ------------------------------------------------------------------ waypoint driver

/// A car without ground: a body that stays where the test puts it, one wheel, a
/// drivetrain and the driver, and a circuit of waypoints at given places.
struct DriverFixture : SceneFixture {
    // Without a parent the points are ignored, and both route and the driver's DonusNoktalari stay
    // unset. The waypoints become children of the route in the order given, which is the order the
    // tests expect them to be driven in.
    explicit DriverFixture(const std::vector<Vec3>& points, bool withParent = true) {
        car = Make("Rakip");
        body = Add<Rigidbody>(car);
        body->isKinematic = true;
        drivetrain = Add<AktarmaOrganlari>(car);
        drivetrain->gearRatios = {-3.4f, 0.0f, 3.4f, 2.1f};
        GameObject* wheelObject = Make("FLTeker", car);
        wheel = Add<Wheel>(wheelObject);
        driver = Add<ArabaYolTakipQXT>(car);
        finder = Make("YonBul", car);
        driver->YonBul = finder;
        driver->wheels.emplace_back(wheel);
        if (withParent) {
            route = Make("Yol");
            for (std::size_t i = 0; i < points.size(); ++i) {
                GameObject* p = Make("N" + std::to_string(i), route);
                p->transform().SetPosition(points[i]);
            }
            driver->DonusNoktalari = &route->transform();
        }
    }
    // One NaN or infinity in a sum makes the whole sum non-finite, so a single check covers all
    // the terms of a group.
    bool Finite() const {
        const Vec3 p = car->transform().position();
        const Quat q = car->transform().rotation();
        return std::isfinite(p.x + p.y + p.z) && std::isfinite(q.w + q.x + q.y + q.z) &&
               std::isfinite(driver->steering + driver->throttle);
    }
    GameObject* car;
    GameObject* finder;
    GameObject* route = nullptr;
    Rigidbody* body;
    AktarmaOrganlari* drivetrain;
    Wheel* wheel;
    ArabaYolTakipQXT* driver;
};

// The limit of 9 m is inclusive: 9.0 advances and 9.01 does not. The later waypoints lie at 60 and
// 120 m, too far off to be passed in the same frame.
TEST(WaypointDriver, AdvancesWithinNineMetresAndLoopsAfterTheLast) {
    // {distance to the first waypoint, waypoint index after one frame}
    for (auto [distance, expected] : {std::pair{9.0f, 1}, {9.01f, 0}, {3.0f, 1}}) {
        DriverFixture f({{0, 0, distance}, {0, 0, 60}, {0, 0, 120}});
        f.Step();
        EXPECT_EQ(f.driver->sayac, expected) << distance;
    }
    // The car at 55 is 5 m from the last waypoint, so the index wraps from 1 to 0. Waypoint 0 is
    // 15 m behind the car and therefore stays the target.
    DriverFixture f({{0, 0, 40}, {0, 0, 60}});
    f.driver->sayac = 1;
    f.car->transform().SetPosition({0, 0, 55});
    f.Step();
    EXPECT_EQ(f.driver->sayac, 0);
}

TEST(WaypointDriver, CountsALapEachTimeTheFirstWaypointIsPassedAgain) {
    DriverFixture f({{0, 0, 2}, {0, 0, 40}});
    f.Step();  // first pass of waypoint 0: the start, not a lap
    EXPECT_EQ(f.driver->laps(), 0);
    // 2 m short of waypoint 1 makes the second pass, and 4 is 2 m from waypoint 0, which makes the
    // third. That third pass is the first to close a lap, hence one lap for three passes.
    f.car->transform().SetPosition({0, 0, 38});
    f.Step();
    f.car->transform().SetPosition({0, 0, 4});
    f.Step();
    EXPECT_EQ(f.driver->laps(), 1);
    EXPECT_EQ(f.driver->passes(), 3);
}

// The waypoint lies 45 degrees to the right and about 56 m away, far outside the distances at
// which the driver advances or coasts. The body is kinematic, so the turn comes from the driver
// and not from forces on the wheel. A forward x above 0.5 means it has turned by more than 30
// degrees.
TEST(WaypointDriver, TurnsTheBodyAndSteersTowardsTheWaypointThenAccelerates) {
    DriverFixture f({{40, 0, 40}});
    f.Simulate(0.5f);
    EXPECT_GT(f.car->transform().forward().x, 0.5f);  // turned right, towards +x
    EXPECT_GT(f.driver->throttle, 0.4f);
    EXPECT_GT(f.drivetrain->throttle, 0.0f);
    EXPECT_EQ(f.driver->brake, 0.0f);
    EXPECT_EQ(f.wheel->steering, f.driver->steering);
}

TEST(WaypointDriver, CoastsWithinFiveMetresOfTheWaypoint) {
    // Both waypoints within 5 m: each frame advances to a waypoint that is still close.
    DriverFixture f({{0, 0, 4}, {0, 0, 4.5f}});
    // Starting from full throttle shows the release: 0.25 s of the 0.5 s leaves half of it. The
    // brake must stay at zero, as coasting is not braking.
    f.driver->throttle = 1.0f;
    f.Simulate(0.25f);
    EXPECT_NEAR(f.driver->throttle, 0.5f, 0.02f);  // released over 0.5 s
    EXPECT_EQ(f.driver->brake, 0.0f);
}

TEST(WaypointDriver, AStuckCarIsLiftedAboveItsWaypointAfterTenSeconds) {
    LogCapture log;
    DriverFixture f({{0, 0, 30}});
    f.body->freezeRotation = true;
    f.Simulate(9.9f);
    EXPECT_NEAR(f.car->transform().position().y, 0.0f, 1e-3f);
    f.Simulate(0.2f);
    const Vec3 p = f.car->transform().position();
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(p.y, 5.0f, 1e-3f);
    EXPECT_NEAR(p.z, 30.0f, 1e-3f);
    EXPECT_EQ(log.Count("Rakip: yola geri konuldu"), 1);
}

TEST(WaypointDriver, ComingWithinTenMetresRestartsTheStuckCount) {
    DriverFixture f({{0, 0, 30}, {0, 0, 200}});
    f.Simulate(6.0f);
    // The count restarts at a wider radius than the one that advances the index: 9.5 m is inside
    // 10 but outside 9. So Sure is back at exactly zero while the target is still waypoint 0.
    f.car->transform().SetPosition({0, 0, 20.5f});  // within 10 of waypoint 0, not within 9
    f.Step();
    EXPECT_EQ(f.driver->Sure, 0.0f);
    EXPECT_EQ(f.driver->sayac, 0);
}

TEST(WaypointDriver, BadCircuitsNeitherCrashNorGoNaNAndAreReportedOnce) {
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        bool parent;
        const char* line;  ///< the one line expected, or null
    };
    // The two failures have their own log lines: a parent with no children, and no parent at all.
    // In the case on the waypoint the distance is zero, so there is no direction to steer in, and
    // a plain normalisation would yield NaN.
    const std::vector<Case> cases{
        {"no waypoints", {}, true, "Rakip: dönüş noktası yok"},
        {"no parent", {}, false, "Rakip: dönüş noktaları yok"},
        {"one waypoint", {{0, 0, 20}}, true, nullptr},
        {"on the waypoint", {{0, 0, 0}}, true, nullptr},
        {"two coincident", {{0, 0, 20}, {0, 0, 20}}, true, nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        DriverFixture f(c.points, c.parent);
        // 12 s is longer than the 10 s after which a stuck car is lifted, so the lift too runs on
        // these circuits.
        f.Simulate(12.0f);
        EXPECT_TRUE(f.Finite()) << c.name;
        if (c.line) {
            EXPECT_EQ(log.Count(c.line), 1) << c.name;
        } else {
            // At most the stuck car's lift back onto its route, once.
            EXPECT_LE(log.lines.size(), 1u) << c.name;
        }
    }
}

TEST(WaypointDriver, AnInactiveWaypointParentStillGivesItsCircuit) {
    // The parent is switched off before the first frame, so the driver has to gather waypoints
    // that are inactive in the hierarchy. The first is 5 m away, within the 9 m, so one frame
    // already moves the index to 1.
    DriverFixture f({{0, 0, 5}, {0, 0, 50}});
    f.route->SetActive(false);
    f.Step();
    EXPECT_EQ(f.driver->waypoint.size(), 2u);
    EXPECT_EQ(f.driver->sayac, 1);
}

TEST(WaypointDriver, SlipIsPointOnePlusTheWheelsMeanSlip) {
    ArabaYolTakipQXT driver;
    // With no wheels the mean counts as zero instead of dividing by zero. With the four below it
    // is 12 / 4 = 3, and 0.1 is added.
    EXPECT_FLOAT_EQ(driver.slipVelo(), 0.1f);
    // Sized up front because the driver is given the addresses of the elements, and a vector that
    // grew later could move them.
    std::vector<Wheel> wheels(4);
    const float slips[] = {2, 2, 4, 4};
    for (int i = 0; i < 4; ++i) {
        wheels[i].slipVelo = slips[i];
        driver.wheels.emplace_back(&wheels[i]);
    }
    EXPECT_FLOAT_EQ(driver.slipVelo(), 3.1f);
}

// ------------------------------------------------------------------ car sounds

TEST(CarSounds, EngineAndSquealOfTheComputerCarsAndOfThePlainController) {
    SceneFixture f;
    SilentAudio audio(f.engine);
    GameObject* ai = f.Make("Rakip");
    auto* aiDrive = f.Add<AktarmaOrganlari>(ai);
    auto* aiDriver = f.Add<ArabaYolTakipQXT>(ai);
    auto* aiSound = f.Add<SesKontrol>(ai);
    GameObject* plain = f.Make("Araba");
    auto* plainDrive = f.Add<Drivetrain>(plain);
    auto* plainCar = f.Add<CarController>(plain);
    auto* plainSound = f.Add<SoundController>(plain);
    f.Step();
    // The first frame has created the sources. This check has to stop the test if one is null, as
    // the lines below use the pointers.
    ASSERT_TRUE(aiSound->engineSource && aiSound->skidSource && plainSound->engineSource);
    EXPECT_EQ(aiSound->engineSource->gameObject().name, "audio");
    EXPECT_TRUE(aiSound->engineSource->loop);

    // One wheel serves both cars, so a single slip value drives both squeals.
    Wheel wheel;
    aiDriver->wheels.emplace_back(&wheel);
    plainCar->wheels.emplace_back(&wheel);
    // The rows fit straight lines. The AI pitch is 0.4 plus the rpm fraction and its volume 0.3
    // plus half the throttle; the plain car has 0.8 + 1.3 times the fraction and 0.4 + 0.6 times
    // the throttle. At an eighth of full rpm that gives 0.525 and 0.9625. The slip of 18.65 tells
    // the squeals apart: full for the AI car, 0.1325 for the plain one.
    struct Row {
        float rpmFraction, throttle, slip;
        float aiPitch, aiVolume, aiSqueal, pitch, volume, squeal;
    };
    // Slip speeds are the wheel's; the AI car adds 0.1 to it and the plain one -0.9.
    const std::vector<Row> rows{
        {1.0f, 1.0f, 6.15f, 1.4f, 0.8f, 0.0f, 2.1f, 1.0f, 0.0f},
        {0.125f, 0.0f, 18.65f, 0.525f, 0.3f, 1.0f, 0.9625f, 0.4f, 0.1325f},
        {0.5f, 0.5f, 47.6f, 0.9f, 0.55f, 1.0f, 1.45f, 0.7f, 1.0f},
    };
    for (const Row& r : rows) {
        aiDrive->rpm = r.rpmFraction * aiDrive->maxRPM;
        plainDrive->rpm = r.rpmFraction * plainDrive->maxRPM;
        wheel.slipVelo = r.slip;
        f.Step();
        // The drivetrains' own steps may move rpm and throttle; read them back.
        aiDrive->rpm = r.rpmFraction * aiDrive->maxRPM;
        plainDrive->rpm = r.rpmFraction * plainDrive->maxRPM;
        aiDrive->throttle = plainDrive->throttle = r.throttle;
        // Called by hand so that the sounds are worked out from exactly the values just set, with
        // no drivetrain step in between.
        aiSound->OnFrame();
        plainSound->OnFrame();
        EXPECT_NEAR(aiSound->engineSource->pitch, r.aiPitch, 1e-4f);
        EXPECT_NEAR(aiSound->engineSource->volume, r.aiVolume, 1e-4f);
        EXPECT_NEAR(aiSound->skidSource->volume, r.aiSqueal, 1e-4f);
        EXPECT_NEAR(plainSound->engineSource->pitch, r.pitch, 1e-4f);
        EXPECT_NEAR(plainSound->engineSource->volume, r.volume, 1e-4f);
        EXPECT_NEAR(plainSound->skidSource->volume, r.squeal, 1e-4f);
    }
    // Slow motion leaves the pitch alone.
    Time::SetTimeScale(0.3f);
    f.Step();
    // Full rpm again, as in the first row, so the pitch must again be 1.4 although the game runs
    // at 0.3 of its speed.
    aiDrive->rpm = aiDrive->maxRPM;
    aiSound->OnFrame();
    EXPECT_NEAR(aiSound->engineSource->pitch, 1.4f, 1e-4f);
}

}  // namespace
