#include "platform/replay/ReplayRecorder.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStoreSystem.h"

ReplayRecorder::ReplayRecorder(std::string assetsDir, std::string file)
    : assetsDir_(std::move(assetsDir)), file_(std::move(file)) {}

ReplayRecorder::~ReplayRecorder() {
    StopListening();
}

void ReplayRecorder::StopListening() {
    if (!listening_) return;
    if (InputSystem* input = engine() ? engine()->Get<InputSystem>() : nullptr)
        input->SetRecorder({});
    listening_ = false;
}

void ReplayRecorder::TakeStartState() {
    Engine* e = engine();
    if (!e) return;
    startClock_ = e->SaveClock();
    startRandom_ = Random::State();
    // The profile as the next scene's set-up finds it; copied only while a scene is on
    // its way (or before the first), not every frame.
    const SceneManagerSystem* scenes = e->Get<SceneManagerSystem>();
    if (!scenes || scenes->loading() || !e->scene())
        if (const SettingsStoreSystem* store = e->Get<SettingsStoreSystem>())
            startProfile_ = store->table().Entries();
}

void ReplayRecorder::Listen() {
    if (listening_ || !engine()) return;
    if (InputSystem* input = engine()->Get<InputSystem>()) {
        input->SetRecorder([this](const std::string& line) {
            if (recording_) drive_.input.push_back(line);
        });
        listening_ = true;
    }
}

void ReplayRecorder::SceneLoaded(Scene& scene) {
    Engine* e = engine();
    if (!e) return;
    Listen();
    drive_ = ReplayDrive{};
    drive_.version = ReplayGameVersion();
    drive_.scene = scene.buildIndex;
    drive_.sceneName = scene.name();
    if (const SceneManagerSystem* scenes = e->Get<SceneManagerSystem>()) {
        if (const std::string* file = scenes->buildList().File(scene.buildIndex))
            drive_.sceneFile = ReplaySceneFile(assetsDir_, *file);
        else
            drive_.sceneFile = scenes->loadedSceneFile();
    }
    drive_.width = e->screen.width;
    drive_.height = e->screen.height;
    drive_.clock = startClock_;
    drive_.random = startRandom_;
    drive_.profile = startProfile_;
    // A drive starts as a replay does: focused, at the recorded size. Any difference is
    // written as the first frame's lines.
    focusLosses_ = e->focusLosses() - (e->focused() ? 0 : 1);
    focused_ = true;
    screen_ = e->screen;
    recording_ = true;
    marked_ = false;
    viewingRequested_ = false;
}

void ReplayRecorder::BeginFrame() {
    Engine* e = engine();
    if (!recording_ || !e) return;
    // The window's focus and size change the game (a lost focus pauses the drive), so
    // they are kept with the input, in the frame the engine took them.
    const std::string frame = std::to_string(e->clock().frameCount);
    for (; focusLosses_ < e->focusLosses(); ++focusLosses_) {
        drive_.input.push_back("{\"focus\":false,\"frame\":" + frame + "}");
        focused_ = false;
    }
    if (focused_ != e->focused()) {
        focused_ = e->focused();
        drive_.input.push_back(std::string("{\"focus\":") + (focused_ ? "true" : "false") +
                               ",\"frame\":" + frame + "}");
    }
    if (screen_.width != e->screen.width || screen_.height != e->screen.height) {
        screen_ = e->screen;
        drive_.input.push_back("{\"frame\":" + frame + ",\"screen\":[" +
                               std::to_string(screen_.width) + "," +
                               std::to_string(screen_.height) + "]}");
    }
}

void ReplayRecorder::EndOfFrame(Scene&) {
    if (recording_) drive_.frameTimes.push_back(engine()->clock().unscaledDeltaTime);
    // The scene manager builds a new scene after this, at the end of this frame.
    TakeStartState();
}

void ReplayRecorder::SceneUnloading(Scene&) {
    Finish();
}

std::shared_ptr<const ReplayDrive> ReplayRecorder::TakeDriveForViewing() {
    viewingRequested_ = false;
    if (!recording_ || drive_.frameTimes.empty()) return nullptr;
    auto drive = std::make_shared<ReplayDrive>(drive_);
    drive->content = ReplayContentHash(assetsDir_, drive_.sceneFile);
    Finish();
    return drive;
}

void ReplayRecorder::Finish() {
    const bool keep = recording_ && marked_ && !drive_.frameTimes.empty() && !file_.empty();
    recording_ = false;
    marked_ = false;
    if (!keep) return;
    drive_.content = ReplayContentHash(assetsDir_, drive_.sceneFile);
    if (Result<void> saved = WriteReplay(file_, drive_); !saved) Log::Line(saved.error());
}
