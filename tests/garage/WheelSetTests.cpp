// Wheel sets that differ in grip: the set on show on the player car's wheel fits its tyre's
// grip share; a wheel showing every set, a computer car's wheel and a hidden set keep the
// stock tyre.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "support/SceneFixture.h"
#include "vehicle/TekerSeti.h"
#include "vehicle/Wheel.h"

namespace {

struct Case {
    const char* what;
    const char* car;   ///< the wheel's car
    bool stockShown;   ///< Teker1 is on show too
    bool sportShown;   ///< Teker3 (+7 %) is on show
    float gripFactor;  ///< the wheel's tyre share before the first frame
};

TEST(WheelSet, OnlyTheSetOnShowOnThePlayersCarFitsItsGrip) {
    const Case cases[] = {
        {"fitted on the player's car", "Araba2", false, true, 1.07f},
        {"every set on show (nothing fitted)", "Araba2", true, true, 1.0f},
        {"a computer car's wheel", "Rakip1", false, true, 1.0f},
        {"the stock set fitted", "Araba2", true, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture f;
        SettingsStoreSystem store;
        f.engine.AddSystem(store);
        SettingsStore::SetString("Araba", "Araba2");
        GameObject* car = f.Make(c.car);
        GameObject* wheelObject = f.Make("FLTeker", car);
        Wheel* wheel = wheelObject->AddComponent<Wheel>();
        GameObject* models = f.Make("JantModeli", wheelObject);
        GameObject* stock = f.Make("Teker1", models);
        stock->AddComponent<TekerSeti>()->TutusCarpani = 1.0f;
        GameObject* sport = f.Make("Teker3", models);
        sport->AddComponent<TekerSeti>()->TutusCarpani = 1.07f;
        // Unfitted sets are hidden before the first frame, as the fitted-parts pass does.
        stock->SetActive(c.stockShown);
        sport->SetActive(c.sportShown);
        f.Step();
        EXPECT_FLOAT_EQ(wheel->gripFactor, c.gripFactor);
    }
}

}  // namespace
