// Start-up of replays: a run given --replay starts from the recorded drive's clocks,
// random state, profile and input; any other run records its drives.

#include <filesystem>
#include <memory>

#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"
#include "platform/core/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/replay/ReplayRecorder.h"
#include "platform/store/SettingsStoreSystem.h"

namespace {
class ReplayModule final : public AppModule {
public:
    const char* name() const override { return "replay"; }
    int order() const override { return OrderOf(ModuleOrder::Replay); }

    // Either plays or records. A replay run creates no recorder, which is why Stop tests for one.
    // When no open store with a path exists, the recorder is built with an empty file name.
    Result<void> Start(Engine& engine, const AppOptions& options) override {
        if (options.replay) return Play(engine, *options.replay, options.replayFile);
        std::string file;
        if (const SettingsStoreSystem* store = engine.Get<SettingsStoreSystem>();
            store && store->isOpen() && !store->path().empty())
            file = LastDrivePath(std::filesystem::path(store->path()).parent_path().string());
        recorder_ = std::make_unique<ReplayRecorder>(options.assetsDir, std::move(file));
        engine.AddSystem(*recorder_);
        recorder_->TakeStartState();
        return {};
    }

    // The recorder is destroyed last, after it has finished, stopped listening and left the
    // engine, so nothing here still refers to it when it goes.
    void Stop(Engine& engine) override {
        if (!recorder_) return;
        recorder_->Finish();
        recorder_->StopListening();
        engine.RemoveSystem(*recorder_);
        recorder_.reset();
    }

private:
    // A damaged script returns before the profile, clock and random state are touched.
    static Result<void> Play(Engine& engine, const ReplayDrive& drive, const std::string& file) {
        if (InputSystem* input = engine.Get<InputSystem>()) {
            std::string script;
            // ParseReplay cut the line breaks off, so they are put back for the script loader.
            for (const std::string& line : drive.input) script += line + "\n";
            if (Result<void> loaded = input->LoadScriptText(script, file); !loaded)
                return Error{"the replay's input is damaged: " + loaded.error()};
            input->SetWindowInputIgnored(true);
        }
        // Recorded values are set key by key over the store's table; keys the drive does not list
        // are not touched here.
        if (SettingsStoreSystem* store = engine.Get<SettingsStoreSystem>())
            for (const auto& [key, value] : drive.profile) store->table().Set(key, value);
        engine.RestoreClock(drive.clock);
        Random::SetState(drive.random);
        return {};
    }

    std::unique_ptr<ReplayRecorder> recorder_;
};
}  // namespace

KORAVEN_APP_MODULE(ReplayModule);
