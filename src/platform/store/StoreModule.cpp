// Start-up of the settings store: the profile is open, with the command line's --set
// values in it and saved, before any scene reads it.

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStoreSystem.h"

namespace {
/// A float as JSON shows it best: its shortest decimal form, not the widened double's
/// (200.1f reads "200.1", not "200.10000610351562").
nlohmann::json FloatJson(float f) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    if (ec != std::errc()) return f;
    return std::strtod(std::string(buf, end).c_str(), nullptr);
}

class StoreModule final : public AppModule {
public:
    const char* name() const override { return "store"; }
    int order() const override { return OrderOf(ModuleOrder::Store); }

    Result<void> Start(Engine& engine, const AppOptions& options) override {
        system_ = std::make_unique<SettingsStoreSystem>();
        final_.clear();
        if (std::optional<std::string> path =
                SettingsStoreSystem::ProfilePath(options.profileDir)) {
            if (Result<void> opened = system_->Open(*path); !opened) {
                // A folder the player named must work; the default one failing still lets
                // the game be played, without saving.
                if (!options.profileDir.empty()) {
                    system_.reset();
                    return opened;
                }
                Log::Line(opened.error() + "; the profile will not be saved");
            }
        } else {
            Log::Line("No home folder for the profile; the profile will not be saved");
        }
        // Every value is checked before any is applied, so a refused one changes nothing.
        std::vector<std::pair<std::string, SettingValue>> values;
        for (const auto& [key, text] : options.sets) {
            Result<SettingValue> value = ParseSettingValue(key, text);
            if (!value) {
                system_.reset();
                return Error{"--set " + key + ": " + value.error()};
            }
            values.emplace_back(key, std::move(value.value()));
        }
        for (auto& [key, value] : values) system_->table().Set(key, std::move(value));
        system_->Commit();
        engine.AddSystem(*system_);
        return {};
    }

    void Stop(Engine& engine) override {
        if (!system_) return;
        engine.RemoveSystem(*system_);
        system_->Close();
        final_ = system_->table().Entries();
        system_.reset();
    }

    void AddToReport(Engine&, nlohmann::json& report) override {
        const auto entries = system_ ? system_->table().Entries() : final_;
        nlohmann::json profile = nlohmann::json::object();
        for (const auto& [key, value] : entries) {
            if (const int* i = std::get_if<int>(&value)) profile[key] = *i;
            if (const float* f = std::get_if<float>(&value)) profile[key] = FloatJson(*f);
            if (const std::string* s = std::get_if<std::string>(&value)) profile[key] = *s;
        }
        report["profile"] = std::move(profile);
    }

private:
    std::unique_ptr<SettingsStoreSystem> system_;
    std::vector<std::pair<std::string, SettingValue>> final_;  ///< the profile at Stop
};
}  // namespace

KORAVEN_APP_MODULE(StoreModule);
