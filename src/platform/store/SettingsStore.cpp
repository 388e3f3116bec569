/*
 * Keeps named settings holding an int, a float or a string, and turns text into such values. The
 * SettingsStore functions look up the calling engine's table each time; without one, reads give a
 * default and writes are dropped. SettingsTable lists what Set changed until ClearChanges. Parsing
 * guesses a type from the text, then checks it against the declared types, which all engines in
 * the process share.
 */
#include "platform/store/SettingsStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/store/SettingsStoreSystem.h"

namespace {
SettingsTable* Table() {
    Engine* engine = EngineCall::engine();
    SettingsStoreSystem* store = engine ? engine->Get<SettingsStoreSystem>() : nullptr;
    return store ? &store->table() : nullptr;
}

const SettingValue* Find(std::string_view name) {
    const SettingsTable* table = Table();
    return table ? table->Find(name) : nullptr;
}

void Set(std::string_view name, SettingValue value) {
    if (SettingsTable* table = Table()) table->Set(name, std::move(value));
}

// A value of another type counts as missing, with no conversion: after SetInt of 3, GetFloat
// returns 0.0.
template <class T>
T Get(std::string_view name, T missing) {
    const SettingValue* v = Find(name);
    if (const T* t = v ? std::get_if<T>(v) : nullptr) return *t;
    return missing;
}
}  // namespace

bool SettingsStore::HasKey(std::string_view name) {
    return Find(name) != nullptr;
}
int SettingsStore::GetInt(std::string_view name) {
    return Get<int>(name, 0);
}
float SettingsStore::GetFloat(std::string_view name) {
    return Get<float>(name, 0.0f);
}
std::string SettingsStore::GetString(std::string_view name) {
    return Get<std::string>(name, {});
}

void SettingsStore::SetInt(std::string_view name, int value) {
    Set(name, value);
}
void SettingsStore::SetFloat(std::string_view name, float value) {
    Set(name, value);
}
void SettingsStore::SetString(std::string_view name, std::string_view value) {
    Set(name, std::string(value));
}

const SettingValue* SettingsTable::Find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second.value;
}

// Variants compare by type as well as value, so storing int 1 over float 1.0 counts as a change.
void SettingsTable::Set(std::string_view name, SettingValue value) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(name), Entry{std::move(value), false}).first;
    } else {
        // The game stores some keys every frame, mostly unchanged; those cost no write.
        if (it->second.value == value) return;
        it->second.value = std::move(value);
    }
    // The flag keeps an entry from being listed twice. The list holds addresses of map elements,
    // so Map must not move them on later inserts.
    if (!it->second.changed) {
        it->second.changed = true;
        changed_.push_back(&*it);
    }
}

// Does not mark the entry as changed, and keeps a value that Set changed since the last
// ClearChanges over the loaded one.
void SettingsTable::Load(std::string name, SettingValue value) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        entries_.emplace(std::move(name), Entry{std::move(value), false});
    } else if (!it->second.changed) {
        it->second.value = std::move(value);
    }
}

// Flags are reset through the list before it is emptied; an entry left flagged would not be listed
// by Set again.
void SettingsTable::ClearChanges() {
    for (Map::value_type* e : changed_) e->second.changed = false;
    changed_.clear();
}

std::vector<std::pair<std::string, SettingValue>> SettingsTable::Entries() const {
    std::vector<std::pair<std::string, SettingValue>> out;
    out.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) out.emplace_back(key, entry.value);
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

SettingValue ParseSettingValue(std::string_view text) {
    std::string_view digits = text;
    // from_chars takes no leading plus, so one is removed: "+5" becomes 5, while "+", "++5" and
    // "+-5" stay text.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    if (digits.empty() || digits.front() == '+' ||
        (digits.size() < text.size() && digits.front() == '-'))
        return std::string(text);

    int i = 0;
    if (auto [end, ec] = std::from_chars(first, last, i); ec == std::errc() && end == last)
        return i;

    // Without a point or exponent the text cannot become a float, so 3000000000, too big for a
    // 32-bit int, stays text instead of losing digits. "1e3" gives 1000.0; "1e99" overflows float
    // and stays text.
    const bool looksDecimal = digits.find_first_of(".eE") != std::string_view::npos;
    float f = 0.0f;
    if (auto [end, ec] = std::from_chars(first, last, f, std::chars_format::general);
        looksDecimal && ec == std::errc() && end == last && std::isfinite(f))
        return f;
    return std::string(text);
}

namespace {
// A local static is built on first use, so types can be declared from static initializers in other
// files.
std::unordered_map<std::string, SettingType>& DeclaredTypes() {
    static std::unordered_map<std::string, SettingType> types;
    return types;
}
}  // namespace

void DeclareSettingType(std::string_view name, SettingType type) {
    DeclaredTypes()[std::string(name)] = type;
}

namespace {
const char* TypeName(SettingType type) {
    switch (type) {
        case SettingType::Int:
            return "a whole number";
        case SettingType::Float:
            return "a finite number";
        case SettingType::String:
            return "text";
    }
    return "a value";
}
}  // namespace

// An undeclared name accepts any value. For a declared one, int 3 becomes 3.0 where Float is
// wanted, but 3.0 is refused for Int, and numbers are refused for String.
std::optional<SettingValue> AsDeclaredType(std::string_view name, const SettingValue& value) {
    auto it = DeclaredTypes().find(std::string(name));
    if (it == DeclaredTypes().end()) return value;
    switch (it->second) {
        case SettingType::Int:
            if (std::holds_alternative<int>(value)) return value;
            break;
        case SettingType::Float:
            if (const int* i = std::get_if<int>(&value))
                return SettingValue(static_cast<float>(*i));
            if (const float* f = std::get_if<float>(&value); f && std::isfinite(*f)) return value;
            break;
        case SettingType::String:
            if (std::holds_alternative<std::string>(value)) return value;
            break;
    }
    return std::nullopt;
}

// Text for a String setting skips the guess; otherwise "42" would become an int, which
// AsDeclaredType refuses.
Result<SettingValue> ParseSettingValue(std::string_view name, std::string_view text) {
    if (!IsValidUtf8(name) || !IsValidUtf8(text)) return Error{"is not valid UTF-8 text"};
    auto it = DeclaredTypes().find(std::string(name));
    if (it != DeclaredTypes().end() && it->second == SettingType::String)
        return SettingValue(std::string(text));
    std::optional<SettingValue> typed = AsDeclaredType(name, ParseSettingValue(text));
    // AsDeclaredType gives nothing back only for a declared name, so it points at an entry here.
    if (!typed)
        return Error{"\"" + std::string(text) + "\" is not " + TypeName(it->second) +
                     ", the type of " + std::string(name)};
    return *typed;
}
