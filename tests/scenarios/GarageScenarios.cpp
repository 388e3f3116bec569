// The garage on the real binary: opened from the menu, a car stepped to and bought (the
// menu comes back 3 s later and the track then drives that car with its fitted wheels and
// spoiler), a purchase refused for want of points, the turntable under a finger, and a
// profile naming parts the game does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

// The garage's build index, as the build list has it.
const std::string kGarage = [] {
    // Runs once, before any test starts. The index is the scene's position in the list, so a
    // garage in third place gives "2". Looking it up keeps the tests right when scenes are added
    // or reordered. If the scene is not listed the result is "-1".
    std::ifstream in(RepoPath("assets/scenes/build.json"));
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    const auto& scenes = list["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == "scenes/garaj.json") return std::to_string(i);
    return std::string("-1");
}();
// Serves both as a click target and, with a component and field name appended, as a value to
// watch.
constexpr const char* kBuy = "GarajCanvas/SatinAl/SatinAlButonu";

// The action becomes the name of a JSON field: At(5, "click", "X") gives {"frame": 5, "click":
// "X"}.
nlohmann::json At(int frame, const char* action, const std::string& element) {
    return {{"frame", frame}, {action, element}};
}

std::string WriteLines(const std::string& path, const std::vector<nlohmann::json>& lines) {
    std::ofstream out(path);
    for (const nlohmann::json& l : lines) out << l.dump() << "\n";
    return path;
}

/// A headless run with its report read from a file (stdout also carries the log echo).
nlohmann::json Play(const std::string& dir, const std::string& profile,
                    std::vector<std::string> args, const std::vector<nlohmann::json>& script = {},
                    std::string* err = nullptr) {
    // The fixed arguments go in front and the script and report arguments at the end, so the
    // caller's own flags keep their order and each flag stays next to its value.
    args.insert(args.begin(), {"--headless", "--profile-dir", profile});
    if (!script.empty()) {
        args.push_back("--input");
        // The script and the report have fixed names in dir, so a second Play in the same folder
        // overwrites those of the first. The profile has its own path and carries over.
        args.push_back(WriteLines(dir + "/input.jsonl", script));
    }
    const std::string report = dir + "/report.json";
    args.push_back("--report");
    args.push_back(report);
    const GameRun run = RunGame(args);
    // An expectation and not an assertion, since a function that returns a value cannot use
    // ASSERT. The report is parsed even after a failed run, and a missing file then gives a
    // discarded value.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (err) *err = run.err;
    return nlohmann::json::parse(ReadTextFile(report), nullptr, false);
}

/// The trace's rows as cells by column name.
std::vector<std::map<std::string, std::string>> ReadTrace(const std::string& file) {
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream in(ReadTextFile(file));
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    // The header stream holds its own copy of the text, so line can be reused here for the single
    // names.
    for (std::istringstream header(line); std::getline(header, line, ',');) names.push_back(line);
    while (std::getline(in, line)) {
        std::map<std::string, std::string> row;
        std::size_t start = 0;
        for (const std::string& name : names) {
            // The last cell has no comma after it, so its end is capped at the line's length.
            // Cells missing from a short row become empty strings: for the columns a, b and c the
            // line "1," gives "1", "" and "". Every row therefore has every column, and at() does
            // not throw for a name in the header.
            const std::size_t comma = std::min(line.find(',', start), line.size());
            row[name] = start <= line.size() ? line.substr(start, comma - start) : "";
            start = comma + 1;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

TEST(Garage, ABoughtCarIsFittedPaidForAndDrivenOnTheTrackWithItsParts) {
    const std::string dir = MakeTempDir();
    const std::string profile = dir + "/profile";
    const std::string trace = dir + "/trace.csv";
    const std::string bought = std::string(kBuy) + ":SatınAl.SatinAlindi";
    // The buy button is clicked on two frames in a row, and the 7000 points would not cover the
    // price twice. The 7 seconds leave room for the clicks and the 3 s wait before the menu
    // returns.
    const nlohmann::json shop =
        Play(dir, profile,
             {"--scene", "0", "--seconds", "7", "--set", "Puan=7000", "--trace", trace, "--watch",
              bought, "--watch", "Platform/Araba2:GameObject.activeSelf"},
             {At(5, "click", "MenuCanvas/GarajButon"),
              At(40, "click", "GarajCanvas/ParcaMenusu/DugmeOtomobil"),
              At(60, "click", "GarajCanvas/MenuOtomobil/SonrakiOtomobil"), At(70, "click", kBuy),
              At(71, "click", kBuy)});
    EXPECT_EQ(shop["scene"], "Menu") << "back in the menu after the purchase";
    EXPECT_EQ(shop["profile"]["Araba"], "Araba2");
    EXPECT_EQ(shop["profile"]["Puan"], 1000) << "7000 less the drift coupe's 6000, once";
    EXPECT_EQ(shop["profile"]["Tekerlek"], "Teker1");

    // The next-car button put the coupe on the turntable; the menu came 3 s after the press.
    const auto rows = ReadTrace(trace);
    // -1 means not seen yet. Each time is taken from the first row that fits and then left alone.
    double boughtAt = -1, leftAt = -1;
    bool coupeShown = false;
    for (const auto& row : rows) {
        coupeShown = coupeShown || row.at("Platform/Araba2:GameObject.activeSelf") == "true";
        if (boughtAt < 0 && row.at(bought) == "true") boughtAt = std::stod(row.at("time"));
        // An empty cell means the buy button no longer exists, so the garage has been left. The
        // cells are empty in the opening menu too, which is why this counts only once the purchase
        // has been seen.
        if (boughtAt >= 0 && leftAt < 0 && row.at(bought).empty())
            leftAt = std::stod(row.at("time"));
    }
    EXPECT_TRUE(coupeShown);
    // Both moments must have been found, or the difference below would be worked out from a -1.
    ASSERT_GE(boughtAt, 0.0);
    ASSERT_GE(leftAt, 0.0);
    EXPECT_NEAR(leftAt - boughtAt, 3.0, 0.05);

    // The track places the coupe, with the wheels and spoiler the profile fits, and drives it.
    const nlohmann::json track =
        Play(dir, profile,
             {"--scene", "1", "--seconds", "3", "--set", "Tekerlek=Teker3", "--set",
              "Spoiler=Spoiler3", "--watch", "Araba1:GameObject.active", "--watch",
              "Araba2/FLTeker/JantModeli/Teker3:GameObject.active", "--watch",
              "Araba2/FLTeker/JantModeli/Teker1:GameObject.active", "--watch",
              "Araba2/Spoiler3:GameObject.active", "--watch", "Araba2/Spoiler1:GameObject.active"},
             {{{"frame", 2}, {"key", "UpArrow"}, {"down", true}}});
    // That run set the wheels and the spoiler but no car, so the car it placed comes from the
    // purchase stored in the profile. The results are looked up by the same text that was given to
    // --watch.
    const nlohmann::json& seen = track["objects"];
    EXPECT_EQ(seen["Araba1:GameObject.active"], false);
    EXPECT_EQ(seen["Araba2/FLTeker/JantModeli/Teker3:GameObject.active"], true);
    EXPECT_EQ(seen["Araba2/FLTeker/JantModeli/Teker1:GameObject.active"], false);
    EXPECT_EQ(seen["Araba2/Spoiler3:GameObject.active"], true);
    EXPECT_EQ(seen["Araba2/Spoiler1:GameObject.active"], false);
    // Stops the test before the first car is read from an empty list.
    ASSERT_FALSE(track["cars"].empty());
    EXPECT_EQ(track["cars"][0]["name"], "Araba2");
    EXPECT_EQ(track["cars"][0]["player"], true);
    EXPECT_GT(track["cars"][0]["displayedSpeed"].get<int>(), 30) << "the player drives it";
}

TEST(Garage, TooFewPointsLeaveTheProfileAloneAndPulseThePointsLabel) {
    const std::string dir = MakeTempDir();
    const std::string trace = dir + "/trace.csv";
    const std::string scale = "GarajCanvas/PuanPaneli/PuanMetni:Transform.localScale.x";
    // The muscle car (two presses on) costs 12000; 5000 points are not enough.
    const nlohmann::json run =
        Play(dir, dir + "/profile",
             {"--scene", kGarage, "--seconds", "6", "--set", "Puan=5000", "--trace", trace,
              "--watch", scale},
             {At(5, "click", "GarajCanvas/ParcaMenusu/DugmeOtomobil"),
              At(20, "click", "GarajCanvas/MenuOtomobil/SonrakiOtomobil"),
              At(25, "click", "GarajCanvas/MenuOtomobil/SonrakiOtomobil"), At(30, "click", kBuy)});
    EXPECT_EQ(run["scene"], "Garaj") << "no menu load";
    EXPECT_EQ(run["profile"]["Puan"], 5000);
    EXPECT_EQ(run["profile"]["Araba"], "Araba1");
    // The label swells with the pulse and settles back at its own size.
    double largest = 0.0;
    const auto rows = ReadTrace(trace);
    // The run starts in the garage and stays there, so the label has a number in every row. An
    // empty cell would make std::stod throw.
    for (const auto& row : rows) largest = std::max(largest, std::stod(row.at(scale)));
    EXPECT_GT(largest, 1.2) << "the label pulsed";
    // Compared exactly, so the label must return to its full size and not merely come close.
    EXPECT_EQ(std::stod(rows.back().at(scale)), 1.0);
}

TEST(Garage, OneFingerDraggedAcrossTheMiddleTurnsTheCarAndStopsTheSpin) {
    const std::string dir = MakeTempDir();
    const std::string yaw = "Platform:Transform.eulerAngles.y";
    const std::string spin = "Platform:GarajArabaDondur.ButonSağ";
    const std::string trace = dir + "/trace.csv";
    // 1280 × 720: the finger goes down in the middle and moves 20 px to the right.
    auto touch = [](int frame, float x, const char* phase) {
        // Only the frame, the horizontal position and the phase vary. The id stays 0, so the three
        // events belong to one finger, and y stays at 360, half the height.
        return nlohmann::json{{"frame", frame},
                              {"touch", {{"id", 0}, {"x", x}, {"y", 360}, {"phase", phase}}}};
    };
    Play(dir, dir + "/profile",
         {"--scene", kGarage, "--frames", "80", "--trace", trace, "--watch", yaw, "--watch", spin},
         {touch(30, 640, "began"), touch(31, 660, "moved"), touch(32, 660, "ended")});
    const auto rows = ReadTrace(trace);
    // The fixed row numbers below depend on there being one row for each of the 80 frames.
    ASSERT_GE(rows.size(), 80u);
    // This row and the one read into after lie on either side of the 20 px move, so their
    // difference is the turn made by the finger, without the spin of the earlier frames.
    const double before = std::stod(rows[29].at(yaw));
    EXPECT_GT(std::stod(rows[28].at(yaw)), std::stod(rows[1].at(yaw))) << "spinning by itself";
    const double after = std::stod(rows[30].at(yaw));
    double turn = after - before;
    // Yaw wraps at 360, so the plain difference can be a full turn out. Going from 10 to 340 gives
    // 330, which becomes -30.
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    EXPECT_NEAR(turn, -30.0, 0.5) << "1.5° per pixel, against the finger";
    EXPECT_EQ(rows.back().at(spin), "false");
    // The cells are compared as text, so the yaw has to be identical long after the finger was
    // lifted.
    EXPECT_EQ(rows.back().at(yaw), rows[40].at(yaw)) << "the spin stays off";
}

TEST(Garage, StoredPartsTheGameDoesNotHaveShowTheFirstVariantsAndStayStored) {
    const std::string dir = MakeTempDir();
    std::string err;
    // The script is empty, so no input file is passed. The last argument collects stderr for the
    // check at the end.
    const nlohmann::json run =
        Play(dir, dir + "/profile",
             {"--scene", kGarage, "--frames", "10", "--set", "Araba=Araba9", "--set",
              "Tekerlek=Teker7", "--watch", "Platform/Araba1:GameObject.active", "--watch",
              "Platform/Araba1/FLTeker/JantModeli/Teker1:GameObject.active"},
             {}, &err);
    EXPECT_EQ(run["objects"]["Platform/Araba1:GameObject.active"], true);
    EXPECT_EQ(run["objects"]["Platform/Araba1/FLTeker/JantModeli/Teker1:GameObject.active"], true);
    // The first car and wheels stand in only on the turntable. The stored names have to survive,
    // so showing the garage must not write the replacements back to the profile.
    EXPECT_EQ(run["profile"]["Araba"], "Araba9");
    EXPECT_EQ(run["profile"]["Tekerlek"], "Teker7");
    // The game has to name the unknown car, in quotes, on stderr.
    EXPECT_NE(err.find("\"Araba9\""), std::string::npos) << err;
}

TEST(Garage, PaintIsBoughtFromThePaintMenuOrRefusedWithAPulse) {
    struct Case {
        const char* what;
        int points;
        const char* colour;  ///< the swatch pressed
        const char* scene;   ///< where the run ends
        int renk;
        int pointsAfter;
    };
    // Both cases start with Renk 1. The first pays 400 of 1000 points, keeps 600 and ends in the
    // menu. The second has 300 points for a price of 600, so the colour, the points and the scene
    // stay as they were.
    const Case cases[] = {
        {"ocean blue for 400", 1000, "Renk3", "Menu", 3, 600},
        {"royal purple for 600 with 300 points", 300, "Renk7", "Garaj", 1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the first purchase out of the second case's profile.
        const std::string dir = MakeTempDir();
        const std::string trace = dir + "/trace.csv";
        const std::string scale = "GarajCanvas/PuanPaneli/PuanMetni:Transform.localScale.x";
        const nlohmann::json run =
            Play(dir, dir + "/profile",
                 {"--scene", kGarage, "--seconds", "5", "--set", "Puan=" + std::to_string(c.points),
                  "--set", "Renk=1", "--trace", trace, "--watch", scale},
                 {At(5, "click", "GarajCanvas/ParcaMenusu/DugmeBoya"),
                  At(30, "click", std::string("GarajCanvas/MenuBoya/") + c.colour),
                  At(40, "click", kBuy)});
        EXPECT_EQ(run["scene"], c.scene);
        EXPECT_EQ(run["profile"]["Renk"], c.renk);
        EXPECT_EQ(run["profile"]["Puan"], c.pointsAfter);
        // Takes the distance from 1 in either direction, so shrinking counts as well as growing.
        double swing = 0.0;  // how far the label's scale left its own size
        for (const auto& row : ReadTrace(trace))
            if (!row.at(scale).empty())  // the menu has no such label
                swing = std::max(swing, std::abs(std::stod(row.at(scale)) - 1.0));
        // Renk is still 1 only in the refused case, so it doubles as the sign of a refusal. A new
        // case that buys colour 1 would break this test.
        EXPECT_EQ(swing > 0.2, c.renk == 1) << "the points label pulses only when refused";
    }
}

TEST(Garage, TheStudioPhotographsEachOptionFromItsOwnPrefab) {
    // Two options of each kind, as the build renders them for the option buttons.
    struct Shot {
        // The subject picks what is photographed and the key is the profile entry that holds the
        // option. They differ for the wheels, where the subject is Teker and the key Tekerlek.
        const char* subject;
        const char* key;
        const char* option;
    };
    // Options of one kind must stand next to each other in twos, because the loop at the end
    // compares neighbours.
    const Shot shots[] = {{"Araba", "Araba", "Araba2"},       {"Araba", "Araba", "Araba3"},
                          {"Teker", "Tekerlek", "Teker2"},    {"Teker", "Tekerlek", "Teker3"},
                          {"Spoiler", "Spoiler", "Spoiler2"}, {"Spoiler", "Spoiler", "Spoiler3"}};
    const std::string dir = MakeTempDir();
    std::vector<std::string> pictures;
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.option);
        const std::string picture = dir + "/" + s.option + ".png";
        // Each option gets its own profile folder, so no setting of an earlier shot reaches a
        // later one. The picture is taken at frame 3, which is also the length of the run.
        const GameRun run = RunGame(
            {"--headless", "--scene-file", RepoPath("assets/scenes/fotograf.json"), "--frames", "3",
             "--size", "128x128", "--hide-ui", "--profile-dir", dir + "/profile_" + s.option,
             "--set", std::string("FotografKonusu=") + s.subject, "--set",
             std::string(s.key) + "=" + s.option, "--screenshot", "3:" + picture});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Keeps the file's raw bytes, so the comparison below needs no image decoder.
        pictures.push_back(ReadTextFile(picture));
        EXPECT_GT(pictures.back().size(), 1000u) << "a picture was written";
    }
    // Steps by two and compares 0 with 1, 2 with 3 and 4 with 5. Equal files would mean that the
    // option had no effect on the picture.
    for (std::size_t i = 0; i + 1 < pictures.size(); i += 2)
        EXPECT_NE(pictures[i], pictures[i + 1])
            << shots[i].option << " and " << shots[i + 1].option;
}

TEST(Garage, EachWheelCardStatesTheGripItsTyreGives) {
    // The card's "Tutuş" line and the wheel set's own tyre share must tell the same story.
    auto parse = [](const std::string& path) {
        // The last argument lets the parser skip comments in the asset files, and the one before
        // it turns exceptions off.
        return nlohmann::json::parse(ReadTextFile(RepoPath(path)), nullptr, false, true);
    };
    const nlohmann::json garage = parse("assets/scenes/garaj.json");
    std::map<std::string, std::string> stated;  // card name -> its grip line
    // A std::function, because the lambda has to call itself. The scene's root keeps its entries
    // under "objects" and nested ones sit under "children", so both lists are tried at every level
    // and a missing one counts as empty.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        for (const char* list : {"objects", "children"})
            for (const nlohmann::json& child : o.value(list, nlohmann::json::array())) {
                const std::string name = child.value("name", "");
                // Matches names such as Kart1T, the form in which the cards are looked up again
                // below.
                if (name.starts_with("Kart") && name.ends_with("T"))
                    for (const nlohmann::json& part : child["children"])
                        if (part.value("name", "") == "Tutus")
                            for (const nlohmann::json& c : part["components"])
                                if (c["type"] == "Text") stated[name] = c["text"];
                walk(child);
            }
    };
    walk(garage);
    ASSERT_EQ(stated.size(), 4u) << "one card per wheel set";
    for (int set = 1; set <= 4; ++set) {
        const std::string name = "Teker" + std::to_string(set);
        SCOPED_TRACE(name);
        // Stays at 1, which reads as standard grip, when the prefab has no TekerSeti or when that
        // component states no factor.
        float share = 1.0f;
        // value() returns a copy that lives as long as the loop, so the parsed document itself may
        // go away at once.
        for (const nlohmann::json& c : parse("assets/prefabs/tekerler/" + name + ".json")
                                           .value("components", nlohmann::json::array()))
            if (c["type"] == "TekerSeti") share = c.value("TutusCarpani", 1.0f);
        // Rounded, because a float share may land just beside the whole percentage and a plain
        // cast would then lose one. A share of 1.1 gives 10 and the line "Tutuş +10%", and 0.85
        // gives -15 and "Tutuş -15%". The minus comes with the number, so only the plus is added
        // by hand.
        const int percent = static_cast<int>(std::lround((share - 1.0f) * 100.0f));
        // A card that was not found gives an empty line here, which matches none of the expected
        // texts.
        const std::string line = stated["Kart" + std::to_string(set) + "T"];
        if (percent == 0)
            EXPECT_EQ(line, "Tutuş: standart");
        else
            EXPECT_EQ(line, "Tutuş " + std::string(percent > 0 ? "+" : "") +
                                std::to_string(percent) + "%");
    }
}

}  // namespace
