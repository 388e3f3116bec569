// The track's trigger volumes as the car meets them: fuel stations, paint gates and +200
// pickups. Each of the car's four colliders reports its own entry.

#include <gtest/gtest.h>

#include "profile/EconomyCar.h"
#include "support/CarFixture.h"

namespace {

using economy::Car;

// Reads what the renderer draws now, so a repaint shows here while sharedMaterials keeps the
// scene's own colour. Slot 0 is the bodywork on car.paint. A slot the renderer lacks makes at()
// throw instead of reading past the end.
Color PaintOf(const MeshRenderer& renderer, std::size_t material = 0) {
    return renderer.drawnMaterials().at(material).color;
}

// Fuel rises by 0.06 a step (3 units a second, 0.02 s a step), so 90 steps add 5.4. A point goes
// each time the tank passes a half or a whole unit: 50.5, 51.0 and so on up to 55.0 make ten,
// hence 990.
TEST(Refuelling, StandingInAStationBuysTwoPointsPerFuelUnit) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 1000);
    SettingsStore::SetFloat(profile::Yakit.name, 50.0f);
    car.Build();
    BoxCollider* station = economy::MakeVolume(car.f, "Istasyon", "YakıtIstasyonu");

    car.Stay(*station, 90);  // 1.8 s of fixed steps at 3 units a second
    EXPECT_NEAR(car.economy->Yakıt, 55.4f, 1e-3f);
    EXPECT_EQ(Car::StoredPoints(), 990) << "a point at every .5 and every whole unit";
    EXPECT_EQ(car.points->text, "990");
    EXPECT_TRUE(car.pump->isPlaying());

    car.Frame();
    EXPECT_NEAR(Car::StoredFuel(), 55.4f, 1e-3f) << "the next frame stores the new fuel";

    // One collider leaving is enough to stop the pump, though the car has four.
    car.Exit(*station, 1);
    EXPECT_FALSE(car.pump->isPlaying());
}

// The tank starts just under a half, so a single step of 0.06 takes it from 20.49 to 20.55 and
// costs a point at once. YakıtMod reads 1 after that payment.
TEST(Refuelling, TheFirstStepPaysAPointWhenItLeavesTheFractionAboveAHalf) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 1000);
    SettingsStore::SetFloat(profile::Yakit.name, 20.49f);
    car.Build();
    car.Stay(*economy::MakeVolume(car.f, "Istasyon", "YakıtIstasyonu"));
    EXPECT_EQ(Car::StoredPoints(), 999);
    EXPECT_EQ(car.economy->YakıtMod, 1);
}

// Each row breaks one condition of a sale and meets the other two, so a failure points at the
// condition that was not honoured.
TEST(Refuelling, NothingIsSoldToAMovingCarAPoorPlayerOrAFullTank) {
    struct Case {
        const char* what;
        float speed;  ///< m/s
        int points;
        float fuel;
    };
    for (const Case c : {Case{"moving at 0.2", 0.2f, 1000, 50.0f}, Case{"5 points", 0.0f, 5, 50.0f},
                         Case{"full tank", 0.0f, 1000, 100.0f}}) {
        Car car;
        SettingsStore::SetInt(profile::Puan.name, c.points);
        SettingsStore::SetFloat(profile::Yakit.name, c.fuel);
        car.Build();
        car.body->SetVelocity({0, 0, c.speed});
        BoxCollider* station = economy::MakeVolume(car.f, "Istasyon", "YakıtIstasyonu");
        // Started by hand, so the check below proves that a refused sale stops the pump and not
        // merely that it never began.
        car.pump->Play();

        car.Stay(*station, 10);
        // Compared exactly: a refused sale may not add even one step's 0.06.
        EXPECT_EQ(car.economy->Yakıt, c.fuel) << c.what;
        EXPECT_EQ(Car::StoredPoints(), c.points) << c.what;
        EXPECT_FALSE(car.pump->isPlaying()) << c.what;
    }
}

TEST(Refuelling, OtherVolumesNeitherSellFuelNorTouchThePump) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 1000);
    SettingsStore::SetFloat(profile::Yakit.name, 50.0f);
    car.Build();
    // Already running, because a gate that went through the station's refusal would silence it.
    car.pump->Play();
    car.Stay(*economy::MakeVolume(car.f, "Kapi", "Boya"), 10);
    EXPECT_EQ(car.economy->Yakıt, 50.0f);
    EXPECT_EQ(Car::StoredPoints(), 1000);
    EXPECT_TRUE(car.pump->isPlaying());
}

// From 10.0 the points fall 8, 7, 6, 5 as the tank passes 10.5, 11.0 and 11.5. At 5 points the
// sale ends, long before the 200 steps are over.
TEST(Refuelling, StopsWhenThePointsRunDown) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 8);
    SettingsStore::SetFloat(profile::Yakit.name, 10.0f);
    car.Build();
    car.Stay(*economy::MakeVolume(car.f, "Istasyon", "YakıtIstasyonu"), 200);
    EXPECT_EQ(Car::StoredPoints(), 5);
    // The tolerance is a little more than one step of 0.06, as the last step may carry the fuel
    // slightly past 11.5.
    EXPECT_NEAR(car.economy->Yakıt, 11.5f, 0.07f);
    EXPECT_FALSE(car.pump->isPlaying());
}

// A repaint needs more than 200 points: 201 pays and leaves 1, while exactly 200 is refused. Going
// from the last colour back to colour 0 costs nothing, yet 150 points are still too few for it.
TEST(PaintGate, APassOfFourCollidersRepaintsForTwoHundredPoints) {
    struct Case {
        const char* what;
        int points;
        int colour;      ///< stored before the pass
        int paidPoints;  ///< after the pass
        int newColour;
        bool repainted;
    };
    // Taken from the palette's size, so the two wrap rows still test the wrap when colours are
    // added.
    const int last = static_cast<int>(profile::kPaintPalette.size()) - 1;
    for (const Case c :
         {Case{"next colour", 1000, 2, 800, 3, true},
          Case{"exactly 200 points", 200, 2, 200, 2, false}, Case{"201 points", 201, 0, 1, 1, true},
          Case{"last colour wraps free", 1000, last, 1000, 0, true},
          Case{"wrap needs points too", 150, last, 150, last, false}}) {
        Car car;
        SettingsStore::SetInt(profile::Puan.name, c.points);
        SettingsStore::SetInt(profile::Renk.name, c.colour);
        car.Build();
        // Read after Build(), which has already applied the stored colour, so a refused pass is
        // compared with that and not with the scene's paint.
        const Color before = PaintOf(*car.paint);
        BoxCollider* gate = economy::MakeVolume(car.f, "BoyaKapisi", "Boya");

        car.Enter(*gate, 3);
        EXPECT_EQ(car.economy->sayac, c.colour) << c.what << ": three entries are not a pass";
        car.Enter(*gate, 1);
        EXPECT_EQ(car.economy->CollSay, 0);
        // The latch closes on the fourth entry in the refused rows too, so a car without enough
        // points must also leave before it can try again.
        EXPECT_FALSE(car.economy->Boyanabilir) << c.what;
        EXPECT_EQ(Car::StoredPoints(), c.paidPoints) << c.what;
        EXPECT_EQ(car.economy->sayac, c.newColour) << c.what;
        EXPECT_EQ(SettingsStore::GetInt(profile::Renk.name), c.newColour) << c.what;
        if (c.repainted)
            EXPECT_EQ(PaintOf(*car.paint), profile::kPaintPalette[c.newColour].ToColor()) << c.what;
        else
            EXPECT_EQ(PaintOf(*car.paint), before) << c.what;
    }
}

// A stored colour is applied while the car is built, without a gate. It must reach one material
// slot of one kind of object: the second slot of the same renderer and two other renderers keep
// their own colours.
TEST(PaintGate, OnlyTheBodyMaterialOfKaportaObjectsIsPainted) {
    Car car;
    SettingsStore::SetInt(profile::Renk.name, 4);
    car.Build();
    const Color yellow = profile::kPaintPalette[4].ToColor();
    EXPECT_EQ(PaintOf(*car.paint, 0), yellow);
    EXPECT_EQ(car.paint->drawnMaterials()[0].name, "Kaporta (Instance)");
    EXPECT_NE(PaintOf(*car.paint, 1), yellow) << "the glass of the body";
    EXPECT_NE(PaintOf(*car.glass), yellow);
    EXPECT_NE(PaintOf(*car.other), yellow) << "a name shorter than Kaporta";
}

// A stored number outside the palette, negative or too large, must not be used as an index. The
// car falls back to colour 0 in memory and on screen, while the stored number stays as it was.
TEST(PaintGate, AColourTheCarsPaletteLacksShowsTheFirstColour) {
    for (const int stored : {-3, 8, 1000}) {
        Car car;
        SettingsStore::SetInt(profile::Renk.name, stored);
        car.Build();
        EXPECT_EQ(car.economy->sayac, 0) << stored;
        EXPECT_EQ(PaintOf(*car.paint), profile::kPaintPalette[0].ToColor()) << stored;
        EXPECT_EQ(SettingsStore::GetInt(profile::Renk.name), stored) << "the profile is left alone";
    }
}

// A missing key is not the same as a stored 0: nothing is painted, and building the car does not
// create the key.
TEST(PaintGate, WithoutAStoredColourTheCarKeepsItsScenePaint) {
    Car car;
    car.Build();
    EXPECT_EQ(PaintOf(*car.paint), car.paint->sharedMaterials[0].color);
    EXPECT_FALSE(SettingsStore::HasKey(profile::Renk.name));
}

// Boyanabilir is the latch: a pass closes it and leaving a paint gate opens it. Two of the three
// passes below find it open, so 1000 points end at 600.
TEST(PaintGate, TheCarMustLeaveAGateBeforeItCanBePaintedAgain) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 1000);
    car.Build();
    BoxCollider* gate = economy::MakeVolume(car.f, "BoyaKapisi", "Boya");
    BoxCollider* station = economy::MakeVolume(car.f, "Istasyon", "YakıtIstasyonu");

    car.Enter(*gate);
    ASSERT_EQ(car.economy->sayac, 1);
    car.Enter(*gate);
    EXPECT_EQ(car.economy->sayac, 1) << "still latched";
    car.Exit(*station);
    car.Enter(*gate);
    EXPECT_EQ(car.economy->sayac, 1) << "leaving another volume does not re-arm";
    // A single collider's exit opens the latch; the other three need not have left.
    car.Exit(*gate, 1);
    EXPECT_TRUE(car.economy->Boyanabilir);
    car.Enter(*gate);
    EXPECT_EQ(car.economy->sayac, 2);
    EXPECT_EQ(Car::StoredPoints(), 600);
}

// With one colour, index 0 is also the last, so each pass is the free wrap back to 0 and the
// points stay at 1000.
TEST(PaintGate, AOneColourPaletteNeverCharges) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 1000);
    car.Build();
    // Replaced after Build(), so the first pass has to read the new palette to paint this colour.
    car.economy->Renk = {{10, 20, 30, 255}};
    BoxCollider* gate = economy::MakeVolume(car.f, "BoyaKapisi", "Boya");
    for (int pass = 0; pass < 3; ++pass) {
        car.Enter(*gate);
        car.Exit(*gate);
    }
    EXPECT_EQ(Car::StoredPoints(), 1000);
    EXPECT_EQ(car.economy->sayac, 0);
    EXPECT_EQ(PaintOf(*car.paint), (Color32{10, 20, 30, 255}.ToColor()));

    car.economy->Renk.clear();  // a scene without a palette paints nothing and survives
    // The loop ended with an exit, so the latch is open and this pass really reaches the empty
    // palette.
    car.Enter(*gate);
    EXPECT_EQ(car.economy->sayac, 0);
}

// The fourth entry only starts the reward: the animation shows at once, and the points and sound
// come about a second later.
TEST(Pickup, EveryFourthEntryGivesTwoHundredPointsASecondLater) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 1000);
    car.Build();
    car.Frame();
    BoxCollider* pickup = economy::MakeVolume(car.f, "Puan200Toplama", "Puan");

    car.Enter(*pickup, 3);
    // Twice the reward's delay, so a payment wrongly started by three entries would have arrived
    // by now.
    car.f.Simulate(2.0f);
    EXPECT_EQ(Car::StoredPoints(), 1000) << "three entries award nothing";
    EXPECT_FALSE(car.pickupAnimation->activeSelf());

    // The three earlier entries still count after two seconds; the counter does not expire with
    // time.
    car.Enter(*pickup, 1);
    EXPECT_TRUE(car.pickupAnimation->activeSelf());
    EXPECT_EQ(car.pickupAnimation->GetComponent<Animator>()->currentState(), "Puan200");
    // The two waits bracket the one-second delay: unpaid at 0.9 s, paid by 1.1 s.
    car.f.Simulate(0.9f);
    EXPECT_EQ(Car::StoredPoints(), 1000);
    car.f.Simulate(0.2f);
    EXPECT_EQ(Car::StoredPoints(), 1200);
    EXPECT_EQ(car.points->text, "1200");
    EXPECT_FALSE(car.pickupAnimation->activeSelf());
    EXPECT_TRUE(car.reward->isPlaying());
}

// Eight entries are two full passes, and the second completes while the first reward is still
// waiting. Each must keep its own payment, giving 2 x 200. Starting from 0 also shows that a
// pickup needs no points in hand.
TEST(Pickup, PassesInQuickSuccessionEachPay) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 0);
    car.Build();
    BoxCollider* pickup = economy::MakeVolume(car.f, "Puan200Toplama", "Puan");
    car.Enter(*pickup, 8);
    car.f.Simulate(1.5f);
    EXPECT_EQ(Car::StoredPoints(), 400);
}

// Three entries at the gate and one at the pickup make four, and the volume that brings the fourth
// decides the effect. The reward starts and the colour stays at 0.
TEST(Pickup, PaintGatesAndPickupsShareOneCounter) {
    Car car;
    SettingsStore::SetInt(profile::Puan.name, 1000);
    car.Build();
    car.Enter(*economy::MakeVolume(car.f, "BoyaKapisi", "Boya"), 3);
    car.Enter(*economy::MakeVolume(car.f, "Puan200Toplama", "Puan"), 1);
    EXPECT_TRUE(car.pickupAnimation->activeSelf());
    EXPECT_EQ(car.economy->sayac, 0);
}

// The whole chain with real physics: the player car, with its four colliders, rolls
// through a gate.
TEST(PaintGate, ARealCarRollingThroughAGateIsPaintedOnce) {
    // The box is 3 m high about y = 1.5, so it spans 0 to 3 m, and it fills z from 14.5 to 15.5 on
    // the car's path.
    const nlohmann::json gate = {
        {"name", "BoyaKapisi"},
        {"tag", "Boya"},
        {"position", {0, 1.5, 15}},
        // From the ground up over the roof: the wheels' rays pass through trigger volumes.
        {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {8, 3, 1}}}}}};
    // Set-up is held back so that the settings store and the 1000 points are in place before the
    // car's component starts.
    CarFixture f({.car = {{"components",
                           {{{"type", "YakıtPuanKontrol"}, {"ArabaNesnesi", {{"ref", "."}}}}}}},
                  .objects = {gate},
                  .holdSetUp = true});
    SettingsStoreSystem store;
    f.engine.AddSystem(store);
    SettingsStore::SetInt(profile::Puan.name, 1000);
    f.SetUp();
    auto* economy = f.car->GetComponent<YakıtPuanKontrol>();
    ASSERT_NE(economy, nullptr);

    f.Simulate(0.5f);  // settle on the suspension
    f.body->SetVelocity({0, 0, 15.0f});
    f.Simulate(3.0f);
    // Checked first and fatally: if the car had stopped short, the checks below would say nothing
    // about the gate.
    ASSERT_GT(f.car->transform().position().z, 25.0f) << "the car went through the gate";
    // No colour was stored, so the count starts at 0 and one pass makes it 1. A second charge
    // would show as 600 points below.
    EXPECT_EQ(economy->sayac, 1);
    EXPECT_EQ(SettingsStore::GetInt(profile::Renk.name), 1);
    EXPECT_EQ(SettingsStore::GetInt(profile::Puan.name), 800);
    EXPECT_TRUE(economy->Boyanabilir) << "leaving the gate re-armed it";
    EXPECT_EQ(economy->CollSay, 0);
}

}  // namespace
