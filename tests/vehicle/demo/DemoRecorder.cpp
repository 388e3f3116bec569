// Records the demo drive of Pist1 (assets/demo/pist1_demo.jsonl): the game runs headless
// on the track while a simple driver holds the arrow keys to follow the road's centre
// line, and every key change is written as an input-script line. Played back with
// `koraven --demo`, the script repeats the drive exactly, since headless runs are
// deterministic.
//
//   pist1_demo_recorder OUTPUT.jsonl [koraven options, e.g. --headless --scene 1 --seconds 95]

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshShapes.h"
#include "platform/scene/JsonFile.h"
#include "vehicle/CarController.h"
#include "vehicle/Wheel.h"

namespace {

std::string gOutput;

/// Follows the centre line: steers at a point ahead, and eases off or brakes where the
/// road ahead bends more than the tyres can take at the current speed.
class DemoDriver final : public EngineSystem {
public:
    std::vector<shapes::SplineSample> line;
    std::vector<std::string> lines;

    // Before the input system applies this frame's keys.
    int order() const override { return OrderOf(SystemOrder::Input) - 10; }

    void BeginFrame() override {
        Engine* e = engine();
        InputSystem* input = e ? e->Get<InputSystem>() : nullptr;
        Scene* scene = e ? e->scene() : nullptr;
        if (!scene || !input || line.empty()) return;
        GameObject* car = scene->Find("Araba1");
        if (!car) return;
        const Rigidbody* body = car->GetComponent<Rigidbody>();
        if (!body) return;
        const Vec3 p = car->transform().position();
        Vec3 f = car->transform().forward();
        f.y = 0;
        f = math::Normalize(f);
        const float v = math::Length(body->velocity());

        // Nearest centre-line sample, searched near the last one.
        const int n = static_cast<int>(line.size());
        int best = nearest_;
        float bestD = 1e30f;
        for (int k = -40; k <= 80; ++k) {
            const int i = ((nearest_ + k) % n + n) % n;
            const float d = math::Distance(line[i].position, p);
            if (d < bestD) bestD = d, best = i;
        }
        const float spacing = line[1].distance - line[0].distance;
        int step = best - nearest_;
        if (step > n / 2) step -= n;
        if (step < -n / 2) step += n;
        if (started_) progress_ += static_cast<float>(step) * spacing;
        started_ = true;
        nearest_ = best;
        // One lap, then off the gas and a short brake to a roll.
        const bool lapDone = progress_ > static_cast<float>(n) * spacing + 10.0f;

        // Steering: at a point ahead of the car.
        const float lookAhead = math::Clamp(6.0f + 0.45f * v, 8.0f, 24.0f);
        const Vec3 aim = line[(best + static_cast<int>(lookAhead / spacing)) % n].position;
        Vec3 to = aim - p;
        to.y = 0;
        to = math::Normalize(to);
        const float err = std::atan2(math::Cross(f, to).y, math::Dot(f, to));
        // Pure pursuit: the steering that would carry the car through the aim point, as a
        // share of full lock. The keys only give full left, centre or full right, so the
        // driver taps them to keep the controller's steering near that share.
        const CarController* controller = car->GetComponent<CarController>();
        // The car's own full lock, as its steered wheel gives it.
        const Wheel* steered =
            controller && !controller->wheels.empty() ? controller->wheels[0].get() : nullptr;
        const float lock = (steered ? steered->maxSteeringAngle : 30.0f) * math::kDeg2Rad;
        const float wanted = math::Clamp(
            std::atan(2.0f * kWheelbase * std::sin(err) / lookAhead) / lock, -1.0f, 1.0f);
        const float current = controller ? controller->steering : 0.0f;
        int steer = 0;
        if (wanted > current + 0.04f)
            steer = 1;
        else if (wanted < current - 0.04f)
            steer = -1;

        // Speed: the sharpest bend within braking reach sets the pace.
        float target = 42.0f;
        const float reach = 12.0f + v * 1.6f + v * v / 14.0f;
        for (float s = 0; s < reach; s += 4.0f) {
            const int i = (best + static_cast<int>(s / spacing)) % n;
            const int j = (i + static_cast<int>(10.0f / spacing)) % n;
            const float turn =
                std::acos(math::Clamp(math::Dot(line[i].tangent, line[j].tangent), -1.0f, 1.0f));
            if (turn < 1e-3f) continue;
            const float radius = 10.0f / turn;
            const float cornerSpeed = std::sqrt(kLateralGrip * radius);
            // Speed allowed here so that braking reaches the corner speed in time.
            const float allowed = std::sqrt(cornerSpeed * cornerSpeed + 2.0f * kBraking * s);
            target = std::min(target, allowed);
        }
        bool gas = v < target;
        // Short brake taps only: held longer, the brake would start the reversing gearbox.
        bool brake = v > target + 2.5f && v > 10.0f && brakeFrames_ < 55;
        brakeFrames_ = brake ? brakeFrames_ + 1 : (brakeFrames_ > 0 && !gas ? brakeFrames_ : 0);
        if (brake) gas = false;

        // Stuck against something: back off for a moment, steering the other way.
        if (v < 1.5f && Time::time() > 3.0f && !lapDone) {
            if (++stuckFrames_ > 60) recoverFrames_ = 100;
        } else {
            stuckFrames_ = 0;
        }
        if (recoverFrames_ > 0) {
            --recoverFrames_;
            gas = false;
            brake = true;
            steer = wanted > 0.0f ? -1 : 1;
            if (recoverFrames_ < 10) brake = false, steer = 0;
        }

        if (lapDone) {
            gas = false;
            brake = finishFrames_++ < 50 && v > 5.0f;
            steer = 0;
        }

        Set(*input, KeyCode::UpArrow, gas, gas_);
        Set(*input, KeyCode::DownArrow, brake, brake_);
        Set(*input, KeyCode::LeftArrow, steer < 0, left_);
        Set(*input, KeyCode::RightArrow, steer > 0, right_);
    }

private:
    static constexpr float kWheelbase = 2.52f;   ///< m
    static constexpr float kLateralGrip = 6.0f;  ///< m/s² the driver dares in a bend
    static constexpr float kBraking = 5.0f;      ///< m/s² it counts on when braking

    void Set(InputSystem& input, KeyCode key, bool down, bool& state) {
        if (down == state) return;
        state = down;
        input.SetKey(key, down);
        static const char* names[] = {"", "UpArrow", "DownArrow", "LeftArrow", "RightArrow"};
        nlohmann::json j{
            {"frame", Time::frameCount()}, {"key", names[static_cast<int>(key)]}, {"down", down}};
        lines.push_back(j.dump());
    }

    int nearest_ = 0;
    int brakeFrames_ = 0;
    int stuckFrames_ = 0;
    int finishFrames_ = 0;
    float progress_ = 0.0f;  ///< m along the centre line since the start
    bool started_ = false;
    int recoverFrames_ = 0;
    bool gas_ = false, brake_ = false, left_ = false, right_ = false;
};

DemoDriver* gDriver = nullptr;

class DemoRecorderModule final : public AppModule {
public:
    const char* name() const override { return "demo recorder"; }
    int order() const override { return 950; }
    Result<void> Start(Engine& engine, const AppOptions& options) override {
        // The road of the scene file the run starts with (another track's test drive),
        // else Pist1's.
        const std::string file = options.sceneFile.empty()
                                     ? options.assetsDir + "/scenes/pist1.json"
                                     : options.sceneFile;
        Result<Json> scene = ReadJsonFile(file);
        if (!scene) return Error{scene.error()};
        std::vector<Vec3> points;
        for (const Json& o : scene.value()["objects"])
            if (o.value("name", "") == "Yol")
                for (const Json& c : o["components"])
                    if (c.value("type", "") == "MeshFilter")
                        for (const Json& pt : c["mesh"]["points"])
                            points.emplace_back(pt[0].get<float>(), pt[1].get<float>(),
                                                pt[2].get<float>());
        if (points.size() < 3) return Error{file + ": no road points"};
        driver_ = std::make_unique<DemoDriver>();
        driver_->line = shapes::SampleClosedSpline(points, 1.0f);
        engine.AddSystem(*driver_);
        gDriver = driver_.get();
        return {};
    }
    void Stop(Engine& engine) override {
        if (!driver_) return;
        engine.RemoveSystem(*driver_);
        std::ofstream out(gOutput);
        for (const std::string& l : driver_->lines) out << l << "\n";
        std::fprintf(stderr, "%zu key changes written to %s\n", driver_->lines.size(),
                     gOutput.c_str());
    }

private:
    std::unique_ptr<DemoDriver> driver_;
};

}  // namespace

KORAVEN_APP_MODULE(DemoRecorderModule);

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.jsonl [koraven options]\n", argv[0]);
        return 2;
    }
    gOutput = argv[1];
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    return RunApp(static_cast<int>(args.size()), args.data());
}
