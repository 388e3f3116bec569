// The profile survives the game being killed: what a finished frame stored is there when
// the next run opens the file, and the file is not damaged.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "support/StoreFixture.h"

extern char** environ;

namespace {

std::string GameBinary() {
    if (const char* bin = std::getenv("KORAVEN_BIN"); bin && *bin) return bin;
#ifdef KORAVEN_TEST_BIN
    return KORAVEN_TEST_BIN;
#else
    return "build/dev/koraven";
#endif
}

std::string MakeTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "koraven-profile-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

/// Whether another reader of the file sees the key committed.
bool Committed(const std::string& file, const char* key) {
    sqlite3* db = nullptr;
    bool found = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM settings WHERE key = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            found = sqlite3_step(st) == SQLITE_ROW;
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return found;
}

TEST(ProfileScenario, AFinishedFramesKeysSurviveKillNine) {
    const std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    // A scene whose profile display seeds the missing keys before its first frame: they
    // are stored during frame 1 and reach the file when that frame ends.
    const std::string scene = dir + "/seed.json";
    std::ofstream(scene) << R"({"name": "Seed", "objects": [{"name": "Profil", "components": [)"
                            R"({"type": "PuanYakitRenkGoster"}]}]})";
    const std::string profileDir = dir + "/profile";
    const std::string file = profileDir + "/profile.db";

    // No frame limit: the game runs until it is killed.
    std::vector<std::string> args = {GameBinary(),    "--headless", "--scene-file", scene,
                                     "--profile-dir", profileDir,   "--set",        "Puan=4321"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);

    // "Araba" is the last key the display seeds; once it is on disk frame 1 has ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        seen = Committed(file, "Araba");
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    int status = 0;
    const bool stillRunning = waitpid(pid, &status, WNOHANG) == 0;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ASSERT_TRUE(seen) << "frame 1 never reached the profile";
    ASSERT_TRUE(stillRunning) << "the game ended by itself before it was killed";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // The next run opens the file as it was left: nothing damaged, nothing lost.
    std::vector<std::string> log;
    const int sink = Log::AddSink([&](const std::string& line) { log.push_back(line); });
    {
        TestStore store;
        Result<void> opened = store.Open(file);
        ASSERT_TRUE(opened.ok()) << opened.error();
        EXPECT_EQ(SettingsStore::GetInt("Puan"), 4321) << "--set values are saved at start";
        EXPECT_EQ(SettingsStore::GetInt("Renk"), 0);
        EXPECT_EQ(SettingsStore::GetFloat("Yakit"), 200.0f);
        EXPECT_EQ(SettingsStore::GetString("Tekerlek"), "Teker1");
        EXPECT_EQ(SettingsStore::GetString("Spoiler"), "Spoiler1");
        EXPECT_EQ(SettingsStore::GetString("Araba"), "Araba1");
    }
    Log::RemoveSink(sink);
    EXPECT_TRUE(log.empty()) << log.front();
    std::filesystem::remove_all(dir);
}

}  // namespace
