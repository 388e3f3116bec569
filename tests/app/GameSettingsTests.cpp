// The window size option and the game's settings file (ad provider and units).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/app/CommandLine.h"
#include "platform/app/GameSettings.h"

namespace {

// The separator may be a small or a capital x. 64 is accepted as a side and 63 is not, so "64x64"
// passes while "63x100" fails on its width alone. Text after a complete size, as in "1920x1080x3",
// refuses the whole value rather than being dropped.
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
        // Fresh AppOptions for each row keep a size parsed earlier from showing up in a later one.
        Result<CommandLine> cl = ParseCommandLine({"--size", c.value}, AppOptions{});
        EXPECT_EQ(cl.ok(), c.ok) << c.value;
        if (!cl.ok()) {
            // The message must name the option at fault. A failed result holds no options, so the
            // size checks below are skipped.
            EXPECT_NE(cl.error().find("--size"), std::string::npos) << cl.error();
            continue;
        }
        EXPECT_EQ(cl->options.width, c.width);
        EXPECT_EQ(cl->options.height, c.height);
    }
}

// The stream is a temporary, destroyed at the end of its statement, so the text is flushed and the
// file closed before the caller gets the path to read. Writing to a name again replaces the old
// content.
std::string Write(const std::string& name, const std::string& text) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

// Only the provider and one unit are given. The fields left out are compared with a
// default-constructed GameSettings, so the test holds when a default changes.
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

// A unit can be a plain string, which sets only its identifier, or an object that also describes
// how the scripted provider behaves for it. An object without "id" changes the behaviour and
// leaves the default identifier in place.
TEST(SettingsFile, ScriptedUnitsAndTheConnectivityCheckAreRead) {
    const std::string path = Write("koraven_settings_scripted.json", R"({
        "ads": {"provider": "scripted", "units": {
            "returnInterstitial": {"id": "donus", "fill": false, "latencySeconds": 2},
            "rewardedVideo": {"failure": "sunucu", "showSeconds": 15, "reward": false,
                              "rewardOffMainThread": true},
            "banner": "afis"}},
        "connectivity": {"address": "http://127.0.0.1:8000/", "timeoutSeconds": 2.5}
    })");
    Result<GameSettings> s = ReadGameSettings(path, true);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s->adProvider, "scripted");
    EXPECT_EQ(s->returnInterstitialUnit, "donus");
    EXPECT_EQ(s->rewardedVideoUnit, GameSettings{}.rewardedVideoUnit) << "no id keeps the default";
    EXPECT_EQ(s->bannerUnit, "afis");
    // Behaviours are keyed by the unit's name in the file, "returnInterstitial", and not by its
    // identifier "donus".
    const AdUnitBehaviour& back = s->scriptedUnits.at("returnInterstitial");
    EXPECT_FALSE(back.fill);
    EXPECT_FLOAT_EQ(back.latencySeconds, 2.0f);
    const AdUnitBehaviour& video = s->scriptedUnits.at("rewardedVideo");
    EXPECT_EQ(video.failure, "sunucu");
    EXPECT_FLOAT_EQ(video.showSeconds, 15.0f);
    EXPECT_FALSE(video.reward);
    EXPECT_TRUE(video.rewardOffMainThread);
    EXPECT_EQ(s->scriptedUnits.count("banner"), 0u) << "a plain identifier scripts nothing";
    EXPECT_EQ(s->connectivityCheckUrl, "http://127.0.0.1:8000/");
    EXPECT_FLOAT_EQ(s->connectivityTimeoutSeconds, 2.5f);
    EXPECT_TRUE(s->notes.empty());

    // A scripted provider with an empty unit list is still a valid file: the read succeeds and
    // leaves one note, where a wrong value would be an error.
    Result<GameSettings> none = ReadGameSettings(
        Write("koraven_settings_nounits.json", R"({"ads": {"provider": "scripted", "units": {}}})"),
        true);
    ASSERT_TRUE(none) << none.error();
    ASSERT_EQ(none->notes.size(), 1u);
    EXPECT_NE(none->notes[0].find("names no units"), std::string::npos);
}

// The second argument says whether the file was asked for by name. When it is false a missing file
// gives a usable result, and when true the same path is an error.
TEST(SettingsFile, AMissingFileIsFineUnlessNamedAndBadOnesSayWhere) {
    const std::string missing = ::testing::TempDir() + "koraven_no_such_settings.json";
    EXPECT_TRUE(ReadGameSettings(missing, false));
    EXPECT_FALSE(ReadGameSettings(missing, true));
    struct Case {
        const char* text;
        const char* says;
    };
    // Each row holds one mistake and the text that must lead the reader to it: the dotted path of
    // the field, or file name and line where the JSON itself is cut short. A negative latency and
    // a timeout of 0 have the right type but are out of range.
    const Case cases[] = {
        {R"({"ads": {"provider": "mystery"}})", "ads.provider"},
        {R"({"ads": {"units": {"banner": 5}}})", "ads.units.banner"},
        {R"({"connectivityCheckUrl": []})", "connectivityCheckUrl"},
        {R"({"ads": )", "koraven_settings_bad.json:1:"},
        {R"({"ads": {"units": {"banner": {"fill": "yes"}}}})", "ads.units.banner.fill"},
        {R"({"ads": {"units": {"rewardedVideo": {"latencySeconds": -1}}}})",
         "ads.units.rewardedVideo.latencySeconds"},
        {R"({"connectivity": {"timeoutSeconds": 0}})", "connectivity.timeoutSeconds"},
        {R"({"connectivity": {"address": 7}})", "connectivity.address"},
    };
    for (const Case& c : cases) {
        // The rows overwrite one file, whose name is also part of the text expected for the
        // cut-short JSON, so the two must change together.
        Result<GameSettings> s = ReadGameSettings(Write("koraven_settings_bad.json", c.text), true);
        ASSERT_FALSE(s) << c.text;
        EXPECT_NE(s.error().find(c.says), std::string::npos) << s.error();
    }
}

}  // namespace
