// Every driving scene places the car the profile names under "Araba", with the wheels and
// spoiler it fits, and that car is the one the player drives: the other cars of the scene
// are hidden, the HUD-less playground gives it a seat of its own (key 4). The driving
// screen's drift switch gives back the chosen car's own tuned grips when drift mode ends.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

// One row of the scene table. The wheels and spoiler must not be Teker1 or Spoiler1: the test
// expects those first parts to be hidden, so such a row would ask the same object to be both shown
// and hidden.
struct ChosenCar {
    const char* scene;  ///< build index
    const char* car;
    const char* wheels;
    const char* spoiler;
    bool seatKey;                 ///< the playground: the player's car is the fourth seat
    const char* rival = nullptr;  ///< a computer car on the same wheel models, if any
};

// Holds no state of its own; each row runs the game once in its own temporary folder.
class EveryTrack : public ::testing::TestWithParam<ChosenCar> {};

/// The grip share a wheel set's prefab gives its tyre (1 when it states none).
float WheelSetGrip(const std::string& set) {
    // The last two arguments turn parse exceptions off and allow comments in the prefab. Broken
    // JSON therefore yields a discarded value, and value() below throws on it.
    const nlohmann::json prefab = nlohmann::json::parse(
        ReadTextFile(RepoPath("assets/prefabs/tekerler/" + set + ".json")), nullptr, false, true);
    // The first TekerSeti component decides, even if a later one states another share. value()
    // returns a copy, which the loop keeps alive while it runs.
    for (const nlohmann::json& c : prefab.value("components", nlohmann::json::array()))
        if (c["type"] == "TekerSeti") return c.value("TutusCarpani", 1.0f);
    return 1.0f;
}

// Writes a key script, runs the game with the choice passed through --set, then reads the watched
// paths and the car rows from the report. Visibility, tyre grip and driving are checked on that
// single run.
TEST_P(EveryTrack, DrivesTheChosenCarWithItsFittedParts) {
    const ChosenCar& c = GetParam();
    const std::string dir = MakeTempDir();
    const std::string input = dir + "/input.jsonl";
    {
        // The inner scope closes the stream, so the script is flushed to disk before the game
        // opens it.
        std::ofstream out(input);
        // The seat is taken at frame 5, before the gas goes down at frame 10, so the gas reaches
        // the chosen car. The gas is never released and stays held to the end of the run.
        if (c.seatKey)
            out << R"({"frame": 5, "key": "Alpha4", "down": true})"
                << "\n"
                << R"({"frame": 6, "key": "Alpha4", "down": false})"
                << "\n";
        out << R"({"frame": 10, "key": "UpArrow", "down": true})"
            << "\n";
    }
    const std::string car = c.car;
    // The wheel model is checked on the front left wheel and the grip on the rear right one, so
    // one run samples both axles.
    const std::string wheel = car + "/FLTeker/JantModeli/" + c.wheels + ":GameObject.active";
    const std::string firstWheel = car + "/FLTeker/JantModeli/Teker1:GameObject.active";
    const std::string spoiler = car + "/" + c.spoiler + ":GameObject.active";
    const std::string firstSpoiler = car + "/Spoiler1:GameObject.active";
    const std::string tyre = car + "/RRTeker:Wheel.gripFactor";
    std::vector<std::string> args{"--headless",
                                  "--profile-dir",
                                  dir + "/profile",
                                  "--scene",
                                  c.scene,
                                  "--seconds",
                                  "4",
                                  "--set",
                                  std::string("Araba=") + c.car,
                                  "--set",
                                  std::string("Tekerlek=") + c.wheels,
                                  "--set",
                                  std::string("Spoiler=") + c.spoiler,
                                  "--input",
                                  input,
                                  "--report",
                                  dir + "/report.json",
                                  "--watch",
                                  wheel,
                                  "--watch",
                                  firstWheel,
                                  "--watch",
                                  spoiler,
                                  "--watch",
                                  firstSpoiler,
                                  "--watch",
                                  tyre};
    // Building a std::string from a null pointer is undefined, hence the test of rival before the
    // path is joined.
    const std::string rivalTyre =
        c.rival ? std::string(c.rival) + "/RRTeker:Wheel.gripFactor" : std::string();
    if (c.rival) {
        args.push_back("--watch");
        args.push_back(rivalTyre);
    }
    for (int i = 1; i <= 4; ++i) {
        args.push_back("--watch");
        args.push_back("Araba" + std::to_string(i) + ":GameObject.active");
    }
    const GameRun run = RunGame(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json report =
        nlohmann::json::parse(ReadTextFile(dir + "/report.json"), nullptr, false);
    // Indexing a const JSON object with an absent key is not allowed, so a path read from here
    // must also be passed with --watch above.
    const nlohmann::json& seen = report["objects"];
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "Araba" + std::to_string(i);
        // True for exactly one of the four: with Araba3 chosen the expected values are false,
        // false, true, false.
        EXPECT_EQ(seen[name + ":GameObject.active"], name == car) << name;
    }
    EXPECT_EQ(seen[wheel], true);
    EXPECT_EQ(seen[firstWheel], false);
    EXPECT_EQ(seen[spoiler], true);
    EXPECT_EQ(seen[firstSpoiler], false);
    // The expected share is read from the set's prefab, so retuning a wheel set needs no change
    // here.
    EXPECT_FLOAT_EQ(seen[tyre].get<float>(), WheelSetGrip(c.wheels)) << "the set's tyre is fitted";
    if (c.rival) {
        EXPECT_FLOAT_EQ(seen[rivalTyre].get<float>(), 1.0f) << "the computer keeps its own";
    }

    // Points into report, which must outlive it. It stays null when no row is the player's, and
    // the assertion below then prints the rows.
    const nlohmann::json* driven = nullptr;
    for (const nlohmann::json& row : report["cars"])
        if (row["player"] == true) driven = &row;
    ASSERT_NE(driven, nullptr) << report["cars"].dump();
    EXPECT_EQ((*driven)["name"], car);
    EXPECT_GT((*driven)["displayedSpeed"].get<int>(), 30) << "the keys drive it";
    EXPECT_EQ((*driven)["upright"], true);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, EveryTrack,
    ::testing::Values(ChosenCar{"1", "Araba3", "Teker2", "Spoiler2", false, "Rakip1"},
                      ChosenCar{"2", "Araba4", "Teker3", "Spoiler3", false, "Rakip2"},
                      ChosenCar{"2", "Araba1", "Teker4", "Spoiler2", false},
                      ChosenCar{"3", "Araba2", "Teker4", "Spoiler3", true}),
    [](const ::testing::TestParamInfo<ChosenCar>& info) {
        // Test names must be unique within the suite, and scene 2 appears twice, so the car is
        // part of the name: Scene2Araba4 and Scene2Araba1.
        return std::string("Scene") + info.param.scene + info.param.car;
    });

/// The grip a car prefab gives one of its wheels ("FLTeker", "RLTeker").
float PrefabGrip(const std::string& car, const std::string& wheel) {
    // Gives -1 when the wheel is absent or states no grip, a value the drift test rejects by
    // requiring grips above zero.
    const nlohmann::json prefab = nlohmann::json::parse(
        ReadTextFile(RepoPath("assets/prefabs/" + car + ".json")), nullptr, false, true);
    for (const nlohmann::json& child : prefab["children"])
        if (child.value("name", "") == wheel)
            for (const nlohmann::json& c : child["components"])
                if (c["type"] == "Wheel" && c.contains("grip")) return c["grip"].get<float>();
    return -1.0f;
}

/// One column of a trace, by row.
std::vector<std::string> Column(const std::string& trace, const std::string& name) {
    // Splits at every comma and knows nothing of quotes, so it suits plain numbers and booleans; a
    // quoted cell holding commas would shift the columns after it.
    std::istringstream in(ReadTextFile(trace));
    std::string line, cell;
    std::getline(in, line);
    // An unknown name leaves column at -1, which no cell index matches, so the result is empty and
    // the caller's row count check fails.
    int at = 0, column = -1;
    for (std::istringstream header(line); std::getline(header, cell, ','); ++at)
        if (cell == name) column = at;
    std::vector<std::string> cells;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        for (int i = 0; std::getline(row, cell, ','); ++i)
            if (i == column) cells.push_back(cell);
    }
    return cells;
}

// For each car, clicks the drift switch on and off again in one run and compares the traced grips
// before, during and after with those in the car's prefab.
TEST(DriftSwitch, LeavingDriftModeGivesBackTheChosenCarsOwnGrips) {
    // Two cars tuned with different grips, so a switch carrying one car's values shows.
    const std::vector<std::string> cars{"Araba1", "Araba2"};
    ASSERT_NE(PrefabGrip(cars[0], "RLTeker"), PrefabGrip(cars[1], "RLTeker"));
    for (const std::string& car : cars) {
        SCOPED_TRACE(car);
        const float front = PrefabGrip(car, "FLTeker");
        const float rear = PrefabGrip(car, "RLTeker");
        ASSERT_GT(front, 0.0f);
        ASSERT_GT(rear, 0.0f);
        const std::string dir = MakeTempDir();
        const std::string input = dir + "/input.jsonl";
        {
            std::ofstream out(input);
            // The same switch is clicked twice: frame 20 enters drift mode and frame 40 leaves it.
            // Rows 0, 30 and 50 sample the three phases, the later two about ten frames after a
            // click.
            for (int frame : {20, 40})
                out << R"({"frame": )" << frame
                    << R"(, "click": "SurusKontrolleri/SurusYardimlari/Drift"})"
                    << "\n";
        }
        const std::string trace = dir + "/trace.csv";
        const std::string frontGrip = car + "/FLTeker:Wheel.grip";
        // The trace watches the rear right wheel while the expected grip comes from the rear left
        // one, so the prefab must give both the same grip.
        const std::string rearGrip = car + "/RRTeker:Wheel.grip";
        const std::string traction = car + ":CarController.tractionControl";
        const GameRun run =
            RunGame({"--headless", "--profile-dir", dir + "/profile", "--scene", "1", "--frames",
                     "60", "--set", "Araba=" + car, "--input", input, "--trace", trace, "--watch",
                     frontGrip, "--watch", rearGrip, "--watch", traction});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto fronts = Column(trace, frontGrip);
        const auto rears = Column(trace, rearGrip);
        const auto aid = Column(trace, traction);
        // Guards the indexing below, and also catches a path missing from the trace, which would
        // give an empty column.
        ASSERT_EQ(fronts.size(), 60u);
        ASSERT_EQ(rears.size(), 60u);
        ASSERT_EQ(aid.size(), 60u);
        // At start and after drift mode is left again, the car's own grips.
        for (int row : {0, 50}) {
            EXPECT_FLOAT_EQ(std::stof(fronts[row]), front) << "row " << row;
            EXPECT_FLOAT_EQ(std::stof(rears[row]), rear) << "row " << row;
            EXPECT_EQ(aid[row], "true") << "row " << row;
        }
        // In drift mode, traction control off and the rear let go.
        EXPECT_EQ(aid[30], "false");
        // Only a change is required, not a particular drift grip, so the drift tuning can move
        // without breaking this test.
        EXPECT_NE(std::stof(rears[30]), rear);
    }
}

}  // namespace
