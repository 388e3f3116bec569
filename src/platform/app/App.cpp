#include "platform/app/App.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/CommandLine.h"
#include "platform/app/EventPump.h"
#include "platform/app/FramePacer.h"
#include "platform/app/GameSettings.h"
#include "platform/app/Watch.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/replay/Replay.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/replay/ReplayViewer.h"
#include "platform/scene/SceneManager.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitNoDisplay = 1;
constexpr int kExitBadStart = 2;

void Complain(const std::string& message) {
    std::cerr << "koraven: " << message << "\n";
}

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

/// Log lines for the report and the --log file, for as long as the run lasts.
class LogCapture {
public:
    LogCapture() {
        sink_ = Log::AddSink([this](const std::string& line) {
            lines_.push_back(line);
            if (file_) *file_ << line << '\n' << std::flush;
        });
    }
    ~LogCapture() { Log::RemoveSink(sink_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool OpenFile(const std::string& path) {
        file_.emplace(path, std::ios::trunc);
        return static_cast<bool>(*file_);
    }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    int sink_ = 0;
    std::vector<std::string> lines_;
    std::optional<std::ofstream> file_;
};

/// The --trace file: a header row, then one row per frame.
class Trace {
public:
    bool Open(const std::string& path, const std::vector<WatchPath>& watches) {
        out_.open(path, std::ios::trunc);
        if (!out_) return false;
        out_ << "frame,time";
        for (const WatchPath& w : watches) out_ << ',' << CsvCell(Json(w.text));
        out_ << '\n';
        return static_cast<bool>(out_);
    }
    void Row(const Engine& engine, const std::vector<WatchPath>& watches) {
        if (!out_.is_open()) return;
        const Scene* scene = engine.scene();
        out_ << engine.clock().frameCount << ',' << Json(engine.clock().time).dump();
        Json value;
        for (const WatchPath& w : watches) {
            ReadWatch(scene, w, value);
            out_ << ',' << CsvCell(value);
        }
        // Each row reaches the file as its frame ends, so a run that is killed leaves a
        // trace up to its last whole frame.
        out_ << '\n' << std::flush;
    }
    bool Close() {
        if (!out_.is_open()) return true;
        out_.close();
        return !out_.fail();
    }

private:
    std::ofstream out_;
};

/// Modules started so far, stopped in reverse order when this goes away.
class StartedModules {
public:
    explicit StartedModules(Engine& engine) : engine_(engine) {}
    ~StartedModules() {
        for (auto it = started_.rbegin(); it != started_.rend(); ++it) (*it)->Stop(engine_);
    }
    StartedModules(const StartedModules&) = delete;
    StartedModules& operator=(const StartedModules&) = delete;

    Result<void> StartAll(const AppOptions& options) {
        for (AppModule* m : AppModules::All()) {
            Result<void> r = m->Start(engine_, options);
            if (!r) return Error{std::string(m->name()) + ": " + r.error()};
            started_.push_back(m);
        }
        return {};
    }
    const std::vector<AppModule*>& modules() const { return started_; }

private:
    Engine& engine_;
    std::vector<AppModule*> started_;
};

Json MakeReport(std::int64_t frames, Engine& engine, const std::vector<std::string>& log,
                const std::vector<WatchPath>& watches, const std::vector<AppModule*>& modules) {
    const Scene* scene = engine.scene();
    Json report = Json::object();
    report["frames"] = frames;
    report["time"] = engine.clock().time;
    report["scene"] = scene ? Json(scene->name()) : Json();
    report["sceneIndex"] = scene ? scene->buildIndex : -1;
    report["log"] = log;
    // "profile" and "player" come from the modules that own them.
    for (AppModule* m : modules) m->AddToReport(engine, report);
    Json objects = Json::object();
    for (const WatchPath& w : watches) ReadWatch(scene, w, objects[w.text]);
    report["objects"] = std::move(objects);
    return report;
}

bool WriteReport(const std::string& file, const Json& report) {
    // Never throws: text that is not UTF-8 (which the run should not have let in) is
    // written with replacement characters.
    const std::string text = report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    if (file == "-") {
        std::cout << text << std::flush;
        return static_cast<bool>(std::cout);
    }
    std::ofstream out(file, std::ios::trunc);
    out << text;
    out.close();
    return !out.fail();
}

/// How many frames a run lasts: --frames, or --seconds of --dt frames when headless,
/// whichever ends first; -1 for no limit.
std::int64_t FrameLimit(const AppOptions& o) {
    std::int64_t limit = o.frames;
    if (o.headless && o.seconds >= 0.0f) {
        const auto bySeconds = static_cast<std::int64_t>(std::llround(o.seconds / o.dt));
        limit = limit < 0 ? bySeconds : std::min(limit, bySeconds);
    }
    return limit;
}

/// The demo's profile seed: a JSON object of key to number or text; none when the file
/// is missing.
Result<std::vector<std::pair<std::string, std::string>>> ReadDemoProfile(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> sets;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return sets;
    std::ifstream in(path);
    const Json j = Json::parse(in, nullptr, false);
    if (!j.is_object()) return Error{path + ": expected an object of profile keys and values"};
    for (const auto& [key, value] : j.items()) {
        if (value.is_string())
            sets.emplace_back(key, value.get<std::string>());
        else if (value.is_number())
            sets.emplace_back(key, value.dump());
        else
            return Error{path + ": " + key + ": expected a number or a text"};
    }
    return sets;
}

/// Watching replays in the run: one given on the command line, or the drive so far when
/// the game asks for it (the pause panel's row), after which the game goes on at the menu.
struct Viewing {
    Engine& engine;
    SceneManagerSystem& scenes;
    const AppOptions& options;
    EventPump* pump;
    FramePacer& pacer;
    std::chrono::steady_clock::time_point started;
    std::int64_t& frames;  ///< real frames of the run so far
    std::function<void()> afterFrame;

    bool OutOfTime() const {
        const std::int64_t limit = FrameLimit(options);
        if (limit >= 0 && frames >= limit) return true;
        return !options.headless && options.seconds >= 0.0f &&
               std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count() >=
                   options.seconds;
    }

    /// Watches `drive` until it is left (the bar's exit, or headless, its end with no
    /// control left), the run is quit or its time is up. `fromStart` builds the track
    /// afresh first; otherwise the run's scene is the drive's first frame.
    Result<void> Watch(std::shared_ptr<const ReplayDrive> drive, bool fromStart,
                       const std::vector<ReplayControl>& controls) {
        ReplayViewer viewer(engine, scenes, std::move(drive));
        viewer.player().afterFrame = afterFrame;
        viewer.drawBar = !options.hideUi;
        if (pump) {
            pump->replaying = true;
            pump->viewerEvents = [&viewer](const ReplayWindowEvent& e) {
                using Kind = ReplayWindowEvent::Kind;
                switch (e.kind) {
                    case Kind::PointerDown:
                        viewer.Pointer(PointerPhase::Down, {e.x, e.y});
                        break;
                    case Kind::PointerMove:
                        viewer.Pointer(PointerPhase::Move, {e.x, e.y});
                        break;
                    case Kind::PointerUp:
                        viewer.Pointer(PointerPhase::Up, {e.x, e.y});
                        break;
                    case Kind::Zoom:
                        viewer.Zoom(e.zoom);
                        break;
                    case Kind::PlayPause:
                        viewer.Queue({ReplayBarCommand::Kind::TogglePause});
                        break;
                    case Kind::Exit:
                        viewer.Queue({ReplayBarCommand::Kind::Exit});
                        break;
                }
            };
        }
        struct Unhook {
            EventPump* pump;
            ~Unhook() {
                if (pump) pump->viewerEvents = nullptr;
            }
        } unhook{pump};
        if (fromStart)
            if (Result<void> r = viewer.Start(); !r) return r;
        std::size_t next = 0;
        while (!engine.quitRequested() && !OutOfTime()) {
            ++frames;
            for (; next < controls.size() && controls[next].frame <= frames; ++next)
                if (Result<void> r = viewer.Apply(controls[next]); !r) return r;
            if (viewer.exitRequested()) break;
            // Headless, a viewer held or at the end with no control left would wait for ever.
            if (options.headless && (viewer.player().atEnd() || viewer.player().paused) &&
                next == controls.size())
                break;
            viewer.RealFrame([this] {
                if (pump) pump->BeginFrame();
            });
            if (viewer.exitRequested()) break;
            if (!options.headless) pacer.Wait(FrameRateCap(engine));
        }
        return {};
    }

    /// Keeps the drive so far as the last drive and watches it from its start; then the
    /// game goes on at the menu. The recorder stays out of the engine meanwhile, so the
    /// drive watched is not recorded as a drive of its own.
    Result<void> WatchTheDriveSoFar(ReplayRecorder& recorder) {
        std::shared_ptr<const ReplayDrive> drive = recorder.TakeDriveForViewing();
        if (!drive) return Error{"Replay: there is no drive to watch"};
        Log::Line("Replay: watching " + drive->sceneName + " (" +
                  std::to_string(drive->frameTimes.size()) + " frames)");
        recorder.StopListening();
        engine.RemoveSystem(recorder);
        Result<void> watched = Watch(drive, true, {});
        if (pump) pump->replaying = options.replay != nullptr;
        engine.SetScene(nullptr);
        engine.AddSystem(recorder);
        recorder.TakeStartState();
        if (!watched) Log::Line(watched.error());
        Log::Line("Replay: back to the menu");
        return scenes.Load(0);
    }
};

/// Reads the --replay file and checks that this game would drive it as it was driven:
/// the same simulation version, the same track at the same place in the build list, and
/// the same track and car files. The run is then set up to drive it.
Result<void> PrepareReplay(AppOptions& options) {
    if (options.demo || !options.inputFile.empty())
        return Error{
            "--replay plays a recorded drive and its own input; it takes no --demo or --input"};
    Result<ReplayDrive> read = ReadReplay(options.replayFile);
    if (!read) return Error{read.error()};
    auto drive = std::make_shared<ReplayDrive>(std::move(read.value()));
    const std::string& file = options.replayFile;
    if (drive->version != ReplayGameVersion())
        return Error{file + ": recorded by another version of the game (" + drive->version +
                     ", this is " + ReplayGameVersion() + "); it would not drive the same"};
    if (drive->scene >= 0) {
        Result<BuildList> list = BuildList::Read(options.assetsDir);
        if (!list) return Error{list.error()};
        const std::string* track = list->File(drive->scene);
        if (!track || ReplaySceneFile(options.assetsDir, *track) != drive->sceneFile)
            return Error{file + ": recorded on " + drive->sceneName + " (" + drive->sceneFile +
                         "), which is not scene " + std::to_string(drive->scene) + " of this game"};
        options.scene = drive->scene;
        options.sceneFile.clear();
    } else {
        options.sceneFile = drive->sceneFile;
    }
    if (ReplayContentHash(options.assetsDir, drive->sceneFile) != drive->content)
        return Error{file + ": the track or the cars of " + drive->sceneName +
                     " have changed since it was recorded; it would not drive the same"};
    options.width = drive->width;
    options.height = drive->height;
    options.replay = std::move(drive);
    return {};
}
}  // namespace

int RunApp(int argc, char** argv) {
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    Result<CommandLine> cl = ParseCommandLine(args);
    if (!cl) {
        Complain(cl.error());
        return kExitBadStart;
    }
    if (cl->help) {
        std::cout << CommandLineHelp();
        return kExitOk;
    }
    AppOptions options = cl->options;
    std::string demoDir;  ///< the demo's own profile folder, removed after the run
    Result<GameSettings> settings = ReadGameSettings(options.configFile, options.configGiven);
    if (!settings) {
        Complain(settings.error());
        return kExitBadStart;
    }
    options.settings = std::move(settings.value());
    // --demo plays the recorded drive round the first track; headless, the run ends
    // shortly after the drive (one lap, about 72 s) unless told otherwise.
    if (options.demo) {
        if (options.sceneFile.empty()) options.scene = 1;
        if (options.inputFile.empty())
            options.inputFile = options.assetsDir + "/demo/pist1_demo.jsonl";
        if (options.headless && options.frames < 0 && options.seconds < 0) options.seconds = 75.0f;
        // The demo's profile may be seeded from the assets (demo/profile.json: key to value),
        // so the game shows what a demo wants, such as no first-drive hints, without the
        // program naming the game's keys. The command line's --set values come after it.
        if (Result<std::vector<std::pair<std::string, std::string>>> seeded =
                ReadDemoProfile(options.assetsDir + "/demo/profile.json");
            !seeded) {
            Complain(seeded.error());
            return kExitBadStart;
        } else {
            options.sets.insert(options.sets.begin(), seeded->begin(), seeded->end());
        }
        // The demo drives on a fresh profile of its own: it neither spends nor earns the
        // player's fuel and points, and every showing starts from the same tank.
        if (options.profileDir.empty()) {
            // A folder of its own that no other user can have made first (a fixed name in
            // the shared temporary folder could be theirs, links and all).
            std::error_code ec;
            std::string pattern =
                (std::filesystem::temp_directory_path(ec) / "koraven-demo-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                Complain("--demo: cannot make a temporary profile folder");
                return kExitBadStart;
            }
            demoDir = pattern;
            options.profileDir = pattern;
        }
    }
    if (!options.replayFile.empty()) {
        if (Result<void> prepared = PrepareReplay(options); !prepared) {
            Complain(prepared.error());
            return kExitBadStart;
        }
        // A replay drives on a profile of its own, seeded with the one it was driven with.
        if (options.profileDir.empty()) {
            std::error_code ec;
            std::string pattern =
                (std::filesystem::temp_directory_path(ec) / "koraven-replay-XXXXXX").string();
            if (!mkdtemp(pattern.data())) {
                Complain("--replay: cannot make a temporary profile folder");
                return kExitBadStart;
            }
            demoDir = pattern;
            options.profileDir = pattern;
        }
    }
    const int status = RunApp(options);
    if (!demoDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(demoDir, ec);
    }
    return status;
}

int RunApp(const AppOptions& options) {
    if (!options.headless && !HasDisplay()) {
        Complain(
            "no display found (DISPLAY and WAYLAND_DISPLAY are unset); use --headless to run "
            "without a window");
        return kExitNoDisplay;
    }
    std::vector<WatchPath> watches;
    for (const std::string& text : options.watch) {
        Result<WatchPath> w = ParseWatchPath(text);
        if (!w) {
            Complain(w.error());
            return kExitBadStart;
        }
        watches.push_back(std::move(w.value()));
    }

    LogCapture log;
    if (!options.logFile.empty() && !log.OpenFile(options.logFile)) {
        Complain("--log: cannot write " + options.logFile);
        return kExitBadStart;
    }
    // A report that cannot be written is found out now, not after the whole run.
    if (!options.reportFile.empty() && options.reportFile != "-" &&
        !std::ofstream(options.reportFile, std::ios::app)) {
        Complain("--report: cannot write " + options.reportFile);
        return kExitBadStart;
    }
    Trace trace;
    if (!options.traceFile.empty() && !trace.Open(options.traceFile, watches)) {
        Complain("--trace: cannot write " + options.traceFile);
        return kExitBadStart;
    }

    Random::Seed(options.seed);

    Result<BuildList> buildList = BuildList::Read(options.assetsDir);
    if (!buildList) {
        Complain(buildList.error());
        return kExitBadStart;
    }

    Engine engine;
    engine.screen.width = options.width;
    engine.screen.height = options.height;
    engine.layoutEveryFrame = false;
    StartedModules modules(engine);
    if (Result<void> r = modules.StartAll(options); !r) {
        Complain(r.error());
        return kExitBadStart;
    }
    // Without a window or a capture nothing is ever drawn.
    engine.framesDrawn = engine.graphics != nullptr;
    // With a window, its events come first in every frame.
    std::optional<EventPump> pump;
    if (engine.graphics) {
        engine.AddSystem(pump.emplace());
        pump->replaying = options.replay != nullptr;
    }
    SceneManagerSystem scenes(engine,
                              SceneManagerSettings{.assetsDir = options.assetsDir,
                                                   .buildList = std::move(buildList.value()),
                                                   .finishInSameFrame = options.headless});
    Result<void> loaded =
        options.sceneFile.empty() ? scenes.Load(options.scene) : scenes.LoadFile(options.sceneFile);
    if (!loaded) {
        Complain(loaded.error());
        return kExitBadStart;
    }

    // A replay runs for its recorded frames, each with its recorded frame time.
    const std::vector<float>* frameTimes = options.replay ? &options.replay->frameTimes : nullptr;
    std::int64_t limit = FrameLimit(options);
    if (frameTimes) {
        const auto recorded = static_cast<std::int64_t>(frameTimes->size());
        limit = limit < 0 ? recorded : std::min(limit, recorded);
    }
    std::int64_t frames = 0;
    const auto started = std::chrono::steady_clock::now();
    auto last = started;
    FramePacer pacer;
    // A replay watched in a window, or with the viewer's controls, runs its recorded frames
    // at the viewer's pace; the frame limit then counts real frames of watching.
    Viewing viewing{engine, scenes, options, pump ? &*pump : nullptr, pacer, started, frames};
    viewing.afterFrame = [&] { trace.Row(engine, watches); };
    if (options.replay && (!options.replayControlFile.empty() || !options.headless)) {
        std::vector<ReplayControl> controls;
        if (!options.replayControlFile.empty()) {
            Result<std::vector<ReplayControl>> read = ReadReplayControls(options.replayControlFile);
            if (!read) {
                Complain(read.error());
                return kExitBadStart;
            }
            controls = std::move(read.value());
        }
        if (Result<void> r = viewing.Watch(options.replay, false, controls); !r) {
            Complain(r.error());
            return kExitBadStart;
        }
        limit = 0;
    } else if (!options.replayControlFile.empty()) {
        Complain("--replay-controls: needs a --replay to watch");
        return kExitBadStart;
    }
    while (!engine.quitRequested() && (limit < 0 || frames < limit)) {
        float dt = frameTimes ? (*frameTimes)[static_cast<std::size_t>(frames)] : options.dt;
        if (!options.headless) {
            const auto now = std::chrono::steady_clock::now();
            // The demo's keys are recorded per frame of --dt, so a windowed demo keeps that
            // frame time too (the screen's refresh paces it) and drives exactly as recorded.
            if (frames > 0 && !options.demo && !frameTimes)
                dt = std::chrono::duration<float>(now - last).count();
            last = now;
            if (options.seconds >= 0.0f &&
                std::chrono::duration<float>(now - started).count() >= options.seconds)
                break;
        }
        engine.Frame(dt);
        ++frames;
        trace.Row(engine, watches);
        if (ReplayRecorder* recorder = engine.Get<ReplayRecorder>();
            recorder && recorder->viewingRequested()) {
            if (Result<void> r = viewing.WatchTheDriveSoFar(*recorder); !r) Log::Line(r.error());
            last = std::chrono::steady_clock::now();
            continue;
        }
        if (!options.headless) pacer.Wait(FrameRateCap(engine));
    }

    int status = kExitOk;
    if (!trace.Close()) {
        Complain("--trace: cannot write " + options.traceFile);
        status = 1;
    }
    if (!options.reportFile.empty()) {
        const Json report = MakeReport(frames, engine, log.lines(), watches, modules.modules());
        if (!WriteReport(options.reportFile, report)) {
            Complain("--report: cannot write " + options.reportFile);
            status = 1;
        }
    }
    // The scene goes first (its components may still use module systems), then the
    // modules in reverse order.
    engine.SetScene(nullptr);
    return status;
}
