#pragma once
// The type registry: every component type registers its name and one table of
// fields. The scene loader, the headless --watch and the debug inspector all read
// that table; nothing else parses field names.
//
// A component type registers itself with KORAVEN_COMPONENT(Type) in its .cpp and
// describes its fields in `static void Describe(TypeInfo& t)`:
//
//     static void Describe(TypeInfo& t) {
//         t.Field("radius", &Wheel::radius);
//         t.Field("wheels", &CarController::wheels);
//     }
//
// Field values are converted by FieldCodec<T>; a module adds a codec for its own
// field types by specialising FieldCodec in its header.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

class Component;
class GameObject;
class Prefab;

using Json = nlohmann::json;

/// What the scene loader offers a codec while reading a field.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Asks for the object at `path` once the whole scene (or prefab) is built; `assign`
    /// receives it, or null (with one log line) when it cannot be found.
    virtual void DeferReference(const std::string& path,
                                std::function<void(GameObject*)> assign) = 0;
    /// A template by prefab name (a file in assets/prefabs), loaded once and cached.
    virtual std::string LoadPrefab(const std::string& name, Prefab& out) = 0;
};

/// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
/// U+10FFFF). Text that reaches JSON (reports, traces, the profile) must be.
bool IsValidUtf8(std::string_view text);

// Non-template views of a JSON value, so templates here need only json_fwd.hpp.
namespace json_view {
bool IsArray(const Json& j);
bool IsObject(const Json& j);
bool IsString(const Json& j);
bool IsNull(const Json& j);
std::size_t Size(const Json& j);
const Json& At(const Json& j, std::size_t i);
/// Member by key, or null when absent or j is not an object.
const Json* Member(const Json& j, const char* key);
std::string String(const Json& j);
/// A JSON number as a float; false when it is not a number or lies outside the range of
/// a float (1e39 would become infinity), so no value read from a file is ever non-finite.
bool ToFloat(const Json& j, float& out);
/// A JSON number that is a whole number within the range of an int (4294967297 is not 1,
/// and 3e9 is not whatever the conversion makes of it).
bool ToInt(const Json& j, int& out);
void SetNull(Json& out);
void SetString(Json& out, const std::string& s);
void SetArray(Json& out);
Json& Append(Json& array);
}  // namespace json_view

/// Reads and writes one field type. Read returns an empty string on success, otherwise
/// what was expected ("expected a number").
template <class T, class Enable = void>
struct FieldCodec;

#define KORAVEN_DECLARE_CODEC(T)                                          \
    template <>                                                           \
    struct FieldCodec<T> {                                                \
        static std::string Read(const Json& j, T& out, LoadContext& ctx); \
        static void Write(const T& value, Json& out);                     \
    }

KORAVEN_DECLARE_CODEC(bool);
KORAVEN_DECLARE_CODEC(int);
KORAVEN_DECLARE_CODEC(float);
KORAVEN_DECLARE_CODEC(double);
KORAVEN_DECLARE_CODEC(std::string);
KORAVEN_DECLARE_CODEC(Vec2);
KORAVEN_DECLARE_CODEC(Vec3);
KORAVEN_DECLARE_CODEC(Vec4);
KORAVEN_DECLARE_CODEC(Quat);
KORAVEN_DECLARE_CODEC(Color);
KORAVEN_DECLARE_CODEC(Color32);

/// Enums are stored as their whole-number value.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static std::string Read(const Json& j, T& out, LoadContext& ctx) {
        int v = 0;
        std::string err = FieldCodec<int>::Read(j, v, ctx);
        if (err.empty()) out = static_cast<T>(v);
        return err;
    }
    static void Write(const T& value, Json& out) {
        FieldCodec<int>::Write(static_cast<int>(value), out);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!json_view::IsArray(j)) return "expected a list";
        // Sized once up front: deferred references keep pointers into the list.
        out.clear();
        out.resize(json_view::Size(j));
        for (std::size_t i = 0; i < out.size(); ++i) {
            std::string err = FieldCodec<T>::Read(json_view::At(j, i), out[i], ctx);
            if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
        }
        return {};
    }
    static void Write(const std::vector<T>& value, Json& out) {
        json_view::SetArray(out);
        for (const T& v : value) FieldCodec<T>::Write(v, json_view::Append(out));
    }
};

namespace ref_detail {
/// The object a reference value names, or the error text. Accepts {"ref": "path"}.
std::string ReadPath(const Json& j, std::string& path);
std::string PathOf(const GameObject* go);
template <class T>
T* Pick(GameObject* go);
}  // namespace ref_detail

/// A reference to a scene object or to a component on it: {"ref": "Araba1/FLTeker"},
/// optionally with "component": "Wheel" (the type must match T anyway). Null is allowed.
template <class T>
struct FieldCodec<Ref<T>> {
    static std::string Read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        out = nullptr;
        if (json_view::IsNull(j)) return {};
        std::string path;
        std::string err = ref_detail::ReadPath(j, path);
        if (!err.empty()) return err;
        Ref<T>* slot = &out;
        ctx.DeferReference(path, [slot](GameObject* go) { *slot = ref_detail::Pick<T>(go); });
        return {};
    }
    static void Write(const Ref<T>& value, Json& out);
};

/// The values a numeric field accepts, checked when a scene sets it: a negative mass or
/// wheel radius is a scene error, not something each component guards against.
struct FieldRange {
    double min = -1e308;
    double max = 1e308;
    bool aboveMin = false;  ///< min itself is outside the range ("above 0")
    /// Empty when v is in range, otherwise what was expected.
    std::string Check(double v) const;
};

struct FieldInfo {
    std::string name;
    std::optional<FieldRange> range;
    std::function<std::string(Component&, const Json&, LoadContext&)> read;
    std::function<void(const Component&, Json&)> write;
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    /// Which per-step calls the type overrides; the frame loop calls only those.
    struct Calls {
        bool fixedStep = true, frame = true, lateFrame = true, gui = true;
    } calls;
    /// Whether the type's per-frame calls and routines go on while the engine is paused
    /// (the UI and the pause panel do; the game world does not).
    bool runsWhilePaused = false;
    TypeInfo& RunsWhilePaused() {
        runsWhilePaused = true;
        return *this;
    }

    template <class C, class F>
    TypeInfo& Field(std::string fieldName, F C::*member) {
        fields.push_back(FieldInfo{std::move(fieldName), std::nullopt,
                                   [member](Component& c, const Json& j, LoadContext& ctx) {
                                       return FieldCodec<F>::Read(j, static_cast<C&>(c).*member,
                                                                  ctx);
                                   },
                                   [member](const Component& c, Json& out) {
                                       FieldCodec<F>::Write(static_cast<const C&>(c).*member, out);
                                   }});
        return *this;
    }
    /// A numeric field that accepts only values in `range`.
    template <class C, class F>
    requires std::is_arithmetic_v<F> TypeInfo& Field(std::string fieldName, F C::*member,
                                                     FieldRange range) {
        fields.push_back(FieldInfo{std::move(fieldName), range,
                                   [member, range](Component& c, const Json& j, LoadContext& ctx) {
                                       F value{};
                                       std::string err = FieldCodec<F>::Read(j, value, ctx);
                                       if (err.empty())
                                           err = range.Check(static_cast<double>(value));
                                       if (err.empty()) static_cast<C&>(c).*member = value;
                                       return err;
                                   },
                                   [member](const Component& c, Json& out) {
                                       FieldCodec<F>::Write(static_cast<const C&>(c).*member, out);
                                   }});
        return *this;
    }
    const FieldInfo* FindField(std::string_view fieldName) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <class T>
    bool Register(std::string name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->create = [] { return std::make_unique<T>(); };
        // A call the type does not override still names Component's own (empty) function.
        using Call = void (Component::*)();
        info->calls.fixedStep = !std::is_same_v<decltype(&T::OnFixedStep), Call>;
        info->calls.frame = !std::is_same_v<decltype(&T::OnFrame), Call>;
        info->calls.lateFrame = !std::is_same_v<decltype(&T::OnLateFrame), Call>;
        info->calls.gui = !std::is_same_v<decltype(&T::OnGui), Call>;
        if constexpr (requires(TypeInfo & t) { T::Describe(t); }) T::Describe(*info);
        Add(std::move(info));
        return true;
    }
    const TypeInfo* Find(std::string_view name) const;
    template <class T>
    const TypeInfo* FindByType() const {
        return FindByIndex(typeid(T));
    }
    const TypeInfo* FindByIndex(std::type_index type) const;
    std::vector<const TypeInfo*> All() const;

private:
    void Add(std::unique_ptr<TypeInfo> info);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, const TypeInfo*> byType_;
};

#define KORAVEN_CAT_(a, b) a##b
#define KORAVEN_CAT(a, b) KORAVEN_CAT_(a, b)
/// Registers a component type under its class name.
#define KORAVEN_COMPONENT(Type)                                              \
    [[maybe_unused]] static const bool KORAVEN_CAT(kRegistered_, __LINE__) = \
        TypeRegistry::Get().Register<Type>(#Type)

// Definitions that need GameObject.
#include "platform/core/GameObject.h"

template <class T>
T* ref_detail::Pick(GameObject* go) {
    if (!go) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return go;
    } else if constexpr (std::is_same_v<T, Transform>) {
        return &go->transform();
    } else {
        return go->GetComponent<T>();
    }
}

template <class T>
void FieldCodec<Ref<T>>::Write(const Ref<T>& value, Json& out) {
    T* t = value.get();
    if (!t) {
        json_view::SetNull(out);
        return;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        json_view::SetString(out, ref_detail::PathOf(t));
    } else {
        json_view::SetString(out, ref_detail::PathOf(&t->gameObject()));
    }
}
