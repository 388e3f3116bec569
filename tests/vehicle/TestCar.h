#pragma once
// A flat ground and a hatchback built in code, shared by the vehicle tests and benchmarks.

#include <array>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/MeshFilter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneFixture.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/Wheel.h"

namespace testcar {

/// A static plane at y = 0. A triangle mesh rather than a huge box: ray tests against
/// boxes kilometres wide lose their precision.
inline GameObject* MakeFlatGround(SceneFixture& f, float size = 4000.0f) {
    GameObject* ground = f.Make("Zemin");
    auto* filter = ground->AddComponent<MeshFilter>();
    MeshLibrary::Build(nlohmann::json{{"shape", "plane"}, {"size", {size, size}}}, filter->mesh);
    ground->AddComponent<MeshCollider>();
    return ground;
}

struct Options {
    Vec3 position{0, 0.45f, 0};  ///< root; the wheel mounts sit 0 m above it
    float mass = 1150.0f;        ///< kg
    float frontGrip = 1.0f;
    float rearGrip = 1.0f;
    float rearHandbrakeTorque = 3000.0f;  ///< N·m
    bool withController = true;
    bool withDrivetrain = true;
};

struct Car {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    CarController* controller = nullptr;
    Drivetrain* drivetrain = nullptr;
    std::array<Wheel*, 4> wheels{};  ///< FL, FR, RL, RR
};

/// Four colliders around the wheel mounts (which sit inside the lower body box, so the
/// suspension rays never see the car itself), rear-wheel drive, automatic gearbox.
inline Car MakeCar(SceneFixture& f, const Options& o = {}) {
    Car car;
    f.scene().BeginBuild();
    car.root = f.Make("Araba1");
    car.root->transform().SetPosition(o.position);
    car.body = car.root->AddComponent<Rigidbody>();
    car.body->SetMass(o.mass);
    const struct {
        const char* name;
        Vec3 center, size;
    } boxes[] = {{"Alt", {0, 0.1f, 0}, {1.7f, 0.45f, 3.9f}},
                 {"Kabin", {0, 0.55f, -0.2f}, {1.5f, 0.5f, 2.0f}},
                 {"OnTampon", {0, 0.05f, 1.95f}, {1.6f, 0.3f, 0.2f}},
                 {"ArkaTampon", {0, 0.05f, -1.95f}, {1.6f, 0.3f, 0.2f}}};
    for (const auto& b : boxes) {
        GameObject* part = f.Make(b.name, car.root);
        auto* box = part->AddComponent<BoxCollider>();
        box->center = b.center;
        box->size = b.size;
    }
    const struct {
        const char* name;
        Vec3 mount;
        bool front;
    } mounts[] = {{"FLTeker", {-0.75f, 0, 1.3f}, true},
                  {"FRTeker", {0.75f, 0, 1.3f}, true},
                  {"RLTeker", {-0.75f, 0, -1.25f}, false},
                  {"RRTeker", {0.75f, 0, -1.25f}, false}};
    for (int i = 0; i < 4; ++i) {
        GameObject* go = f.Make(mounts[i].name, car.root);
        go->transform().SetLocalPosition(mounts[i].mount);
        Wheel* w = go->AddComponent<Wheel>();
        w->radius = 0.32f;
        w->grip = mounts[i].front ? o.frontGrip : o.rearGrip;
        w->maxSteeringAngle = mounts[i].front ? 30.0f : 0.0f;
        w->handbrakeFrictionTorque = mounts[i].front ? 0.0f : o.rearHandbrakeTorque;
        car.wheels[i] = w;
    }
    if (o.withDrivetrain) {
        car.drivetrain = car.root->AddComponent<Drivetrain>();
        car.drivetrain->poweredWheels = {car.wheels[2], car.wheels[3]};
        car.drivetrain->gearRatios = {-3.4f, 0.0f, 3.4f, 2.1f, 1.45f, 1.1f, 0.87f};
        car.drivetrain->finalDriveRatio = 3.7f;
        car.drivetrain->maxTorque = 260.0f;
        car.drivetrain->torqueRPM = 3500.0f;
        car.drivetrain->maxPower = 110000.0f;
        car.drivetrain->powerRPM = 5500.0f;
    }
    if (o.withController) {
        car.controller = car.root->AddComponent<CarController>();
        for (Wheel* w : car.wheels) car.controller->wheels.push_back(w);
    }
    f.scene().EndBuild();
    return car;
}

}  // namespace testcar
