/*
 * Replaces the engine's scene, at once or through a background load. LoadAsync parks a parse
 * thread in pending_; EndOfFrame collects the result, builds the objects and queues the switch,
 * and SceneLoaded completes the operation. Load and LoadFile read and build inside the call, and
 * share that queue when a frame is running. The SceneManager functions at the end forward to the
 * system of the calling engine.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"

namespace {
std::shared_ptr<AsyncOperation> NeverDone() {
    return std::make_shared<AsyncOperation>();
}
}  // namespace

// One load from request to switch. parse stays empty for a load that came through LoadNow;
// handedOver serves to compare addresses, since the queued switch owns the scene.
struct SceneManagerSystem::Pending {
    int buildIndex = -1;
    std::shared_ptr<AsyncOperation> op;
    std::future<Result<SceneSource>> parse;
    const Scene* handedOver = nullptr;  ///< the built scene, waiting for the switch
};

// settings_ must stay declared before prefabs_: the prefab path is read from the member, after the
// parameter was moved into it.
SceneManagerSystem::SceneManagerSystem(Engine& engine, SceneManagerSettings settings)
    : engine_(engine),
      settings_(std::move(settings)),
      prefabs_(std::make_shared<PrefabLibrary>(settings_.assetsDir + "/prefabs")) {
    engine_.AddSystem(*this);
}

SceneManagerSystem::~SceneManagerSystem() {
    pending_.reset();  // waits for a parse still running
    engine_.RemoveSystem(*this);
}

bool SceneManagerSystem::loading() const {
    return pending_ != nullptr;
}

std::shared_ptr<AsyncOperation> SceneManagerSystem::LoadAsync(int buildIndex) {
    const std::string* file = settings_.buildList.File(buildIndex);
    if (!file) {
        Log::Line("scene " + std::to_string(buildIndex) + " is not in the build list (0.." +
                  std::to_string(settings_.buildList.count() - 1) + ")");
        return NeverDone();
    }
    if (!engine_.scene()) {
        // Nothing runs yet, so nothing waits for a frame to end.
        auto op = NeverDone();
        Result<void> r = LoadNow(*file, buildIndex);
        if (!r) {
            Log::Line(r.error());
        } else {
            op->progress = 1.0f;
            op->isDone = true;
        }
        return op;
    }
    // The latest request wins: a load asked for while another is under way replaces it.
    pending_.reset();
    auto pending = std::make_unique<Pending>();
    pending->buildIndex = buildIndex;
    pending->op = NeverDone();
    // The lambda copies the path and the library pointer, so the thread does not touch this
    // object. A future from std::async blocks in its destructor, so dropping pending_ waits for a
    // running parse.
    pending->parse = std::async(std::launch::async, [path = *file, prefabs = prefabs_] {
        return ReadSceneFile(path, *prefabs);
    });
    auto op = pending->op;
    pending_ = std::move(pending);
    return op;
}

void SceneManagerSystem::EndOfFrame(Scene&) {
    FinishPending();
    // Cleared after this frame's end-of-frame work, the scene switch included.
    engine_.AtEndOfFrame([this] { inFrame_ = false; });
}

void SceneManagerSystem::FinishPending() {
    // Skips a load already queued for the switch, and one without a future, on which wait_for and
    // get would be undefined.
    if (!pending_ || pending_->handedOver || !pending_->parse.valid()) return;
    // A zero wait just polls, leaving an unfinished parse for a later frame. With
    // finishInSameFrame set, get below blocks instead.
    if (!settings_.finishInSameFrame &&
        pending_->parse.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    Result<SceneSource> source = pending_->parse.get();
    if (!source) {
        Log::Line(source.error());
        pending_.reset();
        return;
    }
    pending_->op->progress = 0.5f;
    Result<std::unique_ptr<Scene>> scene =
        BuildScene(source.value(), prefabs_, pending_->buildIndex);
    if (!scene) {
        Log::Line(scene.error());
        pending_.reset();
        return;
    }
    HandOver(std::move(scene.value()), pending_->op);
}

// Queues a built scene for the switch. FinishPending arrives with pending_ and its operation in
// place; LoadNow has cleared pending_, so a new one is made here for loading() and SceneLoaded to
// see.
void SceneManagerSystem::HandOver(std::unique_ptr<Scene> scene,
                                  std::shared_ptr<AsyncOperation> op) {
    if (!pending_) {
        pending_ = std::make_unique<Pending>();
        pending_->buildIndex = scene->buildIndex;
        pending_->op = std::move(op);
    }
    pending_->op->progress = 0.9f;
    pending_->handedOver = scene.get();
    // Set-up runs just before the switch, after this frame's calls on the old scene.
    scene->AttachTo(&engine_);
    // A lambda owning a unique_ptr cannot be copied; the shared holder makes it copyable.
    // handedOver is set earlier because this move empties scene.
    auto holder = std::make_shared<std::unique_ptr<Scene>>(std::move(scene));
    engine_.AtEndOfFrame([this, holder] {
        (*holder)->EndBuild();
        engine_.SetSceneAtEndOfFrame(std::move(*holder));
    });
}

// If a newer request has replaced pending_, the address does not match and the newer operation
// stays open when the older scene arrives.
void SceneManagerSystem::SceneLoaded(Scene& scene) {
    if (!pending_ || pending_->handedOver != &scene) return;
    pending_->op->progress = 1.0f;
    pending_->op->isDone = true;
    pending_.reset();
}

// pending_ is dropped only after reading and building succeed, so a bad file leaves an earlier
// background load running.
Result<void> SceneManagerSystem::LoadNow(const std::string& file, int buildIndex) {
    Result<SceneSource> source = ReadSceneFile(file, *prefabs_);
    if (!source) return Error{source.error()};
    Result<std::unique_ptr<Scene>> scene = BuildScene(source.value(), prefabs_, buildIndex);
    if (!scene) return Error{scene.error()};
    if (buildIndex < 0) loadedSceneFile_ = file;
    pending_.reset();
    if (inFrame_ && engine_.scene()) {
        HandOver(std::move(scene.value()), NeverDone());
    } else {
        // The engine is attached before EndBuild, so that it is already set when the scene's
        // set-up runs.
        scene.value()->AttachTo(&engine_);
        scene.value()->EndBuild();
        engine_.SetScene(std::move(scene.value()));
    }
    return {};
}

Result<void> SceneManagerSystem::Load(int buildIndex) {
    const std::string* file = settings_.buildList.File(buildIndex);
    if (!file) {
        return Error{"scene " + std::to_string(buildIndex) + " is not in the build list (0.." +
                     std::to_string(settings_.buildList.count() - 1) + ")"};
    }
    return LoadNow(*file, buildIndex);
}

Result<void> SceneManagerSystem::LoadFile(const std::string& path) {
    return LoadNow(path, settings_.buildList.IndexOf(path));
}

namespace {
// Scene changes asked for by the game go to the scene manager of the engine calling it.
SceneManagerSystem* Manager() {
    Engine* engine = EngineCall::engine();
    return engine ? engine->Get<SceneManagerSystem>() : nullptr;
}
}  // namespace

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    SceneManagerSystem* system = Manager();
    if (!system) {
        Log::Line("no scene manager runs: scene " + std::to_string(buildIndex) + " not loaded");
        return NeverDone();
    }
    return system->LoadAsync(buildIndex);
}

bool SceneManager::IsLoading() {
    SceneManagerSystem* system = Manager();
    return system && system->loading();
}

Result<void> SceneManager::LoadScene(int buildIndex) {
    SceneManagerSystem* system = Manager();
    if (!system) return Error{"no scene manager runs"};
    return system->Load(buildIndex);
}

Result<void> SceneManager::LoadSceneFile(const std::string& path) {
    SceneManagerSystem* system = Manager();
    if (!system) return Error{"no scene manager runs"};
    return system->LoadFile(path);
}

// Also -1 when no engine is calling or it has no scene yet.
int SceneManager::activeSceneIndex() {
    Engine* engine = EngineCall::engine();
    return engine && engine->scene() ? engine->scene()->buildIndex : -1;
}

int SceneManager::sceneCount() {
    SceneManagerSystem* system = Manager();
    return system ? system->buildList().count() : 0;
}
