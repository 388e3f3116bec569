// The "cars" part of the headless report: one entry per car of the scene, the player's
// first, then every computer-driven car in scene order. Each says where the car is, how
// fast it shows, its gear, the waypoint it is heading for, the laps it has completed and
// whether it stands on its wheels.

#include <nlohmann/json.hpp>

#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "profile/PlayerCar.h"
#include "traffic/ArabaYolTakipQXT.h"
#include "vehicle/AktarmaOrganlari.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/VehicleMath.h"

namespace {

nlohmann::json Entry(const GameObject& car, bool player) {
    nlohmann::json entry;
    entry["name"] = car.name;
    entry["player"] = player;
    const Vec3 p = car.transform().position();
    entry["position"] = {p.x, p.y, p.z};
    const Rigidbody* body = car.GetComponent<Rigidbody>();
    entry["displayedSpeed"] = body ? vehicle::DisplayedSpeed(body) : 0;
    if (const Drivetrain* d = car.GetComponent<Drivetrain>()) entry["gear"] = d->gear;
    if (const AktarmaOrganlari* d = car.GetComponent<AktarmaOrganlari>()) entry["gear"] = d->gear;
    const ArabaYolTakipQXT* driver = car.GetComponent<ArabaYolTakipQXT>();
    entry["waypoint"] = driver ? driver->sayac : -1;
    entry["laps"] = driver ? driver->laps() : 0;
    entry["waypointsPassed"] = driver ? driver->passes() : 0;
    // Upright: the car's up axis points above the horizon.
    entry["upright"] = car.transform().up().y > 0.0f;
    return entry;
}

class CarsReport final : public AppModule {
public:
    const char* name() const override { return "cars report"; }
    int order() const override { return OrderOf(ModuleOrder::Reports); }

    Result<void> Start(Engine&, const AppOptions&) override { return {}; }

    void AddToReport(Engine& engine, nlohmann::json& report) override {
        Scene* scene = engine.scene();
        if (!scene) return;
        nlohmann::json cars = nlohmann::json::array();
        // The player car's name is in the profile, which is read through this engine.
        const EngineCall call{engine};
        if (const GameObject* player = scene->Find(profile::PlayerCarName()))
            cars.push_back(Entry(*player, true));
        for (const ArabaYolTakipQXT* driver : scene->FindObjectsOfType<ArabaYolTakipQXT>())
            cars.push_back(Entry(driver->gameObject(), false));
        report["cars"] = std::move(cars);
    }
};

}  // namespace

KORAVEN_APP_MODULE(CarsReport);
