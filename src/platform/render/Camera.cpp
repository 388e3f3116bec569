/*
 * Turns the pose of the camera's object into view and projection matrices, and converts between
 * screen pixels and world points. The two conversions work from the field of view and aspect
 * directly, without the matrices, so a change to the projection has to be made in both places.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"

KORAVEN_COMPONENT(Camera);

void Camera::Describe(TypeInfo& t) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("depth", &Camera::depth);
}

Camera* Camera::main() {
    const Scene* scene = EngineCall::scene();
    if (!scene) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : scene->FindObjectsOfType<Camera>())
        if (!best || c->depth > best->depth) best = c;
    return best;
}

float Camera::aspect() const {
    // A screen without height gives 1, which avoids dividing by zero.
    return Screen::height() > 0 ? static_cast<float>(Screen::width()) / Screen::height() : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    // The world is left-handed with the camera looking along +Z; OpenGL's eye space looks
    // down -Z, so the camera's pose is inverted and then mirrored in Z.
    const Transform& t = transform();
    // The object's scale is left out, so it cannot distort the view.
    const Mat4 pose = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspective(fieldOfView * math::kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(Vec2 screenPx) const {
    const float w = static_cast<float>(Screen::width() > 0 ? Screen::width() : 1);
    const float h = static_cast<float>(Screen::height() > 0 ? Screen::height() : 1);
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    // Maps pixels to the plane one unit ahead: the middle gives 0, the right edge tanHalf *
    // aspect().
    const float x = (screenPx.x / w * 2.0f - 1.0f) * tanHalf * aspect();
    const float y = (screenPx.y / h * 2.0f - 1.0f) * tanHalf;
    const Transform& t = transform();
    Ray ray;
    ray.direction = math::Normalize(t.TransformDirection(Vec3(x, y, 1.0f)));
    // The ray starts on the near plane, as a pick through the screen would.
    ray.origin = t.position() + ray.direction * (nearClipPlane / glm::length(Vec3(x, y, 1.0f)));
    return ray;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 local = transform().InverseTransformDirection(world - transform().position());
    const float tanHalf = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    const float z = local.z;
    // Keeps the division finite for points level with the camera. Behind it x and y come out
    // mirrored, so callers should check z first.
    const float depthSafe = std::abs(z) > 1e-6f ? z : 1e-6f;
    const float nx = local.x / (depthSafe * tanHalf * aspect());
    const float ny = local.y / (depthSafe * tanHalf);
    return {(nx + 1.0f) * 0.5f * Screen::width(), (ny + 1.0f) * 0.5f * Screen::height(), z};
}
