#include "traffic/FizikArabaSecici.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Text.h"
#include "traffic/ArabaKontrol2_QXT.h"
#include "traffic/ArabaKontrol_QXT.h"
#include "traffic/Drive.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(FizikArabaSecici);
KORAVEN_COMPONENT(FizikArabaDegistir);

void FizikArabaSecici::Describe(TypeInfo& t) {
    t.Field("Arabalar", &FizikArabaSecici::Arabalar);
    t.Field("Secili", &FizikArabaSecici::Secili);
    t.Field("Kamera", &FizikArabaSecici::Kamera);
    t.Field("KameraMesafesi", &FizikArabaSecici::KameraMesafesi);
    t.Field("KameraYuksekligi", &FizikArabaSecici::KameraYuksekligi);
    t.Field("AdYazisi", &FizikArabaSecici::AdYazisi);
}

void FizikArabaSecici::OnStart() {
    // The list may name every variant of the player's car; the fitted-parts pass has left
    // only the fitted one active by now, and only active cars take a turn.
    std::erase_if(Arabalar,
                  [](const Ref<GameObject>& car) { return !car || !car->activeInHierarchy(); });
    Apply();
}

void FizikArabaSecici::Sec(int index) {
    if (index < 0 || index >= static_cast<int>(Arabalar.size()) || index == Secili) return;
    Secili = index;
    Apply();
}

void FizikArabaSecici::Sonraki() {
    if (Arabalar.empty()) return;
    Sec((Secili + 1) % static_cast<int>(Arabalar.size()));
}

void FizikArabaSecici::Apply() {
    for (size_t i = 0; i < Arabalar.size(); ++i) {
        GameObject* car = Arabalar[i].get();
        if (!car) continue;
        const bool driven = static_cast<int>(i) == Secili;
        for (Component* script : std::initializer_list<Component*>{
                 car->GetComponent<ArabaKontrol_QXT>(), car->GetComponent<ArabaKontrol2_QXT>(),
                 car->GetComponent<Drive>()})
            if (script) script->SetEnabled(driven);
        // A car on the game's own wheel model listens to the keys through its controller;
        // parked, its engine is let off and its brakes held.
        if (CarController* controller = car->GetComponent<CarController>()) {
            controller->SetEnabled(driven);
            if (!driven) {
                if (Drivetrain* engine = car->GetComponent<Drivetrain>()) engine->throttle = 0.0f;
                for (Wheel* wheel : car->GetComponentsInChildren<Wheel>()) wheel->brake = 1.0f;
            }
        }
        // A parked car's wheels are held; the driven car's scripts take over its brakes.
        for (WheelCollider* wheel : car->GetComponentsInChildren<WheelCollider>()) {
            wheel->motorTorque = 0.0f;
            wheel->brakeTorque = driven ? 0.0f : kHoldBrake;
        }
        if (driven) {
            Log::Line("Sürülen araba: " + car->name);
            if (Text* label = AdYazisi.get()) label->text = car->name;
        }
    }
}

void FizikArabaSecici::OnFrame() {
    if (Input::GetKeyDown(KeyCode::Tab)) Sonraki();
    const KeyCode digits[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3,
                              KeyCode::Alpha4, KeyCode::Alpha5, KeyCode::Alpha6,
                              KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9};
    for (int i = 0; i < 9; ++i)
        if (Input::GetKeyDown(digits[i])) Sec(i);
}

void FizikArabaSecici::OnLateFrame() {
    Transform* camera = Kamera.get();
    if (!camera || Secili < 0 || Secili >= static_cast<int>(Arabalar.size())) return;
    GameObject* car = Arabalar[static_cast<size_t>(Secili)].get();
    if (!car) return;
    // The physics-wheel cars drive nose first along their own -Z, so behind them is +Z; a
    // car on the game's own wheel model drives along +Z.
    const Transform& t = car->transform();
    Vec3 back = car->GetComponent<CarController>() ? -t.forward() : t.forward();
    back.y = 0.0f;
    back = math::Length(back) > 1e-3f ? math::Normalize(back) : math::kForward;
    const Vec3 target = t.position() + math::kUp * 0.8f;
    const Vec3 wanted = target + back * KameraMesafesi + math::kUp * KameraYuksekligi;
    const float blend = math::Clamp01(4.0f * Time::deltaTime());
    camera->SetPosition(math::Lerp(camera->position(), wanted, blend));
    camera->SetRotation(math::LookRotation(target - camera->position(), math::kUp));
}

void FizikArabaDegistir::Describe(TypeInfo& t) {
    t.Field("Secici", &FizikArabaDegistir::Secici);
}

void FizikArabaDegistir::OnPointerDown(const PointerEventData&) {
    if (FizikArabaSecici* s = Secici.get()) s->Sonraki();
}
