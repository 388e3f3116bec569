#include "profile/YakitPuanKontrol.h"

#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/VehicleMath.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(YakıtPuanKontrol);

namespace {

constexpr const char* kFuelStationTag = "YakıtIstasyonu";
constexpr const char* kPaintGateTag = "Boya";
constexpr const char* kPickupTag = "Puan";
constexpr const char* kBodyPrefix = "Kaporta";
constexpr const char* kBodyMaterial = "Kaporta (Instance)";

constexpr float kFullTank = 100.0f;    ///< fuel units that fill the gauge
constexpr float kLowFuel = 10.0f;      ///< fuel units at and below which the warning runs
constexpr float kCutOffRpm = 3500.0f;  ///< an empty tank cuts the pedals above this
constexpr float kDriftSlip = 12.0f;    ///< m/s of sideways slip that counts as drifting
constexpr int kFastSpeed = 180;        ///< displayed speed above which points come in
constexpr float kPointsPerSecond = 120.0f;
constexpr float kRefuelRate = 3.0f;       ///< fuel units per second of standing in a station
constexpr float kStandingSpeed = 0.2f;    ///< m/s below which the car counts as stopped
constexpr float kRefuelMinPoints = 5.0f;  ///< refuelling needs more points than this
constexpr float kPaintPrice = 200.0f;
constexpr float kPickupPoints = 200.0f;
constexpr int kCollidersPerCar = 4;  ///< each collider of the car reports its own entry

// Paints every active object named "Kaporta..." in the subtree that has a renderer.
void PaintBodies(GameObject& go, const Color& color) {
    if (!go.activeInHierarchy()) return;
    if (go.name.starts_with(kBodyPrefix))
        if (MeshRenderer* renderer = go.GetComponent<MeshRenderer>())
            for (Material& m : renderer->materials())
                if (m.name == kBodyMaterial) m.color = color;
    for (const auto& child : go.children()) PaintBodies(*child, color);
}

Image* HandleImage(const Ref<Scrollbar>& gauge) {
    if (!gauge || !gauge->handleRect) return nullptr;
    return gauge->handleRect->gameObject().GetComponent<Image>();
}

void PlayFirstState(Animator& animator) {
    if (!animator.defaultState.empty())
        animator.Play(animator.defaultState);
    else if (!animator.states.empty())
        animator.Play(animator.states.front().name);
}

}  // namespace

void YakıtPuanKontrol::Describe(TypeInfo& t) {
    t.Field("ArabaNesnesi", &YakıtPuanKontrol::ArabaNesnesi);
    t.Field("YakıtGöstergesi", &YakıtPuanKontrol::YakıtGöstergesi);
    t.Field("YakıtSembol", &YakıtPuanKontrol::YakıtSembol);
    t.Field("YakıtSembolRengi", &YakıtPuanKontrol::YakıtSembolRengi);
    t.Field("YakıtGöstergesiRengi", &YakıtPuanKontrol::YakıtGöstergesiRengi);
    t.Field("Yakıt", &YakıtPuanKontrol::Yakıt);
    t.Field("PuanTekerlek1", &YakıtPuanKontrol::PuanTekerlek1);
    t.Field("PuanTekerlek2", &YakıtPuanKontrol::PuanTekerlek2);
    t.Field("PuanMetni", &YakıtPuanKontrol::PuanMetni);
    t.Field("Puan", &YakıtPuanKontrol::Puan);
    t.Field("YakıtMod", &YakıtPuanKontrol::YakıtMod);
    t.Field("YakıtUyarıSesi", &YakıtPuanKontrol::YakıtUyarıSesi);
    t.Field("YakıtPompaSesi", &YakıtPuanKontrol::YakıtPompaSesi);
    t.Field("DriftSembol", &YakıtPuanKontrol::DriftSembol);
    t.Field("HızSembol", &YakıtPuanKontrol::HızSembol);
    t.Field("Renk", &YakıtPuanKontrol::Renk);
    t.Field("sayac", &YakıtPuanKontrol::sayac);
    t.Field("CollSay", &YakıtPuanKontrol::CollSay);
    t.Field("Boyanabilir", &YakıtPuanKontrol::Boyanabilir);
    t.Field("PuanEkleAnimasyon", &YakıtPuanKontrol::PuanEkleAnimasyon);
    t.Field("HediyeKazanmaSesEfekti", &YakıtPuanKontrol::HediyeKazanmaSesEfekti);
}

void YakıtPuanKontrol::OnSetUp() {
    controller_ = GetComponent<CarController>();
    drivetrain_ = GetComponent<Drivetrain>();

    // The HUD icons are found by name; a scene that wired them by hand keeps its wiring
    // when no object of that name is active.
    if (GameObject* icon = scene().Find("DriftIcon")) DriftSembol = icon;
    if (GameObject* icon = scene().Find("YuksekHizIcon")) HızSembol = icon;

    // A stored colour missing from this car's palette shows the first colour, the same
    // paint a fresh profile gets, and the next paint gate goes on from there.
    if (SettingsStore::HasKey(profile::Renk.name)) {
        sayac = profile::PaletteIndex(Renk, SettingsStore::GetInt(profile::Renk.name));
        Paint();
    }
    Puan = SettingsStore::HasKey(profile::Puan.name)
               ? static_cast<float>(SettingsStore::GetInt(profile::Puan.name))
               : 0.0f;
    ShowPoints();

    // Without a stored value the car starts with a full gauge, not with the seeded 200.
    Yakıt = SettingsStore::HasKey(profile::Yakit.name)
                ? SettingsStore::GetFloat(profile::Yakit.name)
                : kFullTank;
    if (Scrollbar* gauge = YakıtGöstergesi.get()) gauge->SetSize(Yakıt / kFullTank);
}

void YakıtPuanKontrol::OnStart() {
    if (Image* symbol = YakıtSembol.get()) YakıtSembolRengi = symbol->color;
    if (Image* handle = HandleImage(YakıtGöstergesi)) YakıtGöstergesiRengi = handle->color;
    SetIconShown(HızSembol, false);
    SetIconShown(DriftSembol, false);
}

void YakıtPuanKontrol::OnFrame() {
    const float dt = Time::deltaTime();

    if (Scrollbar* gauge = YakıtGöstergesi.get()) gauge->SetSize(Yakıt / kFullTank);

    // Fuel burns with engine speed. The frame that runs the tank dry stores the small
    // negative value; the next one empties the tank to 0 and, with the engine above the
    // cut-off speed, lets go of both pedals. The two alternate while the tank is empty.
    if (Drivetrain* drivetrain = drivetrain_.get()) {
        const float rpm = drivetrain->rpm;
        if (Yakıt >= 0.0f) {
            Yakıt = Yakıt + (rpm / -5000.0f) * (dt / 6.0f);
            if (GameObject* car = ArabaNesnesi.get())
                if (auto* carFuel = car->GetComponent<YakıtPuanKontrol>())
                    SettingsStore::SetFloat(profile::Yakit.name, carFuel->Yakıt);
        } else {
            Yakıt = 0.0f;
            if (rpm > kCutOffRpm)
                if (CarController* controller = controller_.get()) {
                    controller->Gaz = false;
                    controller->Fren = false;
                }
        }
    }

    Image* symbol = YakıtSembol.get();
    Image* handle = HandleImage(YakıtGöstergesi);
    if (Yakıt <= kLowFuel) {
        if (AudioSource* warning = YakıtUyarıSesi.get())
            if (!warning->isPlaying()) warning->Play();
        const float alpha = math::Tri(Time::time(), 1.0f);
        if (symbol) symbol->color = Color{1.0f, 1.0f, 1.0f, alpha};
        if (handle) handle->color = Color{0.3f, 1.0f, 1.0f, alpha};
    } else {
        if (symbol) symbol->color = YakıtSembolRengi;
        if (handle) handle->color = YakıtGöstergesiRengi;
    }

    auto slipOf = [](const Ref<GameObject>& holder) {
        const Wheel* wheel = holder ? holder->GetComponent<Wheel>() : nullptr;
        return wheel ? std::fabs(wheel->KaymaMiktari) : 0.0f;
    };
    if (slipOf(PuanTekerlek1) > kDriftSlip || slipOf(PuanTekerlek2) > kDriftSlip) {
        Score(dt);
        SetIconShown(DriftSembol, true);
    } else {
        SetIconShown(DriftSembol, false);
        Time::SetTimeScale(1.0f);
    }

    if (vehicle::DisplayedSpeed(CarSpeed()) > kFastSpeed) {
        Score(dt);
        SetIconShown(HızSembol, true);
    } else {
        SetIconShown(HızSembol, false);
    }

    // The store is where every writer of the points agrees: what others stored this
    // frame is taken over, and anything held here but never stored is dropped.
    TakeOverStoredPoints();
}

void YakıtPuanKontrol::OnTriggerStay(Collider& other) {
    TakeOverStoredPoints();
    if (Yakıt < kFullTank && Puan > kRefuelMinPoints && CarSpeed() < kStandingSpeed) {
        if (!other.gameObject().CompareTag(kFuelStationTag)) return;
        Yakıt = Yakıt + Time::deltaTime() * kRefuelRate;
        // One point each time the rounded fraction of the tank flips: two per fuel unit.
        const int fraction = static_cast<int>(math::RoundHalfEven(std::fmod(Yakıt, 1.0f)));
        if (fraction != YakıtMod) Puan = Puan - 1.0f;
        ShowPoints();
        StorePoints();
        YakıtMod = fraction;
        if (AudioSource* pump = YakıtPompaSesi.get())
            if (!pump->isPlaying()) pump->Play();
    } else {
        StopPump();
    }
}

void YakıtPuanKontrol::OnTriggerExit(Collider& other) {
    if (other.gameObject().CompareTag(kPaintGateTag)) Boyanabilir = true;
    StopPump();
}

void YakıtPuanKontrol::OnTriggerEnter(Collider& other) {
    const GameObject& volume = other.gameObject();

    // One pass through a gate is four entries, one per collider of the car. The gate then
    // has to be left before it can paint again, whether or not this pass could pay.
    if (Boyanabilir && volume.CompareTag(kPaintGateTag)) {
        CollSay = CollSay + 1;
        if (CollSay >= kCollidersPerCar) {
            CollSay = 0;
            TakeOverStoredPoints();
            if (Puan > kPaintPrice) {
                if (sayac < static_cast<int>(Renk.size()) - 1) {
                    sayac = sayac + 1;
                    Puan = Puan - kPaintPrice;
                    ShowPoints();
                    StorePoints();
                    Paint();
                } else {
                    // Past the last colour the paint goes back to the first, free of charge.
                    sayac = 0;
                    Paint();
                }
                SettingsStore::SetInt(profile::Renk.name, sayac);
            }
            Boyanabilir = false;
        }
    }

    if (volume.CompareTag(kPickupTag)) {
        CollSay = CollSay + 1;
        if (CollSay >= kCollidersPerCar) {
            CollSay = 0;
            StartRoutine(PuanEkleOynat());
        }
    }
}

Routine YakıtPuanKontrol::PuanEkleOynat() {
    if (GameObject* animation = PuanEkleAnimasyon.get()) {
        animation->SetActive(true);
        if (Animator* animator = animation->GetComponentInChildren<Animator>())
            PlayFirstState(*animator);
    }
    co_await Wait(1.0f);
    if (GameObject* animation = PuanEkleAnimasyon.get()) {
        if (Animator* animator = animation->GetComponentInChildren<Animator>()) animator->Stop();
        animation->SetActive(false);
    }
    TakeOverStoredPoints();
    Puan = Puan + kPickupPoints;
    ShowPoints();
    StorePoints();
    if (AudioSource* reward = HediyeKazanmaSesEfekti.get()) reward->Play();
}

void YakıtPuanKontrol::ShowPoints() {
    if (Text* label = PuanMetni.get()) label->text = std::to_string(math::TruncateToInt(Puan));
}

void YakıtPuanKontrol::StorePoints() {
    SettingsStore::SetInt(profile::Puan.name, math::TruncateToInt(Puan));
}

void YakıtPuanKontrol::TakeOverStoredPoints() {
    const float stored = static_cast<float>(SettingsStore::GetInt(profile::Puan.name));
    if (stored == Puan) return;
    Puan = stored;
    // A change from elsewhere (a reward, a gift) shows at once, not at the next score.
    ShowPoints();
}

void YakıtPuanKontrol::Score(float dt) {
    TakeOverStoredPoints();
    // Each frame is rounded on its own (halves to even), so very short frames earn nothing.
    Puan = Puan + math::RoundHalfEven(dt * kPointsPerSecond);
    ShowPoints();
    StorePoints();
}

void YakıtPuanKontrol::SetIconShown(const Ref<GameObject>& icon, bool shown) {
    if (!icon) return;
    if (Image* image = icon->GetComponent<Image>())
        if (image->enabled() != shown) image->SetEnabled(shown);
}

float YakıtPuanKontrol::CarSpeed() const {
    const GameObject* car = ArabaNesnesi.get();
    const Rigidbody* body = car ? car->GetComponent<Rigidbody>() : nullptr;
    return body ? math::Length(body->velocity()) : 0.0f;
}

void YakıtPuanKontrol::Paint() {
    Color32 color;
    if (!profile::PaletteColor(Renk, sayac, color)) return;
    // Only this car's own body takes the paint; other cars in the scene keep theirs.
    GameObject& car = ArabaNesnesi ? *ArabaNesnesi : gameObject();
    PaintBodies(car, color.ToColor());
}

void YakıtPuanKontrol::StopPump() {
    if (AudioSource* pump = YakıtPompaSesi.get()) pump->Stop();
}
