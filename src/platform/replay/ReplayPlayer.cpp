/*
 * Plays a recorded drive inside a running engine by swapping in its own input and settings systems
 * and passing the recorded frame times to Engine::Frame. Restart rebuilds the start state and
 * loads the scene, Step runs one frame, and Seek and RealFrame decide how many to run. Going back
 * means restarting and running forward again, since only the start state is stored. Frames that
 * are not shown run with the renderer and presenter taken out of the engine.
 */
#include "platform/replay/ReplayPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStoreSystem.h"

ReplayPlayer::ReplayPlayer(Engine& engine, SceneManagerSystem& scenes,
                           std::shared_ptr<const ReplayDrive> drive)
    : engine_(engine), scenes_(scenes), drive_(std::move(drive)) {
    ownInput_ = engine_.Get<InputSystem>();
    ownStore_ = engine_.Get<SettingsStoreSystem>();
    double t = 0.0;
    ends_.reserve(drive_->frameTimes.size());
    // Running sums in double: frame times 0.5 and 0.25 give ends 0.5 and 0.75.
    for (float dt : drive_->frameTimes) ends_.push_back(t += dt);
}

ReplayPlayer::~ReplayPlayer() {
    // Drawing systems return first, then the replay's systems leave before the members owning them
    // are destroyed, and the engine's own take their place again.
    Drawing(true);
    if (input_) engine_.RemoveSystem(*input_);
    if (store_) engine_.RemoveSystem(*store_);
    if (ownInput_) engine_.AddSystem(*ownInput_);
    if (ownStore_) engine_.AddSystem(*ownStore_);
}

Result<void> ReplayPlayer::Restart() {
    // The scene goes first, while the store and input it was driven with are in place, so
    // nothing it does as it ends reaches the fresh ones.
    engine_.SetScene(nullptr);
    // On a second Restart these are the previous run's systems; they must leave the engine before
    // the assignments below destroy them.
    if (input_) engine_.RemoveSystem(*input_);
    if (store_) engine_.RemoveSystem(*store_);
    if (ownInput_) engine_.RemoveSystem(*ownInput_);
    if (ownStore_) engine_.RemoveSystem(*ownStore_);

    input_ = std::make_unique<InputSystem>();
    std::string script;
    for (const std::string& line : drive_->input) script += line + "\n";
    if (Result<void> loaded = input_->LoadScriptText(script, drive_->sceneName + " replay");
        !loaded)
        return Error{"the replay's input is damaged: " + loaded.error()};
    input_->SetWindowInputIgnored(true);
    store_ = std::make_unique<SettingsStoreSystem>();
    for (const auto& [key, value] : drive_->profile) store_->table().Set(key, value);
    engine_.AddSystem(*input_);
    engine_.AddSystem(*store_);

    // Set before the scene loads, so random numbers drawn during loading come from the recorded
    // state.
    engine_.RestoreClock(drive_->clock);
    Random::SetState(drive_->random);
    frame_ = 0;
    due_ = 0.0f;
    return drive_->scene >= 0 ? scenes_.Load(drive_->scene) : scenes_.LoadFile(drive_->sceneFile);
}

// The end of the given number of frames: 0 gives 0, 1 gives ends_[0], and counts past the end give
// the full length.
double ReplayPlayer::TimeAt(std::int64_t frames) const {
    if (frames <= 0 || ends_.empty()) return 0.0;
    return ends_[static_cast<std::size_t>(std::min<std::int64_t>(frames, this->frames()) - 1)];
}

std::int64_t ReplayPlayer::FrameAt(double seconds) const {
    // Summed frame times drift from round figures (60 frames of 1/60 s end a hair past
    // 1 s), so a frame ending within a tenth of a millisecond after the time counts.
    constexpr double kSlack = 1e-4;
    // Counts the frames ended by then. With ends 0.5, 1.0 and 1.5, a time of 1.0 gives 2, and
    // TimeAt(2) gives 1.0 back.
    return std::upper_bound(ends_.begin(), ends_.end(), seconds + kSlack) - ends_.begin();
}

void ReplayPlayer::Drawing(bool on) {
    if (on) {
        for (EngineSystem* s : drawers_) engine_.AddSystem(*s);
        drawers_.clear();
        return;
    }
    // A filled list means drawing is already off, so repeated calls change nothing.
    if (!drawers_.empty()) return;
    EngineSystem* renderer = engine_.Get<SceneRenderer>();
    EngineSystem* presenter = engine_.Get<FramePresenter>();
    for (EngineSystem* s : {renderer, presenter}) {
        if (!s) continue;
        drawers_.push_back(s);
        engine_.RemoveSystem(*s);
    }
}

void ReplayPlayer::Step(bool draw) {
    if (atEnd()) return;
    Drawing(draw);
    // Counted before it runs, so what the frame draws (the viewer's clock) shows its own end.
    const auto index = static_cast<std::size_t>(frame_++);
    engine_.Frame(drive_->frameTimes[index]);
    if (afterFrame) afterFrame();
}

// Only the target frame is drawn: going from 10 to 13 runs two frames undrawn and the third drawn.
// A target equal to the current frame runs none.
Result<void> ReplayPlayer::Seek(std::int64_t target) {
    target = std::clamp<std::int64_t>(target, 0, frames());
    if (target < frame_)
        if (Result<void> r = Restart(); !r) return r;
    while (frame_ < target) Step(frame_ + 1 == target);
    Drawing(true);
    return {};
}

void ReplayPlayer::RealFrame() {
    if (paused || atEnd()) return;
    // Collects fractions of a frame between calls: speed 0.25 runs one frame every fourth call,
    // and 2.5 runs two, then three. A negative speed counts as 0.
    due_ += std::max(speed, 0.0f);
    const auto run = static_cast<std::int64_t>(std::floor(due_));
    due_ -= static_cast<float>(run);
    for (std::int64_t i = 0; i < run && !atEnd(); ++i) Step(i + 1 == run);
    Drawing(true);
}
