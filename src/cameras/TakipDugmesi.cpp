/*
 * Shows a button just while the chase camera is active with its ButonSağ flag off, and sets that
 * flag again on a press. OnStart resolves the camera and the orbit components; OnFrame then polls
 * the camera, so a change made elsewhere needs no notice to the button. Show passes changes of
 * visibility on to the graphics, and shown_ also decides whether a press counts.
 */
#include "cameras/TakipDugmesi.h"

#include "cameras/ArabaKameraKontrol.h"
#include "cameras/OtoZoom.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Graphic.h"

KORAVEN_COMPONENT(TakipDugmesi);

namespace {
// Switches the graphics of the whole subtree and leaves the objects active, so the button's
// OnFrame can still bring it back.
void EnableGraphics(GameObject& go, bool enabled) {
    for (const auto& c : go.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) g->SetEnabled(enabled);
    for (const auto& child : go.children()) EnableGraphics(*child, enabled);
}
}  // namespace

void TakipDugmesi::Describe(TypeInfo& t) {
    t.Field("Kamera", &TakipDugmesi::Kamera);
}

void TakipDugmesi::OnStart() {
    ArabaKameraKontrol* chase = Kamera ? Kamera->GetComponent<ArabaKameraKontrol>()
                                       : scene().FindObjectOfType<ArabaKameraKontrol>();
    chase_ = chase;
    if (!chase)
        Log::Line("TakipDugmesi: " + gameObject().Path() +
                  " finds no chase camera; the button stays hidden");
    // The orbit helpers keep an auto-follow flag of their own, switched by the same
    // touches; the button hands both back, or the orbit would pull the other way.
    for (OtoZoom* orbit : scene().FindObjectsOfType<OtoZoom>()) orbits_.emplace_back(orbit);
    // shown_ starts as true, so this call gets past the equality check in Show and really turns
    // the graphics off.
    Show(false);
}

void TakipDugmesi::OnFrame() {
    const ArabaKameraKontrol* chase = chase_.get();
    Show(chase && chase->gameObject().activeInHierarchy() && !chase->ButonSağ);
}

void TakipDugmesi::TakipEt() {
    if (ArabaKameraKontrol* chase = chase_.get()) chase->ButonSağ = true;
    for (const Ref<OtoZoom>& orbit : orbits_)
        if (OtoZoom* o = orbit.get()) o->ButonSağ = true;
    Show(false);
}

void TakipDugmesi::OnPointerDown(const PointerEventData&) {
    if (shown_) TakipEt();
}

void TakipDugmesi::Show(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    EnableGraphics(gameObject(), shown);
}
