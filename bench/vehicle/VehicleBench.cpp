// Costs of the car model: one wheel's fixed step, one car's whole fixed step (four
// wheels, drivetrain, controller and the physics step), a frame's rebuild of a full ring
// of skid marks, and a headless minute of the demo lap on Pist1 in the real game
// (car-seconds per CPU-second and peak memory).

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/MeshFilter.h"
#include "platform/core/Time.h"
#include "support/CarFixture.h"
#include "vehicle/Skidmarks.h"

namespace fs = std::filesystem;

namespace {

/// m, the player's distance in a report file (0 when the file is missing or has none).
double DistanceDriven(const std::string& reportFile) {
    const nlohmann::json report = nlohmann::json::parse(std::ifstream(reportFile), nullptr, false);
    if (!report.is_object() || !report.contains("player")) return 0.0;
    return report["player"].value("distance", 0.0);
}

void BM_WheelFixedStep(benchmark::State& state) {
    CarFixture f;
    f.Simulate(1.0f);  // settled on its springs
    Wheel* wheel = f.wheels[2];
    wheel->driveTorque = 300.0f;
    f.engine.clock().inFixedStep = true;
    f.engine.clock().deltaTime = Time::fixedDeltaTime();
    for (auto _ : state) {
        wheel->angularVelocity = 20.0f;  // keeps the sub-step count and the slip the same
        wheel->OnFixedStep();
        benchmark::DoNotOptimize(wheel->roadForce);
    }
    f.engine.clock().inFixedStep = false;
}
BENCHMARK(BM_WheelFixedStep);

void BM_CarFixedStep(benchmark::State& state) {
    CarFixture f;
    f.Simulate(1.0f);
    // Full throttle on a steady right-hand circle, so the car stays on the ground plane.
    CarController* c = f.controller;
    c->Gaz = true;
    c->ThrottleDegeri = 0.6f;
    c->ThrottleInputDegeri = 1.0f;
    c->steerInput = 0.6f;
    for (auto _ : state) f.engine.Frame(Time::fixedDeltaTime());  // one fixed step per frame
    state.counters["speed m/s"] = math::Length(f.body->velocity());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CarFixedStep);

// The mesh of a full ring (1024 sections in four chains, 1020 quads) rebuilt as every
// frame with a new section does; the arrays keep their storage, so no frame allocates once the ring
// is full.
void BM_SkidmarksFullRingRebuild(benchmark::State& state) {
    SceneFixture f;
    f.scene().BeginBuild();
    GameObject* go = f.Make("Izler");
    go->AddComponent<MeshFilter>();
    Skidmarks* marks = go->AddComponent<Skidmarks>();
    f.scene().EndBuild();
    int last[4] = {-1, -1, -1, -1};
    for (int i = 0; i < marks->maxMarks + 8; ++i)
        last[i % 4] = marks->AddSkidMark(Vec3(static_cast<float>(i % 4), 0, 0.1f * i),
                                         Vec3(0, 1, 0), 0.7f, last[i % 4]);
    // Each frame a wheel goes on sliding: one more section, so the mesh is rebuilt.
    int i = marks->maxMarks + 8;
    for (auto _ : state) {
        last[i % 4] = marks->AddSkidMark(Vec3(static_cast<float>(i % 4), 0, 0.1f * i),
                                         Vec3(0, 1, 0), 0.7f, last[i % 4]);
        ++i;
        marks->OnFrame();
        benchmark::DoNotOptimize(marks->drawnSections());
    }
    state.counters["quads"] = marks->drawnSections();
}
BENCHMARK(BM_SkidmarksFullRingRebuild);

/// Runs the game on the demo lap for a minute of game time and measures the child's CPU.
/// Every run starts from a fresh profile, as the demo itself does: a profile kept from run
/// to run would burn the tank dry after a dozen runs and time a parked car.
void BM_HeadlessMinuteOnPist1(benchmark::State& state) {
    const char* bin = std::getenv("KORAVEN_BIN");
    const std::string program = bin && *bin ? bin : KORAVEN_BENCH_BIN;
    double cpu = 0.0;
    double distance = 0.0;
    long peakKb = 0;
    for (auto _ : state) {
        std::string dir = (fs::temp_directory_path() / "koraven-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            state.SkipWithError("cannot make a profile folder");
            return;
        }
        const std::string report = dir + "/report.json";
        rusage before{};
        getrusage(RUSAGE_CHILDREN, &before);
        const pid_t pid = fork();
        if (pid == 0) {
            execl(program.c_str(), program.c_str(), "--demo", "--headless", "--seconds", "60",
                  "--profile-dir", dir.c_str(), "--report", report.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        rusage after{};
        getrusage(RUSAGE_CHILDREN, &after);
        const double driven = DistanceDriven(report);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not run");
            return;
        }
        // A minute of the demo covers well over a kilometre; much less means the car stood.
        if (driven < 1000.0) {
            state.SkipWithError("the car did not drive the demo lap");
            return;
        }
        auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
        const double used = seconds(after.ru_utime) - seconds(before.ru_utime) +
                            seconds(after.ru_stime) - seconds(before.ru_stime);
        state.SetIterationTime(used);
        cpu += used;
        distance += driven;
        peakKb = after.ru_maxrss;  // the largest child so far
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["car-s per CPU-s"] = 60.0 * runs / cpu;
    state.counters["m driven per run"] = distance / runs;
    state.counters["peak RSS MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_HeadlessMinuteOnPist1)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
