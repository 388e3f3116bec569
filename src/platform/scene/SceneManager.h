#pragma once
// Changing scenes while the game runs.
//
// SceneManager is what components call (a static facade over the running engine);
// SceneManagerSystem is its state, one per engine, created by the app (or a test) with
// the build list. An asynchronous load reads and parses the file on a background thread,
// builds the objects on the main thread at the end of a frame, and switches scenes at the
// end of that frame; its operation's isDone turns true once the new scene is in place.
// A file that cannot be loaded is reported with one log line and the current scene stays;
// the operation of a failed load never completes.

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Result.h"
#include "platform/core/Routine.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/PrefabLibrary.h"

struct SceneManagerSettings {
    std::string assetsDir;  ///< prefabs come from <assetsDir>/prefabs
    BuildList buildList;
    /// Finish every load at the end of the frame that asked for it, waiting for the
    /// background parse if needed, so that headless runs repeat frame for frame.
    bool finishInSameFrame = false;
};

class SceneManagerSystem final : public EngineSystem {
public:
    SceneManagerSystem(Engine& engine, SceneManagerSettings settings);
    ~SceneManagerSystem() override;
    SceneManagerSystem(const SceneManagerSystem&) = delete;
    SceneManagerSystem& operator=(const SceneManagerSystem&) = delete;

    static constexpr ServiceSlot kSlot = ServiceSlot::SceneManager;
    ServiceSlot slot() const override { return kSlot; }

    std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex);
    /// Reads and builds the scene now; errors come back at once. The switch happens at
    /// once between frames (start-up, tests) and at the end of the frame during one.
    Result<void> Load(int buildIndex);
    Result<void> LoadFile(const std::string& path);
    /// From a load request until its scene is in place (or the load failed).
    bool loading() const;

    const BuildList& buildList() const { return settings_.buildList; }
    /// The file of the last scene read by LoadFile (a scene outside the build list).
    const std::string& loadedSceneFile() const { return loadedSceneFile_; }
    const std::shared_ptr<PrefabLibrary>& prefabs() const { return prefabs_; }

    int order() const override { return OrderOf(SystemOrder::SceneManager); }
    void BeginFrame() override { inFrame_ = true; }
    void EndOfFrame(Scene&) override;
    void SceneLoaded(Scene& scene) override;

private:
    struct Pending;
    void FinishPending();
    Result<void> LoadNow(const std::string& file, int buildIndex);
    void HandOver(std::unique_ptr<Scene> scene, std::shared_ptr<AsyncOperation> op);

    Engine& engine_;
    SceneManagerSettings settings_;
    std::shared_ptr<PrefabLibrary> prefabs_;
    std::unique_ptr<Pending> pending_;
    bool inFrame_ = false;
    std::string loadedSceneFile_;
};

class SceneManager {
public:
    /// Starts loading the scene of a build index; see SceneManagerSystem.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    /// Whether a scene load is in progress.
    static bool IsLoading();
    static Result<void> LoadScene(int buildIndex);
    /// A scene file outside (or inside) the build list.
    static Result<void> LoadSceneFile(const std::string& path);
    /// Build index of the scene in place, -1 for one from outside the build list.
    static int activeSceneIndex();
    /// Number of scenes in the build list.
    static int sceneCount();
};
