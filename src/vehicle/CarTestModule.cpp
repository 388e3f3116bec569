// --cartest CAR: prints the car's test figures as JSON and ends the run before its first
// frame.

#include <iostream>

#include "platform/app/AppOptions.h"
#include "platform/core/AppModule.h"
#include "platform/core/Engine.h"
#include "vehicle/CarTest.h"

namespace {

class CarTestModule final : public AppModule {
public:
    const char* name() const override { return "cartest"; }
    int order() const override { return 1000; }
    Result<void> Start(Engine& engine, const AppOptions& options) override {
        if (options.cartest.empty()) return {};
        Result<nlohmann::json> figures = vehicle::RunCarTest(options.cartest, options.assetsDir);
        if (!figures) return Error{figures.error()};
        std::cout << figures.value().dump(2) << "\n" << std::flush;
        engine.Quit();
        return {};
    }
};

}  // namespace

KORAVEN_APP_MODULE(CarTestModule);
