#pragma once
// The player car as the game builds it: the car prefab assets/prefabs/Araba1.json placed
// through the real scene loader, on a flat ground, the way a track places it. Shared by
// the tests about the car and by the benchmarks.
//
//     CarFixture f;                                  // parked on the ground at the origin
//     f.controller->Gaz = true;
//     f.Simulate(2.0f);
//
// Programs that use it link the scene loader and every module whose components the car
// carries (the vehicle, its exhaust and tyre smoke).

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneLoader.h"
#include "support/GameScenes.h"
#include "support/SceneFixture.h"
#include "support/SilentAudio.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/Wheel.h"

class CarFixture : public SceneFixture {
public:
    /// The car prefab's file name and the object name of every copy it places.
    static constexpr const char* kPrefab = "Araba1";

    struct Options {
        std::string prefab = kPrefab;  ///< the car prefab placed (its object takes its name)
        Vec3 position{0, 0.47f, 0};    ///< the car's root (m); the wheels touch a ground at 0
        bool ground = true;            ///< a flat plane at y = 0
        /// Keys merged onto the car's entry as a scene file writes them, e.g.
        /// {"children": [{"name": "RLTeker", "components": [{"type": "Wheel", "grip": 0.9}]}]}.
        nlohmann::json car = nlohmann::json::object();
        /// More scene-file entries placed after the car (another car, a wall, a volume).
        std::vector<nlohmann::json> objects;
        /// Runs once every object of the file is built and before any set-up, to add
        /// objects in code and fill in references as a scene file would.
        std::function<void(CarFixture&)> beforeSetUp;
        /// Leaves set-up to a later call of SetUp(), for fixtures that fill in the
        /// profile or more of the scene first.
        bool holdSetUp = false;
    };

    CarFixture() : CarFixture(Options{}) {}
    explicit CarFixture(const Options& o) {
        nlohmann::json objects = nlohmann::json::array();
        if (o.ground)
            objects.push_back({{"name", "Zemin"},
                               {"components",
                                {{{"type", "MeshFilter"},
                                  // A triangle mesh rather than a huge box: ray tests against
                                  // boxes kilometres wide lose their precision.
                                  {"mesh", {{"shape", "plane"}, {"size", {4000, 4000}}}}},
                                 {{"type", "MeshCollider"}}}}});
        nlohmann::json car = o.car;
        car["prefab"] = o.prefab;
        car["position"] = {o.position.x, o.position.y, o.position.z};
        objects.push_back(std::move(car));
        for (const nlohmann::json& entry : o.objects) objects.push_back(entry);
        const nlohmann::json file{{"name", "CarFixture"}, {"objects", std::move(objects)}};

        prefabs = std::make_shared<PrefabLibrary>(AssetsFolder() + "/prefabs");
        Result<SceneSource> source = ParseScene(file.dump(), "CarFixture.json", *prefabs);
        if (!source) throw std::runtime_error(source.error());
        Result<std::unique_ptr<Scene>> built = BuildScene(source.value(), prefabs);
        if (!built) throw std::runtime_error(built.error());
        engine.SetScene(std::move(built.value()));

        this->car = scene().Find(o.prefab);
        if (!this->car) throw std::runtime_error("the car prefab placed no " + o.prefab);
        body = this->car->GetComponent<Rigidbody>();
        controller = this->car->GetComponent<CarController>();
        drivetrain = this->car->GetComponent<Drivetrain>();
        wheels = WheelsOf(*this->car);
        if (o.beforeSetUp) o.beforeSetUp(*this);
        if (!o.holdSetUp) SetUp();
    }

    /// Runs the set-up of everything built so far (once, for a fixture built with
    /// holdSetUp).
    void SetUp() { scene().EndBuild(); }

    /// The wheels of a car, front left, front right, rear left, rear right.
    static std::array<Wheel*, 4> WheelsOf(const GameObject& car) {
        std::array<Wheel*, 4> out{};
        const char* names[] = {"FLTeker", "FRTeker", "RLTeker", "RRTeker"};
        for (int i = 0; i < 4; ++i)
            if (GameObject* go = car.FindChild(names[i])) out[i] = go->GetComponent<Wheel>();
        return out;
    }

    static std::string AssetsFolder() { return GameAssets(); }

    SilentAudio audio{engine};  ///< the car's exhaust and the tests' sounds play silently
    std::shared_ptr<PrefabLibrary> prefabs;
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    CarController* controller = nullptr;
    Drivetrain* drivetrain = nullptr;
    std::array<Wheel*, 4> wheels{};  ///< FL, FR, RL, RR
};
