#pragma once
// Watching a recorded drive in a running engine: the drive can be started again from its
// recorded start state at any time, run frame by frame with its recorded frame times,
// held, sped up or slowed down, and sent to any frame by driving it again from the start
// without drawing. However it is watched, the drive is the recorded one: each recorded
// frame runs once, in order, with its own frame time and input, so the positions reached
// at a frame never depend on pauses, speeds or jumps on the way there.
//
// While it plays, the engine drives on an input system and a profile store of the
// player's own: the input holds only the recorded events (nothing the window sends
// reaches the drive) and the store starts from the recorded profile in memory (the
// player's profile neither pays for nor earns anything). Both are fresh at every start,
// and the engine's own are given back when the player ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Result.h"
#include "platform/replay/Replay.h"

class InputSystem;
class SceneManagerSystem;
class SettingsStoreSystem;

class ReplayPlayer {
public:
    ReplayPlayer(Engine& engine, SceneManagerSystem& scenes,
                 std::shared_ptr<const ReplayDrive> drive);
    /// Gives the engine back its own input system and store (the scene stays as it is).
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// Back to the drive's first frame: the scene is built again from the recorded clocks,
    /// random state, profile and input, as the drive began.
    Result<void> Restart();

    /// Recorded frames run since the start (one running counts), and in all.
    std::int64_t frame() const { return frame_; }
    std::int64_t frames() const { return static_cast<std::int64_t>(drive_->frameTimes.size()); }
    bool atEnd() const { return frame_ >= frames(); }
    /// s of recorded real time from the start to the end of recorded frame `frames`.
    double TimeAt(std::int64_t frames) const;
    /// The recorded frames that end at or before `seconds` into the drive.
    std::int64_t FrameAt(double seconds) const;
    double length() const { return TimeAt(frames()); }

    /// Runs the next recorded frame, drawn or not; nothing at the end.
    void Step(bool draw = true);
    /// Goes to the end of recorded frame `target` (clamped to the drive): forward from here,
    /// or from the start when it lies behind. The frames on the way are not drawn.
    Result<void> Seek(std::int64_t target);

    /// Playback speed: recorded frames per real frame (0.25, 1, 4).
    float speed = 1.0f;
    bool paused = false;
    /// One real frame of watching: runs the recorded frames due at the speed (the last
    /// of them drawn); none while paused or at the end.
    void RealFrame();

    /// Called after every recorded frame run (a trace row, for one).
    std::function<void()> afterFrame;

private:
    void Drawing(bool on);

    Engine& engine_;
    SceneManagerSystem& scenes_;
    std::shared_ptr<const ReplayDrive> drive_;
    std::vector<double> ends_;  ///< s, the end of each recorded frame from the start
    InputSystem* ownInput_ = nullptr;
    SettingsStoreSystem* ownStore_ = nullptr;
    std::unique_ptr<InputSystem> input_;
    std::unique_ptr<SettingsStoreSystem> store_;
    std::vector<EngineSystem*> drawers_;  ///< taken out of the engine while not drawing
    std::int64_t frame_ = 0;
    float due_ = 0.0f;  ///< recorded frames owed at a speed under one per real frame
};
