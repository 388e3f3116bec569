// Scripted taps on the real scenes, headless: each "tap" line becomes the window's own
// finger events at an element's place, so whichever element is on top there gets it.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

using Json = nlohmann::json;

std::string WriteScript(const std::string& dir, const std::vector<Json>& lines) {
    const std::string path = dir + "/taps.jsonl";
    std::ofstream out(path);
    for (const Json& l : lines) out << l.dump() << "\n";
    return path;
}

TEST(ScriptedTaps, ATapOnTheStartButtonStartsTheTrack) {
    const std::string dir = MakeTempDir();
    const std::string script =
        WriteScript(dir, {{{"frame", 10}, {"tap", "MenuCanvas/BaslaButon"}}});
    const GameRun run = RunGame(
        {"--headless", "--scene", "0", "--frames", "300", "--input", script, "--report", "-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.Report().value("scene", ""), "Pist1");
}

TEST(ScriptedTaps, TheSameSpotTappedTwiceSwitchesToManualAndBack) {
    // "A" and "M" sit in the same place and only one shows at a time: the first tap lands
    // on "A" (manual), the second on "M", which has taken its place (automatic again).
    const std::string dir = MakeTempDir();
    const std::string a = "SurusKontrolleri/Vites/A";
    const std::string script =
        WriteScript(dir, {{{"frame", 10}, {"tap", a}}, {{"frame", 30}, {"tap", a}}});
    const std::string trace = dir + "/trace.csv";
    const GameRun run = RunGame({"--headless", "--scene", "1", "--frames", "40", "--input", script,
                                 "--trace", trace, "--watch", "Araba1:Drivetrain.automatic",
                                 "--watch", "SurusKontrolleri/Vites/M:GameObject.activeSelf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream rows(ReadTextFile(trace));
    std::string row;
    std::getline(rows, row);
    std::vector<std::string> automatic, manualShown;
    while (std::getline(rows, row)) {
        std::istringstream cells(row);
        std::string frame, time, autoCell, mCell;
        std::getline(cells, frame, ',');
        std::getline(cells, time, ',');
        std::getline(cells, autoCell, ',');
        std::getline(cells, mCell, ',');
        automatic.push_back(autoCell);
        manualShown.push_back(mCell);
    }
    ASSERT_EQ(automatic.size(), 40u);
    // Frame F is row F - 1; a tap's events arrive in the frame after its line.
    EXPECT_EQ(automatic[9], "true") << "frame 10: the tap is sent";
    EXPECT_EQ(automatic[10], "false") << "frame 11: tapped";
    EXPECT_EQ(manualShown[10], "true");
    EXPECT_EQ(automatic[29], "false");
    EXPECT_EQ(automatic[30], "true") << "frame 31: tapped again, on M";
    EXPECT_EQ(manualShown[30], "false");
}

}  // namespace
