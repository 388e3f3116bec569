// The whole game headless on the town track Pist2 for a minute of game time: the player's
// car at full throttle with the track's eight computer cars racing round, and the player's
// car alone (the same track with the computer cars taken out). Reports simulated
// car-seconds per CPU-second of the game process (user + system) and its peak memory.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr double kSeconds = 60.0;

/// Writes the track with or without its computer cars into `dir`; returns the file.
std::string WriteTrack(const std::string& dir, bool computerCars) {
    std::ifstream in(std::string(KORAVEN_TEST_ROOT) + "/assets/scenes/pist2.json");
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, true, true);
    if (!computerCars) {
        auto& objects = scene["objects"];
        for (auto it = objects.begin(); it != objects.end();) {
            const bool computer = it->value("prefab", "") == "ai/RakipAraba";
            it = computer ? objects.erase(it) : it + 1;
        }
    }
    const std::string path = dir + "/pist2.json";
    std::ofstream(path) << scene.dump();
    return path;
}

/// Cars on the track: the player's and every computer car that the report lists.
int CarsInReport(const std::string& reportFile) {
    const nlohmann::json report = nlohmann::json::parse(std::ifstream(reportFile), nullptr, false);
    if (!report.is_object() || !report.contains("cars")) return 0;
    return static_cast<int>(report["cars"].size());
}

void BM_HeadlessMinuteOnPist2(benchmark::State& state) {
    const bool computerCars = state.range(0) != 0;
    const char* bin = std::getenv("KORAVEN_BIN");
    const std::string program = bin && *bin ? bin : KORAVEN_BENCH_BIN;
    double cpu = 0.0;
    long peakKb = 0;
    int cars = 0;
    for (auto _ : state) {
        std::string dir = (fs::temp_directory_path() / "koraven-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            state.SkipWithError("cannot make a profile folder");
            return;
        }
        const std::string track = WriteTrack(dir, computerCars);
        const std::string input = dir + "/input.jsonl";
        std::ofstream(input) << R"({"frame": 1, "key": "UpArrow", "down": true})"
                             << "\n";
        const std::string report = dir + "/report.json";
        rusage before{};
        getrusage(RUSAGE_CHILDREN, &before);
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string seconds = std::to_string(static_cast<int>(kSeconds));
            execl(program.c_str(), program.c_str(), "--headless", "--scene-file", track.c_str(),
                  "--seconds", seconds.c_str(), "--input", input.c_str(), "--profile-dir",
                  dir.c_str(), "--report", report.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        rusage after{};
        getrusage(RUSAGE_CHILDREN, &after);
        cars = CarsInReport(report);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || cars == 0) {
            state.SkipWithError("the game did not run the track");
            return;
        }
        auto secs = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
        const double used = secs(after.ru_utime) - secs(before.ru_utime) + secs(after.ru_stime) -
                            secs(before.ru_stime);
        state.SetIterationTime(used);
        cpu += used;
        peakKb = after.ru_maxrss;  // the largest child so far
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["cars"] = cars;
    state.counters["car-s per CPU-s"] = cars * kSeconds * runs / cpu;
    state.counters["peak RSS MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_HeadlessMinuteOnPist2)
    ->ArgName("computerCars")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
