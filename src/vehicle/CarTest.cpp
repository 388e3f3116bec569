#include "vehicle/CarTest.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneLoader.h"
#include "vehicle/AerodynamicResistance.h"
#include "vehicle/AntiRollBar.h"
#include "vehicle/CarController.h"
#include "vehicle/TractionHelper.h"
#include "vehicle/VehicleMath.h"
#include "vehicle/Wheel.h"
#include "vehicle/Wing.h"

namespace vehicle {
namespace {

using Json = nlohmann::json;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSkidPadRadius = 25.0f;  ///< m, a circle 50 m across
/// m, a circle 300 m across, driven fast enough for wings to matter.
constexpr float kFastSkidPadRadius = 150.0f;
/// The shown speed at which a car's wing downforce is given.
constexpr float kDownforceShownSpeed = 150.0f;
constexpr float kG = 9.81f;
/// Shown speeds of the full-throttle, full-lock turns, over the range a player turns at.
constexpr int kThumbSpeeds[] = {40, 60, 72, 80, 100, 120};
/// m, the start: the near end of a 4 km runway, heading along it.
constexpr float kStartZ = -1900.0f;
constexpr float kRunwayEndZ = 1900.0f;

/// Which chassis aids a run keeps (the others are switched off before the first step),
/// and which spoiler the car wears.
struct Aids {
    bool antiRollBar = true;
    bool tractionHelper = true;
    bool drag = true;
    bool wing = true;
    /// The spoiler variant fitted; empty for the car's first, as a fresh profile has it.
    std::string spoiler;
};

/// The spoiler variants a car carries, in its order: its children named "Spoiler"
/// followed by a number. Only the fitted one is active on a track.
std::vector<GameObject*> SpoilerVariants(const GameObject& car) {
    std::vector<GameObject*> out;
    for (const std::unique_ptr<GameObject>& child : car.children()) {
        const std::string& n = child->name;
        if (n.size() > 7 && n.starts_with("Spoiler") &&
            std::all_of(n.begin() + 7, n.end(), [](char c) { return c >= '0' && c <= '9'; }))
            out.push_back(child.get());
    }
    return out;
}

/// A figure for the table: `v` rounded to 1/`per`, as a double so that it prints as
/// written.
double Round(float v, double per) {
    return std::round(static_cast<double>(v) * per) / per;
}

/// One car on an endless flat ground, with a keyboard of its own.
class Run {
public:
    /// The car placed at `startZ` along the runway's centre line, heading along it.
    Run(const std::shared_ptr<PrefabLibrary>& prefabs, const std::string& car, const Aids& aids,
        float startZ = kStartZ)
        : call_(engine_) {
        Random::Seed(1);
        engine_.AddSystem(input_);
        const Json file = {
            {"name", "CarTest"},
            {"objects",
             {{{"name", "Zemin"},
               {"components",
                {{{"type", "MeshFilter"}, {"mesh", {{"shape", "plane"}, {"size", {4000, 4000}}}}},
                 {{"type", "MeshCollider"}}}}},
              {{"prefab", car}, {"name", car}, {"position", {0, 0.6, startZ}}}}}};
        Result<SceneSource> source = ParseScene(file.dump(), "cartest.json", *prefabs);
        if (!source) {
            error_ = source.error();
            return;
        }
        Result<std::unique_ptr<Scene>> built = BuildScene(source.value(), prefabs);
        if (!built) {
            error_ = built.error();
            return;
        }
        engine_.SetScene(std::move(built.value()));
        car_ = engine_.scene()->Find(car);
        if (car_) {
            body_ = car_->GetComponent<Rigidbody>();
            controller_ = car_->GetComponent<CarController>();
            Switch<AntiRollBar>(aids.antiRollBar);
            Switch<TractionHelper>(aids.tractionHelper);
            Switch<AerodynamicResistance>(aids.drag);
            Switch<Wing>(aids.wing);
            const std::vector<GameObject*> spoilers = SpoilerVariants(*car_);
            if (!spoilers.empty()) {
                spoiler_ = aids.spoiler.empty() ? spoilers.front()->name : aids.spoiler;
                bool found = false;
                for (GameObject* s : spoilers) {
                    s->SetActive(s->name == spoiler_);
                    found = found || s->name == spoiler_;
                }
                if (!found) error_ = "the car " + car + " carries no " + spoiler_;
            }
        }
        engine_.scene()->EndBuild();
        if (!body_ || !controller_) error_ = "the prefab " + car + " is not a car";
        Simulate(1.0f);  // settled on its springs
    }
    ~Run() {
        engine_.SetScene(nullptr);
        engine_.RemoveSystem(input_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    const std::string& error() const { return error_; }
    void Step() {
        engine_.Frame(kFrame);
        time_ += kFrame;
    }
    void Simulate(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) Step();
    }
    void Key(KeyCode key, bool down) { input_.SetKey(key, down); }
    float time() const { return time_; }
    Vec3 position() const { return car_->transform().position(); }
    Vec3 velocity() const { return body_->velocity(); }
    float speed() const { return math::Length(velocity()); }
    int shown() const { return DisplayedSpeed(speed()); }
    Vec3 forward() const { return car_->transform().forward(); }
    float yawRate() const { return body_->angularVelocity().y; }
    /// rad, between the heading and the direction of travel (0 at rest).
    float slipAngle() const {
        Vec3 v = velocity();
        v.y = 0;
        const float s = math::Length(v);
        if (s < 0.5f) return 0.0f;
        const Vec3 f = forward();
        return std::atan2(math::Cross(f, v / s).y, math::Dot(f, v / s));
    }
    CarController& controller() { return *controller_; }
    const GameObject* car() const { return car_; }
    /// The spoiler variant fitted, empty for a car without variants.
    const std::string& spoiler() const { return spoiler_; }
    /// N, the downforce of the car's working wings at the shown speed `shown` straight
    /// ahead.
    float Downforce(float shown) const {
        const Vec3 v = forward() * (shown * 100.0f / static_cast<float>(DisplayedSpeed(100.0f)));
        float down = 0.0f;
        for (const Wing* w : car_->GetComponentsInChildren<Wing>())
            if (w->enabled()) down -= math::Dot(w->Force(v), car_->transform().up());
        return down;
    }
    /// Holds the displayed speed near `target` with a part-open throttle.
    void Hold(float target) {
        controller_->Gaz = shown() < target;
        controller_->ThrottleDegeri = math::Clamp01(0.2f + 0.1f * (target - shown()));
        controller_->ThrottleInputDegeri = 1.0f;
    }

private:
    template <class T>
    void Switch(bool on) {
        for (T* c : car_->GetComponentsInChildren<T>(true)) c->SetEnabled(on);
    }

    Engine engine_;
    EngineCall call_;
    InputSystem input_;
    std::string error_;
    GameObject* car_ = nullptr;
    Rigidbody* body_ = nullptr;
    CarController* controller_ = nullptr;
    std::string spoiler_;
    float time_ = 0.0f;
};

Json Acceleration(Run& r) {
    r.Key(KeyCode::UpArrow, true);
    const float start = r.time();
    Json out = {{"zeroTo100", nullptr}, {"zeroTo150", nullptr}};
    int top = 0;
    float topAt = start;
    // Until the speed has not grown for 5 s, a minute has passed or the runway ends.
    while (r.time() - start < 60.0f && r.time() - topAt < 5.0f && r.position().z < kRunwayEndZ) {
        r.Step();
        const int shown = r.shown();
        if (shown > top) {
            top = shown;
            topAt = r.time();
        }
        if (shown >= 100 && out["zeroTo100"].is_null())
            out["zeroTo100"] = Round(r.time() - start, 100.0);
        if (shown >= 150 && out["zeroTo150"].is_null())
            out["zeroTo150"] = Round(r.time() - start, 100.0);
    }
    out["topSpeed"] = top;
    return out;
}

Json Braking(Run& r) {
    r.Key(KeyCode::UpArrow, true);
    while (r.shown() < 100 && r.time() < 60.0f) r.Step();
    r.Key(KeyCode::UpArrow, false);
    r.Key(KeyCode::DownArrow, true);
    const Vec3 from = r.position();
    const float start = r.time();
    // Until it stops or starts backing away (holding the brake reverses a stopped car).
    while (r.speed() > 0.3f && math::Dot(r.velocity(), r.forward()) > 0.0f &&
           r.time() - start < 20.0f)
        r.Step();
    Vec3 d = r.position() - from;
    d.y = 0;
    return {{"from100Distance", Round(math::Length(d), 100.0)},
            {"from100Time", Round(r.time() - start, 100.0)}};
}

/// Drives round a circle of `padRadius` (m) with a point `aimAhead` (m) further on it as the
/// aim, raising the shown speed from `fromShown` by 2 each second, and gives the best 2 s
/// of lateral acceleration (g) held within 2 m of the line.
double SkidPad(Run& r, float padRadius, float aimAhead, float fromShown) {
    const Vec3 centre = r.position() + Vec3(padRadius, 0, 0);  // to the car's right
    std::vector<float> window;
    float best = 0.0f;
    const int span = static_cast<int>(2.0f / kFrame);
    const float start = r.time();
    while (r.time() - start < 60.0f) {
        Vec3 p = r.position() - centre;
        p.y = 0;
        const float radius = math::Length(p);
        if (radius < 1.0f || std::fabs(radius - padRadius) > 8.0f) break;
        // The aim: `aimAhead` further along the circle, clockwise seen from above.
        const float a = std::atan2(p.z, p.x) - aimAhead / padRadius;
        Vec3 aim = centre + Vec3(std::cos(a), 0, std::sin(a)) * padRadius - r.position();
        aim.y = 0;
        const Vec3 f = r.forward();
        const float alpha = std::atan2(math::Cross(f, aim).y, math::Dot(f, aim));
        r.controller().steerInput = math::Clamp(alpha * 180.0f / math::kPi / 14.0f, -1.0f, 1.0f);
        r.Hold(fromShown + 2.0f * (r.time() - start));
        r.Step();
        const float v = r.speed();
        if (std::fabs(radius - padRadius) < 2.0f) {
            window.push_back(v * v / radius);
            if (static_cast<int>(window.size()) > span) window.erase(window.begin());
            if (static_cast<int>(window.size()) == span) {
                float sum = 0;
                for (float x : window) sum += x;
                best = std::max(best, sum / span);
            }
        } else {
            window.clear();
        }
    }
    return Round(best / kG, 1000.0);
}

/// Full throttle and full right lock from a steady `speed` (displayed) for 4 s, then the
/// steering let go for 3 s with the throttle still held.
Json ThumbTurn(const std::shared_ptr<PrefabLibrary>& prefabs, const std::string& car, int speed,
               const Aids& aids = Aids{}) {
    Run r(prefabs, car, aids);
    while (r.shown() < speed && r.time() < 40.0f) {
        r.Hold(static_cast<float>(speed) + 3.0f);
        r.Step();
    }
    r.controller().Gaz = false;
    r.Key(KeyCode::UpArrow, true);
    r.Key(KeyCode::RightArrow, true);
    float maxSlip = 0.0f, turned = 0.0f, lo = 1e9f, hi = -1e9f;
    const float start = r.time();
    while (r.time() - start < 4.0f) {
        r.Step();
        maxSlip = std::max(maxSlip, std::fabs(r.slipAngle()));
        turned += r.yawRate() * kFrame;
        if (r.time() - start >= 2.0f) {
            lo = std::min(lo, std::fabs(r.yawRate()));
            hi = std::max(hi, std::fabs(r.yawRate()));
        }
    }
    r.Key(KeyCode::RightArrow, false);
    r.Simulate(3.0f);
    const float mean = 0.5f * (lo + hi);
    const float spread = mean > 1e-3f ? (hi - lo) / mean : 0.0f;
    const float slipAfter = std::fabs(r.slipAngle());
    const bool steady = maxSlip < 15.0f * math::kPi / 180.0f && spread < 0.2f;
    // A car that spun to a halt has not recovered.
    const bool recovers =
        r.speed() > 5.0f && slipAfter < 5.0f * math::kPi / 180.0f && std::fabs(r.yawRate()) < 0.15f;
    return {{"speed", speed},
            {"maxSlipDegrees", Round(maxSlip * 180.0f / math::kPi, 10.0)},
            {"turnedDegrees", Round(turned * 180.0f / math::kPi, 10.0)},
            {"yawRateSpread", Round(spread, 1000.0)},
            {"slipAfterReleaseDegrees", Round(slipAfter * 180.0f / math::kPi, 10.0)},
            {"steady", steady},
            {"recovers", recovers}};
}

/// From a steady `speed` (displayed), full right lock and the handbrake pulled for 2 s with
/// the throttle held: the way a player slides the car on purpose. Then both let go for 3 s.
Json HandbrakeTurn(const std::shared_ptr<PrefabLibrary>& prefabs, const std::string& car,
                   int speed) {
    Run r(prefabs, car, Aids{});
    while (r.shown() < speed && r.time() < 40.0f) {
        r.Hold(static_cast<float>(speed) + 3.0f);
        r.Step();
    }
    r.controller().Gaz = false;
    r.Key(KeyCode::UpArrow, true);
    r.Key(KeyCode::RightArrow, true);
    r.Key(KeyCode::Space, true);
    float maxSlip = 0.0f;
    const float start = r.time();
    while (r.time() - start < 2.0f) {
        r.Step();
        maxSlip = std::max(maxSlip, std::fabs(r.slipAngle()));
    }
    r.Key(KeyCode::Space, false);
    r.Key(KeyCode::RightArrow, false);
    r.Simulate(3.0f);
    return {{"speed", speed}, {"maxSlipDegrees", Round(maxSlip * 180.0f / math::kPi, 10.0)}};
}

Result<Json> Figures(const std::shared_ptr<PrefabLibrary>& prefabs, const std::string& car,
                     const Aids& aids) {
    Json out = Json::object();
    {
        Run r(prefabs, car, aids);
        if (!r.error().empty()) return Error{r.error()};
        out.update(Acceleration(r));
    }
    {
        Run r(prefabs, car, aids);
        out.update(Braking(r));
    }
    {
        Run r(prefabs, car, aids);
        out["skidPadG"] = SkidPad(r, kSkidPadRadius, 8.0f, 25.0f);
    }
    {
        // Mid-runway: the big circle would leave the ground at its near end.
        Run r(prefabs, car, aids, 0.0f);
        out["fastSkidPadG"] = SkidPad(r, kFastSkidPadRadius, 20.0f, 100.0f);
    }
    return out;
}

}  // namespace

Result<Json> RunCarTest(const std::string& car, const std::string& assetsDir) {
    const std::string prefabDir = assetsDir + "/prefabs";
    if (!std::filesystem::exists(prefabDir + "/" + car + ".json"))
        return Error{"--cartest: no car prefab " + prefabDir + "/" + car + ".json"};
    auto prefabs = std::make_shared<PrefabLibrary>(prefabDir);
    Result<Json> all = Figures(prefabs, car, Aids{});
    if (!all) return all;
    Json out = {{"car", car}, {"figures", all.value()}};
    std::vector<std::string> spoilers;
    {
        Run r(prefabs, car, Aids{});
        if (!r.spoiler().empty()) out["spoiler"] = r.spoiler();
        if (r.car())
            for (const GameObject* s : SpoilerVariants(*r.car())) spoilers.push_back(s->name);
    }
    Json off = Json::object();
    const std::pair<const char*, bool Aids::*> aids[] = {{"AntiRollBar", &Aids::antiRollBar},
                                                         {"TractionHelper", &Aids::tractionHelper},
                                                         {"AerodynamicResistance", &Aids::drag},
                                                         {"Wing", &Aids::wing}};
    for (const auto& [name, member] : aids) {
        Aids a;
        a.*member = false;
        Result<Json> f = Figures(prefabs, car, a);
        if (!f) return f;
        off[name] = f.value();
    }
    out["withoutAid"] = off;
    Json thumb = Json::array();
    for (int speed : kThumbSpeeds) thumb.push_back(ThumbTurn(prefabs, car, speed));
    out["fullThrottleFullLock"] = thumb;
    out["handbrakeTurn"] = HandbrakeTurn(prefabs, car, 80);
    // Each spoiler: its downforce, the big skid-pad with it fitted, and whether the car
    // still holds every full-throttle, full-lock circle.
    Json fitted = Json::object();
    for (const std::string& name : spoilers) {
        Aids a;
        a.spoiler = name;
        Json row;
        {
            Run r(prefabs, car, a);
            row["downforceAt150"] = Round(r.Downforce(kDownforceShownSpeed), 1.0);
        }
        {
            Run r(prefabs, car, a, 0.0f);
            row["fastSkidPadG"] = SkidPad(r, kFastSkidPadRadius, 20.0f, 100.0f);
        }
        bool holds = true;
        double slip = 0.0, spread = 0.0;
        for (int speed : kThumbSpeeds) {
            const Json turn = ThumbTurn(prefabs, car, speed, a);
            holds = holds && turn["steady"].get<bool>() && turn["recovers"].get<bool>();
            slip = std::max(slip, turn["maxSlipDegrees"].get<double>());
            spread = std::max(spread, turn["yawRateSpread"].get<double>());
        }
        row["holdsFullLockCircle"] = holds;
        row["fullLockMaxSlipDegrees"] = slip;
        row["fullLockMaxYawRateSpread"] = spread;
        fitted[name] = row;
    }
    out["spoilers"] = fitted;
    return out;
}

}  // namespace vehicle
