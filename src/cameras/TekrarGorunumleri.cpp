// The track's camera views as the replay viewer shows them: the views of the track's
// camera switch (KameraDegistir) by number, the player's car for the free camera, and the
// camera button's captions in the player's language.

#include "cameras/KameraDegistir.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/replay/ReplayViews.h"
#include "profile/PlayerCar.h"
#include "scenes/Dil.h"

namespace {

bool Goster(Scene& scene, int number) {
    KameraDegistir* sw = scene.FindObjectOfType<KameraDegistir>();
    // The switch counts its views as the scene starts; until then there is nothing to show.
    if (!sw || sw->KameraSayisi <= 0 || number >= sw->KameraSayisi) return false;
    // A press shows the view after the one showing, so the switch is set one before it.
    sw->KameraNo = (number + sw->KameraSayisi - 1) % sw->KameraSayisi;
    sw->Degistir();
    return true;
}

int Gosterilen(const Scene& scene) {
    const KameraDegistir* sw = scene.FindObjectOfType<KameraDegistir>();
    return sw && sw->KameraSayisi > 0 ? sw->KameraNo : -1;
}

GameObject* Araba(Scene& scene) {
    return scene.Find(profile::PlayerCarName());
}

std::string Yazi(ReplayView view) {
    switch (view) {
        case ReplayView::Chase:
            return std::string(dil::Metin("kamerakovalama"));
        case ReplayView::Bumper:
            return std::string(dil::Metin("kameratampon"));
        case ReplayView::Tv:
            return std::string(dil::Metin("kameratv"));
        case ReplayView::Orbit:
            return std::string(dil::Metin("kameraserbest"));
    }
    return {};
}

[[maybe_unused]] const bool kKuruldu = [] {
    ReplayViews& views = GameReplayViews();
    views.show = Goster;
    views.shown = Gosterilen;
    views.orbitTarget = Araba;
    views.caption = Yazi;
    return true;
}();

}  // namespace
