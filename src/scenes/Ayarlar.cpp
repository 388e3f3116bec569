/*
 * Reads and writes typed settings in the engine's store table, using descriptors that carry the
 * name, seed and limits. Oku checks what the table holds and falls back to the seed, leaving a bad
 * entry in place; Yaz clamps before storing. Callers therefore get a value without first checking
 * for an engine, a store or a key.
 */
#include "scenes/Ayarlar.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStoreSystem.h"

namespace ayarlar {
namespace {

// Null stands for no engine, no store or no such key alike; Oku answers all three with the seed
// and logs nothing.
const SettingValue* Find(const char* name) {
    Engine* engine = EngineCall::engine();
    SettingsStoreSystem* store = engine ? engine->Get<SettingsStoreSystem>() : nullptr;
    return store ? store->table().Find(name) : nullptr;
}

void Refuse(bool report, const char* name, const std::string& why, const std::string& seed) {
    if (report) Log::Line(std::string("Ayar ") + name + ": " + why + ", varsayılan " + seed);
}

// Nothing reads this constant: its initialiser runs the lambda for the sake of the type
// declarations.
[[maybe_unused]] const bool kTypesDeclared = [] {
    for (const IntAyar* a : {&EgimleDireksiyon, &KontrolBoyutu, &FPSGoster, &TamGaz, &Golgeler,
                             &KenarYumusatma, &CizimOlcegi, &GorulenIpuclari})
        DeclareSettingType(a->name, SettingType::Int);
    for (const FloatAyar* a : {&MuzikSesi, &EfektSesi})
        DeclareSettingType(a->name, SettingType::Float);
    DeclareSettingType(kDil, SettingType::String);
    return true;
}();

}  // namespace

int Oku(const IntAyar& a, bool report) {
    const SettingValue* v = Find(a.name);
    if (!v) return a.seed;
    const std::string seed = std::to_string(a.seed);
    const int* i = std::get_if<int>(v);
    if (!i) {
        Refuse(report, a.name, "tam sayı değil", seed);
        return a.seed;
    }
    if (*i < a.min || *i > a.max) {
        Refuse(report, a.name,
               std::to_string(*i) + " aralık dışı (" + std::to_string(a.min) + ".." +
                   std::to_string(a.max) + ")",
               seed);
        return a.seed;
    }
    return *i;
}

float Oku(const FloatAyar& a, bool report) {
    const SettingValue* v = Find(a.name);
    if (!v) return a.seed;
    const std::string seed = std::to_string(a.seed);
    float value = 0.0f;
    if (const float* f = std::get_if<float>(v)) {
        value = *f;
    } else if (const int* i = std::get_if<int>(v)) {
        // A whole number stored as int is accepted, so 1 reads as 1.0.
        value = static_cast<float>(*i);
    } else {
        Refuse(report, a.name, "sayı değil", seed);
        return a.seed;
    }
    // NaN needs the isfinite test, as both range comparisons are false for it.
    if (!std::isfinite(value) || value < a.min || value > a.max) {
        Refuse(report, a.name, "aralık dışı", seed);
        return a.seed;
    }
    return value;
}

void Yaz(const IntAyar& a, int value) {
    Engine* engine = EngineCall::engine();
    // Without an engine or store the value is dropped. Otherwise one above max is stored as max,
    // which Oku then accepts because its limits are inclusive.
    if (SettingsStoreSystem* store = engine ? engine->Get<SettingsStoreSystem>() : nullptr)
        store->table().Set(a.name, std::clamp(value, a.min, a.max));
}

void Yaz(const FloatAyar& a, float value) {
    Engine* engine = EngineCall::engine();
    if (SettingsStoreSystem* store = engine ? engine->Get<SettingsStoreSystem>() : nullptr)
        store->table().Set(a.name, std::clamp(value, a.min, a.max));
}

}  // namespace ayarlar
