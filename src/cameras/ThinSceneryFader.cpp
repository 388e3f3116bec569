#include "cameras/ThinSceneryFader.h"

#include <algorithm>
#include <string>

#include "cameras/InceDekor.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "profile/PlayerCar.h"

namespace {
/// Frames between looks for a player car in a scene that has none (the menu).
constexpr std::int64_t kCarSearchPeriod = 60;
}  // namespace

void ThinSceneryFader::Add(InceDekor& dekor) {
    for (const Ref<InceDekor>& d : marked_)
        if (d.get() == &dekor) return;
    marked_.push_back(&dekor);
}

void ThinSceneryFader::Remove(const InceDekor& dekor) {
    std::erase_if(marked_, [&](const Ref<InceDekor>& d) { return !d || d.get() == &dekor; });
}

bool ThinSceneryFader::SegmentCrossesBox(const Vec3& a, const Vec3& b, const Vec3& lo,
                                         const Vec3& hi) {
    // Slabs: the part of the segment inside each pair of faces, narrowed axis by axis.
    float enter = 0.0f, leave = 1.0f;
    const Vec3 d = b - a;
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0.0f) {
            if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - a[axis]) / d[axis];
        float t1 = (hi[axis] - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

bool ThinSceneryFader::FindCar() {
    if (car_) return true;
    if (Time::frameCount() < nextCarSearch_) return false;
    nextCarSearch_ = Time::frameCount() + kCarSearchPeriod;
    const std::string name = profile::PlayerCarName();
    car_ = scene_.Find(name);
    carTarget_ = scene_.Find(name + "KameraHedefi");
    return static_cast<bool>(car_);
}

void ThinSceneryFader::OnRender(Scene&) {
    if (marked_.empty()) return;
    // A fade is a matter of the view, so it runs in real time: slow motion or a pause
    // does not leave a post half faded in front of the car.
    sinceUpdate_ += Time::unscaledDeltaTime();
    // Nor does it matter on a frame that is not drawn (most frames of a headless run):
    // the time is kept for the next frame that is.
    const Engine* engine = EngineCall::engine();
    if (engine && !FramePresenter::FrameDrawn(*engine)) return;
    const float dt = sinceUpdate_;
    sinceUpdate_ = 0.0f;
    const Camera* camera = FindCar() ? Camera::main() : nullptr;
    Vec3 eye(0.0f), carAt(0.0f), targetAt(0.0f);
    if (camera) {
        eye = camera->transform().position();
        carAt = car_->transform().position();
        targetAt = carTarget_ ? carTarget_->transform().position() : carAt;
    }
    bool dead = false;
    for (const Ref<InceDekor>& ref : marked_) {
        InceDekor* dekor = ref.get();
        if (!dekor) {
            dead = true;
            continue;
        }
        bool inTheWay = false;
        Vec3 lo, hi;
        if (camera && dekor->WorldBounds(lo, hi))
            inTheWay =
                SegmentCrossesBox(eye, carAt, lo, hi) || SegmentCrossesBox(eye, targetAt, lo, hi);
        dekor->Fade(inTheWay, dt);
    }
    if (dead) std::erase_if(marked_, [](const Ref<InceDekor>& d) { return !d; });
}
