#pragma once
// Physics test scenes built in code: mesh grounds, boxes, cars on wheel colliders and
// cars on ray probes. Shared by the physics tests and benchmarks.

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/MeshFilter.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/SceneFixture.h"

namespace physics_scenes {

/// A square grid of `cells` × `cells` quads (two triangles each) centred on the origin,
/// with heights from `height(x, z)`, wound counter-clockwise seen from above.
inline std::shared_ptr<Mesh> GridMesh(float size, int cells,
                                      const std::function<float(float, float)>& height) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "grid";
    const float step = size / static_cast<float>(cells);
    const float start = -size / 2;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            const float x = start + step * static_cast<float>(i);
            const float z = start + step * static_cast<float>(j);
            mesh->vertices.push_back({x, height(x, z), z});
        }
    const auto at = [cells](int i, int j) {
        return static_cast<std::uint32_t>(j * (cells + 1) + i);
    };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i)
            mesh->indices.insert(mesh->indices.end(),
                                 {at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j), at(i, j + 1),
                                  at(i + 1, j + 1)});
    mesh->MarkChanged();
    return mesh;
}

/// A flat mesh ground at y = 0 named "Terrain".
inline GameObject* MakeGround(SceneFixture& f, float size = 200, int cells = 20) {
    GameObject* ground = f.Make("Terrain");
    ground->tag = "Zemin";
    f.Add<MeshFilter>(ground)->mesh = GridMesh(size, cells, [](float, float) { return 0.0f; });
    f.Add<MeshCollider>(ground);
    return ground;
}

/// A box of `size` with a rigid body of `mass` at `position`.
inline Rigidbody* MakeBoxBody(SceneFixture& f, const std::string& name, const Vec3& position,
                              const Vec3& size = Vec3(1), float mass = 1) {
    GameObject* go = f.Make(name);
    go->transform().SetPosition(position);
    f.Add<BoxCollider>(go)->size = size;
    Rigidbody* body = f.Add<Rigidbody>(go);
    body->mass = mass;
    return body;
}

inline BoxCollider* MakeStaticBox(SceneFixture& f, const std::string& name, const Vec3& position,
                                  const Vec3& size, bool trigger = false) {
    GameObject* go = f.Make(name);
    go->transform().SetPosition(position);
    auto* box = f.Add<BoxCollider>(go);
    box->size = size;
    box->isTrigger = trigger;
    return box;
}

/// A car body of four box colliders on child objects (front, rear, left and right
/// panels), as every car of the game carries.
inline Rigidbody* MakeFourColliderBody(SceneFixture& f, const std::string& name,
                                       const Vec3& position, float mass = 1200) {
    GameObject* car = f.Make(name);
    car->transform().SetPosition(position);
    Rigidbody* body = f.Add<Rigidbody>(car);
    body->mass = mass;
    struct Panel {
        const char* name;
        Vec3 at, size;
    };
    const Panel panels[] = {{"Front", {0, 0, 1.6f}, {1.8f, 0.8f, 1.0f}},
                            {"Rear", {0, 0, -1.6f}, {1.8f, 0.8f, 1.0f}},
                            {"Left", {-0.7f, 0, 0}, {0.4f, 0.8f, 2.2f}},
                            {"Right", {0.7f, 0, 0}, {0.4f, 0.8f, 2.2f}}};
    for (const Panel& p : panels) {
        GameObject* part = f.Make(p.name, car);
        part->transform().SetLocalPosition(p.at);
        f.Add<BoxCollider>(part)->size = p.size;
    }
    return body;
}

struct WheelCar {
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};  ///< front left, front right, rear left, rear right

    void Motor(float torque) {
        for (WheelCollider* w : wheels) w->motorTorque = torque;
    }
    void Brake(float torque) {
        for (WheelCollider* w : wheels) w->brakeTorque = torque;
    }
    void Steer(float degrees) { wheels[0]->steerAngle = wheels[1]->steerAngle = degrees; }
    float speed() const { return math::Length(body->velocity()); }
};

/// A 1200 kg car with a box body and four wheel colliders, standing at `position`.
inline WheelCar MakeWheelCar(SceneFixture& f, const std::string& name, const Vec3& position) {
    WheelCar car;
    GameObject* root = f.Make(name);
    root->transform().SetPosition(position);
    f.Add<BoxCollider>(root)->size = {1.8f, 0.6f, 4.0f};
    car.body = f.Add<Rigidbody>(root);
    car.body->mass = 1200;
    car.body->SetCenterOfMass({0, -0.2f, 0});
    const char* names[] = {"FL", "FR", "RL", "RR"};
    const Vec3 at[] = {
        {-0.8f, -0.2f, 1.3f}, {0.8f, -0.2f, 1.3f}, {-0.8f, -0.2f, -1.3f}, {0.8f, -0.2f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = f.Make(names[i], root);
        w->transform().SetLocalPosition(at[i]);
        WheelCollider* wheel = f.Add<WheelCollider>(w);
        wheel->radius = 0.35f;
        wheel->suspensionDistance = 0.3f;
        car.wheels[i] = wheel;
    }
    return car;
}

}  // namespace physics_scenes
