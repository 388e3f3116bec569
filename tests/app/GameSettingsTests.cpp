// The window size option and the game's settings file (ad provider and units).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/app/CommandLine.h"
#include "platform/app/GameSettings.h"

namespace {

TEST(WindowSize, TakesWidthByHeightAndRefusesWhatIsNoSize) {
    struct Case {
        const char* value;
        bool ok;
        int width, height;
    };
    const Case cases[] = {
        {"1920x1080", true, 1920, 1080}, {"2340X1080", true, 2340, 1080},
        {"2048x1536", true, 2048, 1536}, {"64x64", true, 64, 64},
        {"1920", false, 0, 0},           {"x1080", false, 0, 0},
        {"1920x", false, 0, 0},          {"-5x10", false, 0, 0},
        {"63x100", false, 0, 0},         {"1920x1080x3", false, 0, 0},
        {"wide", false, 0, 0},
    };
    for (const Case& c : cases) {
        Result<CommandLine> cl = ParseCommandLine({"--size", c.value}, AppOptions{});
        EXPECT_EQ(cl.ok(), c.ok) << c.value;
        if (!cl.ok()) {
            EXPECT_NE(cl.error().find("--size"), std::string::npos) << cl.error();
            continue;
        }
        EXPECT_EQ(cl->options.width, c.width);
        EXPECT_EQ(cl->options.height, c.height);
    }
}

std::string Write(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

TEST(SettingsFile, FillsWhatItNamesAndKeepsDefaultsForTheRest) {
    const std::string path = Write("koraven_settings_ok.json", R"({
        // comments are allowed, as in scene files
        "ads": {"provider": "filled", "units": {"exitInterstitial": "cikis-birimi"}}
    })");
    Result<GameSettings> s = ReadGameSettings(path, true);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->adProvider, "filled");
    EXPECT_EQ(s->exitInterstitialUnit, "cikis-birimi");
    EXPECT_EQ(s->returnInterstitialUnit, GameSettings{}.returnInterstitialUnit);
    EXPECT_EQ(s->connectivityCheckUrl, GameSettings{}.connectivityCheckUrl);
}

TEST(SettingsFile, AMissingFileIsFineUnlessNamedAndBadOnesSayWhere) {
    const std::string missing = ::testing::TempDir() + "koraven_no_such_settings.json";
    EXPECT_TRUE(ReadGameSettings(missing, false));
    EXPECT_FALSE(ReadGameSettings(missing, true));
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {R"({"ads": {"provider": "mystery"}})", "ads.provider"},
        {R"({"ads": {"units": {"banner": 5}}})", "ads.units.banner"},
        {R"({"connectivityCheckUrl": []})", "connectivityCheckUrl"},
        {R"({"ads": )", "koraven_settings_bad.json:1:"},
    };
    for (const Case& c : cases) {
        Result<GameSettings> s = ReadGameSettings(Write("koraven_settings_bad.json", c.text), true);
        ASSERT_FALSE(s) << c.text;
        EXPECT_NE(s.error().find(c.says), std::string::npos) << s.error();
    }
}

}  // namespace
