// The "player" part of the headless report: the player car's name, place, speed, engine
// speed, gear and commands at exit. The player car is the object named by the profile's
// car key (the first car when the profile has none yet).

#include <nlohmann/json.hpp>

#include "platform/core/AppModule.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "profile/ProfileKeys.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/VehicleMath.h"

namespace {

class PlayerReport final : public AppModule {
public:
    const char* name() const override { return "player report"; }
    int order() const override { return 900; }
    Result<void> Start(Engine&, const AppOptions&) override { return {}; }

    void AddToReport(nlohmann::json& report) override {
        Engine* engine = Engine::Current();
        Scene* scene = engine ? engine->scene() : nullptr;
        if (!scene) return;
        std::string carName = SettingsStore::GetString(profile::Araba.name);
        if (carName.empty()) carName = profile::Araba.seed;
        GameObject* car = scene->Find(carName);
        if (!car) return;
        nlohmann::json player;
        player["name"] = car->name;
        const Vec3 p = car->transform().position();
        player["position"] = {p.x, p.y, p.z};
        const Rigidbody* body = car->GetComponent<Rigidbody>();
        const float speed = body ? math::Length(body->velocity()) : 0.0f;
        player["speed"] = speed;
        player["displayedSpeed"] = vehicle::DisplayedSpeed(speed);
        if (const Drivetrain* d = car->GetComponent<Drivetrain>()) {
            player["rpm"] = d->rpm;
            player["gear"] = d->gear;
        }
        if (const CarController* c = car->GetComponent<CarController>()) {
            player["throttle"] = c->throttle;
            player["steering"] = c->steering;
        }
        report["player"] = std::move(player);
    }
};

}  // namespace

KORAVEN_APP_MODULE(PlayerReport);
