/*
 * Decides the global time scale anew each frame from the car's height, speed and distance to the
 * ground, then lets the drift icon override that choice. Both decisions go through Slow, which
 * sets the scale and the visual together. The later call in a frame wins, so the order of the two
 * blocks matters.
 */
#include "controls/ZamanYavaslat.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

KORAVEN_COMPONENT(ZamanYavaslat);

namespace {
constexpr float kProbeLength = 2.0f;   // m below the wheel that count as ground
constexpr float kFlyingSpeed = 12.0f;  // m/s, a slower car is not flying
constexpr float kJumpTimeScale = 0.4f;
constexpr float kDriftTimeScale = 0.5f;
}  // namespace

void ZamanYavaslat::Describe(TypeInfo& t) {
    t.Field("AgirCekimYuksekligi", &ZamanYavaslat::AgirCekimYuksekligi);
    t.Field("Tekerlek", &ZamanYavaslat::Tekerlek);
    t.Field("YavaşlamaGörseli", &ZamanYavaslat::YavaşlamaGörseli);
    t.Field("DriftSembol", &ZamanYavaslat::DriftSembol);
    t.Field("DriftYavaslatmaDurumu", &ZamanYavaslat::DriftYavaslatmaDurumu);
}

void ZamanYavaslat::OnStart() {
    DriftSembol = scene().Find("DriftIcon");
}

void ZamanYavaslat::Slow(float timeScale, bool slowed) {
    Time::SetTimeScale(timeScale);
    if (YavaşlamaGörseli) YavaşlamaGörseli->SetActive(slowed);
}

void ZamanYavaslat::OnFrame() {
    // Cleared first so that a frame without a hit does not keep the previous frame's ground.
    hit = RaycastHit{};
    bool ground = false;
    // The ray follows the car's own down direction, so it tilts with the car. Without a wheel,
    // ground stays false and height and speed alone decide.
    if (Tekerlek)
        ground = Physics::Raycast(Tekerlek->transform().position(), -transform().up(), hit,
                                  kProbeLength);
    const Rigidbody* body = gameObject().GetComponent<Rigidbody>();
    const float speed = body ? glm::length(body->velocity()) : 0.0f;
    // With the default height of 1, a car at y = 3 doing 15 m/s with no ground within 2 m gets
    // 0.4; at exactly 12 m/s it stays at 1. A car without a Rigidbody counts as speed 0 and never
    // flies.
    const bool flying =
        transform().position().y > AgirCekimYuksekligi && !ground && speed > kFlyingSpeed;
    if (flying)
        Slow(kJumpTimeScale, true);
    else
        Slow(1.0f, false);

    if (!DriftYavaslatmaDurumu) return;
    const Image* icon = DriftSembol ? DriftSembol->GetComponent<Image>() : nullptr;
    if (icon && icon->isActiveAndEnabled())
        Slow(kDriftTimeScale, true);
    else
        Slow(1.0f, false);
}
