/*
 * Turns bar presses, keys and scripted controls into calls on a ReplayPlayer, and hooks into the
 * engine's drawing to show the result. Bar commands are queued; RealFrame carries them out before
 * it lets the player run the frames due, and redraws the standing scene when none ran. Within a
 * drawn frame Render selects the view and may move the main camera, BeginGui puts that camera back
 * and EndGui draws the bar, so the three rely on being called in that order. ReadReplayControls
 * stands apart and parses a script into the controls that Apply takes.
 */
#include "platform/replay/ReplayViewer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace {
constexpr float kDegreesPerPixel = 0.3f;  ///< turn of the free camera per px dragged (720 px high)
constexpr float kMinPitch = 3.0f;         ///< degrees above the horizon
// Kept under 90 degrees: looking straight down leaves no clear heading to turn the picture by.
constexpr float kMaxPitch = 80.0f;
constexpr float kMinDistance = 3.0f;  ///< m from the car
constexpr float kMaxDistance = 40.0f;
constexpr float kZoomPerStep = 0.88f;  ///< distance kept per wheel step nearer
constexpr float kAimHeight = 0.8f;     ///< m above the car's origin the free camera looks at

// Relies on the enum's values running from 0 to kReplayViewCount - 1. An unknown name gives
// nullopt, which the script reader reports as a bad line.
std::optional<ReplayView> ViewNamed(const std::string& name) {
    for (int i = 0; i < kReplayViewCount; ++i)
        if (name == ReplayViewName(static_cast<ReplayView>(i))) return static_cast<ReplayView>(i);
    return std::nullopt;
}

std::optional<PointerPhase> PhaseNamed(const std::string& name) {
    if (name == "down") return PointerPhase::Down;
    if (name == "move") return PointerPhase::Move;
    if (name == "up") return PointerPhase::Up;
    return std::nullopt;
}

// Maps the game's own view number to a view. Orbit has no number of its own, and a number other
// than 1 or 2 counts as the chase view.
ReplayView ViewOfNumber(int number) {
    switch (number) {
        case 1:
            return ReplayView::Bumper;
        case 2:
            return ReplayView::Tv;
        default:
            return ReplayView::Chase;
    }
}
}  // namespace

ReplayViewer::ReplayViewer(Engine& engine, SceneManagerSystem& scenes,
                           std::shared_ptr<const ReplayDrive> drive)
    : engine_(engine), player_(engine, scenes, std::move(drive)) {
    // Done once the player is built, since the engine may call this system from here on.
    engine_.AddSystem(*this);
}

ReplayViewer::~ReplayViewer() {
    // Runs before the members are destroyed, so the engine has let go of this system by the time
    // the player gives back the engine's input and store.
    engine_.RemoveSystem(*this);
}

Result<void> ReplayViewer::Start() {
    return player_.Restart();
}

void ReplayViewer::RealFrame(const std::function<void()>& pumpEvents) {
    RunQueued();
    // Read after the queue has run: a queued seek changes the frame count too, but draws nothing,
    // so it must not pass for a drawn frame and skip the redraw below.
    const std::int64_t before = player_.frame();
    player_.RealFrame();
    if (player_.frame() != before) return;
    // No recorded frame ran: the window still takes its events and shows the picture.
    if (!engine_.graphics) return;
    // Commands that these events queue wait for the next call, but the redraw already shows a
    // dragged time on the bar.
    if (pumpEvents) pumpEvents();
    engine_.Redraw();
}

// Unlike a command from the bar, whose failed seek is only logged, a failed scripted seek goes
// back to the caller.
Result<void> ReplayViewer::Apply(const ReplayControl& control) {
    switch (control.kind) {
        case ReplayControl::Kind::Pause:
            player_.paused = control.value != 0.0;
            return {};
        case ReplayControl::Kind::Speed:
            player_.speed = static_cast<float>(control.value);
            return {};
        case ReplayControl::Kind::Seek:
            return player_.Seek(player_.FrameAt(control.value));
        case ReplayControl::Kind::Camera:
            SetView(static_cast<ReplayView>(static_cast<int>(control.value)));
            return {};
        case ReplayControl::Kind::Pointer:
            Pointer(control.phase, control.at);
            // Run at once, so a scripted press has taken effect when this returns and the next
            // control in the same frame builds on it.
            RunQueued();
            return {};
    }
    return {};
}

void ReplayViewer::Pointer(PointerPhase phase, Vec2 at) {
    // The bar judges the event against the state as it is now, before the commands already queued
    // have run.
    for (const ReplayBarCommand& c : bar_.Pointer(phase, at, engine_.screen, BarState()))
        queued_.push_back(c);
}

void ReplayViewer::RunQueued() {
    // The queue is emptied before anything runs. A command added while these run lands in the
    // fresh queue and waits its turn, and cannot upset the loop.
    std::vector<ReplayBarCommand> commands = std::move(queued_);
    queued_.clear();
    for (const ReplayBarCommand& c : commands) Run(c);
}

void ReplayViewer::Run(const ReplayBarCommand& command) {
    using Kind = ReplayBarCommand::Kind;
    switch (command.kind) {
        case Kind::TogglePause:
            // At the end of the drive the button shows play, and watches it again from the
            // start.
            if (player_.atEnd()) {
                if (Result<void> r = player_.Seek(0); !r) Log::Line(r.error());
                // Without this, a drive that was paused when it reached its end would go back to
                // the first frame and stay held there.
                player_.paused = false;
                break;
            }
            player_.paused = !player_.paused;
            break;
        case Kind::Speed:
            player_.speed = static_cast<float>(command.value);
            break;
        case Kind::Seek:
            if (Result<void> r = player_.Seek(player_.FrameAt(command.value)); !r)
                Log::Line(r.error());
            break;
        case Kind::NextView:
            // Steps on from the view showing, even one the game picked itself, and wraps from the
            // last to the first. From here on the view counts as chosen.
            SetView(static_cast<ReplayView>((static_cast<int>(showing()) + 1) % kReplayViewCount));
            break;
        case Kind::Exit:
            exit_ = true;
            break;
        case Kind::Orbit: {
            // Drags over the picture arrive as Orbit commands in every view; outside the free
            // camera they are dropped, so its angles stay as they were.
            if (showing() != ReplayView::Orbit) break;
            // Scaled so that a drag over the same share of the screen height turns equally far:
            // 0.3 degrees per px at 720 px high, 0.15 at 1440. The max keeps a window of no height
            // from dividing by zero.
            const float perPixel =
                kDegreesPerPixel * 720.0f / static_cast<float>(std::max(engine_.screen.height, 1));
            orbitYaw_ += command.turn.x * perPixel;
            orbitPitch_ = std::clamp(orbitPitch_ + command.turn.y * perPixel, kMinPitch, kMaxPitch);
            break;
        }
    }
}

void ReplayViewer::Zoom(float steps) {
    // Each step multiplies the distance, so zooming feels even near and far: from 9 m one step
    // nearer gives 7.92 m, one step back about 10.2 m.
    orbitDistance_ =
        std::clamp(orbitDistance_ * std::pow(kZoomPerStep, steps), kMinDistance, kMaxDistance);
}

void ReplayViewer::SetView(ReplayView view) {
    // Only a change into the free camera aims it afresh; choosing it again while it shows keeps
    // the player's angle.
    if (view == ReplayView::Orbit && view_ != ReplayView::Orbit) orbitAimed_ = false;
    view_ = view;
    Log::Line(std::string("Replay camera: ") + ReplayViewName(view));
}

ReplayView ReplayViewer::showing() const {
    if (view_) return *view_;
    const ReplayViews& views = GameReplayViews();
    const Scene* scene = engine_.scene();
    return scene && views.shown ? ViewOfNumber(views.shown(*scene)) : ReplayView::Chase;
}

ReplayBarState ReplayViewer::BarState() const {
    ReplayBarState s;
    // The end counts as paused so that the button shows play, matching what TogglePause does
    // there.
    s.paused = player_.paused || player_.atEnd();
    s.speed = player_.speed;
    s.time = player_.TimeAt(player_.frame());
    s.length = player_.length();
    const ReplayView view = showing();
    const ReplayViews& views = GameReplayViews();
    s.view = views.caption ? views.caption(view) : ReplayViewName(view);
    return s;
}

// Yaw is the heading the camera looks along, so its place is the opposite way. With yaw 0, pitch
// 18 and 9 m, it stands about 2.8 m above the target and 8.6 m towards negative z.
Vec3 ReplayViewer::OrbitPosition(const Vec3& target) const {
    const float yaw = glm::radians(orbitYaw_);
    const float pitch = glm::radians(orbitPitch_);
    const Vec3 back{-std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                    -std::cos(yaw) * std::cos(pitch)};
    return target + back * orbitDistance_;
}

void ReplayViewer::Render(Scene& scene) {
    const ReplayViews& views = GameReplayViews();
    // Until a view is chosen the game's own choice is left alone. After that a different view is
    // put back here at the next Render.
    if (view_ && views.show && views.shown) {
        // The free camera flies from the chase view's place, so the chase view shows.
        const int number = *view_ == ReplayView::Orbit ? 0 : static_cast<int>(*view_);
        if (views.shown(scene) != number) views.show(scene, number);
    }
    // The free camera only changes what is drawn: nothing is posed on frames not drawn.
    if (view_ != ReplayView::Orbit || !engine_.Get<SceneRenderer>() || !views.orbitTarget) return;
    GameObject* target = views.orbitTarget(scene);
    Camera* camera = Camera::main();
    if (!target || !camera) return;
    const Vec3 aim = target->transform().position() + Vec3(0.0f, kAimHeight, 0.0f);
    if (!orbitAimed_) {
        const Vec3 forward = target->transform().forward();
        // Taken once, as a heading in the world. The camera then follows the car's place but not
        // its turns, and drags add to this angle.
        orbitYaw_ = glm::degrees(std::atan2(forward.x, forward.z));
        orbitAimed_ = true;
    }
    Transform& t = camera->transform();
    // Saved before the camera moves. BeginGui needs this pose, and a null target or camera returns
    // above with nothing borrowed.
    borrowed_ = Borrowed{camera, t.localPosition(), t.localRotation()};
    t.SetPosition(OrbitPosition(aim));
    t.LookAt(aim);
}

void ReplayViewer::BeginGui(Scene&) {
    if (!borrowed_) return;
    Transform& t = borrowed_->camera->transform();
    t.RestoreLocalPose(borrowed_->position, borrowed_->rotation);
    // Clearing it makes the restore happen once per borrowing; a later BeginGui without a new one
    // leaves the camera alone.
    borrowed_.reset();
}

void ReplayViewer::EndGui(Scene&) {
    if (drawBar) bar_.Draw(engine_.screen, BarState());
}

Result<std::vector<ReplayControl>> ReadReplayControls(const std::string& path) {
    std::ifstream in(path);
    if (!in) return Error{path + ": cannot be read"};
    std::vector<ReplayControl> controls;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Blank lines are skipped but still counted, so the line number in an error matches the
        // file. The \r covers files with Windows line ends.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        // With exceptions off, broken JSON gives a discarded value, which fails the is_object test
        // below and is reported like a wrong shape.
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || !j.contains("frame") || !j["frame"].is_number_integer() ||
            j["frame"].get<std::int64_t>() < 1)
            return Error{where + "expected {\"frame\": F (1 or more), ...}"};
        ReplayControl c;
        c.frame = j["frame"].get<std::int64_t>();
        // Equal frames are allowed, so several controls can share one real frame and keep their
        // order in the file.
        if (!controls.empty() && c.frame < controls.back().frame)
            return Error{where + "the frames must not go back"};
        // The first key with a fitting value decides the kind, and further keys on the line are
        // ignored. A value of the wrong type or range falls through, and ends in the error if
        // nothing else fits.
        if (j.contains("pause") && j["pause"].is_boolean()) {
            c.kind = ReplayControl::Kind::Pause;
            c.value = j["pause"].get<bool>() ? 1.0 : 0.0;
        } else if (j.contains("speed") && j["speed"].is_number() &&
                   j["speed"].get<double>() > 0.0 && j["speed"].get<double>() <= 64.0) {
            c.kind = ReplayControl::Kind::Speed;
            c.value = j["speed"].get<double>();
        } else if (j.contains("seek") && j["seek"].is_number() && j["seek"].get<double>() >= 0.0) {
            c.kind = ReplayControl::Kind::Seek;
            c.value = j["seek"].get<double>();
        } else if (j.contains("camera") && j["camera"].is_string() &&
                   ViewNamed(j["camera"].get<std::string>())) {
            c.kind = ReplayControl::Kind::Camera;
            c.value = static_cast<int>(*ViewNamed(j["camera"].get<std::string>()));
        } else if (j.contains("pointer") && j["pointer"].is_string() &&
                   PhaseNamed(j["pointer"].get<std::string>()) && j.contains("x") &&
                   j["x"].is_number() && j.contains("y") && j["y"].is_number()) {
            c.kind = ReplayControl::Kind::Pointer;
            c.phase = *PhaseNamed(j["pointer"].get<std::string>());
            c.at = {j["x"].get<float>(), j["y"].get<float>()};
        } else {
            return Error{where +
                         "expected \"pause\": true|false, \"speed\": a number over 0 up to 64, "
                         "\"seek\": seconds, \"camera\": \"chase\"|\"bumper\"|\"tv\"|\"orbit\" "
                         "or \"pointer\": \"down\"|\"move\"|\"up\" with \"x\" and \"y\""};
        }
        controls.push_back(c);
    }
    return controls;
}
