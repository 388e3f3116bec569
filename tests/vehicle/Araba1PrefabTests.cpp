// The player car and its first track as the game loads them from assets/: the parts and
// names the game's components look for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "support/GameScenes.h"
#include "support/SceneFixture.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/Wheel.h"

namespace {

bool HasMaterial(const GameObject& go, std::string_view name) {
    const MeshRenderer* r = go.GetComponent<MeshRenderer>();
    if (!r) return false;
    for (const Material& m : r->sharedMaterials)
        if (m.name == name) return true;
    return false;
}

struct Pist1 : ::testing::Test {
    SceneFixture f;
    GameObject* car = nullptr;

    void SetUp() override {
        ASSERT_TRUE(LoadGameScene(f, "pist1.json", 1));
        car = f.scene().Find("Araba1");
        ASSERT_NE(car, nullptr);
    }
};

TEST_F(Pist1, TheCarHasFourCollidersAndFourNamedWheels) {
    // Trigger volumes count their visitors per collider and expect four per car.
    const std::vector<Collider*> colliders = car->GetComponentsInChildren<Collider>(true);
    EXPECT_EQ(colliders.size(), 4u);
    // Traps and volumes know the car by its colliders' tag.
    for (const Collider* c : colliders) EXPECT_EQ(c->gameObject().tag, "ArabaCollider");
    const Rigidbody* body = car->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->mass, 900.0f);
    EXPECT_LT(body->mass, 1500.0f);

    const CarController* c = car->GetComponent<CarController>();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->wheels.size(), 4u);
    ASSERT_TRUE(c->wheels[0]);
    EXPECT_GT(c->wheels[0]->maxSteeringAngle, 0.0f);  // the first wheel steers
    EXPECT_TRUE(c->centerOfMass);
    for (const char* name : {"FLTeker", "FRTeker", "RLTeker", "RRTeker"}) {
        const GameObject* go = car->FindChild(name);
        ASSERT_NE(go, nullptr) << name;
        const Wheel* w = go->GetComponent<Wheel>();
        ASSERT_NE(w, nullptr) << name;
        const bool front = name[0] == 'F';
        EXPECT_EQ(w->maxSteeringAngle > 0.0f, front) << name;
        EXPECT_EQ(w->handbrakeFrictionTorque > 0.0f, !front) << name;  // handbrake on the rear
        EXPECT_GT(w->grip, 0.0f) << name;
        // A visible wheel: tyre and rim under the model, which is a child of the wheel.
        ASSERT_TRUE(w->model) << name;
        EXPECT_EQ(w->model->parent(), go);
        EXPECT_GE(w->model->GetComponentsInChildren<MeshRenderer>(true).size(), 2u) << name;
    }
    const Drivetrain* d = car->GetComponent<Drivetrain>();
    ASSERT_NE(d, nullptr);
    ASSERT_GE(d->gearRatios.size(), 4u);
    EXPECT_LT(d->gearRatios[0], 0.0f);
    EXPECT_EQ(d->gearRatios[1], 0.0f);
    EXPECT_EQ(d->poweredWheels.size(), 2u);
}

TEST_F(Pist1, TheCarHasItsLampsBodyAndCameraTarget) {
    const CarController* c = car->GetComponent<CarController>();
    ASSERT_EQ(c->FrenLambasiNesnesi.size(), 2u);
    for (const Ref<GameObject>& lamp : c->FrenLambasiNesnesi) {
        ASSERT_TRUE(lamp);
        EXPECT_TRUE(HasMaterial(*lamp, "FrenLambasiMaterial")) << lamp->name;
    }
    EXPECT_FALSE(c->FrenLambasiKapaliRenk == c->FrenLambasiAcikRenk);
    ASSERT_TRUE(c->FrenLambalariLights);
    EXPECT_FALSE(c->FrenLambalariLights->GetComponentsInChildren<Light>(true).empty());

    int reversing = 0, body = 0;
    for (GameObject* go : f.scene().ActiveObjects()) {
        if (go->name.starts_with("GeriVitesLambalari")) {
            ++reversing;
            EXPECT_NE(go->GetComponent<Light>(), nullptr) << go->name;
        }
        if (go->name.starts_with("Kaporta")) {
            ++body;
            EXPECT_TRUE(HasMaterial(*go, "Kaporta")) << go->name;
        }
    }
    EXPECT_GE(reversing, 1);
    EXPECT_GE(body, 1);
    const GameObject* target = f.scene().Find("Araba1KameraHedefi");
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target, car);
}

TEST_F(Pist1, TheDashboardIsWiredToTheCar) {
    const CarController* c = car->GetComponent<CarController>();
    const Drivetrain* d = car->GetComponent<Drivetrain>();
    EXPECT_TRUE(c->HızTextNesnesi);
    EXPECT_TRUE(d->RPMNesnesi);
    EXPECT_TRUE(d->VitesNesnesi);
    ASSERT_TRUE(d->RPMGosterge);
    // After a moment at idle the labels show the car's state.
    f.Simulate(0.5f);
    EXPECT_EQ(c->HızTextNesnesi->text, "0");
    EXPECT_EQ(d->RPMNesnesi->text, "800  rpm");
    EXPECT_EQ(d->VitesNesnesi->text, "1");
    EXPECT_NEAR(d->RPMGosterge->size(), 800.0f / 7000.0f, 1e-4f);
    // The brake lights stay off while nobody brakes.
    EXPECT_FALSE(c->FrenLambalariLights->activeSelf());
}

TEST_F(Pist1, TheTrackHasWallsRampsAndARoad) {
    int walls = 0;
    for (GameObject* go : f.scene().FindWithTag("Duvar")) {
        ++walls;
        EXPECT_NE(go->GetComponent<MeshCollider>(), nullptr) << go->name;
    }
    EXPECT_GE(walls, 1);
    EXPECT_NE(f.scene().Find("Rampa1"), nullptr);
    EXPECT_NE(f.scene().Find("Rampa2"), nullptr);
    EXPECT_NE(f.scene().Find("Yol"), nullptr);
    // The car stands on its wheels at the start.
    f.Simulate(1.0f);
    for (Wheel* w : car->GetComponentsInChildren<Wheel>()) {
        EXPECT_GT(w->compression, 0.3f);
        EXPECT_LT(w->compression, 0.7f);
    }
}

}  // namespace
