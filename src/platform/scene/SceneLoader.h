#pragma once
// Scene files: reading (any thread) and building objects from them (main thread).
//
// A scene file is {"name": "Menu", "objects": [entry, ...]}. An entry is
//   {"name", "tag", "active", "position", "euler" (degrees), "scale",
//    "components": [{"type": "Wheel", "radius": 0.34, "enabled": false}, ...],
//    "children": [entry, ...]}
// or an instance of a prefab file, {"prefab": "car", ...overrides}; the README
// describes how overrides merge onto the prefab. Every error names the file and the
// line (syntax) or the JSON path (objects[3].components[1].radius) and what was expected.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/core/Result.h"
#include "platform/core/Scene.h"
#include "platform/scene/PrefabLibrary.h"

/// A scene file read and checked for shape, with no objects built yet.
struct SceneSource {
    std::string path;
    std::string name;  ///< "name" of the file, or the file name without folder and ".json"
    std::shared_ptr<const Json> root;
};

/// Checks the top level of a parsed scene and reads the prefab files it names into the
/// library ahead of the build. Safe on any thread.
Result<SceneSource> ParseScene(std::string_view text, const std::string& path,
                               PrefabLibrary& prefabs);
Result<SceneSource> ReadSceneFile(const std::string& path, PrefabLibrary& prefabs);

/// Builds the objects of a parsed scene into a new scene and resolves its references
/// (one log line for each that cannot be resolved; the field stays null). Set-up is
/// held back: the returned scene is still building, so call EndBuild() once it is in
/// place. Main thread only.
Result<std::unique_ptr<Scene>> BuildScene(const SceneSource& source,
                                          const std::shared_ptr<PrefabLibrary>& prefabs,
                                          int buildIndex = -1);

/// Reads and builds a scene file, then runs its set-up.
Result<std::unique_ptr<Scene>> LoadSceneFromFile(const std::string& path,
                                                 const std::shared_ptr<PrefabLibrary>& prefabs,
                                                 int buildIndex = -1);

/// A prefab as a template for Scene::Instantiate (what a {"prefab": "smoke"} field
/// holds). The prefab is checked by building it once; the error names its file.
Result<Prefab> LoadPrefab(const std::string& name, const std::shared_ptr<PrefabLibrary>& prefabs);
