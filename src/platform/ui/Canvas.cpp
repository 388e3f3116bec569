/*
 * Computes how many screen pixels one canvas unit takes and applies that scale, with the screen
 * centre, to a root canvas's transform. Set-up makes sure a RectTransform exists and places the
 * canvas; enabling hands it to the scene's event system for layout and hit tests.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

KORAVEN_COMPONENT(Canvas);

void Canvas::Describe(TypeInfo& t) {
    t.Field("sortOrder", &Canvas::sortOrder);
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("screenMatchMode", &Canvas::screenMatchMode);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::scaleFactor() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Without positive sizes the ratios and logarithms below are undefined, so the scale falls
    // back to 1.
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    if (screenMatchMode == ScreenMatchMode::Expand)
        return std::min(w / referenceResolution.x, h / referenceResolution.y);
    // Blending in log space keeps a 2x-wide and a 2x-tall screen symmetric around 1.
    const float logWidth = std::log2(w / referenceResolution.x);
    const float logHeight = std::log2(h / referenceResolution.y);
    const float match = math::Clamp01(matchWidthOrHeight);
    // On a 3840x1080 screen with a 1920x1080 reference the logs are 1 and 0; a match of 0.5 gives
    // 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::size() const {
    const float s = scaleFactor();
    return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Place() {
    // A nested canvas keeps its own transform; scaling it too would apply the factor twice.
    if (!isRootCanvas()) return;
    Transform& t = transform();
    const float s = scaleFactor();
    const Vec3 centre{Screen::width() * 0.5f, Screen::height() * 0.5f, 0.0f};
    if (t.position() != centre) t.SetPosition(centre);
    if (t.localScale() != Vec3(s, s, 1.0f)) t.SetLocalScale({s, s, 1.0f});
}

void Canvas::OnSetUp() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    Place();
}

void Canvas::OnEnable() {
    // Register ignores a canvas it already holds, so enabling repeatedly is harmless.
    scene().Service<UiEventSystem>().Register(*this);
}
