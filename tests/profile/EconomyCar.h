#pragma once
// The player car as the game loads it, with the fuel and score controller and its driving
// screen: points label, fuel gauge with handle, fuel symbol, the drift and high-speed
// icons, the +200 animation and the sounds. The vehicle parts are switched off so a test
// sets engine speed, slip and speed by hand. Shared by the profile tests and benchmarks.

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "profile/ProfileKeys.h"
#include "profile/YakitPuanKontrol.h"
#include "support/CarFixture.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/Wheel.h"

namespace economy {

inline AudioSource* MakeSound(GameObject& go, const char* clip) {
    auto* source = go.AddComponent<AudioSource>();
    source->clip = AudioClips::Get(clip);
    source->playOnStart = false;
    return source;
}

/// A trigger volume with a tag, as a track would hold one.
inline BoxCollider* MakeVolume(SceneFixture& f, const std::string& name, const std::string& tag) {
    GameObject* go = f.Make(name);
    go->tag = tag;
    go->transform().SetPosition({0, -100, 0});
    auto* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    return box;
}

struct Car {
    // Its own profile, empty until a test fills it before Build().
    SettingsStoreSystem store;
    // The player car, held back from set-up until Build(); it floats, so nothing but the
    // test moves it.
    CarFixture f{{.ground = false, .holdSetUp = true}};
    Car() { f.engine.AddSystem(store); }

    GameObject* root = f.car;
    Rigidbody* body = f.body;
    CarController* controller = f.controller;
    Drivetrain* drivetrain = f.drivetrain;
    Wheel* rearLeft = f.wheels[2];
    Wheel* rearRight = f.wheels[3];
    MeshRenderer* paint = nullptr;  ///< the car's roof "KaportaTavan": paint and glass
    MeshRenderer* glass = nullptr;  ///< "KaportaCam" carries no paintable material
    MeshRenderer* other = nullptr;  ///< "Kapo": too short a name to count as body
    YakıtPuanKontrol* economy = nullptr;

    Text* points = nullptr;
    Scrollbar* gauge = nullptr;
    Image* gaugeHandle = nullptr;
    Image* fuelSymbol = nullptr;
    Image* driftIcon = nullptr;
    Image* speedIcon = nullptr;
    GameObject* pickupAnimation = nullptr;
    AudioSource* warning = nullptr;
    AudioSource* pump = nullptr;
    AudioSource* reward = nullptr;

    static constexpr Color kSymbolColor{0.9f, 0.6f, 0.1f, 1.0f};
    static constexpr Color kHandleColor{0.2f, 0.8f, 0.3f, 1.0f};

    /// Adds the driving screen and the fuel and score controller as a track does, then
    /// runs the set-up with the profile the test has filled in.
    void Build() {
        GameObject* hud = f.Make("Canvas");
        points = f.Make("Puan", hud)->AddComponent<Text>();
        points->text = "scene text";
        GameObject* gaugeObject = f.Make("YakitGostergesi", hud);
        gaugeObject->AddComponent<RectTransform>();
        gauge = gaugeObject->AddComponent<Scrollbar>();
        GameObject* handle = f.Make("Tutamak", gaugeObject);
        gauge->handleRect = handle->AddComponent<RectTransform>();
        gaugeHandle = handle->AddComponent<Image>();
        gaugeHandle->color = kHandleColor;
        fuelSymbol = f.Make("YakitSembol", hud)->AddComponent<Image>();
        fuelSymbol->color = kSymbolColor;
        driftIcon = f.Make("DriftIcon", hud)->AddComponent<Image>();
        speedIcon = f.Make("YuksekHizIcon", hud)->AddComponent<Image>();
        pickupAnimation = f.Make("Puan200", hud);
        auto* animator = pickupAnimation->AddComponent<Animator>();
        animator->states.push_back({.name = "Puan200",
                                    .duration = 1.0f,
                                    .scale = {{0.0f, Vec3{1.0f}}, {1.0f, Vec3{2.0f}}}});
        pickupAnimation->SetActive(false);
        GameObject* sounds = f.Make("Sesler");

        // The roof is body work that also holds glass; two more parts show which names
        // and materials the paint leaves alone.
        paint = root->FindChild("KaportaTavan")->GetComponent<MeshRenderer>();
        paint->sharedMaterials.push_back({.name = "Cam"});
        auto makePart = [&](const char* name, std::vector<Material> materials) {
            auto* renderer = f.Make(name, root)->AddComponent<MeshRenderer>();
            renderer->sharedMaterials = std::move(materials);
            return renderer;
        };
        glass = makePart("KaportaCam", {{.name = "Cam"}});
        other = makePart("Kapo", {{.name = "Kaporta"}});

        economy = root->AddComponent<YakıtPuanKontrol>();
        economy->ArabaNesnesi = root;
        economy->YakıtGöstergesi = gauge;
        economy->YakıtSembol = fuelSymbol;
        economy->PuanTekerlek1 = &rearLeft->gameObject();
        economy->PuanTekerlek2 = &rearRight->gameObject();
        economy->PuanMetni = points;
        economy->YakıtUyarıSesi = MakeSound(*sounds, "fuel_warning");
        economy->YakıtPompaSesi = MakeSound(*sounds, "pump");
        economy->HediyeKazanmaSesEfekti = MakeSound(*sounds, "reward");
        economy->PuanEkleAnimasyon = pickupAnimation;
        warning = economy->YakıtUyarıSesi.get();
        pump = economy->YakıtPompaSesi.get();
        reward = economy->HediyeKazanmaSesEfekti.get();
        f.SetUp();

        // The tests drive the engine speed, slip and speed themselves: no gravity and no
        // air to slow the car between the test setting its speed and the frame reading it.
        body->useGravity = false;
        body->drag = 0.0f;
        controller->SetEnabled(false);
        drivetrain->SetEnabled(false);
        for (Wheel* w : f.wheels) w->SetEnabled(false);
        drivetrain->rpm = 0.0f;
    }

    /// One frame of `dt` seconds with the engine at `rpm`.
    void Frame(float rpm = 0.0f, float dt = SceneFixture::kFrame) {
        drivetrain->rpm = rpm;
        f.Step(1, dt);
    }

    /// One physics notification as a fixed step delivers it.
    template <class Call>
    void InFixedStep(Call call) {
        const float frame = Time::deltaTime();
        f.engine.clock().deltaTime = Time::fixedDeltaTime();
        call();
        f.engine.clock().deltaTime = frame;
    }
    void Enter(Collider& volume, int colliders = 4) {
        InFixedStep([&] {
            for (int i = 0; i < colliders; ++i) economy->OnTriggerEnter(volume);
        });
    }
    void Stay(Collider& volume, int steps = 1) {
        InFixedStep([&] {
            for (int i = 0; i < steps; ++i) economy->OnTriggerStay(volume);
        });
    }
    void Exit(Collider& volume, int colliders = 4) {
        InFixedStep([&] {
            for (int i = 0; i < colliders; ++i) economy->OnTriggerExit(volume);
        });
    }

    static int StoredPoints() { return SettingsStore::GetInt(profile::Puan.name); }
    static float StoredFuel() { return SettingsStore::GetFloat(profile::Yakit.name); }
};

}  // namespace economy
