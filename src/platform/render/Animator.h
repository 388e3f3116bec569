#pragma once
// Plays named tween states on its object: "scale" and "move" keyframes on the local
// transform and "fade" keyframes on the alpha of the object's renderer materials. A
// UI element reads fade() to apply the same fade to its own colour.
//
//     {"type": "Animator", "states": [{"name": "Puan200", "duration": 1.0, "loop": false,
//       "scale": [[0, 1], [0.2, 1.4], [1, 1]],
//       "move": [[0, 0, 0, 0], [1, 0, 2, 0]],
//       "fade": [[0, 1], [0.7, 1], [1, 0]]}]}
//
// A keyframe is [time, value...] with time in seconds from the start of the state. A
// scale keyframe holds one value (uniform) or three; a move keyframe holds an offset
// in metres from the local position the object had when the state began; a fade
// keyframe holds an alpha 0..1. Values are blended linearly between keyframes.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/math/Math.h"

struct TweenKey {
    float time = 0.0f;  ///< s from the start of the state
    Vec3 value{0.0f};
};

struct TweenState {
    std::string name;
    float duration = 1.0f;  ///< s
    bool loop = false;
    std::vector<TweenKey> scale;
    std::vector<TweenKey> move;
    std::vector<TweenKey> fade;  ///< alpha in value.x
};

template <>
struct FieldCodec<TweenState> {
    static std::string Read(const Json& j, TweenState& out, LoadContext& ctx);
    static void Write(const TweenState& value, Json& out);
};

class Animator final : public Component {
public:
    std::vector<TweenState> states;
    std::string defaultState;  ///< played when the object starts (empty: none)

    /// Starts the named state from its beginning; an unknown name changes nothing.
    void Play(std::string_view state);
    /// Stops the current state, leaving the object as it is now.
    void Stop();
    bool isPlaying() const { return current_ != nullptr; }
    /// The state playing, or empty.
    std::string_view currentState() const;
    /// Seconds into the current state.
    float stateTime() const { return time_; }
    /// The last fade value applied (1 when no state has faded).
    float fade() const { return fade_; }

    /// Value of keyframes at a time, clamped to the first and last keys.
    static Vec3 Sample(const std::vector<TweenKey>& keys, float time);

    void OnStart() override;
    void OnFrame() override;

    static void Describe(TypeInfo& t);

private:
    void Apply();

    const TweenState* current_ = nullptr;
    float time_ = 0.0f;
    float fade_ = 1.0f;
    Vec3 baseScale_{1.0f};
    Vec3 basePosition_{0.0f};
    std::vector<float> baseAlpha_;
};
