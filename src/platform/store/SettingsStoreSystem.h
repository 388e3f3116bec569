#pragma once
// The settings store behind the SettingsStore facade: a table in memory and, once opened,
// the profile file it is saved to. Owned by the app (the "store" module) and added to the
// engine, which commits it at most once a second while the game runs, and at once when a
// scene is unloaded, the game is paused, loses focus, goes to the background or quits.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Result.h"

using SettingValue = std::variant<int, float, std::string>;

/// A value typed on the command line (--set KEY=VALUE): a whole number that fits is an int,
/// a number written with a '.' or an exponent is a float, anything else is a string.
SettingValue ParseSettingValue(std::string_view text);

/// The type the game reads a key as. The game declares its keys so that a value typed on
/// the command line gets the key's own type (--set Yakit=5 stores the float 5).
enum class SettingType { Int, Float, String };
void DeclareSettingType(std::string_view name, SettingType type);
/// ParseSettingValue for a key: a declared key gets its declared type (a whole number for a
/// float key becomes a float; any text for a string key stays text), and text that is not a
/// value of that type is refused: a key keeps one type, so "Puan=abc" or "Yakit=inf" would
/// leave the game reading 0 points or an empty tank. Text must be valid UTF-8.
Result<SettingValue> ParseSettingValue(std::string_view name, std::string_view text);
/// A value of another type for a declared key, in that key's type where it converts without
/// loss (an int for a float key); nothing when it cannot be.
std::optional<SettingValue> AsDeclaredType(std::string_view name, const SettingValue& value);

/// Values by key, with the keys changed since the last commit.
class SettingsTable {
public:
    /// The value of a key, or null when it is missing.
    const SettingValue* Find(std::string_view name) const;
    /// Stores the value; a value equal to the stored one changes nothing.
    void Set(std::string_view name, SettingValue value);
    /// Puts a value loaded from disk without marking it changed.
    void Load(std::string name, SettingValue value);

    /// Calls fn(key, value) for every key set since the last ClearChanges, each once, in the
    /// order first set.
    template <class Fn>
    void ForEachChange(Fn&& fn) const {
        for (const Map::value_type* e : changed_) fn(e->first, e->second.value);
    }
    std::size_t changeCount() const { return changed_.size(); }
    void ClearChanges();
    /// Every key and value, sorted by key.
    std::vector<std::pair<std::string, SettingValue>> Entries() const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        SettingValue value;
        bool changed = false;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using Map = std::unordered_map<std::string, Entry, Hash, std::equal_to<>>;
    Map entries_;
    std::vector<Map::value_type*> changed_;  // map nodes stay put, so pointers stay valid
};

class SettingsStoreSystem : public EngineSystem {
public:
    /// A store in memory; Open makes it persistent. Added to an engine, it is the store the
    /// SettingsStore calls of that engine's components read and write.
    SettingsStoreSystem();
    /// Commits and closes the file.
    ~SettingsStoreSystem() override;
    SettingsStoreSystem(const SettingsStoreSystem&) = delete;
    SettingsStoreSystem& operator=(const SettingsStoreSystem&) = delete;

    static constexpr ServiceSlot kSlot = ServiceSlot::Store;
    ServiceSlot slot() const override { return kSlot; }

    /// Where the profile lives: `profileDir`/profile.db, else $XDG_DATA_HOME/koraven/profile.db,
    /// else ~/.local/share/koraven/profile.db. Nothing when there is no home folder either.
    static std::optional<std::string> ProfilePath(const std::string& profileDir);

    /// Opens the profile file, creating it and its folders, and loads its values (keys set
    /// before keep their new values). A file that is not a profile is moved aside as
    /// "<file>.damaged-<n>" with one log line, and a fresh profile starts. The error says why
    /// the file could not be used at all; the store then goes on in memory.
    Result<void> Open(const std::string& path);
    /// Commits and closes the file; the values stay in memory.
    void Close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    /// Writes every key set since the last commit in one transaction. It never waits: a
    /// file locked by another process skips this commit. A failed write keeps the keys in
    /// memory for the next commit (every frame tries again) and is logged once until a
    /// commit succeeds again; a full disk first lets the write-ahead log start over, which
    /// needs no new space, and tries once more.
    void Commit();

    /// Why progress is not reaching the disk right now, for the notice the player sees.
    enum class SaveProblem {
        None,
        DiskFull,  ///< the disk has no room
        Failing,   ///< another failure, or a lock held for longer than a moment
    };
    SaveProblem saveProblem() const;
    /// Commits that failed in a row since the last one that succeeded.
    int failedCommits() const { return failedCommits_; }

    SettingsTable& table() { return table_; }
    const SettingsTable& table() const { return table_; }

    // Runs after every other system, so whatever they set in a frame lands in its commit.
    int order() const override { return OrderOf(SystemOrder::Store); }
    /// Commits when a second has passed since the last commit (on the engine's real-time
    /// clock), when the engine is paused, out of focus or quitting, when attention was lost
    /// during the frame, and every frame while the last commit failed. Writing every frame
    /// would cost a transaction per frame and wear the flash of a phone for nothing; a
    /// kill loses at most the last second of progress.
    void EndOfFrame(Scene&) override;
    void SceneUnloading(Scene&) override { Commit(); }
    void PausedChanged(bool paused) override;
    /// s of real time between commits while the game runs.
    static constexpr float kCommitInterval = 1.0f;
    /// Sixty frames of 1/60 s add up to a hair under a second in float: a commit due to
    /// within this margin goes now, not a frame late (s).
    static constexpr float kCommitMargin = 1e-4f;

private:
    class Database;
    SettingsTable table_;
    std::unique_ptr<Database> db_;
    std::string path_;
    bool failureLogged_ = false;
    int failedCommits_ = 0;
    bool lastFailureFull_ = false;
    bool lastFailureBusy_ = false;
    bool committedOnce_ = false;
    bool pauseSeen_ = false;
    float lastCommitTime_ = 0.0f;
    int focusLossesSeen_ = 0;
};

/// The line shown to the player while progress cannot be saved (empty while it can).
std::string SaveNoticeText(SettingsStoreSystem::SaveProblem problem);
