#include "platform/store/SettingsStoreSystem.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"

namespace fs = std::filesystem;

namespace {
// One row per key. The value column has no declared type, so SQLite keeps each value's
// own type (integer, real or text): that type is the key's type.
constexpr const char* kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, value FROM settings";
constexpr int kSchemaVersion = 1;
// Opening may wait a moment for another process to let go of the file; a frame's commit
// never waits (a locked file skips that commit and the next frame tries again).
constexpr int kOpenBusyTimeoutMs = 200;
// The smallest file SQLite can have written: one page of the smallest size. Anything
// shorter (an empty file included) is not a profile but the remains of one.
constexpr std::uintmax_t kSmallestProfile = 512;
// The profile is a few hundred bytes, so small pages keep its files small.
constexpr int kPageSize = 1024;
// The write-ahead log starts over after this many pages and is kept (not deleted at exit),
// at most kWalLimit bytes: the space it needs is taken once and stays the store's, so
// commits go on when the disk fills later.
constexpr int kWalCheckpointPages = 16;
constexpr int kWalLimit = 64 * 1024;
// Frames a lock may keep progress from the disk before the player is told (about 2 s).
constexpr int kBusyFramesBeforeNotice = 120;

struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

/// Why a file could not be used: damaged files are moved aside, other failures are not
/// the file's fault (a locked or unreadable file) and leave it alone.
struct OpenFailure {
    bool damaged = false;
    std::string message;
    bool noRoom = false;  ///< the disk had no room for what opening writes
};
}  // namespace

class SettingsStoreSystem::Database {
public:
    enum class WriteResult { Ok, Busy, Full, Failed };

    ~Database() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(begin_);
        sqlite3_finalize(commit_);
        sqlite3_finalize(rollback_);
        sqlite3_close(db_);
    }

    /// Opens the file and loads its rows into `table`, or says why it failed.
    /// `alone`: the file is held for this connection only, so the log's index lives in
    /// memory instead of a shared file that opening would have to write anew.
    static std::variant<std::unique_ptr<Database>, OpenFailure> Open(const std::string& path,
                                                                     SettingsTable& table,
                                                                     bool alone) {
        auto db = std::unique_ptr<Database>(new Database());
        if (sqlite3_open_v2(path.c_str(), &db->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            return db->Failure("cannot open");
        sqlite3_extended_result_codes(db->db_, 1);
        sqlite3_busy_timeout(db->db_, kOpenBusyTimeoutMs);
        if (alone && !db->Exec("PRAGMA locking_mode=EXCLUSIVE")) return db->Failure("cannot lock");

        // The first read of the file is where a file that is not a database shows. The file
        // is only changed (to write-ahead logging) once it is known to be a profile, so a
        // damaged one is moved aside exactly as it was found.
        std::string check;
        if (!db->QueryText("PRAGMA quick_check", check)) return db->Failure("cannot read");
        if (check != "ok") return OpenFailure{true, "integrity check failed: " + check};

        std::string tables;
        if (!db->QueryText("SELECT count(*) FROM sqlite_master", tables))
            return db->Failure("cannot read the schema");
        if (tables == "0") {
            // A new file: make it a profile.
            if (!db->Exec(("PRAGMA page_size=" + std::to_string(kPageSize)).c_str()) ||
                !db->Exec(kCreateTable) ||
                !db->Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str()))
                return db->Failure("cannot create the settings table");
        }
        // The schema is right when both statements we rely on compile against it.
        if (!db->Prepare(kUpsert, db->upsert_))
            return OpenFailure{true, "not a settings profile: " + db->Message()};
        Stmt select;
        if (!db->Prepare(kSelectAll, select.s))
            return OpenFailure{true, "not a settings profile: " + db->Message()};
        std::string mode;
        if (!db->QueryText("PRAGMA journal_mode=WAL", mode)) return db->Failure("cannot configure");
        if (mode != "wal") return OpenFailure{false, "cannot use write-ahead logging"};
        if (!db->Exec("PRAGMA synchronous=NORMAL") ||
            !db->Exec(
                ("PRAGMA wal_autocheckpoint=" + std::to_string(kWalCheckpointPages)).c_str()) ||
            !db->Exec(("PRAGMA journal_size_limit=" + std::to_string(kWalLimit)).c_str()))
            return db->Failure("cannot configure");
        int persist = 1;
        sqlite3_file_control(db->db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        if (!db->Prepare("BEGIN", db->begin_) || !db->Prepare("COMMIT", db->commit_) ||
            !db->Prepare("ROLLBACK", db->rollback_))
            return db->Failure("cannot prepare");

        int rc;
        while ((rc = sqlite3_step(select.s)) == SQLITE_ROW) {
            const unsigned char* keyText = sqlite3_column_text(select.s, 0);
            if (!keyText) continue;
            const std::string key(reinterpret_cast<const char*>(keyText),
                                  static_cast<std::size_t>(sqlite3_column_bytes(select.s, 0)));
            std::optional<SettingValue> value = ReadValue(select.s);
            if (value) value = AsDeclaredType(key, *value);
            // A value the game cannot have written (another type than its key's, text that
            // is not UTF-8, an infinite number) is left out: the key reads as missing, and
            // the next set replaces it.
            if (!value || !IsValidUtf8(key)) {
                Log::Line("Profile " + path + ": ignored " +
                          (IsValidUtf8(key) ? "the value of \"" + key + "\"" : "a key") +
                          ", which is not a setting the game keeps");
                continue;
            }
            table.Load(key, std::move(*value));
        }
        if (rc != SQLITE_DONE) return db->Failure("cannot read the settings");
        sqlite3_busy_timeout(db->db_, 0);
        return db;
    }

    /// Writes the table's changed keys in one transaction.
    WriteResult Write(const SettingsTable& table) {
        if (!Step(begin_)) return Outcome();
        bool ok = true;
        table.ForEachChange([&](const std::string& key, const SettingValue& value) {
            if (!ok) return;
            sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(upsert_, 2, *i);
            if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(upsert_, 2, *f);
            if (const std::string* s = std::get_if<std::string>(&value))
                sqlite3_bind_text(upsert_, 2, s->data(), static_cast<int>(s->size()),
                                  SQLITE_STATIC);
            ok = Step(upsert_);
            sqlite3_clear_bindings(upsert_);
        });
        if (ok && Step(commit_)) return WriteResult::Ok;
        const WriteResult result = Outcome();
        if (!sqlite3_get_autocommit(db_)) Step(rollback_);
        return result;
    }

    /// Copies the log into the file so that the next write starts the log over, reusing
    /// its space. Autocheckpoints run only after a commit that succeeded, so after a failed
    /// one this is what lets the store write again on a full disk.
    void Checkpoint() { Exec("PRAGMA wal_checkpoint(PASSIVE)"); }

    /// At exit the log is kept at its size (its space stays reserved for the next run)
    /// rather than cut to nothing.
    void KeepLogAtExit() { Exec("PRAGMA journal_size_limit=-1"); }

    std::string Message() const { return sqlite3_errmsg(db_); }
    const std::string& lastError() const { return error_; }

private:
    Database() = default;

    WriteResult Outcome() {
        error_ = Message();
        switch (sqlite3_errcode(db_) & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return WriteResult::Busy;
            case SQLITE_FULL:
                return WriteResult::Full;
            default:
                return WriteResult::Failed;
        }
    }

    static std::optional<SettingValue> ReadValue(sqlite3_stmt* s) {
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(s, 1);
                if (v < INT_MIN || v > INT_MAX) return std::nullopt;
                return SettingValue(static_cast<int>(v));
            }
            case SQLITE_FLOAT: {
                const double d = sqlite3_column_double(s, 1);
                if (!std::isfinite(d) || std::abs(d) > 3.4028234663852886e38) return std::nullopt;
                return SettingValue(static_cast<float>(d));
            }
            case SQLITE_TEXT: {
                std::string text(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                 static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
                if (!IsValidUtf8(text)) return std::nullopt;
                return SettingValue(std::move(text));
            }
            default:
                return std::nullopt;
        }
    }

    OpenFailure Failure(const std::string& what) const {
        const int code = sqlite3_errcode(db_) & 0xff;
        const bool damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
        return {damaged, what + ": " + Message(), code == SQLITE_FULL || code == SQLITE_IOERR};
    }
    bool Prepare(const char* sql, sqlite3_stmt*& out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &out, nullptr) ==
               SQLITE_OK;
    }
    bool Exec(const char* sql) {
        Stmt st;
        if (!Prepare(sql, st.s)) return false;
        int rc;
        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        }
        return rc == SQLITE_DONE;
    }
    /// First column of the first row as text.
    bool QueryText(const char* sql, std::string& out) {
        Stmt st;
        if (!Prepare(sql, st.s)) return false;
        const int rc = sqlite3_step(st.s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
        const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(st.s, 0) : nullptr;
        out = text ? reinterpret_cast<const char*>(text) : "";
        return true;
    }
    bool Step(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::string error_;
};

namespace {
/// First free "<file>.damaged-<n>", n from 1.
fs::path DamagedName(const fs::path& file) {
    for (int n = 1;; ++n) {
        fs::path candidate = file;
        candidate += ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !ec) return candidate;
        if (n > 10000) return candidate;  // give up searching; the rename below reports it
    }
}

/// Moves the file and its write-ahead log aside; a log left behind would be replayed into
/// the fresh profile.
Result<fs::path> MoveAside(const fs::path& file) {
    const fs::path target = DamagedName(file);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) return Error{"cannot move it aside: " + ec.message()};
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path from = file;
        from += suffix;
        if (!fs::exists(from, ec)) continue;
        fs::path to = target;
        to += suffix;
        fs::rename(from, to, ec);
        if (ec) fs::remove(from, ec);
    }
    return target;
}
}  // namespace

SettingsStoreSystem::SettingsStoreSystem() = default;

SettingsStoreSystem::~SettingsStoreSystem() {
    Close();
}

std::optional<std::string> SettingsStoreSystem::ProfilePath(const std::string& profileDir) {
    if (!profileDir.empty()) return (fs::path(profileDir) / "profile.db").string();
    // Relative data folders are invalid by the XDG rules and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "koraven" / "profile.db").string();
    const char* home = std::getenv("HOME");
    if (home && *home)
        return (fs::path(home) / ".local" / "share" / "koraven" / "profile.db").string();
    return std::nullopt;
}

Result<void> SettingsStoreSystem::Open(const std::string& path) {
    Close();
    const fs::path file(path);
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return Error{"profile folder " + file.parent_path().string() + ": " + ec.message()};
    }
    bool alone = false;
    bool movedAside = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::uintmax_t size = fs::is_regular_file(file, ec) ? fs::file_size(file, ec) : 0;
        std::variant<std::unique_ptr<Database>, OpenFailure> opened =
            !ec && fs::exists(file, ec) && size < kSmallestProfile
                ? OpenFailure{true, size == 0 ? "the file is empty"
                                              : "the file is too short (" + std::to_string(size) +
                                                    " bytes)"}
                : Database::Open(path, table_, alone);
        if (auto* db = std::get_if<std::unique_ptr<Database>>(&opened)) {
            db_ = std::move(*db);
            path_ = path;
            failureLogged_ = false;
            if (alone)
                Log::Line("Profile " + path +
                          ": the disk is full; the profile is open to this game alone");
            return {};
        }
        const OpenFailure failure = std::get<OpenFailure>(opened);
        // The shared index of the log is made anew by the first opener, which a full disk
        // refuses; held alone, the profile needs no room beyond what it has.
        if (failure.noRoom && !alone) {
            alone = true;
            continue;
        }
        if (!failure.damaged || movedAside)
            return Error{"profile " + path + ": " + failure.message};
        Result<fs::path> moved = MoveAside(file);
        if (!moved) return Error{"profile " + path + " is damaged and " + moved.error()};
        movedAside = true;
        Log::Line("Profile " + path + " damaged (" + failure.message + "), moved to " +
                  moved->filename().string() + "; starting a fresh profile");
    }
    return Error{"profile " + path + ": cannot be opened"};
}

void SettingsStoreSystem::Close() {
    if (!db_) return;
    Commit();
    if (table_.changeCount() > 0)
        Log::Line("Profile " + path_ + ": the last " + std::to_string(table_.changeCount()) +
                  " changed values could not be saved");
    db_->KeepLogAtExit();
    db_.reset();
}

void SettingsStoreSystem::Commit() {
    if (table_.changeCount() == 0) return;
    if (!db_) {
        table_.ClearChanges();
        return;
    }
    using Write = Database::WriteResult;
    Write result = db_->Write(table_);
    if (result == Write::Full || result == Write::Failed) {
        db_->Checkpoint();
        result = db_->Write(table_);
    }
    if (result == Write::Ok) {
        table_.ClearChanges();
        if (failureLogged_) Log::Line("Profile " + path_ + " is saved again");
        failureLogged_ = false;
        failedCommits_ = 0;
        lastFailureFull_ = lastFailureBusy_ = false;
        return;
    }
    // The keys stay marked, so the next frame tries again with everything still unsaved.
    ++failedCommits_;
    lastFailureFull_ = result == Write::Full;
    lastFailureBusy_ = result == Write::Busy;
    if (!failureLogged_) {
        Log::Line("Profile " + path_ + " could not be saved (" + db_->lastError() +
                  "); the values are kept and saving is tried again every frame");
    }
    failureLogged_ = true;
}

void SettingsStoreSystem::PausedChanged(bool paused) {
    if (!paused) return;
    // What the frame set before the pause goes now; the rest of it at its end.
    pauseSeen_ = true;
    Commit();
}

void SettingsStoreSystem::EndOfFrame(Scene&) {
    const Engine* e = engine();
    if (!e) {
        Commit();
        return;
    }
    const float now = e->clock().unscaledTime;
    const bool attentionLost = e->focusLosses() != focusLossesSeen_ || !e->focused();
    focusLossesSeen_ = e->focusLosses();
    const bool due = !committedOnce_ || failedCommits_ > 0 || pauseSeen_ || e->paused() ||
                     attentionLost || e->quitRequested() ||
                     now - lastCommitTime_ + kCommitMargin >= kCommitInterval;
    pauseSeen_ = false;
    if (!due) return;
    // The interval counts from the first frame with something to save, so a change after
    // a quiet spell is written at once and the next one a second later at the latest.
    if (table_.changeCount() == 0) return;
    committedOnce_ = true;
    lastCommitTime_ = now;
    Commit();
}

SettingsStoreSystem::SaveProblem SettingsStoreSystem::saveProblem() const {
    if (failedCommits_ == 0) return SaveProblem::None;
    if (lastFailureFull_) return SaveProblem::DiskFull;
    if (lastFailureBusy_ && failedCommits_ < kBusyFramesBeforeNotice) return SaveProblem::None;
    return SaveProblem::Failing;
}

std::string SaveNoticeText(SettingsStoreSystem::SaveProblem problem) {
    switch (problem) {
        case SettingsStoreSystem::SaveProblem::None:
            return {};
        case SettingsStoreSystem::SaveProblem::DiskFull:
            return "İlerleme kaydedilemiyor: disk dolu";
        case SettingsStoreSystem::SaveProblem::Failing:
            return "İlerleme kaydedilemiyor";
    }
    return {};
}
