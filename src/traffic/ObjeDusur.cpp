/*
 * Waits for a tagged collider to enter the trigger, then pushes each listed rigid body with one
 * force and latches, so later entries do nothing.
 */
#include "traffic/ObjeDusur.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

KORAVEN_COMPONENT(ObjeDüşür);

void ObjeDüşür::Describe(TypeInfo& t) {
    t.Field("DüşecekObje", &ObjeDüşür::DüşecekObje);
    t.Field("YatayGuc", &ObjeDüşür::YatayGuc);
    t.Field("DikeyGuc", &ObjeDüşür::DikeyGuc);
    t.Field("Kullanıldı", &ObjeDüşür::Kullanıldı);
}

void ObjeDüşür::OnTriggerEnter(Collider& other) {
    if (Kullanıldı) return;
    // Other colliders return before the latch is set, so they do not use up the one shot.
    if (!other.gameObject().CompareTag("ArabaCollider")) return;
    // An ordinary force, so it acts during the next physics step only.
    for (const Ref<GameObject>& ref : DüşecekObje) {
        GameObject* go = ref.get();
        if (!go) continue;
        if (Rigidbody* body = go->GetComponent<Rigidbody>())
            body->AddForce(Vec3(YatayGuc, DikeyGuc, 0.0f));
    }
    Kullanıldı = true;
}
