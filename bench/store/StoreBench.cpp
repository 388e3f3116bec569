// Cost of the settings store as the game uses it: sets served from memory, and the end of
// a frame committing the keys the game changes every frame ("Yakit", "Puan") to a real file.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "support/SceneFixture.h"

namespace fs = std::filesystem;

namespace {
/// A profile with the game's six keys, in a fresh folder under the temp dir.
class BenchProfile {
public:
    BenchProfile()
        : dir_(fs::temp_directory_path() / ("koraven_store_bench_" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        ok = store.Open((dir_ / "profile.db").string()).ok();
        SettingsStore::SetString("Araba", "Araba1");
        SettingsStore::SetInt("Puan", 1000);
        SettingsStore::SetFloat("Yakit", 200.0f);
        SettingsStore::SetInt("Renk", 0);
        SettingsStore::SetString("Tekerlek", "Teker1");
        SettingsStore::SetString("Spoiler", "Spoiler1");
        store.Commit();
    }
    ~BenchProfile() {
        store.Close();
        fs::remove_all(dir_);
    }
    fs::path dir_;
    SettingsStoreSystem store;
    bool ok = false;
};

void BM_SetInt(benchmark::State& state) {
    BenchProfile p;
    int v = 0;
    for (auto _ : state) SettingsStore::SetInt("Puan", ++v);
    p.store.table().ClearChanges();
}
BENCHMARK(BM_SetInt);

void BM_SetFloat(benchmark::State& state) {
    BenchProfile p;
    float v = 0.0f;
    for (auto _ : state) SettingsStore::SetFloat("Yakit", v += 0.25f);
    p.store.table().ClearChanges();
}
BENCHMARK(BM_SetFloat);

void BM_SetIntUnchanged(benchmark::State& state) {
    BenchProfile p;
    for (auto _ : state) SettingsStore::SetInt("Puan", 1000);
}
BENCHMARK(BM_SetIntUnchanged);

void BM_GetInt(benchmark::State& state) {
    BenchProfile p;
    for (auto _ : state) benchmark::DoNotOptimize(SettingsStore::GetInt("Puan"));
}
BENCHMARK(BM_GetInt);

// One frame's end-of-frame commit with two changed keys, as while driving.
void BM_EndOfFrameCommitTwoKeys(benchmark::State& state) {
    BenchProfile p;
    if (!p.ok) {
        state.SkipWithError("profile could not be opened");
        return;
    }
    Scene scene("Bench");
    int points = 1000;
    float fuel = 200.0f;
    for (auto _ : state) {
        state.PauseTiming();
        SettingsStore::SetInt("Puan", ++points);
        SettingsStore::SetFloat("Yakit", fuel -= 0.01f);
        state.ResumeTiming();
        p.store.EndOfFrame(scene);
    }
}
BENCHMARK(BM_EndOfFrameCommitTwoKeys)->Unit(benchmark::kMicrosecond);

// A frame in which nothing changed: the end of frame must cost nothing.
void BM_EndOfFrameNothingChanged(benchmark::State& state) {
    BenchProfile p;
    Scene scene("Bench");
    for (auto _ : state) p.store.EndOfFrame(scene);
}
BENCHMARK(BM_EndOfFrameNothingChanged);
}  // namespace
