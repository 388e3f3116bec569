// A car shown without its fuel and score controller wears the stored colour: only its own
// active bodies, with the fresh-profile colour for an index the palette lacks and its scene
// paint when no colour is stored.
#include <gtest/gtest.h>

#include "garage/KayitliBoyaUygula.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsStoreSystem.h"
#include "support/SceneFixture.h"

namespace {

// Each case builds a fresh scene and settings store, so no colour carries over from the case
// before. The car gets a painted, a hidden and a wrongly named renderer, with a second car beside
// it, and one frame then applies the paint.
TEST(StoredPaint, TheCarWearsTheStoredColourOnItsOwnActiveBodies) {
    const Color scenePaint{0.1f, 0.2f, 0.3f, 1.0f};
    struct Case {
        const char* what;
        int stored;  ///< -1: no "Renk"
        Color worn;
    };
    const Case cases[] = {
        {"a stored colour", 3, profile::kPaintPalette[3].ToColor()},
        {"an index the palette lacks", 99, profile::kPaintPalette[0].ToColor()},
        {"no stored colour", -1, scenePaint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture f;
        SettingsStoreSystem store;
        f.engine.AddSystem(store);
        // For −1 the key is left unwritten, which tests a missing setting rather than a stored
        // negative index.
        if (c.stored >= 0) SettingsStore::SetInt("Renk", c.stored);
        auto body = [&](const char* name, GameObject* parent) {
            GameObject* go = f.Make(name, parent);
            // Every renderer has the same two materials, with the body paint at index 1. What
            // differs is the object's name, its active state and its car, so those alone explain a
            // different result.
            go->AddComponent<MeshRenderer>()->SetMaterials(
                {Material{.name = "Cam"}, Material{.name = "Kaporta", .color = scenePaint}});
            return go->GetComponent<MeshRenderer>();
        };
        GameObject* car = f.Make("Araba2");
        MeshRenderer* roof = body("KaportaTavan", car);
        MeshRenderer* hidden = body("KaportaYedek", car);
        // Hidden before the first frame, so the body is already inactive when the paint is
        // applied.
        hidden->gameObject().SetActive(false);
        MeshRenderer* glass = body("Camlar", car);
        // The name would qualify as a body, but its parent is another root object.
        MeshRenderer* otherCar = body("KaportaAlt", f.Make("Park1"));
        car->AddComponent<KayitliBoyaUygula>();
        f.Step();
        EXPECT_EQ(roof->materials()[1].color, c.worn);
        EXPECT_EQ(roof->materials()[0].color, Material{}.color) << "only the body material";
        EXPECT_EQ(hidden->materials()[1].color, scenePaint) << "a hidden body";
        EXPECT_EQ(glass->materials()[1].color, scenePaint) << "not a body";
        EXPECT_EQ(otherCar->materials()[1].color, scenePaint) << "another car";
    }
}

}  // namespace
