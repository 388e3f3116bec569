/*
 * Casts a ray from the camera through the first finger in the frame its touch begins and logs the
 * name of the object hit, leaving the scene unchanged.
 */
#include "controls/PedalKontrol.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

KORAVEN_COMPONENT(PedalKontrol);

void PedalKontrol::Describe(TypeInfo& t) {
    t.Field("Kamera", &PedalKontrol::Kamera);
}

void PedalKontrol::OnFrame() {
    if (Input::touchCount() < 1) return;
    const Touch first = Input::GetTouch(0);
    // Began holds for one frame of a touch, so a resting finger logs once.
    if (first.phase != TouchPhase::Began || !Kamera) return;
    const Ray ray = Kamera->ScreenPointToRay(first.position);
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, hit)) return;
    if (const GameObject* touched = hit.gameObject()) Log::Line(touched->name);
}
