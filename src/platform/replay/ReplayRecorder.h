#pragma once
// Records every drive as a replay (see Replay.h). A recording starts with each scene, from
// the clocks and random state the scene was built with, and is kept when the scene ends,
// as the profile folder's last drive, if the game marked the scene as a drive (a track,
// not a menu).

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/replay/Replay.h"

class ReplayRecorder final : public EngineSystem {
public:
    /// `assetsDir` for the content hash; `file` is where the last drive goes (empty: kept
    /// nowhere, as with a profile in memory).
    ReplayRecorder(std::string assetsDir, std::string file);
    ~ReplayRecorder() override;

    static constexpr ServiceSlot kSlot = ServiceSlot::Replay;
    ServiceSlot slot() const override { return kSlot; }
    int order() const override { return OrderOf(SystemOrder::Replay); }

    /// The scene now in place is a drive: keep its recording when it ends.
    void MarkDrive() { marked_ = true; }
    /// The recording so far (for tests and the replay viewer).
    const ReplayDrive& drive() const { return drive_; }

    /// The player asked to watch the drive so far (the pause panel): the run's loop sees
    /// this after the frame and watches it. Nothing while no drive is being recorded.
    void RequestViewing() { viewingRequested_ = recording_; }
    bool viewingRequested() const { return viewingRequested_; }
    /// Ends the recording here, keeps it as the last drive if it is a drive, and gives it
    /// to be watched (null when nothing was recorded).
    std::shared_ptr<const ReplayDrive> TakeDriveForViewing();

    /// Takes the clocks and random state a scene built after this frame starts from.
    void TakeStartState();
    /// Writes the recording if it is a drive; called as its scene ends and at exit.
    void Finish();
    /// Stops taking the input system's events (before the recorder leaves the engine).
    void StopListening();

    void BeginFrame() override;
    void SceneLoaded(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;
    void EndOfFrame(Scene& scene) override;

private:
    void Listen();

    std::string assetsDir_;
    std::string file_;
    Engine::ClockState startClock_;
    std::array<std::uint32_t, 4> startRandom_{};
    std::vector<std::pair<std::string, SettingValue>> startProfile_;
    ReplayDrive drive_;
    bool recording_ = false;
    bool marked_ = false;
    bool listening_ = false;
    bool viewingRequested_ = false;
    int focusLosses_ = 0;  ///< the engine's count as last recorded
    bool focused_ = true;
    ::ScreenSize screen_;
};
