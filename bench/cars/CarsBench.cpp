// The real game, headless, on Pist1 with N cars for five minutes of game time: car-seconds
// simulated per CPU-second of the whole process (start-up included), with the cars spread
// over the circuit (no contact) and nine cars pushing into the wall and each other.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kGameSeconds = 300;

// Each iteration runs the game once as a child process and takes the CPU time it adds to this
// process's child totals as the iteration's time. Any failure ends the benchmark early through
// SkipWithError.
void RunCars(benchmark::State& state, const std::string& sceneName, int cars) {
    const char* bin = std::getenv("KORAVEN_BIN");
    // An empty KORAVEN_BIN counts as unset, so the built-in path is used.
    const std::string program = bin && *bin ? bin : KORAVEN_BENCH_BIN;
    const std::string scene = std::string(KORAVEN_CAR_SCENES) + "/" + sceneName;
    const std::string seconds = std::to_string(kGameSeconds);
    double cpu = 0.0;
    for (auto _ : state) {
        // mkdtemp writes the final name over the X's in place, so the path has to be a mutable
        // string.
        std::string dir = (fs::temp_directory_path() / "koraven-bench-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            state.SkipWithError("cannot make a profile folder");
            return;
        }
        rusage before{};
        // RUSAGE_CHILDREN is a running total that takes in a child only once it has been waited
        // for. The second reading must therefore follow waitpid, and subtracting this one removes
        // the earlier runs.
        getrusage(RUSAGE_CHILDREN, &before);
        const pid_t pid = fork();
        if (pid == 0) {
            execl(program.c_str(), program.c_str(), "--headless", "--scene-file", scene.c_str(),
                  "--seconds", seconds.c_str(), "--profile-dir", dir.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and buffers copied from
            // the parent, and the non-zero code makes the status check below report the failure.
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        rusage after{};
        getrusage(RUSAGE_CHILDREN, &after);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not run");
            return;
        }
        auto secondsOf = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
        const double used = secondsOf(after.ru_utime) - secondsOf(before.ru_utime) +
                            secondsOf(after.ru_stime) - secondsOf(before.ru_stime);
        state.SetIterationTime(used);
        cpu += used;
    }
    // With 9 cars and 3 iterations that is 9 × 300 × 3 = 8100 car-seconds; 27 CPU-seconds in total
    // would give 300.
    state.counters["car-s per CPU-s"] =
        static_cast<double>(cars) * kGameSeconds * static_cast<double>(state.iterations()) / cpu;
}

void BM_Pist1Cars(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    RunCars(state, "pist1-" + std::to_string(cars) + "-cars.json", cars);
}
// Manual time is needed because the work happens in the child, where the benchmark's own CPU clock
// does not see it.
BENCHMARK(BM_Pist1Cars)
    ->Arg(1)
    ->Arg(9)
    ->Arg(20)
    ->Arg(50)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

void BM_Pist1NineCarsAtTheWall(benchmark::State& state) {
    RunCars(state, "pist1-9-cars-wall.json", 9);
}
BENCHMARK(BM_Pist1NineCarsAtTheWall)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
