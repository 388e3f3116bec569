// Cost of the physics step and of ray tests on a track-sized mesh.

#include <benchmark/benchmark.h>

#include <cmath>

#include "physics/PhysicsScenes.h"

using namespace physics_scenes;

namespace {

// Holds a body up on four ground rays with springs, as the game's own wheels do.
class ProbeSuspension final : public Component {
public:
    float restLength = 0.9f;  ///< m
    float stiffness = 40000;  ///< N/m
    float damping = 4000;     ///< N·s/m
    void OnFixedStep() override {
        auto* body = GetComponent<Rigidbody>();
        if (!body) return;
        Transform& t = transform();
        // Laps of the track's length: past its far end, or off the side, the car is put
        // back at its start.
        if (start_.y == 0) start_ = t.position();
        const Vec3 p = t.position();
        if (p.z > 150 || std::fabs(p.x - start_.x) > 20 || p.y < -10) {
            t.SetPositionAndRotation(start_, Quat(1, 0, 0, 0));
            body->SetVelocity(Vec3(0));
            body->SetAngularVelocity(Vec3(0));
        }
        const bool drive = math::Length(body->velocity()) < 15;
        const Vec3 corners[] = {
            {-0.8f, -0.3f, 1.3f}, {0.8f, -0.3f, 1.3f}, {-0.8f, -0.3f, -1.3f}, {0.8f, -0.3f, -1.3f}};
        for (const Vec3& corner : corners) {
            const Vec3 from = t.TransformPoint(corner);
            RaycastHit hit;
            if (!Physics::Raycast(from, -t.up(), hit, restLength)) continue;
            const float speed = math::Dot(body->GetPointVelocity(from), t.up());
            const float push = stiffness * (restLength - hit.distance) - damping * speed;
            body->AddForceAtPosition(t.up() * std::max(push, 0.0f), from);
            if (drive) body->AddForceAtPosition(t.forward() * 1500.0f, from);
            const float slide = math::Dot(body->GetPointVelocity(from), t.right());
            body->AddForceAtPosition(t.right() * (-3000.0f * slide), from);
        }
    }

private:
    Vec3 start_{0};
};
KORAVEN_COMPONENT(ProbeSuspension);

/// A 400 m square of rolling ground: 100 × 100 cells, 20,000 triangles.
std::shared_ptr<Mesh> TrackMesh() {
    return GridMesh(400, 100, [](float x, float z) {
        return 1.5f * std::sin(x * 0.05f) * std::cos(z * 0.04f) +
               0.3f * std::sin(x * 0.3f + z * 0.2f);
    });
}

struct TrackScene {
    SceneFixture f;
    std::vector<Rigidbody*> cars;

    explicit TrackScene(int carCount) {
        GameObject* track = f.Make("Track");
        f.Add<MeshFilter>(track)->mesh = TrackMesh();
        f.Add<MeshCollider>(track);
        for (int i = 0; i < carCount; ++i) {
            Rigidbody* car =
                MakeFourColliderBody(f, "Car" + std::to_string(i), {-60.0f + 12.0f * i, 4, -150});
            f.Add<ProbeSuspension>(&car->gameObject());
            cars.push_back(car);
        }
        f.Simulate(1);  // settle, so the cars are driving on their rays
    }
};

void BM_PhysicsStepTenCars(benchmark::State& state) {
    TrackScene scene(10);
    for (auto _ : state) {
        // One frame of exactly one fixed step: the probes' rays, then the physics step.
        scene.f.Step(1, 0.02f);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["carSpeed"] = math::Length(scene.cars[0]->velocity());
    state.counters["carHeight"] = scene.cars[0]->transform().position().y;
}
BENCHMARK(BM_PhysicsStepTenCars)->Unit(benchmark::kMicrosecond);

void BM_RaycastTrackMesh(benchmark::State& state) {
    TrackScene scene(0);
    float x = -190;
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        hits += Physics::Raycast({x, 20, 0.37f * x}, {0, -1, 0}, hit);
        benchmark::DoNotOptimize(hit);
        x = x > 190 ? -190 : x + 0.731f;
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastTrackMesh);

}  // namespace
