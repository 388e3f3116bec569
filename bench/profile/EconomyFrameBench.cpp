// What the driving economy costs the settings store each frame. The fuel and score
// controller stores "Yakit" every frame and "Puan" in every scoring frame, and reads
// "Puan" back at the end of each; the store then commits that frame's sets to the
// profile file. Measured on the controller of a drifting car, with and without the file.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "profile/EconomyCar.h"

namespace fs = std::filesystem;

namespace {

/// A drifting, fast car whose profile lives in a fresh file (or only in memory).
struct BenchCar {
    explicit BenchCar(bool onDisk)
        : dir(fs::temp_directory_path() / ("koraven_economy_bench_" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        if (onDisk) opened = car.store.Open((dir / "profile.db").string()).ok();
        SettingsStore::SetInt(profile::Puan.name, 1000);
        SettingsStore::SetFloat(profile::Yakit.name, 100.0f);
        car.Build();
        car.f.engine.AddSystem(car.store);  // commits at the end of every frame
        car.rearLeft->KaymaMiktari = 20.0f;
        car.body->SetVelocity({0, 0, 45.0f});
        car.drivetrain->rpm = 5000.0f;
        car.Frame(5000.0f);
    }
    ~BenchCar() {
        car.f.engine.RemoveSystem(car.store);
        car.store.Close();
        fs::remove_all(dir);
    }
    fs::path dir;
    economy::Car car;
    bool opened = false;
};

// A whole frame of the small scene: the controller's work, its store traffic and, on disk,
// the end-of-frame commit of "Yakit" and "Puan".
void BM_DrivingFrame(benchmark::State& state) {
    const bool onDisk = state.range(0) != 0;
    BenchCar bench(onDisk);
    if (onDisk && !bench.opened) {
        state.SkipWithError("cannot open a profile file");
        return;
    }
    for (auto _ : state) {
        // Refill now and then so the tank never runs dry and every frame burns and stores.
        if (bench.car.economy->Yakıt < 20.0f) bench.car.economy->Yakıt = 100.0f;
        bench.car.f.Step();
    }
    state.SetLabel(onDisk ? "profile file" : "in memory");
}
BENCHMARK(BM_DrivingFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Only the store's share: the controller's reads and sets of one scoring frame, then the
// commit the engine makes at the end of it.
void BM_FrameStoreTraffic(benchmark::State& state) {
    BenchCar bench(true);
    if (!bench.opened) {
        state.SkipWithError("cannot open a profile file");
        return;
    }
    float fuel = 100.0f;
    int points = 1000;
    for (auto _ : state) {
        fuel -= 0.01f;
        SettingsStore::SetFloat(profile::Yakit.name, fuel);
        points += SettingsStore::GetInt(profile::Puan.name) > 0 ? 2 : 0;
        SettingsStore::SetInt(profile::Puan.name, points);
        points = SettingsStore::GetInt(profile::Puan.name);
        bench.car.store.Commit();
    }
}
BENCHMARK(BM_FrameStoreTraffic)->Unit(benchmark::kMicrosecond);

}  // namespace
