#pragma once
// Watching a replay: the player (ReplayPlayer) driven by the viewer's bar or by a scripted
// list of controls, and the camera the drive is watched from. The viewer is an engine
// system for as long as it watches: it shows the chosen track view in every frame (so a
// jump back, which builds the track again, keeps the view), poses the free camera for the
// render step only and puts the main camera back before anything else reads it, and
// draws the bar over the picture. None of this touches the drive: the cars drive the
// recorded frames whatever camera shows them.
//
// A real frame of watching runs the recorded frames due at the speed; when none is due
// (held, at the end, or at 0.25x between frames) and there is a window, the picture and the
// bar are drawn again from the scene as it stands, without running a frame of the drive.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Result.h"
#include "platform/math/Math.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/replay/ReplayViewerBar.h"
#include "platform/replay/ReplayViews.h"

class SceneManagerSystem;

/// A scripted use of the viewer's controls, at a real frame of watching (the first is 1):
/// JSON lines, in frame order, of
///   {"frame": F, "pause": true|false}, {"frame": F, "speed": 0.25|1|4},
///   {"frame": F, "seek": S} (S seconds into the drive),
///   {"frame": F, "camera": "chase"|"bumper"|"tv"|"orbit"},
///   {"frame": F, "pointer": "down"|"move"|"up", "x": X, "y": Y} (the bar's pointer, in
///   screen pixels from the top-left corner).
struct ReplayControl {
    std::int64_t frame = 1;
    enum class Kind { Pause, Speed, Seek, Camera, Pointer } kind = Kind::Pause;
    double value = 0.0;  ///< 1 for a pause, 0 for play; the speed; the seconds; the view
    PointerPhase phase = PointerPhase::Down;
    Vec2 at{0.0f};  ///< px, where the pointer is
};
Result<std::vector<ReplayControl>> ReadReplayControls(const std::string& path);

class ReplayViewer final : public EngineSystem {
public:
    ReplayViewer(Engine& engine, SceneManagerSystem& scenes,
                 std::shared_ptr<const ReplayDrive> drive);
    ~ReplayViewer() override;
    ReplayViewer(const ReplayViewer&) = delete;
    ReplayViewer& operator=(const ReplayViewer&) = delete;

    int order() const override { return OrderOf(SystemOrder::ReplayViewer); }

    ReplayPlayer& player() { return player_; }
    /// Starts watching from the drive's first frame.
    Result<void> Start();
    /// One real frame of watching. When no recorded frame is due and there is a window,
    /// `pumpEvents` runs (the window's events) and the scene is drawn again as it stands.
    void RealFrame(const std::function<void()>& pumpEvents = {});
    /// Applies a scripted control; a seek that cannot restart the drive says why.
    Result<void> Apply(const ReplayControl& control);
    /// A pointer on the window, in screen pixels (origin top-left). What it asks for is
    /// done before the next recorded frame (the window's events arrive while one runs).
    void Pointer(PointerPhase phase, Vec2 at);
    /// Asks for what a bar button does (the window's keys ask this way too), done as a
    /// pointer's commands are.
    void Queue(const ReplayBarCommand& command) { queued_.push_back(command); }
    /// Zooms the free camera: steps of the wheel or a pinch, positive nearer.
    void Zoom(float steps);
    /// Watches from this camera from now on, in every frame.
    void SetView(ReplayView view);
    /// The view showing now (the chosen one, or the drive's own).
    ReplayView showing() const;
    /// The bar's exit was pressed.
    bool exitRequested() const { return exit_; }
    /// Whether the bar is drawn (off for pictures without the UI, --hide-ui).
    bool drawBar = true;

    void Render(Scene& scene) override;
    void BeginGui(Scene& scene) override;
    void EndGui(Scene& scene) override;

private:
    void Run(const ReplayBarCommand& command);
    void RunQueued();
    ReplayBarState BarState() const;
    Vec3 OrbitPosition(const Vec3& target) const;

    Engine& engine_;
    ReplayPlayer player_;
    ReplayViewerBar bar_;
    /// What the bar asked for while a frame ran, done before the next one.
    std::vector<ReplayBarCommand> queued_;
    std::optional<ReplayView> view_;
    bool exit_ = false;
    /// The free camera: degrees round the car from behind it, degrees above the horizon,
    /// m from the car.
    float orbitYaw_ = 0.0f;
    float orbitPitch_ = 18.0f;
    float orbitDistance_ = 9.0f;
    bool orbitAimed_ = false;  ///< set behind the car the first time it shows
    /// The main camera as the drive left it, while the free camera borrows it.
    struct Borrowed {
        Component* camera = nullptr;
        Vec3 position{0.0f};
        Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::optional<Borrowed> borrowed_;
};
