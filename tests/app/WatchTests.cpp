/*
 * Watch paths such as "Car/Wheel:Gauge.offset.z" are parsed first and then read from a live scene,
 * and the values become CSV cells. Parsing needs no scene: it checks the component and field names
 * and refuses a path that could not match. Reading starts from the parsed path and gives null when
 * the object, component or element is not there. The Gauge component supplies a number, a vector,
 * a list and a string to read.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/app/Watch.h"
#include "support/SceneFixture.h"

namespace {

class Gauge final : public Component {
public:
    float speed = 12.5f;  ///< m/s
    Vec3 offset{1.0f, 2.0f, 3.0f};
    std::vector<int> gears{1, 2, 3};
    std::string label = "a, \"b\"";

    // The names given here are the ones a path can use: "A:Gauge.sped" is refused because no such
    // field is listed.
    static void Describe(TypeInfo& t) {
        t.Field("speed", &Gauge::speed);
        t.Field("offset", &Gauge::offset);
        t.Field("gears", &Gauge::gears);
        t.Field("label", &Gauge::label);
    }
};
KORAVEN_COMPONENT(Gauge);

// What follows the field name is split into parts, each holding either a string for a member, as
// "y", or an int for an index, as 2 from "[2]".
TEST(Watch, ParsesPathComponentFieldAndParts) {
    Result<WatchPath> w = ParseWatchPath("Araba1/FLTeker:Gauge.offset.y");
    ASSERT_TRUE(w) << w.error();
    EXPECT_EQ(w->object, "Araba1/FLTeker");
    EXPECT_EQ(w->component, "Gauge");
    EXPECT_EQ(w->field, "offset");
    ASSERT_EQ(w->parts.size(), 1u);
    EXPECT_EQ(std::get<std::string>(w->parts[0]), "y");

    Result<WatchPath> indexed = ParseWatchPath("A:Gauge.gears[2]");
    ASSERT_TRUE(indexed) << indexed.error();
    EXPECT_EQ(std::get<int>(indexed->parts.at(0)), 2);
}

TEST(Watch, RejectsPathsThatCanNeverMatch) {
    for (const char* bad :
         {"NoColon.speed", ":Gauge.speed", "A:Gauge", "A:Gauge.", "A:Nothing.speed", "A:Gauge.sped",
          "A:Gauge.gears[x]", "A:Gauge.gears[1", "A:Transform.velocity"}) {
        Result<WatchPath> w = ParseWatchPath(bad);
        ASSERT_FALSE(w) << bad;
        // The error quotes the path in full, so a user who gave several can tell which was
        // refused.
        EXPECT_NE(w.error().find(bad), std::string::npos) << w.error();
    }
}

TEST(Watch, ReadsValuesThroughTheFieldTable) {
    SceneFixture f;
    GameObject* car = f.Make("Car");
    GameObject* wheel = f.Make("Wheel", car);
    wheel->transform().SetLocalPosition({0, 0, 2});
    car->transform().SetLocalPosition({5, 0, 0});
    f.Add<Gauge>(wheel)->speed = 30.0f;

    struct Case {
        const char* path;
        nlohmann::json expected;
    };
    // Transform.position is in world space: the wheel's local (0, 0, 2) under a car at (5, 0, 0)
    // reads (5, 0, 2). The null rows parse well but find nothing: index 7 in a list of three, a
    // car without a Gauge, an object that is not in the scene.
    const Case cases[] = {
        {"Car/Wheel:Gauge.speed", 30.0},
        {"Car/Wheel:Gauge.offset", {1.0, 2.0, 3.0}},
        {"Car/Wheel:Gauge.offset.z", 3.0},
        {"Car/Wheel:Gauge.gears[1]", 2},
        {"Car/Wheel:Gauge.gears[7]", nullptr},
        {"Car/Wheel:Transform.position", {5.0, 0.0, 2.0}},
        {"Car/Wheel:Transform.localPosition.z", 2.0},
        {"Car/Wheel:GameObject.name", "Wheel"},
        {"Car:Gauge.speed", nullptr},
        {"Missing:Gauge.speed", nullptr},
    };
    for (const Case& c : cases) {
        Result<WatchPath> w = ParseWatchPath(c.path);
        ASSERT_TRUE(w) << w.error();
        nlohmann::json value;
        ReadWatch(&f.scene(), w.value(), value);
        EXPECT_EQ(value, c.expected) << c.path;
    }
    // Only the parent is switched off, yet the wheel reads as inactive, so the value takes the
    // parents into account.
    car->SetActive(false);
    nlohmann::json active;
    ReadWatch(&f.scene(), ParseWatchPath("Car/Wheel:GameObject.active").value(), active);
    EXPECT_EQ(active, false) << "inactive objects can still be watched";
}

// A cell is quoted when it holds a comma or a quote, and inner quotes are doubled. The list [1,2]
// needs quotes for its comma, and null becomes an empty cell.
TEST(Watch, CsvCellsQuoteOnlyWhatNeedsIt) {
    EXPECT_EQ(CsvCell(nlohmann::json(1.5)), "1.5");
    EXPECT_EQ(CsvCell(nlohmann::json(true)), "true");
    EXPECT_EQ(CsvCell(nlohmann::json("plain")), "plain");
    EXPECT_EQ(CsvCell(nlohmann::json()), "");
    EXPECT_EQ(CsvCell(nlohmann::json({1, 2})), "\"[1,2]\"");
    EXPECT_EQ(CsvCell(nlohmann::json("a, \"b\"")), "\"a, \"\"b\"\"\"");
}

}  // namespace
