/*
 * Converts field values between JSON and C++ types, checks numbers against ranges and keeps the
 * registry of type descriptions, found by name or by C++ type. A codec's Read returns an empty
 * string on success and otherwise a message saying what was expected; after an error the output
 * may already be partly written. The codecs build on the json_view number conversions and on two
 * shared parsers, one for lists of floats and one for hex colours.
 */
#include "platform/core/TypeInfo.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"

// The lead byte tells how many bytes follow and gives the top bits; each following byte adds six
// more. For C3 A9 that is 0x03 shifted by six, joined with 0x29, which makes 0xE9.
bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++p;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            // 80 to BF can only continue a sequence, C0 and C1 could only start overlong forms,
            // and F5 and up would pass 0x10FFFF.
            return false;
        }
        // The bytes left include the lead byte, so they must outnumber the extra ones. This keeps
        // the loop below from reading past the end.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Indexed by the number of extra bytes. It rejects overlong forms: E0 80 80 decodes to 0,
        // below the 0x800 that needs three bytes. Surrogates are refused too.
        const std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        p += extra + 1;
    }
    return true;
}

namespace json_view {
bool IsArray(const Json& j) {
    return j.is_array();
}
bool IsObject(const Json& j) {
    return j.is_object();
}
bool IsString(const Json& j) {
    return j.is_string();
}
bool IsNull(const Json& j) {
    return j.is_null();
}
std::size_t Size(const Json& j) {
    return j.size();
}
const Json& At(const Json& j, std::size_t i) {
    return j.at(i);
}
// Returns null both for a missing key and when the value is not an object. A key holding JSON null
// still gives a pointer. The pointer refers into the given value, so it must not outlive it.
const Json* Member(const Json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}
std::string String(const Json& j) {
    return j.is_string() ? j.get<std::string>() : std::string();
}
bool ToFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // values too large for a float.
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
    out = static_cast<float>(d);
    return true;
}
bool ToInt(const Json& j, int& out) {
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    // Must come before the signed case, since the library also counts unsigned values as integers.
    // Read as signed, 18446744073709551615 would turn into -1 and pass the range test.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(kMax)) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < kMin || v > kMax) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Accepts floats with a whole value: 3.0 gives 3, while 3.5 is refused. The range is
        // tested before the cast, which is undefined for values that do not fit.
        if (!(d >= kMin && d <= kMax) || d != std::floor(d)) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}
void SetNull(Json& out) {
    out = nullptr;
}
void SetString(Json& out, const std::string& s) {
    out = s;
}
void SetArray(Json& out) {
    out = Json::array();
}
// The reference holds only until the array next changes, as another append may move the items.
Json& Append(Json& array) {
    array.push_back(nullptr);
    return array.back();
}
}  // namespace json_view

namespace {
// The caller's buffer needs room for maxCount floats. Items absent from a shorter list keep the
// value the caller put there, which is how a three-item colour keeps its default alpha.
std::string ReadFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        return minCount == maxCount ? "expected a list of " + std::to_string(minCount) + " numbers"
                                    : "expected a list of " + std::to_string(minCount) + " to " +
                                          std::to_string(maxCount) + " numbers";
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return "expected a number at item " + std::to_string(i);
        if (!json_view::ToFloat(j[i], out[i]))
            return "expected a number of at most 3.4e38 either way at item " + std::to_string(i);
    }
    return {};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// "#RRGGBB" or "#RRGGBBAA" into 0..255 components.
bool ParseHex(const std::string& s, int out[4]) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Stays opaque unless the loop reaches a fourth pair: "#FF8000" gives 255, 128, 0, 255. The
    // length check above guarantees that each pair is complete.
    out[3] = 255;
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = HexDigit(s[i]);
        const int lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out[k] = hi * 16 + lo;
    }
    return true;
}
}  // namespace

std::string FieldCodec<bool>::Read(const Json& j, bool& out, LoadContext&) {
    if (!j.is_boolean()) return "expected true or false";
    out = j.get<bool>();
    return {};
}
void FieldCodec<bool>::Write(const bool& v, Json& out) {
    out = v;
}

std::string FieldCodec<int>::Read(const Json& j, int& out, LoadContext&) {
    if (json_view::ToInt(j, out)) return {};
    // A number that ToInt refuses is either fractional or out of range, so the message names both
    // conditions.
    if (j.is_number()) return "expected a whole number from -2147483648 to 2147483647";
    return "expected a whole number";
}
void FieldCodec<int>::Write(const int& v, Json& out) {
    out = v;
}

std::string FieldCodec<float>::Read(const Json& j, float& out, LoadContext&) {
    if (!j.is_number()) return "expected a number";
    if (!json_view::ToFloat(j, out)) return "expected a number of at most 3.4e38 either way";
    return {};
}
void FieldCodec<float>::Write(const float& v, Json& out) {
    out = v;
}

std::string FieldCodec<double>::Read(const Json& j, double& out, LoadContext&) {
    if (!j.is_number()) return "expected a number";
    out = j.get<double>();
    if (!std::isfinite(out)) return "expected a finite number";
    return {};
}
void FieldCodec<double>::Write(const double& v, Json& out) {
    out = v;
}

std::string FieldCodec<std::string>::Read(const Json& j, std::string& out, LoadContext&) {
    if (!j.is_string()) return "expected a string";
    out = j.get<std::string>();
    return {};
}
void FieldCodec<std::string>::Write(const std::string& v, Json& out) {
    out = v;
}

std::string FieldCodec<Vec2>::Read(const Json& j, Vec2& out, LoadContext&) {
    // Fills the vector through a pointer to x, which relies on the components lying next to each
    // other in memory; the larger vectors do the same.
    return ReadFloats(j, &out.x, 2, 2);
}
void FieldCodec<Vec2>::Write(const Vec2& v, Json& out) {
    out = {v.x, v.y};
}

std::string FieldCodec<Vec3>::Read(const Json& j, Vec3& out, LoadContext&) {
    return ReadFloats(j, &out.x, 3, 3);
}
void FieldCodec<Vec3>::Write(const Vec3& v, Json& out) {
    out = {v.x, v.y, v.z};
}

std::string FieldCodec<Vec4>::Read(const Json& j, Vec4& out, LoadContext&) {
    return ReadFloats(j, &out.x, 4, 4);
}
void FieldCodec<Vec4>::Write(const Vec4& v, Json& out) {
    out = {v.x, v.y, v.z, v.w};
}

std::string FieldCodec<Quat>::Read(const Json& j, Quat& out, LoadContext&) {
    // Quaternions are written as Euler angles in degrees, as in the object's "euler".
    Vec3 e{0.0f};
    // The list reader's own message is replaced by one that names the unit and the order.
    std::string err = ReadFloats(j, &e.x, 3, 3);
    if (!err.empty()) return "expected Euler angles in degrees [x, y, z]";
    out = math::FromEuler(e);
    return {};
}
void FieldCodec<Quat>::Write(const Quat& q, Json& out) {
    // Reading this back gives the same rotation up to rounding, but perhaps with all four
    // quaternion signs flipped.
    const Vec3 e = math::ToEuler(q);
    out = {e.x, e.y, e.z};
}

std::string FieldCodec<Color>::Read(const Json& j, Color& out, LoadContext&) {
    if (j.is_string()) {
        int c[4];
        if (!ParseHex(j.get<std::string>(), c))
            return "expected a colour \"#RRGGBB\" or [r, g, b, a]";
        // Hex components are brought to the 0..1 scale, so 128 becomes about 0.502.
        out = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
        return {};
    }
    float v[4] = {0, 0, 0, 1};
    std::string err = ReadFloats(j, v, 3, 4);
    if (!err.empty()) return "expected a colour [r, g, b] or [r, g, b, a] on the 0..1 scale";
    out = {v[0], v[1], v[2], v[3]};
    return {};
}
void FieldCodec<Color>::Write(const Color& c, Json& out) {
    out = {c.r, c.g, c.b, c.a};
}

std::string FieldCodec<Color32>::Read(const Json& j, Color32& out, LoadContext&) {
    // Alpha starts at 255 for lists of three; the hex parser sets all four itself.
    int c[4] = {0, 0, 0, 255};
    if (j.is_string()) {
        if (!ParseHex(j.get<std::string>(), c))
            return "expected a colour \"#RRGGBB\" or [r, g, b, a]";
    } else {
        if (!j.is_array() || j.size() < 3 || j.size() > 4)
            return "expected a colour [r, g, b] or [r, g, b, a] on the 0..255 scale";
        for (std::size_t i = 0; i < j.size(); ++i) {
            // ToInt runs first, so the range test sees a freshly read value. Fractions such as 0.5
            // are refused here.
            if (!json_view::ToInt(j[i], c[i]) || c[i] < 0 || c[i] > 255)
                return "expected whole numbers 0..255 in the colour";
        }
    }
    // Both branches leave every component in 0..255, so the narrowing loses nothing.
    out = {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
           static_cast<std::uint8_t>(c[2]), static_cast<std::uint8_t>(c[3])};
    return {};
}
void FieldCodec<Color32>::Write(const Color32& c, Json& out) {
    out = {c.r, c.g, c.b, c.a};
}

// Only extracts the path text; finding the object is left to the caller. The path is untouched on
// failure.
std::string ref_detail::ReadPath(const Json& j, std::string& path) {
    const Json* ref = json_view::Member(j, "ref");
    if (!ref || !ref->is_string()) return "expected a reference {\"ref\": \"Object/Path\"}";
    path = ref->get<std::string>();
    return {};
}

std::string ref_detail::PathOf(const GameObject* go) {
    return go ? go->Path() : std::string();
}

std::string FieldRange::Check(double v) const {
    // The negated comparisons make NaN count as too low. With aboveMin set, the minimum itself is
    // refused as well.
    const bool low = aboveMin ? !(v > min) : !(v >= min);
    if (!low && v <= max) return {};
    auto text = [](double x) {
        std::string s = std::to_string(x);
        // Six decimals are trimmed: "0.500000" becomes "0.5", and "100.000000" becomes "100." and
        // then "100". The decimal point stops the trimming before it reaches the whole part.
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    // A limit at or beyond 1e308 counts as no limit and is left out of the text: a minimum of 0
    // alone reads "from 0 up".
    const bool bounded = max < 1e308;
    if (aboveMin)
        return "expected a value above " + text(min) + (bounded ? " and at most " + text(max) : "");
    if (min > -1e308)
        return "expected a value from " + text(min) + (bounded ? " to " + text(max) : " up");
    return "expected a value of at most " + text(max);
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    // Built on the first call, so it is ready even for code that registers types during static
    // initialisation.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    // The name index owns the info and the type index only borrows it, so the raw pointer must be
    // taken before the move below empties it.
    byType_[info->type] = info.get();
    std::string key = info->name;
    byName_[key] = std::move(info);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::FindByIndex(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (const auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}
