/*
 * Checks how argument lists become AppOptions, without starting the application. Accepted lists
 * are compared field by field, mostly through Parse, while rejected ones run through a table that
 * pairs each list with text its error must contain. The default and help cases call the parser
 * directly because they need its full result or their own defaults. One test changes the process
 * environment and clears its variable again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/CommandLine.h"

namespace {

// Uses EXPECT because gtest's ASSERT macros need a function returning void. On failure the caller
// still gets default options, so its own checks run on and may fail too.
AppOptions Parse(const std::vector<std::string>& args) {
    Result<CommandLine> cl = ParseCommandLine(args, AppOptions{});
    EXPECT_TRUE(cl) << cl.error();
    return cl ? cl->options : AppOptions{};
}

TEST(CommandLine, HeadlessRunOptions) {
    // Mixes the two spellings, "--dt=0.02" and "--frames 120", and passes a lone "-" that must be
    // taken as a value, not as an option.
    const AppOptions o =
        Parse({"--headless",    "--frames", "120",     "--dt=0.02", "--seconds", "3.5",
               "--seed",        "42",       "--scene", "2",         "--report",  "-",
               "--trace",       "t.csv",    "--log",   "run.log",   "--input",   "drive.jsonl",
               "--profile-dir", "/tmp/p",   "--demo"});
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.demo);
    EXPECT_EQ(o.frames, 120);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_FLOAT_EQ(o.seconds, 3.5f);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.scene, 2);
    EXPECT_EQ(o.reportFile, "-");
    EXPECT_EQ(o.traceFile, "t.csv");
    EXPECT_EQ(o.logFile, "run.log");
    EXPECT_EQ(o.inputFile, "drive.jsonl");
    EXPECT_EQ(o.profileDir, "/tmp/p");
    EXPECT_FALSE(o.wantsGraphics());
}

TEST(CommandLine, RepeatableOptionsKeepTheirOrder) {
    const AppOptions o = Parse({"--set", "Puan=2000", "--set", "Araba=Araba2", "--set", "Note=a=b",
                                "--screenshot", "10:first.png", "--screenshot=20:dir/second.png",
                                "--watch", "Menu:Transform.position"});
    // Stops the test here if the count is wrong, since the lines below index into the vector.
    ASSERT_EQ(o.sets.size(), 3u);
    EXPECT_EQ(o.sets[0], std::make_pair(std::string("Puan"), std::string("2000")));
    EXPECT_EQ(o.sets[1].second, "Araba2");
    EXPECT_EQ(o.sets[2], std::make_pair(std::string("Note"), std::string("a=b")))
        << "split at the first '='";
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].first, 10);
    EXPECT_EQ(o.screenshots[1].second, "dir/second.png");
    EXPECT_EQ(o.watch, std::vector<std::string>{"Menu:Transform.position"});
}

TEST(CommandLine, DefaultsWhenNothingIsGiven) {
    AppOptions defaults;
    defaults.assetsDir = "/game/assets";
    Result<CommandLine> cl = ParseCommandLine({}, defaults);
    ASSERT_TRUE(cl);
    EXPECT_FALSE(cl->help);
    EXPECT_FALSE(cl->options.headless);
    // -1 marks a frame count that was not given; typing "--frames -1" is refused, as the table of
    // rejected cases shows.
    EXPECT_EQ(cl->options.frames, -1);
    EXPECT_EQ(cl->options.seed, 1u);
    EXPECT_EQ(cl->options.scene, 0);
    EXPECT_EQ(cl->options.assetsDir, "/game/assets");
    // An option on the command line wins over the folder passed in with the defaults.
    EXPECT_TRUE(ParseCommandLine({"--assets", "/other"}, defaults)->options.assetsDir == "/other");
}

TEST(CommandLine, AssetsFolderFromTheEnvironment) {
    setenv("KORAVEN_ASSETS", "/from/env", 1);
    EXPECT_EQ(DefaultOptions().assetsDir, "/from/env");
    // Cleared so that later tests in this process don't pick up the folder; the last check then
    // shows that the value came from the variable.
    unsetenv("KORAVEN_ASSETS");
    EXPECT_NE(DefaultOptions().assetsDir, "/from/env");
}

// One argument list that must fail, with the text its error has to contain: usually the option,
// but the offending argument itself for "Car:Wheel" and "extra".
struct Rejected {
    std::vector<std::string> args;
    const char* named;
};

TEST(CommandLine, RejectsBadValuesNamingTheOption) {
    // Covers malformed numbers, missing values, a value given to a plain switch, unknown options
    // and limits. In the byte cases, 0xff never occurs in UTF-8, and 0xc3 needs a continuation
    // byte, which '=' is not.
    const Rejected cases[] = {
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "12x"}, "--frames"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--dt", "-0.1"}, "--dt"},
        {{"--dt", "1"}, "--dt"},
        {{"--seed", "x"}, "--seed"},
        {{"--scene", "-2"}, "--scene"},
        {{"--screenshot", "x:shot.png"}, "--screenshot"},
        {{"--screenshot", "5:"}, "--screenshot"},
        {{"--set", "novalue"}, "--set"},
        {{"--report"}, "--report"},
        {{"--gles=1"}, "--gles"},
        {{"--watch", "Car:Wheel"}, "Car:Wheel"},
        {{"--colour"}, "--colour"},
        // Out of range: seconds / dt must stay a frame count the run reaches.
        {{"--seconds", "1e20"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},
        {{"--seconds", "10000001"}, "--seconds"},
        {{"--dt", "1e-30"}, "--dt"},
        {{"--dt", "0.00005"}, "--dt"},
        {{"--frames", "99999999999"}, "--frames"},
        // Text that is not UTF-8 would reach the profile, the trace and the report.
        {{"--set", "Araba=\xff\xfe"}, "--set"},
        {{"--set", "\xc3=1"}, "--set"},
        {{"--watch", "Araba1:Wheel.\xffradius"}, "--watch"},
        {{"extra"}, "extra"},
    };
    for (const Rejected& c : cases) {
        Result<CommandLine> cl = ParseCommandLine(c.args, AppOptions{});
        // Several rows share an option, so this narrows a failure to the option rather than to the
        // exact row.
        SCOPED_TRACE(c.named);
        // Ends the whole test at the first list wrongly accepted, because the checks below read an
        // error that only a failed parse has.
        ASSERT_FALSE(cl);
        EXPECT_NE(cl.error().find(c.named), std::string::npos) << cl.error();
        // The message has to fit on one line.
        EXPECT_EQ(cl.error().find('\n'), std::string::npos) << cl.error();
    }
}

TEST(CommandLine, HelpIsAsked) {
    // Asking for help is a successful parse with a flag set, even next to other options.
    Result<CommandLine> cl = ParseCommandLine({"--headless", "--help"}, AppOptions{});
    ASSERT_TRUE(cl);
    EXPECT_TRUE(cl->help);
    EXPECT_NE(CommandLineHelp().find("--watch"), std::string::npos);
}

}  // namespace
