// Putting the player car back on the road: the nearest reset point, the car upright with
// its heading kept and stopped, from every bad start; the kill height and the overturn
// watch using the same reset.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/CarFixture.h"
#include "traffic/ArabaYenile.h"
#include "traffic/DevrilmeKontrol.h"
#include "traffic/DusmeSiniri.h"

namespace {

/// The car on flat ground with a reset-points object whose children lie at `points`.
struct Reset : CarFixture {
    ArabaYenile* yenile = nullptr;

    // Static because it is called while the CarFixture base is still being built, before this
    // struct's own members exist.
    static nlohmann::json Points(const std::vector<Vec3>& points, bool watch) {
        nlohmann::json children = nlohmann::json::array();
        for (std::size_t i = 0; i < points.size(); ++i)
            children.push_back({{"name", "Nokta" + std::to_string(i)},
                                {"position", {points[i].x, points[i].y, points[i].z}}});
        // The outer braces make an array holding one object, which the push_back below relies on.
        // The overturn watch shares the object with ArabaYenile.
        nlohmann::json components = {{{"type", "ArabaYenile"}}};
        if (watch) components.push_back({{"type", "DevrilmeKontrol"}});
        return {{"name", "YenilemeNoktalari"}, {"components", components}, {"children", children}};
    }
    explicit Reset(const std::vector<Vec3>& points, bool watch = false,
                   std::vector<nlohmann::json> more = {})
        : CarFixture(Options{.objects = [&] {
              // The reset points go in ahead of the extra objects. more is a constructor
              // parameter, so it is already alive when the base initialiser runs this.
              more.insert(more.begin(), Points(points, watch));
              return more;
          }()}) {
        yenile = scene().Find("YenilemeNoktalari")->GetComponent<ArabaYenile>();
        // One frame runs the scripts' start-up before a test calls Yenile itself.
        Step();
    }
    // Sets both velocities along with the pose, so by default nothing is left over from earlier
    // frames.
    void Place(const Vec3& p, const Quat& q, const Vec3& v = Vec3(0), const Vec3& w = Vec3(0)) {
        car->transform().SetPositionAndRotation(p, q);
        body->SetVelocity(v);
        body->SetAngularVelocity(w);
    }
    Vec3 position() const { return car->transform().position(); }
    float heading() const {
        const Vec3 f = car->transform().forward();
        // Degrees from +Z towards +X, between -180 and 180: a forward of (1, 0, 0) gives 90.
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }
};

Quat Euler(float x, float y, float z) {
    return math::FromEuler(Vec3(x, y, z));
}

}  // namespace

TEST(ArabaYenile, FromEveryBadStartTheCarEndsUprightAtTheNearestPointHeadingKept) {
    struct Row {
        const char* start;
        Vec3 position;
        Vec3 euler;  ///< degrees
        float heading;
    };
    // The heading is where the nose points on the ground, not the Euler y. Pitching by 180 degrees
    // turns the nose to -Z, so the last row expects 180 although its y is 0.
    const Row rows[] = {
        {"on its side, heading 90", {30, 0.6f, 3}, {0, 90, 90}, 90},
        {"in mid-air, nose down", {28, 12, -4}, {60, -45, 0}, -45},
        {"on its roof, heading 30", {2, 0.9f, 40}, {0, 30, 179}, 30},
        {"nose up, heading -120", {2, 0.9f, 40}, {-80, -120, 0}, -120},
        {"exactly upside down", {2, 0.9f, 40}, {180, 0, 0}, 180},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.start);
        Reset f({{0, 0, 0}, {30, 0, 0}, {0, 0, 40}});
        f.Place(r.position, Euler(r.euler.x, r.euler.y, r.euler.z), Vec3(20, -5, 3), Vec3(0, 2, 0));
        f.yenile->Yenile();
        const Vec3 nearest = f.yenile->EnYakınYolNoktası->position();
        const float toNearest = std::min({math::Length(r.position - Vec3(0, 0, 0)),
                                          math::Length(r.position - Vec3(30, 0, 0)),
                                          math::Length(r.position - Vec3(0, 0, 40))});
        // The distance is taken in three dimensions from where the car was before the reset: the
        // mid-air row is sqrt(4 + 144 + 16), about 12.8 m, from the point at x = 30.
        EXPECT_FLOAT_EQ(f.yenile->EnYakınMesafe, toNearest);
        // No frame has run since the reset, so the car is exactly 1.5 m above the point and has
        // not begun to fall.
        EXPECT_LT(math::Length(f.position() - (nearest + Vec3(0, 1.5f, 0))), 1e-4f);
        EXPECT_GT(f.car->transform().up().y, 0.9999f);
        float turn = std::fabs(f.heading() - r.heading);
        // Takes the short way round, so headings of 180 and -180 count as equal and not as 360
        // apart.
        turn = std::min(turn, 360.0f - turn);
        EXPECT_LT(turn, 0.05f);
        EXPECT_EQ(f.body->velocity(), Vec3(0.0f));
        // Spin is left to the physics, as a press of the refresh button does.
        EXPECT_EQ(f.body->angularVelocity(), Vec3(0, 2, 0));
        // On its wheels it then lands and stays on the road.
        f.body->SetAngularVelocity(Vec3(0.0f));
        // Time for the drop from 1.5 m and for the suspension to come to rest.
        f.Simulate(2.0f);
        EXPECT_GT(f.car->transform().up().y, 0.99f);
        EXPECT_LT(math::Length(f.body->velocity()), 0.2f);
    }
}

TEST(ArabaYenile, TiesGoToTheEarlierPointAndPointsAThousandMetresAwayAreNeverChosen) {
    {
        Reset f({{10, 0, 0}, {-10, 0, 0}});
        // Both points are equally far away, so the later one may replace the first only if it is
        // strictly nearer.
        f.Place({0, 0.5f, 0}, Quat(1, 0, 0, 0));
        f.yenile->Yenile();
        EXPECT_EQ(f.yenile->EnYakınYolNoktası->gameObject().name, "Nokta0");
    }
    {
        Reset f({{1000, 0.5f, 0}});
        // At the same height as the point, the distance is exactly 1000 m, which shows that the
        // limit itself is excluded.
        f.Place({0, 0.5f, 0}, Euler(0, 45, 0));
        f.yenile->Yenile();
        // With no point in range none is recorded, and the car goes to the world origin instead.
        EXPECT_EQ(f.yenile->EnYakınYolNoktası.get(), nullptr);
        EXPECT_LT(math::Length(f.position() - Vec3(0, 1.5f, 0)), 1e-4f);
    }
    {
        // No reset points at all: the world origin.
        Reset f({});
        f.Place({50, 0.5f, 50}, Euler(0, 45, 0));
        f.yenile->Yenile();
        EXPECT_LT(math::Length(f.position() - Vec3(0, 1.5f, 0)), 1e-4f);
    }
}

TEST(ArabaYenile, ACarInsideAWallOrInABrokenStateComesOutOnTheRoad) {
    const nlohmann::json wall = {{"name", "Duvar"},
                                 {"tag", "Duvar"},
                                 {"position", {20, 1, 0}},
                                 {"components", {{{"type", "BoxCollider"}, {"size", {1, 2, 40}}}}}};
    Reset f({{0, 0, 0}, {40, 0, 0}}, false, {wall});
    // The wall stands midway, 20 m from either point, so the tie sends the car to the first one at
    // x = 0.
    f.Place({20, 0.6f, 0}, Euler(0, 90, 0), Vec3(30, 0, 0));
    f.yenile->Yenile();
    EXPECT_LT(math::Length(f.position() - Vec3(0, 1.5f, 0)), 1e-4f);

    // A body whose state went to NaN is still put somewhere real, upright.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so no point can win as nearest. The first point and the
    // fallback are both the origin, so the expected place is the same either way.
    f.Place({nan, nan, nan}, Quat(nan, nan, nan, nan));
    f.yenile->Yenile();
    EXPECT_LT(math::Length(f.position() - Vec3(0, 1.5f, 0)), 1e-4f);
    EXPECT_GT(f.car->transform().up().y, 0.9999f);
}

TEST(ArabaYenile, ResetWheelsStartNewSkidStrips) {
    Reset f({{0, 0, 0}});
    // Pretends each wheel is in the middle of a strip. If the index survived the reset, the next
    // mark would be joined to one at the old place.
    for (Wheel* w : f.wheels) w->lastSkid = 12;
    f.yenile->Yenile();
    for (Wheel* w : f.wheels) EXPECT_EQ(w->lastSkid, -1);
}

TEST(DevrilmeKontrol, ACarLeftOnItsRoofIsPutBackAfterThreeSecondsAndNotBefore) {
    Reset f({{5, 0, 5}}, true);
    f.Place({0, 1.2f, 0}, Euler(0, 60, 180));
    f.Simulate(2.8f);
    EXPECT_LT(f.car->transform().up().y, 0.0f) << "still on its roof before 3 s";
    // 3.2 s in all. The car has then been falling for at most about 0.2 s, or 0.2 m, which the 0.3
    // m tolerance below allows for.
    f.Simulate(0.4f);
    EXPECT_GT(f.car->transform().up().y, 0.99f);
    EXPECT_LT(math::Length(f.position() - Vec3(5, 1.5f, 5)), 0.3f);
    EXPECT_LT(math::Length(f.body->angularVelocity()), 0.5f);
    // A car on its wheels is left alone.
    f.Simulate(5.0f);
    // Five seconds is longer than the overturn limit. The car now rests with its origin about 0.45
    // m up, not back at the reset height of 1.5 m.
    EXPECT_LT(math::Length(f.position() - Vec3(5, 0.45f, 5)), 0.3f);
}

TEST(DevrilmeKontrol, TippingOverBrieflyDoesNotCount) {
    Reset f({{50, 0, 50}}, true);
    f.Place({0, 1.2f, 0}, Euler(0, 0, 90));
    f.Simulate(2.0f);
    // Two spells of 2 s add up to more than the 3 s limit, but this short time upright starts the
    // count again.
    f.Place({0, 0.6f, 0}, Quat(1, 0, 0, 0));
    f.Simulate(0.1f);
    f.Place({0, 1.2f, 0}, Euler(0, 0, 90));
    f.Simulate(2.0f);
    // From near the origin the reset point is about 70 m away, so a distance above 60 m means no
    // reset took place.
    EXPECT_GT(math::Length(f.position() - Vec3(50, 1.5f, 50)), 60.0f)
        << "never moved to the reset point";
}

TEST(DusmeSiniri, WithResetPointsAFallingCarGoesToTheNearestOne) {
    const nlohmann::json floor = {{"name", "DusmeSiniri"},
                                  {"position", {0, 0.47f, 0}},
                                  {"components", {{{"type", "DusmeSiniri"}, {"AltSinir", -20}}}}};
    Reset f({{0, 0, 0}, {300, 0, 300}}, false, {floor});
    // At y = -25 the car is already below AltSinir, and about 33 m from the second point.
    f.Place({320, -25, 310}, Euler(30, 10, 0), Vec3(0, -30, 0), Vec3(1, 1, 1));
    f.Step();
    EXPECT_LT(math::Length(f.position() - Vec3(300, 1.5f, 300)), 0.2f);
    EXPECT_LT(math::Length(f.body->velocity()), 0.5f);
    // Unlike a plain Yenile, which keeps the spin, this reset has to stop it as well.
    EXPECT_LT(math::Length(f.body->angularVelocity()), 0.01f);
}
