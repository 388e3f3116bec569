#pragma once
// Runs the game binary for scenario tests: no shell, arguments passed as they are, each
// run with a fresh settings-store folder so tests never touch a player's profile.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct GameRun {
    int exitCode = -1;
    std::string out;  ///< stdout
    std::string err;  ///< stderr

    /// stdout parsed as the report of --report - (null when it is not JSON).
    nlohmann::json Report() const;
};

struct GameRunOptions {
    /// Environment changes: a value sets the variable, an empty value removes it.
    std::map<std::string, std::string> env;
    /// Add --profile-dir with a fresh folder unless the arguments name one.
    bool freshProfile = true;
};

/// The koraven binary ($KORAVEN_BIN) with these arguments, run to its end.
GameRun RunGame(const std::vector<std::string>& args, const GameRunOptions& options = {});

/// A fresh empty folder under the system's temporary folder.
std::string MakeTempDir();

/// The repository root ($KORAVEN_ROOT) and a path under it.
std::string RepoPath(const std::string& relative);

std::string ReadTextFile(const std::string& path);
