/*
 * Moves, scales and fades an object by sampling keyframes against a clock. States are read from
 * JSON through the codec, which checks the keyframes, and Play picks one by name, records the
 * object's pose as the base and applies the first sample. OnFrame then advances the clock and
 * applies the state again until it ends or is stopped. Each sample is combined with the recorded
 * base, not with the last frame's result, so errors do not add up.
 */
#include "platform/render/Animator.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

KORAVEN_COMPONENT(Animator);

namespace {
// Returns an empty string on success, otherwise the message to show. An empty array is valid and
// gives no keys.
std::string ReadKeys(const Json& j, std::vector<TweenKey>& out, int minValues) {
    out.clear();
    if (!j.is_array()) return "expected keyframes [[time, value...], ...]";
    for (const Json& key : j) {
        if (!key.is_array() || key.size() < static_cast<std::size_t>(1 + minValues) ||
            key.size() > 4)
            return "expected a keyframe [time, value...]";
        for (const Json& n : key)
            if (!n.is_number()) return "expected numbers in a keyframe";
        TweenKey k;
        k.time = key[0].get<float>();
        // A single number fills all three axes: [0.2, 1.4] becomes (1.4, 1.4, 1.4).
        if (key.size() == 2) {
            k.value = Vec3(key[1].get<float>());
        } else {
            for (std::size_t i = 1; i < key.size(); ++i) k.value[i - 1] = key[i].get<float>();
        }
        // Equal times pass and make a jump: Sample gives the earlier key's value at exactly that
        // time and carries on from the later key just after.
        if (!out.empty() && k.time < out.back().time) return "keyframe times must not go back";
        out.push_back(k);
    }
    return {};
}

void WriteKeys(const std::vector<TweenKey>& keys, Json& out, bool single) {
    out = Json::array();
    for (const TweenKey& k : keys) {
        if (single)
            out.push_back({k.time, k.value.x});
        else
            out.push_back({k.time, k.value.x, k.value.y, k.value.z});
    }
}
}  // namespace

std::string FieldCodec<TweenState>::Read(const Json& j, TweenState& out, LoadContext&) {
    // Starting from a fresh state means settings absent from the JSON get their defaults, not what
    // out held before.
    out = TweenState{};
    if (!j.is_object()) return "expected a state {\"name\": ..., \"duration\": ...}";
    for (const auto& [key, value] : j.items()) {
        std::string err;
        if (key == "name") {
            if (!value.is_string())
                err = "expected a string";
            else
                out.name = value.get<std::string>();
        } else if (key == "duration") {
            if (!value.is_number())
                err = "expected a number";
            else
                out.duration = value.get<float>();
        } else if (key == "loop") {
            if (!value.is_boolean())
                err = "expected true or false";
            else
                out.loop = value.get<bool>();
        } else if (key == "scale") {
            err = ReadKeys(value, out.scale, 1);
        } else if (key == "move") {
            err = ReadKeys(value, out.move, 3);
        } else if (key == "fade") {
            err = ReadKeys(value, out.fade, 1);
        } else {
            err = "unknown state setting";
        }
        if (!err.empty()) return key + ": " + err;
    }
    if (out.name.empty()) return "a state needs a name";
    return {};
}

void FieldCodec<TweenState>::Write(const TweenState& value, Json& out) {
    out = Json::object();
    out["name"] = value.name;
    out["duration"] = value.duration;
    out["loop"] = value.loop;
    // Lists without keys are written as [], which ReadKeys accepts again.
    WriteKeys(value.scale, out["scale"], false);
    WriteKeys(value.move, out["move"], false);
    WriteKeys(value.fade, out["fade"], true);
}

void Animator::Describe(TypeInfo& t) {
    t.Field("states", &Animator::states);
    t.Field("defaultState", &Animator::defaultState);
}

// Expects keys in time order, as ReadKeys ensures. Between [0.2, 1.4] and [1, 1], time 0.6 is
// halfway and gives 1.2.
Vec3 Animator::Sample(const std::vector<TweenKey>& keys, float time) {
    if (keys.empty()) return Vec3(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const TweenKey& b = keys[i];
        if (time <= b.time) {
            const TweenKey& a = keys[i - 1];
            const float span = b.time - a.time;
            const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys.back().value;
}

std::string_view Animator::currentState() const {
    return current_ ? std::string_view(current_->name) : std::string_view();
}

void Animator::Play(std::string_view state) {
    // The search runs to the end, so of two states with one name the last is played.
    const TweenState* found = nullptr;
    for (const TweenState& s : states)
        if (s.name == state) found = &s;
    if (!found) return;
    // A state replacing another starts from the pose the first one began at, so
    // replaying a pop-up does not drift the object.
    if (!current_) {
        baseScale_ = transform().localScale();
        basePosition_ = transform().localPosition();
        baseAlpha_.clear();
        if (auto* r = GetComponent<MeshRenderer>())
            for (const Material& m : r->materials()) baseAlpha_.push_back(m.color.a);
    }
    // This points into states, so that list must not be resized or reordered while a state plays.
    current_ = found;
    time_ = 0.0f;
    Apply();
}

void Animator::Stop() {
    current_ = nullptr;
}

void Animator::OnStart() {
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::OnFrame() {
    if (!current_) return;
    time_ += Time::deltaTime();
    const float duration = current_->duration > 0.0f ? current_->duration : 0.0f;
    if (time_ >= duration) {
        if (current_->loop && duration > 0.0f) {
            // The overshoot is kept so a loop does not lose time: with duration 1, a clock of 1.05
            // goes on from 0.05.
            time_ = std::fmod(time_, duration);
        } else {
            // Pinned to the end so a long frame still leaves the object in its final pose. The
            // state is cleared only afterwards, because Apply reads it.
            time_ = duration;
            Apply();
            current_ = nullptr;
            return;
        }
    }
    Apply();
}

// Needs a current state. A track without keys leaves its property alone.
void Animator::Apply() {
    const TweenState& s = *current_;
    Transform& t = transform();
    if (!s.scale.empty()) t.SetLocalScale(baseScale_ * Sample(s.scale, time_));
    if (!s.move.empty()) t.SetLocalPosition(basePosition_ + Sample(s.move, time_));
    if (!s.fade.empty()) {
        // Stored even when there is no renderer, for readers of fade().
        fade_ = Sample(s.fade, time_).x;
        if (auto* r = GetComponent<MeshRenderer>()) {
            std::vector<Material>& list = r->materials();
            // Material slots added since the base was recorded count as fully opaque.
            for (std::size_t i = 0; i < list.size(); ++i)
                list[i].color.a = (i < baseAlpha_.size() ? baseAlpha_[i] : 1.0f) * fade_;
        }
    }
}
