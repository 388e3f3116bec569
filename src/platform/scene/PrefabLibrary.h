#pragma once
// Prefab files (assets/prefabs/<name>.json), read once and shared by every scene that
// uses them. A prefab file holds one object entry, written as in a scene file.

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>

#include "platform/core/Result.h"

using Json = nlohmann::json;

struct PrefabFile {
    std::string name;  ///< as scenes name it: "smoke", "cars/Araba1"
    std::string path;  ///< the file it was read from
    std::shared_ptr<const Json> root;
};

class PrefabLibrary {
public:
    /// `folder` holds the prefab files (usually <assets>/prefabs).
    explicit PrefabLibrary(std::string folder);

    const std::string& folder() const { return folder_; }

    /// The parsed file of a prefab, read on first use. Safe to call from any thread.
    Result<std::shared_ptr<const PrefabFile>> Get(const std::string& name);

    // The loader checks a prefab named in a component field by building it once into a
    // scratch scene; these remember which prefabs passed, so that happens once.
    bool checked(const std::string& name) const;
    void MarkChecked(const std::string& name);
    /// Whether a check of this prefab is under way (a prefab may name itself in a field).
    bool BeginCheck(const std::string& name);
    void EndCheck(const std::string& name);
    /// Checks under way, one inside the other (a template field naming another prefab).
    std::size_t checksUnderWay() const;

private:
    std::string folder_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const PrefabFile>, std::less<>> files_;
    std::set<std::string, std::less<>> checked_;
    std::set<std::string, std::less<>> checking_;
};
