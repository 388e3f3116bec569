#pragma once
// The build list (assets/scenes/build.json): scene files by index. Index 0 is the main
// menu, 1..N the tracks, then the garage and the rest.
//
//     {"scenes": ["scenes/menu.json", "scenes/track1.json", ...]}
//
// Paths are relative to the assets folder and may not leave it.

#include <string>
#include <vector>

#include "platform/core/Result.h"

class BuildList {
public:
    BuildList() = default;
    /// Full paths of the scene files, index by index.
    explicit BuildList(std::vector<std::string> files) : files_(std::move(files)) {}

    /// Reads <assetsDir>/scenes/build.json.
    static Result<BuildList> Read(const std::string& assetsDir);
    static Result<BuildList> ReadFile(const std::string& file, const std::string& assetsDir);

    int count() const { return static_cast<int>(files_.size()); }
    /// The file of a scene index, or null when the build has no such scene.
    const std::string* File(int index) const;
    /// The index of a scene file, or -1.
    int IndexOf(const std::string& file) const;

private:
    std::vector<std::string> files_;
};
