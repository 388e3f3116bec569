// The profile under faults, on the real game driving round Pist1 with the demo's keys: the
// game killed at random frames, and the profile on a disk with little or no room.
//
// One deterministic rerun of the drive, traced frame by frame, says which values the store
// must hold after each frame; the faulty runs are held against it.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "scenarios/GameRun.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 3000;
constexpr int kOneSecond = 60;  // frames of the default frame time

/// What the store holds of a drive: the points and the fuel.
struct Progress {
    long long points = 0;
    double fuel = 0;
    bool operator==(const Progress& o) const {
        return points == o.points && std::abs(fuel - o.fuel) < 1e-6;
    }
};

std::vector<std::string> DriveArgs(const std::string& profileDir, const std::string& trace,
                                   int frames = kFrames) {
    return {"--headless",
            "--scene",
            "1",
            "--input",
            RepoPath("assets/demo/pist1_demo.jsonl"),
            "--frames",
            std::to_string(frames),
            "--profile-dir",
            profileDir,
            "--trace",
            trace,
            "--watch",
            "Araba1:YakıtPuanKontrol.Puan",
            "--watch",
            "Araba1:YakıtPuanKontrol.Yakıt"};
}

/// The trace's rows that are complete: frame -> the progress the store is given in it
/// (points are stored truncated to whole numbers).
std::map<int, Progress> ReadTrace(const std::string& path) {
    std::map<int, Progress> rows;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        if (in.eof()) break;  // no newline yet: the row is still being written
        int frame = 0;
        double time = 0, points = 0, fuel = 0;
        if (std::sscanf(line.c_str(), "%d,%lf,%lf,%lf", &frame, &time, &points, &fuel) != 4) break;
        rows[frame] = {static_cast<long long>(points), fuel};
    }
    return rows;
}

/// The points and fuel in a profile as the next start would open it, or why it cannot be
/// read. A drive stores "Puan" once it has earned points; until then it reads as 0.
std::variant<Progress, std::string> Stored(const std::string& profileDir) {
    const std::string file = profileDir + "/profile.db";
    if (!fs::exists(file)) return std::string("no profile file");
    sqlite3* db = nullptr;
    std::variant<Progress, std::string> out = std::string("no \"Yakit\"");
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        out = std::string("cannot open: ") + sqlite3_errmsg(db);
    } else {
        // Held alone, the reader needs no shared index file: it reads a full disk too. And
        // it leaves the log in place, as the game does, so the space stays the store's.
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        int persist = 1;
        sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        sqlite3_stmt* st = nullptr;
        Progress p;
        bool fuel = false;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                if (key == "Puan") p.points = sqlite3_column_int64(st, 1);
                if (key == "Yakit") {
                    p.fuel = static_cast<float>(sqlite3_column_double(st, 1));
                    fuel = true;
                }
            }
            if (fuel) out = p;
        } else {
            out = std::string("not a profile: ") + sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

/// The newest frame of the rerun whose progress equals `p`, or -1.
int NewestFrameWith(const std::map<int, Progress>& reference, const Progress& p) {
    int newest = -1;
    for (const auto& [frame, q] : reference)
        if (q == p) newest = frame;
    return newest;
}

class StoreFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = new std::string(MakeTempDir());
        const std::string trace = *work_ + "/reference.csv";
        GameRun run = RunGame(DriveArgs(*work_ + "/reference", trace));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        reference_ = new std::map<int, Progress>(ReadTrace(trace));
        ASSERT_EQ(reference_->size(), static_cast<std::size_t>(kFrames));
    }
    static void TearDownTestSuite() {
        fs::remove_all(*work_);
        delete work_;
        delete reference_;
    }
    static std::string* work_;
    static std::map<int, Progress>* reference_;
};
std::string* StoreFaults::work_ = nullptr;
std::map<int, Progress>* StoreFaults::reference_ = nullptr;

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<std::string> full = {std::getenv("KORAVEN_BIN") ? std::getenv("KORAVEN_BIN")
                                                                : KORAVEN_TEST_BIN};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
}

// Killed at 20 random frames of the drive: each time the next start finds an undamaged
// profile holding the values of a frame no more than a second before the last frame the
// run finished (its trace row is written after the frame's commit, so the store may also be
// that one frame ahead).
TEST_F(StoreFaults, KillNineAtRandomFramesLosesAtMostTheLastSecond) {
    std::mt19937 random(20);
    std::uniform_int_distribution<int> frameOf(1, kFrames - 100);
    for (int run = 0; run < 20; ++run) {
        const int target = frameOf(random);
        SCOPED_TRACE("kill " + std::to_string(run) + " at frame " + std::to_string(target));
        const std::string profile = *work_ + "/kill" + std::to_string(run);
        const std::string trace = profile + ".csv";
        const pid_t pid = Spawn(DriveArgs(profile, trace));
        ASSERT_GT(pid, 0);
        int last = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::map<int, Progress> rows = ReadTrace(trace);
            last = rows.empty() ? 0 : rows.rbegin()->first;
            if (last >= target) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the drive ended before frame " << target;
        last = ReadTrace(trace).rbegin()->first;

        const auto stored = Stored(profile);
        ASSERT_TRUE(std::holds_alternative<Progress>(stored)) << std::get<std::string>(stored);
        const int frame = NewestFrameWith(*reference_, std::get<Progress>(stored));
        ASSERT_GE(frame, 0) << "the profile holds values of no frame of the drive";
        EXPECT_GE(frame, last - kOneSecond) << "killed after frame " << last;
        EXPECT_LE(frame, last + 1) << "killed after frame " << last;
    }
}

/// A tmpfs of `size` at `dir`, unmounted when it goes; GTEST_SKIP when mounting is refused.
class SmallDisk {
public:
    SmallDisk(const std::string& dir, const std::string& size) : dir_(dir) {
        fs::create_directories(dir);
        mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
        if (!mounted_) error_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) umount(dir_.c_str());
    }
    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }

    /// Takes every byte left, as another program filling the disk would.
    void Fill() {
        const int fd = open((dir_ + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::vector<char> block(4096, 0);
        while (write(fd, block.data(), block.size()) > 0) {
        }
        close(fd);
    }

private:
    std::string dir_;
    bool mounted_ = false;
    std::string error_;
};

// The drive with its profile on a disk of 1 MB or 64 KB, free from the start: the profile
// ends at the run's last values. Then, the disk full to the last byte, the next drive still
// saves: the store's space was taken once, in the first run, and stays its own.
TEST_F(StoreFaults, AFullDiskLosesNothing) {
    for (const char* size : {"1m", "64k"}) {
        SCOPED_TRACE(std::string("a disk of ") + size);
        const std::string mnt = *work_ + "/disk-" + size;
        SmallDisk disk(mnt, size);
        if (!disk.mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.error()
                         << "); the full-disk test needs root";
        const std::string profile = mnt + "/profile";

        GameRun first = RunGame(DriveArgs(profile, *work_ + "/first.csv"));
        ASSERT_EQ(first.exitCode, 0) << first.err;
        auto stored = Stored(profile);
        ASSERT_TRUE(std::holds_alternative<Progress>(stored)) << std::get<std::string>(stored);
        EXPECT_EQ(NewestFrameWith(*reference_, std::get<Progress>(stored)), kFrames);

        disk.Fill();
        // A shorter drive, so its last values differ from the first run's.
        const std::string trace = *work_ + "/second.csv";
        GameRun second = RunGame(DriveArgs(profile, trace, kFrames / 2));
        ASSERT_EQ(second.exitCode, 0) << second.err;
        const std::map<int, Progress> secondRun = ReadTrace(trace);
        stored = Stored(profile);
        ASSERT_TRUE(std::holds_alternative<Progress>(stored)) << std::get<std::string>(stored);
        EXPECT_TRUE(std::get<Progress>(stored) == secondRun.rbegin()->second)
            << "the full disk kept the drive's last values from the profile: " << second.err;
    }
}

}  // namespace
