#include "cameras/HaritaNesneTakipEt.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(HaritaNesneTakipEt);

void HaritaNesneTakipEt::Describe(TypeInfo& t) {
    t.Field("TakipEdilecekNesne", &HaritaNesneTakipEt::TakipEdilecekNesne);
    t.Field("yPozisyonu", &HaritaNesneTakipEt::yPozisyonu);
}

void HaritaNesneTakipEt::OnFrame() {
    // Reported at the first frame, not at start: the overhead map hands its follower the
    // player car at its own start.
    if (!TakipEdilecekNesne && !warned_) {
        warned_ = true;
        Log::Line("HaritaNesneTakipEt: " + gameObject().Path() +
                  " has no object to follow; it stays where it is");
    }
    if (!TakipEdilecekNesne) return;
    const Vec3 followed = TakipEdilecekNesne->transform().position();
    transform().SetPosition({followed.x, yPozisyonu, followed.z});
}
