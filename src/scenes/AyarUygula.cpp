/*
 * Polls the settings every frame and pushes a value on to its target when it differs from the one
 * last applied. OnStart first records how each light was set up, then forces one full pass;
 * OnFrame repeats the pass without force. The remembered values keep an unchanged frame down to
 * reads and comparisons, and leave the targets alone between changes.
 */
#include "scenes/AyarUygula.h"

#include "controls/GazPedalHassasiyet.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/store/SettingsStore.h"
#include "profile/PlayerCar.h"
#include "profile/ProfileKeys.h"
#include "scenes/Ayarlar.h"
#include "vehicle/CarController.h"

KORAVEN_COMPONENT(AyarUygula);

void AyarUygula::Describe(TypeInfo& t) {
    // Settings changed on the pause panel take effect while the game is paused.
    t.RunsWhilePaused();
}

void AyarUygula::OnStart() {
    // Must come before Apply, which overwrites light->shadows: read afterwards, a light switched
    // off by the setting would be taken for one authored without shadows.
    for (Light* light : scene().FindObjectsOfType<Light>())
        lights_.push_back({Ref<Light>(light), light->shadows});
    Apply(true);
}

void AyarUygula::OnFrame() {
    Apply(false);
}

void AyarUygula::Apply(bool force) {
    const float effects = ayarlar::Oku(ayarlar::EfektSesi);
    // Exact comparison is enough here, because an unchanged setting reads back as the same float.
    if (force || effects != effects_) {
        effects_ = effects;
        if (Engine* e = scene().engine())
            if (AudioSystem* audio = e->Get<AudioSystem>()) audio->SetMasterVolume(effects);
    }
    const int shadows = ayarlar::Oku(ayarlar::Golgeler);
    if (force || shadows != shadows_) {
        shadows_ = shadows;
        // The setting can take shadows away but not add them: a light authored without them stays
        // without them when it is on.
        for (LightState& s : lights_)
            if (Light* light = s.light.get()) light->shadows = shadows && s.authored;
    }
    const int tilt = ayarlar::Oku(ayarlar::EgimleDireksiyon);
    if (force || tilt != tilt_) {
        tilt_ = tilt;
        if (GameObject* go = scene().Find(profile::PlayerCarName()))
            if (auto* controller = go->GetComponent<CarController>())
                controller->SensorAcik = tilt != 0;
    }
    const int fullThrottle = ayarlar::Oku(ayarlar::TamGaz);
    if (force || fullThrottle != fullThrottle_) {
        fullThrottle_ = fullThrottle;
        for (GazPedalHassasiyet* pedal : scene().FindObjectsOfType<GazPedalHassasiyet>())
            pedal->TamGaz = fullThrottle != 0;
    }
    const int antiAliasing = ayarlar::Oku(ayarlar::KenarYumusatma);
    if (force || antiAliasing != antiAliasing_) {
        antiAliasing_ = antiAliasing;
        if (Engine* e = scene().engine())
            if (SceneRenderer* renderer = e->Get<SceneRenderer>())
                renderer->antiAliasing = antiAliasing != 0;
    }
    const int renderScale = ayarlar::Oku(ayarlar::CizimOlcegi);
    if (force || renderScale != renderScale_) {
        renderScale_ = renderScale;
        // Stored as a percentage, so 75 becomes 0.75.
        if (Engine* e = scene().engine())
            if (SceneRenderer* renderer = e->Get<SceneRenderer>())
                renderer->renderScale = static_cast<float>(renderScale) / 100.0f;
    }
}
