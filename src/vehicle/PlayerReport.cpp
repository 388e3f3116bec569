// The "player" part of the headless report: the player car's name, place, speed, engine
// speed, gear and commands at exit, and over the whole run the distance it covered, its
// top displayed speed and the gears it used. The player car is the object named by the
// profile's car key.

#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "profile/PlayerCar.h"
#include "vehicle/CarController.h"
#include "vehicle/Drivetrain.h"
#include "vehicle/VehicleMath.h"

namespace {

GameObject* FindPlayerCar(const Scene& scene) {
    return scene.Find(profile::PlayerCarName());
}

/// Follows the player car at the end of every frame.
class PlayerLog final : public EngineSystem {
public:
    int order() const override { return OrderOf(SystemOrder::Reports); }

    void EndOfFrame(Scene& scene) override {
        if (&scene != scene_ || !car_) {
            scene_ = &scene;
            car_ = FindPlayerCar(scene);
            hasLast_ = false;
        }
        GameObject* car = car_.get();
        if (!car) return;
        const Vec3 p = car->transform().position();
        if (hasLast_) distance += math::Distance(p, last_);
        last_ = p;
        hasLast_ = true;
        if (const Rigidbody* body = car->GetComponent<Rigidbody>())
            topDisplayedSpeed = std::max(topDisplayedSpeed, vehicle::DisplayedSpeed(body));
        if (const Drivetrain* d = car->GetComponent<Drivetrain>()) gears.insert(d->gear);
    }

    double distance = 0.0;  ///< m
    int topDisplayedSpeed = 0;
    std::set<int> gears;

private:
    const Scene* scene_ = nullptr;
    Ref<GameObject> car_;
    Vec3 last_{0.0f};
    bool hasLast_ = false;
};

class PlayerReport final : public AppModule {
public:
    const char* name() const override { return "player report"; }
    int order() const override { return OrderOf(ModuleOrder::Reports); }

    Result<void> Start(Engine& engine, const AppOptions& options) override {
        log_ = std::make_unique<PlayerLog>();
        demo_ = options.demo;
        // The summary must not mix into a report written to standard output.
        summaryOut_ = options.reportFile == "-" ? stderr : stdout;
        engine.AddSystem(*log_);
        return {};
    }
    void Stop(Engine& engine) override {
        if (!log_) return;
        engine.RemoveSystem(*log_);
        // A demo run ends with one line that says how the drive went.
        if (demo_) {
            std::string gears;
            for (int g : log_->gears) gears += (gears.empty() ? "" : " ") + vehicle::GearLabel(g);
            std::fprintf(summaryOut_, "Demo drive: %.0f m, top displayed speed %d, gears used %s\n",
                         log_->distance, log_->topDisplayedSpeed, gears.c_str());
            std::fflush(summaryOut_);
        }
        log_.reset();
    }

    void AddToReport(Engine& engine, nlohmann::json& report) override {
        Scene* scene = engine.scene();
        GameObject* car = scene ? FindPlayerCar(*scene) : nullptr;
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
        if (log_) {
            player["distance"] = log_->distance;
            player["topDisplayedSpeed"] = log_->topDisplayedSpeed;
            nlohmann::json gears = nlohmann::json::array();
            for (int g : log_->gears) gears.push_back(vehicle::GearLabel(g));
            player["gearsUsed"] = gears;
        }
        report["player"] = std::move(player);
    }

private:
    std::unique_ptr<PlayerLog> log_;
    bool demo_ = false;
    std::FILE* summaryOut_ = stdout;
};

}  // namespace

KORAVEN_APP_MODULE(PlayerReport);
