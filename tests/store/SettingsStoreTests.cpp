/*
 * Runs the settings store against real SQLite files and checks what is kept, what is refused and
 * when a change reaches the disk. The tests set values through the static SettingsStore calls, let
 * them be saved by a close, a Commit() or engine frames, then look at the file through a separate
 * SQLite connection or a second store. The static calls act on the store of the current engine, so
 * a TestStore, or an engine with the store added, has to exist before them. Where a test uses a
 * file, its ProfileDir is declared ahead of the store, so the store closes before the folder is
 * deleted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"
#include "platform/core/Log.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"
#include "support/StoreFixture.h"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

/// A fresh folder per test, removed afterwards.
class ProfileDir {
public:
    // Only clears the path and does not create the folder: Open() makes it, and tests that place a
    // file there first call create_directories themselves.
    ProfileDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name together keep two tests off the same path, for example
        // SettingsStore.ValuesSurviveARestart. Loops that build one ProfileDir per case get the
        // same path each time and rely on the clearing here and in the destructor.
        dir_ = fs::path(::testing::TempDir()) / "koraven_store" /
               (std::string(info->test_suite_name()) + "." + info->name());
        fs::remove_all(dir_);
    }
    ~ProfileDir() { fs::remove_all(dir_); }
    fs::path dir() const { return dir_; }
    std::string file() const { return (dir_ / "profile.db").string(); }

private:
    fs::path dir_;
};

/// What another process reading the profile file sees right now: the committed value of a
/// key as text, or nothing.
std::optional<std::string> OnDisk(const std::string& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    // Read-only, so looking never creates the file: before the first save the open fails and the
    // result is nothing, the same as for a key that is not there.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // Preparing fails when the settings table does not exist, which also leaves the result
        // empty.
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            // The text belongs to the statement and dies with sqlite3_finalize, so it is copied
            // into the string here.
            if (sqlite3_step(st) == SQLITE_ROW)
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    // SQLite can hand back a handle even when opening fails, so the close stands outside the
    // success branch. Closing a null handle does nothing.
    sqlite3_close(db);
    return out;
}

// Runs SQL behind the store's back. The open creates a missing file, which the damaged-file cases
// use to build a database from nothing. A failed ASSERT leaves only this function, so the calling
// test carries on.
void ExecRaw(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

// Binary mode keeps the bytes exact for comparing a damaged file with its moved copy. A file that
// cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SettingsStore, ValuesSurviveARestart) {
    ProfileDir dir;
    {
        TestStore store;
        ASSERT_TRUE(store.Open(dir.file()).ok());
        SettingsStore::SetString("Araba", "Araba3");
        SettingsStore::SetInt("Puan", 1250);
        SettingsStore::SetFloat("Yakit", 73.25f);
        SettingsStore::SetInt("Renk", -2);
        SettingsStore::SetString("Bos", "");
    }  // closing saves what the frame had not committed yet
    {
        // A second store object on the same file, as the next run of the game.
        TestStore store;
        ASSERT_TRUE(store.Open(dir.file()).ok());
        EXPECT_EQ(SettingsStore::GetString("Araba"), "Araba3");
        EXPECT_EQ(SettingsStore::GetInt("Puan"), 1250);
        EXPECT_EQ(SettingsStore::GetFloat("Yakit"), 73.25f);
        EXPECT_EQ(SettingsStore::GetInt("Renk"), -2);
        // An empty string is a stored value, not a missing key. GetString would return "" for
        // both, so only HasKey can tell them apart.
        EXPECT_TRUE(SettingsStore::HasKey("Bos"));
        EXPECT_FALSE(SettingsStore::HasKey("Tekerlek"));

        // Closing and reopening the same object reads the file again.
        SettingsStore::SetInt("Puan", 40);
        // The 40 has not been committed yet, so this also checks that an explicit Close() saves
        // pending values, as the destructor does.
        store.Close();
        ASSERT_TRUE(store.Open(dir.file()).ok());
        EXPECT_EQ(SettingsStore::GetInt("Puan"), 40);
    }
}

TEST(SettingsStore, FloatsComeBackBitForBit) {
    ProfileDir dir;
    // Each value breaks a different shortcut: 0.1 has no exact binary form, -0.0 loses its sign
    // easily, 1e-30 and 3.4e38 lie near the ends of the range, and 199.99998 is the float just
    // below 200, which six printed digits would turn into 200.
    const float values[] = {0.1f, -0.0f, 1e-30f, 3.4e38f, 199.99998f};
    {
        TestStore store;
        ASSERT_TRUE(store.Open(dir.file()).ok());
        for (int i = 0; i < 5; ++i) SettingsStore::SetFloat("f" + std::to_string(i), values[i]);
    }
    TestStore store;
    ASSERT_TRUE(store.Open(dir.file()).ok());
    for (int i = 0; i < 5; ++i) {
        const float back = SettingsStore::GetFloat("f" + std::to_string(i));
        // Compares bytes because == takes -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&back, &values[i], sizeof back), 0) << values[i];
    }
}

// Checks that a getter of another type than the stored one gives its own zero or empty value and
// never converts: the string "7" reads as 0 through GetInt. Setting a key with another type
// replaces both value and type.
TEST(SettingsStore, AKeyHasOneType) {
    struct Case {
        const char* what;
        std::function<void()> set;
        int asInt;
        float asFloat;
        std::string asString;
    };
    const std::vector<Case> cases = {
        {"int", [] { SettingsStore::SetInt("k", 7); }, 7, 0.0f, ""},
        {"float", [] { SettingsStore::SetFloat("k", 7.5f); }, 0, 7.5f, ""},
        {"string", [] { SettingsStore::SetString("k", "7"); }, 0, 0.0f, "7"},
        {"int replaced by a string",
         [] {
             SettingsStore::SetInt("k", 7);
             SettingsStore::SetString("k", "yedi");
         },
         0, 0.0f, "yedi"},
        {"string replaced by a float",
         [] {
             SettingsStore::SetString("k", "yedi");
             SettingsStore::SetFloat("k", 0.5f);
         },
         0, 0.5f, ""},
        {"float replaced by an int of the same size",
         [] {
             // Both values are 3 and both types take four bytes, so a store that compared only the
             // number or the size would miss the change and keep the float.
             SettingsStore::SetFloat("k", 3.0f);
             SettingsStore::SetInt("k", 3);
         },
         3, 0.0f, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileDir dir;
        // The first pass sets the key and reads it from memory, and its store saves on leaving the
        // loop body. The second pass sets nothing, so what it reads can only come from the file.
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "after a restart" : "in memory");
            TestStore store;
            ASSERT_TRUE(store.Open(dir.file()).ok());
            if (!reopened) c.set();
            EXPECT_TRUE(SettingsStore::HasKey("k"));
            EXPECT_EQ(SettingsStore::GetInt("k"), c.asInt);
            EXPECT_EQ(SettingsStore::GetFloat("k"), c.asFloat);
            EXPECT_EQ(SettingsStore::GetString("k"), c.asString);
        }
    }
}

TEST(SettingsStore, MissingKeysReadAsZeroAndEmpty) {
    TestStore store;  // in memory: nothing from earlier tests
    EXPECT_FALSE(SettingsStore::HasKey("Puan"));
    EXPECT_EQ(SettingsStore::GetInt("Puan"), 0);
    EXPECT_EQ(SettingsStore::GetFloat("Yakit"), 0.0f);
    EXPECT_EQ(SettingsStore::GetString("Araba"), "");
}

TEST(SettingsStore, EachEngineHasItsOwnStoreAndOneWithoutKeepsNothing) {
    {
        // An engine running without a store: keys read as missing and sets go nowhere.
        Engine bare;
        // Makes the bare engine the one the static calls act on until the scope ends.
        EngineCall call(bare);
        SettingsStore::SetInt("bellek", 3);
        EXPECT_FALSE(SettingsStore::HasKey("bellek"));
        EXPECT_EQ(SettingsStore::GetInt("bellek"), 0);
    }
    TestStore first;
    SettingsStore::SetInt("bellek", 3);
    {
        // A second engine's store has a table of its own, so a test starts from a clean one.
        TestStore second;
        EXPECT_FALSE(SettingsStore::HasKey("bellek"));
        SettingsStore::SetInt("bellek", 9);
        second.Commit();  // nothing to write to; must not fail
        EXPECT_EQ(SettingsStore::GetInt("bellek"), 9);
    }
    // With the second store gone the calls reach the first one again, and its 3 was not touched by
    // the 9.
    EXPECT_EQ(SettingsStore::GetInt("bellek"), 3);
}

TEST(SettingsStore, ProfileLocation) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copies are taken because setenv and unsetenv may invalidate the pointers getenv returned.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    // A folder given explicitly is used as it is, without the koraven subfolder that the
    // environment paths get.
    EXPECT_EQ(SettingsStoreSystem::ProfilePath("/tmp/p"), "/tmp/p/profile.db");
    setenv("XDG_DATA_HOME", "/data", 1);
    setenv("HOME", "/home/oyuncu", 1);
    EXPECT_EQ(SettingsStoreSystem::ProfilePath(""), "/data/koraven/profile.db");
    // A relative XDG_DATA_HOME counts as unset, as the XDG rules ask, so the path falls back to
    // HOME. Otherwise the profile would depend on the folder the game was started from.
    setenv("XDG_DATA_HOME", "relative/dir", 1);
    EXPECT_EQ(SettingsStoreSystem::ProfilePath(""), "/home/oyuncu/.local/share/koraven/profile.db");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsStoreSystem::ProfilePath(""), "/home/oyuncu/.local/share/koraven/profile.db");
    unsetenv("HOME");
    EXPECT_EQ(SettingsStoreSystem::ProfilePath(""), std::nullopt);

    // The environment is shared by the whole test process, so it is put back. A variable that was
    // unset at the start needs nothing, since both are unset by now.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

TEST(SettingsStore, CreatesTheProfileFolders) {
    ProfileDir dir;
    // Neither the test's folder nor a or b exists yet, so Open() has three levels to create.
    const std::string deep = (dir.dir() / "a" / "b" / "profile.db").string();
    TestStore store;
    ASSERT_TRUE(store.Open(deep).ok());
    SettingsStore::SetInt("Puan", 1);
    store.Commit();
    EXPECT_EQ(OnDisk(deep, "Puan"), "1");
}

// Damaged files of several kinds: each is moved aside whole, with one log line, and the
// game starts a fresh profile in its place.
TEST(SettingsStore, ADamagedFileIsMovedAsideAndAFreshProfileStarts) {
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> damage;
    };
    const std::vector<Case> cases = {
        {"not a database", [](const std::string& f) { std::ofstream(f) << "Puan=1000\nnot sql"; }},
        {"a database header over garbage",
         [](const std::string& f) {
             // The explicit length 16 keeps the closing zero byte, which belongs to SQLite's file
             // header. With 4080 bytes of filler the file is 4096 bytes, one page of the default
             // size, so the header alone looks right.
             std::ofstream out(f, std::ios::binary);
             out << std::string("SQLite format 3\0", 16) << std::string(4080, '\x5a');
         }},
        {"a settings table of another shape",
         [](const std::string& f) { ExecRaw(f, "CREATE TABLE settings (name TEXT, data BLOB)"); }},
        {"a database of something else",
         [](const std::string& f) { ExecRaw(f, "CREATE TABLE scores (who TEXT, points INT)"); }},
        {"an empty file", [](const std::string& f) { std::ofstream{f}; }},
        {"a one-byte file", [](const std::string& f) { std::ofstream(f) << "S"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileDir dir;
        fs::create_directories(dir.dir());
        c.damage(dir.file());
        // Read before Open(), because opening moves the file away from this path.
        const std::string original = ReadAll(dir.file());

        LogCapture log;
        {
            TestStore store;
            Result<void> opened = store.Open(dir.file());
            ASSERT_TRUE(opened.ok()) << opened.error();
            EXPECT_FALSE(SettingsStore::HasKey("Puan")) << "a fresh profile";
            SettingsStore::SetInt("Puan", 1000);
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_THAT(log.lines[0], HasSubstr("damaged"));
        EXPECT_THAT(log.lines[0], HasSubstr("profile.db.damaged-1"));
        // Compared inside EXPECT_TRUE, so that a failure does not print the binary contents.
        EXPECT_TRUE(ReadAll(dir.dir() / "profile.db.damaged-1") == original) << "kept as it was";
        EXPECT_EQ(OnDisk(dir.file(), "Puan"), "1000") << "the fresh profile is saved";

        // Damaged again: the earlier copy is kept and the next number is used.
        std::ofstream(dir.file(), std::ios::trunc) << "garbage again";
        TestStore again;
        ASSERT_TRUE(again.Open(dir.file()).ok());
        EXPECT_TRUE(fs::exists(dir.dir() / "profile.db.damaged-1"));
        EXPECT_TRUE(fs::exists(dir.dir() / "profile.db.damaged-2"));
    }
}

// Another process holding the file: the commit is skipped at once (a frame never waits on
// the file), the values stay in memory, and the next commit after the lock is gone saves
// them all. A lock held for a long time is told to the player.
TEST(SettingsStore, ALockedFileSkipsTheCommitAndKeepsTheValues) {
    ProfileDir dir;
    TestStore store;
    ASSERT_TRUE(store.Open(dir.file()).ok());
    SettingsStore::SetInt("Puan", 1);
    store.Commit();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file().c_str(), &other), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once, while a plain BEGIN would wait for the first
    // statement and leave the file free for the commit below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    SettingsStore::SetInt("Puan", 2);
    SettingsStore::SetString("Araba", "Araba2");
    store.Commit();
    EXPECT_EQ(store.failedCommits(), 1);
    EXPECT_EQ(store.table().changeCount(), 2u) << "the unsaved values are kept";
    EXPECT_EQ(store.saveProblem(), SettingsStoreSystem::SaveProblem::None)
        << "a moment's lock is not worth a notice";
    // With the commit above this makes 201 failures in a row. The count has to pass the store's
    // limit for a notice, while a single failure must stay below it.
    for (int frame = 0; frame < 200; ++frame) store.Commit();
    EXPECT_EQ(store.saveProblem(), SettingsStoreSystem::SaveProblem::Failing);
    EXPECT_EQ(SaveNoticeText(store.saveProblem()), "İlerleme kaydedilemiyor");
    EXPECT_EQ(log.lines.size(), 1u) << "logged once, not every frame";
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // One successful commit writes both pending keys and clears the failure count and the notice
    // together.
    store.Commit();
    EXPECT_EQ(store.failedCommits(), 0);
    EXPECT_EQ(store.saveProblem(), SettingsStoreSystem::SaveProblem::None);
    EXPECT_EQ(OnDisk(dir.file(), "Puan"), "2");
    EXPECT_EQ(OnDisk(dir.file(), "Araba"), "Araba2");
}

// Values the game cannot have written (another type than the key's, text that is not
// UTF-8, a number no float holds) are left out when the profile loads, with a log line,
// so the game reads the key as missing rather than as 0 points or an empty tank.
TEST(SettingsStore, StoredValuesThatAreNoSettingOfTheGameAreLeftOut) {
    // The declarations belong to no store or engine, so the test uses key names of its own instead
    // of changing how the game's keys are typed.
    DeclareSettingType("TestLoadedPoints", SettingType::Int);
    DeclareSettingType("TestLoadedFuel", SettingType::Float);
    ProfileDir dir;
    {
        // This first store creates the settings table that the raw INSERT below needs.
        TestStore store;
        ASSERT_TRUE(store.Open(dir.file()).ok());
        SettingsStore::SetInt("Puan", 5);
    }
    // Of the five rows only TestLoadedFuel is kept, as 12.0. 'abc' is no int, the bytes FF 41 FE
    // are not UTF-8, 1e300 is far above the largest float of about 3.4e38, and a blob is no
    // setting type. That gives the four log lines expected below.
    ExecRaw(dir.file(),
            "INSERT INTO settings VALUES ('TestLoadedPoints', 'abc'), ('TestLoadedFuel', 12), "
            "('Araba', CAST(X'FF41FE' AS TEXT)), ('Big', 1e300), ('Blob', X'00')");
    LogCapture log;
    TestStore store;
    ASSERT_TRUE(store.Open(dir.file()).ok());
    EXPECT_FALSE(SettingsStore::HasKey("TestLoadedPoints"));
    EXPECT_EQ(SettingsStore::GetFloat("TestLoadedFuel"), 12.0f) << "a whole number is a float";
    EXPECT_FALSE(SettingsStore::HasKey("Araba"));
    EXPECT_FALSE(SettingsStore::HasKey("Big"));
    EXPECT_FALSE(SettingsStore::HasKey("Blob"));
    EXPECT_EQ(SettingsStore::GetInt("Puan"), 5);
    EXPECT_EQ(log.lines.size(), 4u);
}

// A disk that fills up: what does not fit stays in memory, the player is told on screen
// while it cannot be saved, and everything is saved once space returns. (A tmpfs of 1 MB;
// skipped where mounting is refused.)
TEST(SettingsStore, AFullDiskIsToldOnScreenAndNothingIsLostOnceSpaceReturns) {
    ProfileDir dir;
    fs::create_directories(dir.dir());
    if (mount("tmpfs", dir.dir().c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                     << "); the full-disk test needs root";
    // Unmounts on every way out, a failed ASSERT included. It is declared after the ProfileDir and
    // before the store, so the order on leaving is: store closed, disk unmounted, folder removed.
    // A mounted folder could not be removed.
    struct Unmount {
        std::string at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{dir.dir().string()};
    // Searches what the most recent frame drew, so the answer changes only after another Step().
    auto noticeShown = [] {
        for (const GuiCall& call : Gui::FrameCalls())
            if (call.text == "İlerleme kaydedilemiyor: disk dolu") return true;
        return false;
    };

    SceneFixture f;
    SettingsStoreSystem store;
    ASSERT_TRUE(store.Open(dir.file()).ok());
    GuiSystem gui;
    f.engine.AddSystem(gui);
    f.engine.AddSystem(store);
    SettingsStore::SetInt("Puan", 1);
    // Gets the file, its table and the value 1 onto the disk while there is still room.
    f.Step();
    ASSERT_EQ(OnDisk(dir.file(), "Puan"), "1");

    {
        std::ofstream filler(dir.dir() / "filler", std::ios::binary);
        const std::string block(4096, '\0');
        // Writes blocks until the stream fails, which happens when the disk is full. At most 256
        // blocks of 4096 bytes fit into 1 MB, so the loop ends quickly.
        while (filler.write(block.data(), block.size())) {
        }
    }
    // More than the store's own space holds, so this commit needs the disk.
    SettingsStore::SetString("Notiz", std::string(100000, 'x'));
    SettingsStore::SetInt("Puan", 2);
    f.Simulate(SettingsStoreSystem::kCommitInterval);  // the next commit is due
    EXPECT_EQ(store.saveProblem(), SettingsStoreSystem::SaveProblem::DiskFull);
    // The failure shows up in a commit, and the notice can be drawn only by a frame after it.
    f.Step();
    EXPECT_TRUE(noticeShown()) << "the player is told";
    // A commit is all or nothing: the small new value of Puan shares it with the 100000 characters
    // of Notiz, so the file still holds the old 1.
    EXPECT_EQ(OnDisk(dir.file(), "Puan"), "1");
    EXPECT_EQ(SettingsStore::GetInt("Puan"), 2) << "the game goes on with its values";

    fs::remove(dir.dir() / "filler");
    // A single frame has to be enough here: after a failed commit the store tries again without
    // waiting for a whole interval.
    f.Step();
    EXPECT_EQ(OnDisk(dir.file(), "Puan"), "2");
    EXPECT_EQ(OnDisk(dir.file(), "Notiz")->size(), 100000u);
    // The frame that saved may have drawn the notice before its commit, so the check waits for one
    // more.
    f.Step();
    EXPECT_FALSE(noticeShown());
    // The engine holds references to both systems and, being declared earlier, outlives them. They
    // are taken out before they are destroyed, in the reverse order of adding.
    f.engine.RemoveSystem(store);
    f.engine.RemoveSystem(gui);
}

TEST(SettingsStore, AFolderThatCannotBeMadeIsAnErrorAndTheStoreGoesOnInMemory) {
    ProfileDir dir;
    fs::create_directories(dir.dir());
    // A plain file stands where a folder is needed, so creating the path fails whatever rights the
    // test runs with.
    std::ofstream(dir.dir() / "file") << "x";
    TestStore store;
    Result<void> opened = store.Open((dir.dir() / "file" / "sub" / "profile.db").string());
    ASSERT_FALSE(opened.ok());
    EXPECT_THAT(opened.error(), HasSubstr("profile folder"));
    EXPECT_FALSE(store.isOpen());
    SettingsStore::SetInt("Puan", 5);
    store.Commit();
    EXPECT_EQ(SettingsStore::GetInt("Puan"), 5);
}

// Records, from inside a frame, what the file holds while the frame is still running.
class DiskPeek final : public Component {
public:
    std::string file;
    std::optional<std::string> seenInFrame;
    std::optional<std::string> seenLate;
    void OnFrame() override {
        // Values follow the frame number, so a number on disk tells which frame was saved: frame 1
        // sets Puan to 10 and Yakit to 99.
        SettingsStore::SetInt("Puan", Time::frameCount() * 10);
        SettingsStore::SetFloat("Yakit", 100.0f - Time::frameCount());
        seenInFrame = OnDisk(file, "Puan");
    }
    void OnLateFrame() override { seenLate = OnDisk(file, "Puan"); }
};
KORAVEN_COMPONENT(DiskPeek);

TEST(SettingsStore, AFramesSetsReachTheDiskTogetherAtMostASecondLate) {
    ProfileDir dir;
    SceneFixture f;
    SettingsStoreSystem store;
    ASSERT_TRUE(store.Open(dir.file()).ok());
    f.engine.AddSystem(store);
    DiskPeek* peek = f.Add<DiskPeek>(f.Make("Peek"));
    peek->file = dir.file();

    f.Step();
    EXPECT_EQ(peek->seenInFrame, std::nullopt);
    EXPECT_EQ(peek->seenLate, std::nullopt) << "nothing on disk while the frame runs";
    EXPECT_EQ(OnDisk(dir.file(), "Puan"), "10") << "the first change is committed at once";
    // The text is 99.0 rather than 99, which shows that a whole float is saved as a real number
    // and keeps its type.
    EXPECT_EQ(OnDisk(dir.file(), "Yakit"), "99.0");

    // Frames within the second after a commit keep their values in memory.
    f.Step(30);
    EXPECT_EQ(OnDisk(dir.file(), "Puan"), "10");
    // 1 + 30 frames have run, so memory holds 31 * 10 = 310 while the file is still at frame 1.
    EXPECT_EQ(SettingsStore::GetInt("Puan"), 310);
    // Once the second is up, the frame that ends it writes everything set since, together.
    f.Simulate(0.5f);
    // The number of the last frame run. The two checks below hold only if the commit fell in
    // exactly this frame, as any other would have left its own number, and both keys must come
    // from the same one.
    const int frame = static_cast<int>(f.engine.clock().frameCount);
    EXPECT_EQ(OnDisk(dir.file(), "Puan"), std::to_string(frame * 10));
    EXPECT_EQ(OnDisk(dir.file(), "Yakit"), std::to_string(100 - frame) + ".0");
    f.engine.RemoveSystem(store);
}

TEST(SettingsStore, PauseAndLostFocusCommitAtOnce) {
    struct Case {
        const char* what;
        void (*hold)(Engine&);
    };
    // Each action runs between two frames. The third case ends in the state it began in, so a
    // store that only looked at the focus once per frame would miss it.
    const Case cases[] = {
        {"pause", [](Engine& e) { e.SetPaused(true); }},
        {"focus lost or the background", [](Engine& e) { e.SetFocused(false); }},
        {"focus lost and regained within a frame",
         [](Engine& e) {
             e.SetFocused(false);
             e.SetFocused(true);
         }},
        {"quit", [](Engine& e) { e.Quit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileDir dir;
        SceneFixture f;
        SettingsStoreSystem store;
        ASSERT_TRUE(store.Open(dir.file()).ok());
        f.engine.AddSystem(store);
        // The first change is saved at once and starts the wait of a second. The next value then
        // stays in memory, so its arrival on disk after the hold can only be due to the hold.
        SettingsStore::SetInt("Puan", 1);
        f.Step();
        ASSERT_EQ(OnDisk(dir.file(), "Puan"), "1");
        SettingsStore::SetInt("Puan", 2);
        f.Step();
        ASSERT_EQ(OnDisk(dir.file(), "Puan"), "1") << "within the second: not yet";
        c.hold(f.engine);
        f.Step();
        EXPECT_EQ(OnDisk(dir.file(), "Puan"), "2");
        f.engine.RemoveSystem(store);
    }
}

TEST(SettingsStore, ASceneChangeCommitsAtOnce) {
    ProfileDir dir;
    SceneFixture f;
    SettingsStoreSystem store;
    ASSERT_TRUE(store.Open(dir.file()).ok());
    f.engine.AddSystem(store);
    f.Step();
    SettingsStore::SetString("Araba", "Araba2");
    EXPECT_EQ(OnDisk(dir.file(), "Araba"), std::nullopt);
    // No frame runs between this and the check, so changing the scene has to commit by itself.
    f.engine.SetScene(std::make_unique<Scene>("Garaj"));
    EXPECT_EQ(OnDisk(dir.file(), "Araba"), "Araba2");
    f.engine.RemoveSystem(store);
}

TEST(SettingsStore, UnchangedValuesAreNotRewritten) {
    ProfileDir dir;
    TestStore store;
    ASSERT_TRUE(store.Open(dir.file()).ok());
    SettingsStore::SetInt("Puan", 500);
    store.Commit();
    EXPECT_EQ(store.table().changeCount(), 0u);
    // The game stores "Puan" every frame; the same value again is no change at all...
    SettingsStore::SetInt("Puan", 500);
    EXPECT_EQ(store.table().changeCount(), 0u);
    // ... while a new value, or the same number as another type, is.
    SettingsStore::SetFloat("Puan", 500.0f);
    // The key went from int 500 to float 500.0 to int 501 without a commit between. It still
    // counts as one pending change, and only the last value is written.
    SettingsStore::SetInt("Puan", 501);
    EXPECT_EQ(store.table().changeCount(), 1u) << "a key changed twice is written once";
    store.Commit();
    EXPECT_EQ(OnDisk(dir.file(), "Puan"), "501");
}

TEST(SettingsStore, CommandLineValuesAreTypedAsWritten) {
    struct Case {
        const char* text;
        SettingValue value;
    };
    // An optional sign and digits that fit an int give an int. A number with a point or exponent
    // that a float can hold gives a float. Everything else stays text exactly as typed, so " 5"
    // keeps its space and 1e999, too large for a float, is not turned into infinity.
    const Case cases[] = {
        {"1000", 1000},
        {"-3", -3},
        {"+12", 12},
        {"200.5", 200.5f},
        {"2.", 2.0f},
        {".5", 0.5f},
        {"1e3", 1000.0f},
        {"-2.5E-1", -0.25f},
        {"Araba2", std::string("Araba2")},
        {"12abc", std::string("12abc")},
        {"1.2.3", std::string("1.2.3")},
        {"", std::string("")},
        {"99999999999", std::string("99999999999")},  // too big for an int, no '.' or exponent
        {"1e999", std::string("1e999")},
        {"nan", std::string("nan")},
        {"+-1", std::string("+-1")},
        {" 5", std::string(" 5")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSettingValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(SettingValues, DeclaredKeysKeepTheirTypeWhenTypedOnTheCommandLine) {
    DeclareSettingType("TestFuel", SettingType::Float);
    DeclareSettingType("TestCar", SettingType::String);
    DeclareSettingType("TestPoints", SettingType::Int);
    struct Case {
        const char* key;
        std::string text;
        std::optional<SettingValue> value;  ///< nothing: refused
    };
    // For a declared key the type decides how the text is read, so "5" becomes 5.0 for TestFuel,
    // while an undeclared key goes by the look of the text. 1e39 is refused because it exceeds the
    // float range. Byte FF never occurs in UTF-8, and C3 starts a two-byte character whose second
    // byte is missing.
    const Case cases[] = {
        {"TestFuel", "5", 5.0f},  // a whole number for a float key
        {"TestFuel", "5.5", 5.5f},
        {"TestCar", "12", std::string("12")},  // digits for a string key stay text
        {"TestPoints", "7", 7},
        {"TestUndeclared", "5", 5},
        {"TestUndeclared", "abc", std::string("abc")},
        // A key has one type: text that is not a value of it is refused, not stored as
        // text the game would read as 0 points or an empty tank.
        {"TestPoints", "abc", std::nullopt},
        {"TestPoints", "1.5", std::nullopt},
        {"TestPoints", "99999999999", std::nullopt},
        {"TestPoints", "", std::nullopt},
        {"TestFuel", "nan", std::nullopt},
        {"TestFuel", "inf", std::nullopt},
        {"TestFuel", "-inf", std::nullopt},
        {"TestFuel", "1e39", std::nullopt},
        {"TestFuel", "abc", std::nullopt},
        {"TestCar", "Araba\xff", std::nullopt},  // not UTF-8
        {"TestCar", "Araba\xc3", std::nullopt},
        {"TestCar", "Kırmızı", std::string("Kırmızı")},
    };
    for (const Case& c : cases) {
        Result<SettingValue> parsed = ParseSettingValue(c.key, c.text);
        if (c.value) {
            ASSERT_TRUE(parsed.ok()) << c.key << "=" << c.text << ": " << parsed.error();
            EXPECT_EQ(parsed.value(), *c.value) << c.key << "=" << c.text;
        } else {
            EXPECT_FALSE(parsed.ok()) << c.key << "=" << c.text << " was accepted";
        }
    }
}

// Looks the module up by its registered name, comparing the text and not the pointers. The result
// is null when no module has that name.
AppModule* StoreModule() {
    for (AppModule* m : AppModules::All())
        if (std::string_view(m->name()) == "store") return m;
    return nullptr;
}

TEST(StoreModule, OpensTheProfileAppliesSetsAndReportsItSorted) {
    ProfileDir dir;
    AppModule* module = StoreModule();
    ASSERT_NE(module, nullptr);
    AppOptions options;
    options.profileDir = dir.dir().string();
    // Applied in order, so Puan becomes 5000 and then 6000. The texts are typed on the way in:
    // Yakit becomes a float and Araba a string.
    options.sets = {{"Puan", "5000"}, {"Araba", "Araba2"}, {"Yakit", "12.5"}, {"Puan", "6000"}};

    Engine engine;
    EngineCall call(engine);
    ASSERT_TRUE(module->Start(engine, options).ok());
    // Saved before the first frame, so a run killed at once keeps them.
    EXPECT_EQ(OnDisk(dir.file(), "Puan"), "6000") << "the last --set of a key wins";
    EXPECT_EQ(SettingsStore::GetString("Araba"), "Araba2");
    engine.SetScene(std::make_unique<Scene>("Menu"));
    SettingsStore::SetInt("Renk", 2);
    engine.Frame(SceneFixture::kFrame);
    EXPECT_EQ(OnDisk(dir.file(), "Renk"), "2") << "the module's store commits every frame";
    SettingsStore::SetInt("Renk", 3);
    module->Stop(engine);
    EXPECT_EQ(OnDisk(dir.file(), "Renk"), "3") << "and at once on quit";

    nlohmann::json report;
    // Runs after Stop(), so the report must still have the values once the store has been stopped,
    // including the last Renk.
    module->AddToReport(engine, report);
    // The JSON library orders object keys, so the text can be compared whole. 12.5 has an exact
    // binary form and prints without stray digits.
    EXPECT_EQ(report["profile"].dump(), R"({"Araba":"Araba2","Puan":6000,"Renk":3,"Yakit":12.5})");
}

TEST(StoreModule, AProfileFolderThatCannotBeUsedStopsStartUp) {
    ProfileDir dir;
    fs::create_directories(dir.dir());
    std::ofstream(dir.dir() / "file") << "x";
    AppOptions options;
    // The profile folder is itself a plain file, so no profile.db can be made inside it. Unlike a
    // bare store, which goes on in memory after a failed Open(), the module turns this into a
    // failed start.
    options.profileDir = (dir.dir() / "file").string();
    Engine engine;
    Result<void> started = StoreModule()->Start(engine, options);
    ASSERT_FALSE(started.ok());
    EXPECT_THAT(started.error(), HasSubstr("profile"));
}

}  // namespace
