/*
 * Adds each frame's time to an age and asks the scene to destroy the object in the single frame
 * where that age crosses the lifetime.
 */
#include "traffic/KaymaIzi.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(KaymaIzi);

void KaymaIzi::Describe(TypeInfo& t) {
    t.Field("Omur", &KaymaIzi::Omur);
    t.Field("Yas", &KaymaIzi::Yas);
}

void KaymaIzi::OnFrame() {
    const bool wasAlive = Yas < Omur;
    Yas += Time::deltaTime();
    if (wasAlive && Yas >= Omur) scene().Destroy(&gameObject());
}
