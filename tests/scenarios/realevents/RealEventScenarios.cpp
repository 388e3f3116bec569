// The game in a window on a virtual X server (Xvfb), played with real X events sent by
// xdotool: a quick click (press and release back to back, as a fast tap or a click at a
// low frame rate gives), a held key. The tests wait on the game's trace, never on a guess
// of how long something takes. They skip when Xvfb or xdotool is missing.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scenarios/GameRun.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// The game's default window size, and the virtual screen just as large.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// How long any one step may take before the test gives up (a loaded CI machine renders
// the track slowly under Mesa's software renderer).
constexpr auto kPatience = 90s;

std::optional<std::string> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

/// A child process; killed (by its own id) if still running when this goes away.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    /// Starts argv with the environment changed by `env` (an empty value removes the
    /// variable); stdout and stderr go to `output` (or are dropped). `keepFd` stays open
    /// in the child.
    bool Start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               const std::string& output = "/dev/null", int keepFd = -1) {
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!env.contains(entry.substr(0, entry.find('=')))) envStrings.push_back(entry);
        }
        for (const auto& [name, value] : env)
            if (!value.empty()) envStrings.push_back(name + "=" + value);
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            for (int fd = 3; fd < 256; ++fd)
                if (fd != keepFd) close(fd);
            std::vector<char*> cargv, cenv;
            for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
            cargv.push_back(nullptr);
            for (const std::string& e : envStrings) cenv.push_back(const_cast<char*>(e.c_str()));
            cenv.push_back(nullptr);
            execve(cargv[0], cargv.data(), cenv.data());
            _exit(127);
        }
        return true;
    }

    /// Sends a signal and waits for the exit; the exit status, or -1 past the timeout.
    int Stop(int signal, std::chrono::seconds timeout) {
        if (pid_ <= 0) return -1;
        kill(pid_, signal);
        const auto until = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }

    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }

private:
    pid_t pid_ = -1;
};

/// One row of the trace: watched path to its cell ("" where the object is missing).
using Row = std::map<std::string, std::string>;

std::vector<std::string> CsvCells(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cells.back() += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                cells.back() += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            cells.emplace_back();
        } else {
            cells.back() += ch;
        }
    }
    return cells;
}

/// The last complete row the running game has written so far.
std::optional<Row> LastRow(const std::string& traceFile) {
    const std::string text = ReadTextFile(traceFile);
    const std::size_t headerEnd = text.find('\n');
    const std::size_t lastEnd = text.rfind('\n');
    if (headerEnd == std::string::npos || lastEnd == headerEnd) return std::nullopt;
    const std::size_t lastStart = text.rfind('\n', lastEnd - 1) + 1;
    const std::vector<std::string> names = CsvCells(text.substr(0, headerEnd));
    const std::vector<std::string> cells = CsvCells(text.substr(lastStart, lastEnd - lastStart));
    Row row;
    for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i) row[names[i]] = cells[i];
    return row;
}

/// A watched vector cell, "[x,y,z]".
std::vector<double> Vector(const Row& row, const std::string& path) {
    const Json j = Json::parse(row.at(path), nullptr, false);
    if (!j.is_array()) return {};
    return j.get<std::vector<double>>();
}

const std::string kStartButton = "MenuCanvas/BaslaButon:Transform.position";
const std::string kCarPosition = "Araba1:Transform.position";
const std::string kAutomatic = "Araba1:Drivetrain.automatic";
const std::string kGas = "Araba1:CarController.Gaz";
const std::string kGearA = "SurusKontrolleri/Vites/A:Transform.position";
const std::string kGearM = "SurusKontrolleri/Vites/M:GameObject.activeSelf";

class RealEvents : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = FindProgram("Xvfb");
        xdotool_ = FindProgram("xdotool");
        if (!xvfb_ || !xdotool_)
            GTEST_SKIP() << "needs Xvfb and xdotool on PATH (scripts/deps.sh installs both)";
        dir_ = MakeTempDir();
        ASSERT_FALSE(dir_.empty());
        trace_ = dir_ + "/trace.csv";
        ASSERT_TRUE(StartServer()) << "Xvfb did not start";
    }

    void TearDown() override {
        if (game_.Running()) game_.Stop(SIGKILL, 10s);
        if (server_.Running()) server_.Stop(SIGTERM, 10s);
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }

    /// Xvfb on a display number of its own choosing (it writes it to -displayfd).
    bool StartServer() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
        const bool started = server_.Start({*xvfb_, "-displayfd", std::to_string(fds[1]), "-screen",
                                            "0", screen, "-nolisten", "tcp"},
                                           {}, dir_ + "/xvfb.log", fds[1]);
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char ch = 0;
        while (started && poll(&p, 1, 20000) > 0 && read(fds[0], &ch, 1) == 1 && ch != '\n')
            number += ch;
        close(fds[0]);
        if (number.empty()) return false;
        display_ = ":" + number;
        return true;
    }

    std::map<std::string, std::string> Env() const {
        return {{"DISPLAY", display_},
                {"WAYLAND_DISPLAY", ""},
                {"SDL_VIDEODRIVER", ""},
                {"ALSOFT_DRIVERS", "null"}};
    }

    /// The game in a window at `scene`, tracing the watched values every frame.
    void StartGame(int scene) {
        const char* bin = std::getenv("KORAVEN_BIN");
        const std::vector<std::string> args = {bin && *bin ? bin : KORAVEN_TEST_BIN,
                                               "--scene",
                                               std::to_string(scene),
                                               "--seconds",
                                               "600",
                                               "--profile-dir",
                                               dir_ + "/profile",
                                               "--report",
                                               dir_ + "/report.json",
                                               "--trace",
                                               trace_,
                                               "--watch",
                                               kStartButton,
                                               "--watch",
                                               kCarPosition,
                                               "--watch",
                                               kAutomatic,
                                               "--watch",
                                               kGas,
                                               "--watch",
                                               kGearA,
                                               "--watch",
                                               kGearM};
        ASSERT_TRUE(game_.Start(args, Env(), dir_ + "/game.log"));
        ASSERT_TRUE(WaitFor([](const Row&) { return true; })) << "no frame traced\n" << Log();
        // The window is mapped before the first frame is drawn.
        for (auto until = std::chrono::steady_clock::now() + kPatience;
             window_.empty() && std::chrono::steady_clock::now() < until;) {
            std::string out = Xdotool({"search", "--name", "^Koraven$"});
            window_ = out.substr(0, out.find('\n'));
            if (window_.empty()) std::this_thread::sleep_for(100ms);
        }
        ASSERT_FALSE(window_.empty()) << "the game's window never appeared";
    }

    /// Runs xdotool against the virtual display; its stdout.
    std::string Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), *xdotool_);
        const std::string out = dir_ + "/xdotool.out";
        Child tool;
        if (!tool.Start(args, Env(), out)) return {};
        // The tool's own work takes milliseconds; the limit only guards against a hang.
        for (auto until = std::chrono::steady_clock::now() + 20s;
             tool.Running() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(10ms);
        return ReadTextFile(out);
    }

    /// A quick click at a point of the game's screen (px, origin bottom-left).
    void QuickClick(const std::vector<double>& at) {
        ASSERT_GE(at.size(), 2u);
        Xdotool({"mousemove", "--window", window_, std::to_string(static_cast<int>(at[0])),
                 std::to_string(kHeight - static_cast<int>(at[1])), "click", "1"});
    }

    /// Waits until the latest traced frame satisfies `done`; false past the patience.
    bool WaitFor(const std::function<bool(const Row&)>& done) {
        for (auto until = std::chrono::steady_clock::now() + kPatience;
             std::chrono::steady_clock::now() < until;) {
            if (std::optional<Row> row = LastRow(trace_); row && done(*row)) {
                last_ = *row;
                return true;
            }
            if (!game_.Running()) return false;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    std::string Log() { return ReadTextFile(dir_ + "/game.log"); }

    /// Ends the game as the window manager's close would, and reads its report.
    Json Quit() {
        EXPECT_EQ(game_.Stop(SIGTERM, 60s), 0) << Log();
        return Json::parse(ReadTextFile(dir_ + "/report.json"), nullptr, false);
    }

    std::optional<std::string> xvfb_, xdotool_;
    std::string dir_;
    std::string trace_;
    std::string display_;
    std::string window_;
    Child server_, game_;
    Row last_;  ///< the row the last WaitFor saw
};

TEST_F(RealEvents, AQuickClickOnTheStartButtonStartsTheTrack) {
    ASSERT_NO_FATAL_FAILURE(StartGame(0));
    ASSERT_TRUE(WaitFor([](const Row& r) { return !r.at(kStartButton).empty(); }));
    // Just above the button's bottom-centre pivot: inside the button, under no other element.
    std::vector<double> at = Vector(last_, kStartButton);
    ASSERT_EQ(at.size(), 3u);
    at[1] += 20;
    QuickClick(at);
    EXPECT_TRUE(WaitFor([](const Row& r) { return !r.at(kCarPosition).empty(); }))
        << "the track never loaded\n"
        << Log();
    const Json report = Quit();
    EXPECT_EQ(report.value("scene", ""), "Pist1");
}

TEST_F(RealEvents, AHeldUpKeyDrivesTheCar) {
    ASSERT_NO_FATAL_FAILURE(StartGame(1));
    ASSERT_TRUE(WaitFor([](const Row& r) { return !r.at(kCarPosition).empty(); }));
    const std::vector<double> start = Vector(last_, kCarPosition);
    ASSERT_EQ(start.size(), 3u);
    Xdotool({"windowfocus", "--sync", window_});
    Xdotool({"keydown", "--window", window_, "Up"});
    const bool drove = WaitFor([&](const Row& r) {
        const std::vector<double> p = Vector(r, kCarPosition);
        return r.at(kGas) == "true" && p.size() == 3 && p[2] - start[2] > 5.0;
    });
    Xdotool({"keyup", "--window", window_, "Up"});
    EXPECT_TRUE(drove) << "the car did not move 5 m down the straight\n" << Log();
    EXPECT_TRUE(WaitFor([](const Row& r) { return r.at(kGas) == "false"; }))
        << "letting go of Up did not lift the gas";
    Quit();
}

TEST_F(RealEvents, AQuickTapOnTheAGearButtonSwitchesToManual) {
    ASSERT_NO_FATAL_FAILURE(StartGame(1));
    ASSERT_TRUE(
        WaitFor([](const Row& r) { return r.at(kAutomatic) == "true" && !r.at(kGearA).empty(); }));
    QuickClick(Vector(last_, kGearA));
    EXPECT_TRUE(WaitFor([](const Row& r) { return r.at(kAutomatic) == "false"; }))
        << "still automatic\n"
        << Log();
    // "M" (in the same place) now names the manual mode; the same click did not press it.
    EXPECT_TRUE(WaitFor([](const Row& r) { return r.at(kGearM) == "true"; }));
    EXPECT_EQ(last_.at(kAutomatic), "false");
    Quit();
}

}  // namespace
