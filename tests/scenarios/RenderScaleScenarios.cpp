// The render-scale setting on the real binary: changed on the menu's settings panel it
// draws the 3D scene smaller at once, the next start keeps it, and screenshots stay the
// window's size, on OpenGL and OpenGL ES, with anti-aliasing on and off.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "scenarios/GameRun.h"

namespace {

nlohmann::json Click(int frame, const std::string& element) {
    return {{"frame", frame}, {"click", element}};
}

nlohmann::json Launch(std::vector<std::string> args, const std::vector<nlohmann::json>& script,
                      const std::string& dir, GameRun& game) {
    args.insert(args.begin(), "--headless");
    if (!script.empty()) {
        std::ofstream out(dir + "/input.jsonl");
        for (const nlohmann::json& l : script) out << l.dump() << "\n";
        args.push_back("--input");
        args.push_back(dir + "/input.jsonl");
    }
    args.push_back("--report");
    args.push_back("-");
    // No display: the captures are drawn through SDL's offscreen driver.
    game = RunGame(args, {.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}});
    return game.Report();
}

/// Width and height from a PNG file's header (0, 0 when it is not one).
std::pair<int, int> PngSize(const std::string& path) {
    const std::string data = ReadTextFile(path);
    if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(data[at + i]);
        return static_cast<int>(v);
    };
    return {word(16), word(20)};
}

TEST(RenderScale, ThePanelsSettingDrawsTheSceneSmallerAtOnceAndTheNextStartKeepsIt) {
    struct Case {
        bool gles;
        bool antiAliasing;
    };
    for (const Case c :
         {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(std::string(c.gles ? "gles" : "gl") + (c.antiAliasing ? " aa" : " no aa"));
        const std::string dir = MakeTempDir();
        const std::string profile = dir + "/profile";
        std::vector<std::string> common = {
            "--profile-dir", profile, "--set",
            std::string("AyarKenarYumusatma=") + (c.antiAliasing ? "1" : "0")};
        if (c.gles) common.push_back("--gles");

        // On the menu: drawn at the window's size, then five steps down on the render
        // scale row (100 % to 50 %) once the panel has slid in.
        const std::string row = "MenuCanvas/Ayarlar/Panel/Pencere/Satir9/";
        std::vector<std::string> menuArgs = common;
        menuArgs.insert(menuArgs.end(),
                        {"--frames", "80", "--screenshot", "20:" + dir + "/before.png",
                         "--screenshot", "75:" + dir + "/after.png"});
        std::vector<nlohmann::json> script = {Click(5, "MenuCanvas/AyarlarButonu")};
        for (int frame = 50; frame <= 58; frame += 2) script.push_back(Click(frame, row + "Azalt"));
        script.push_back(Click(62, "MenuCanvas/Ayarlar/Panel/Pencere/Kapat"));
        GameRun game;
        const nlohmann::json first = Launch(menuArgs, script, dir, game);
        ASSERT_EQ(game.exitCode, 0) << game.err;
        if (!first.contains("render")) GTEST_SKIP() << "no graphics context here: " << game.err;
        EXPECT_EQ(first["render"]["width"], 1280);
        EXPECT_EQ(first["render"]["sceneWidth"], 640);
        EXPECT_EQ(first["render"]["sceneHeight"], 360);
        for (const char* shot : {"/before.png", "/after.png"})
            EXPECT_EQ(PngSize(dir + shot), std::make_pair(1280, 720)) << shot;

        // The track, started again with the same profile, is drawn at half size too.
        std::vector<std::string> trackArgs = common;
        trackArgs.insert(trackArgs.end(), {"--scene", "1", "--frames", "5", "--screenshot",
                                           "3:" + dir + "/track.png"});
        const nlohmann::json second = Launch(trackArgs, {}, dir, game);
        ASSERT_EQ(game.exitCode, 0) << game.err;
        EXPECT_EQ(second["render"]["sceneWidth"], 640);
        EXPECT_EQ(second["render"]["sceneHeight"], 360);
        EXPECT_GT(second["render"]["drawCalls"].get<int>(), 10);
        EXPECT_EQ(PngSize(dir + "/track.png"), std::make_pair(1280, 720));
    }
}

TEST(RenderScale, AtFullScaleTheSceneIsDrawnAtTheWindowsSize) {
    const std::string dir = MakeTempDir();
    GameRun game;
    const nlohmann::json report = Launch({"--scene", "1", "--frames", "4", "--size", "1920x1080",
                                          "--screenshot", "2:" + dir + "/full.png"},
                                         {}, dir, game);
    ASSERT_EQ(game.exitCode, 0) << game.err;
    if (!report.contains("render")) GTEST_SKIP() << "no graphics context here: " << game.err;
    EXPECT_EQ(report["render"]["sceneWidth"], 1920);
    EXPECT_EQ(report["render"]["sceneHeight"], 1080);
    EXPECT_EQ(PngSize(dir + "/full.png"), std::make_pair(1920, 1080));
}

}  // namespace
