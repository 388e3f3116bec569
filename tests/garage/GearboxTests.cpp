// Every car of the garage on a flat road at full throttle: the automatic gearbox must never
// shift straight back down after shifting up, and each car must make its own figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/input/InputSystem.h"
#include "support/CarFixture.h"
#include "vehicle/VehicleMath.h"

namespace {

constexpr const char* kCars[] = {"Araba1", "Araba2", "Araba3", "Araba4"};

struct Figures {
    float zeroTo100 = -1.0f;  ///< s, -1 when 100 km/h was never reached
    int topSpeed = 0;         ///< km/h as the speedometer shows it, after 40 s
    float brake100 = -1.0f;   ///< m from 100 km/h to a stop
    int hunts = 0;            ///< down-shifts within 1 s after an up-shift at full throttle
    int topGear = 0;
};

/// A car at the far end of the fixture's 4 km road, with the arrow keys as its pedals.
struct Road {
    explicit Road(const char* prefab) : f({.prefab = prefab, .position = {0, 0.47f, -1950}}) {
        f.engine.AddSystem(input);
    }
    ~Road() { f.engine.RemoveSystem(input); }
    int kmh() const { return vehicle::DisplayedSpeed(f.body); }
    CarFixture f;
    InputSystem input;
};

Figures Drive(const char* prefab) {
    Figures out;
    {
        Road r(prefab);
        r.input.SetKey(KeyCode::UpArrow, true);
        float lastUp = -10.0f;
        int gear = r.f.drivetrain->gear;
        for (int frame = 1; frame <= 30 * 60; ++frame) {
            r.f.Step();
            const float t = frame * SceneFixture::kFrame;
            const int now = r.f.drivetrain->gear;
            if (now > gear) lastUp = t;
            if (now < gear && t - lastUp < 1.0f) ++out.hunts;
            gear = now;
            out.topGear = std::max(out.topGear, now);
            if (out.zeroTo100 < 0.0f && r.kmh() >= 100) out.zeroTo100 = t;
            out.topSpeed = std::max(out.topSpeed, r.kmh());
        }
    }
    Road r(prefab);
    r.input.SetKey(KeyCode::UpArrow, true);
    for (int frame = 0; frame < 30 * 60 && r.kmh() < 100; ++frame) r.f.Step();
    r.input.SetKey(KeyCode::UpArrow, false);
    r.input.SetKey(KeyCode::DownArrow, true);
    const Vec3 from = r.f.car->transform().position();
    for (int frame = 0; frame < 20 * 60 && r.kmh() > 0; ++frame) r.f.Step();
    out.brake100 = math::Length(r.f.car->transform().position() - from);
    return out;
}

TEST(Gearbox, NoCarShiftsBackDownRightAfterAnUpShiftAtFullThrottle) {
    for (const char* car : kCars) {
        SCOPED_TRACE(car);
        const Figures fig = Drive(car);
        std::printf("%s: 0-100 km/h %.1f s, top speed %d km/h, 100-0 km/h %.1f m, top gear %d\n",
                    car, fig.zeroTo100, fig.topSpeed, fig.brake100, fig.topGear - 1);
        EXPECT_EQ(fig.hunts, 0);
        EXPECT_GT(fig.zeroTo100, 0.0f) << "reaches 100 km/h";
        EXPECT_GE(fig.topGear, 5) << "uses its gears";
    }
}

}  // namespace
