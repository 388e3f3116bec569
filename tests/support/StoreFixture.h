#pragma once
// A settings store that the SettingsStore calls of a test reach: it runs in an engine of
// its own, and that engine is the one called into for as long as the store lives.

#include "platform/core/Engine.h"
#include "platform/store/SettingsStoreSystem.h"

class TestStore : public SettingsStoreSystem {
public:
    TestStore() { engine.AddSystem(*this); }

    Engine engine;
    EngineCall call{engine};
};
