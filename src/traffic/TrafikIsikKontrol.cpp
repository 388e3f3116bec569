/*
 * Runs the lights as a chain of coroutines: each phase calls Show, waits, and starts the next as a
 * new routine before it ends. Show writes all three lamp groups every time, so no phase depends on
 * what the one before it left lit.
 */
#include "traffic/TrafikIsikKontrol.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(TrafikIsikKontrol);

void TrafikIsikKontrol::Describe(TypeInfo& t) {
    t.Field("KırmızıIşıklar", &TrafikIsikKontrol::KırmızıIşıklar);
    t.Field("SarıIşıklar", &TrafikIsikKontrol::SarıIşıklar);
    t.Field("YeşilIşıklar", &TrafikIsikKontrol::YeşilIşıklar);
}

// The groups are written in the order red, yellow, green, so a lamp listed in two of them keeps
// the state of the later one.
void TrafikIsikKontrol::Show(bool red, bool yellow, bool green) {
    bool missing = false;
    auto set = [&](const std::vector<Ref<GameObject>>& lamps, bool on) {
        for (const Ref<GameObject>& lamp : lamps) {
            if (GameObject* go = lamp.get()) {
                go->SetActive(on);
            } else {
                missing = true;
            }
        }
    };
    set(KırmızıIşıklar, red);
    set(SarıIşıklar, yellow);
    set(YeşilIşıklar, green);
    // A lamp the scene names but does not have is skipped; the group says so once.
    if (missing && !warned_) {
        warned_ = true;
        Log::Line(gameObject().name + ": lamba eksik");
    }
}

void TrafikIsikKontrol::OnStart() {
    Show(false, false, false);
    StartRoutine(Kırmızı());
}

Routine TrafikIsikKontrol::Kırmızı() {
    Show(true, false, false);
    co_await Wait(10.0f);
    StartRoutine(Sari());
}

Routine TrafikIsikKontrol::Sari() {
    Show(false, true, false);
    co_await Wait(1.0f);
    StartRoutine(Yesil());
}

Routine TrafikIsikKontrol::Yesil() {
    Show(false, false, true);
    co_await Wait(10.0f);
    StartRoutine(Sari2());
}

// A separate yellow phase is needed because Sari leads on to green; this one leads back to red and
// closes the 22 s loop.
Routine TrafikIsikKontrol::Sari2() {
    Show(false, true, false);
    co_await Wait(1.0f);
    StartRoutine(Kırmızı());
}
