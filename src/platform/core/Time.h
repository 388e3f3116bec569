#pragma once
// The engine's clocks. Game time follows the time scale; unscaled time does not.
// Inside fixed steps (and their physics callbacks) deltaTime reads fixedDeltaTime.

#include <cstdint>

struct Time {
    static inline float deltaTime = 0.0f;          ///< s, frame time scaled by timeScale
    static inline float unscaledDeltaTime = 0.0f;  ///< s, real frame time
    static inline float fixedDeltaTime = 0.02f;    ///< s, game time per fixed step
    static inline float time = 0.0f;               ///< s, game clock since start
    static inline float unscaledTime = 0.0f;       ///< s, real time since start
    static inline float fixedTime = 0.0f;          ///< s, game time of the last fixed step
    static inline float timeScale = 1.0f;          ///< 1 = real time, 0.5 = half speed
    static inline std::int64_t frameCount = 0;     ///< frames started since start
    static inline bool inFixedStep = false;        ///< true while fixed steps run

    /// Back to the state at start-up (tests and fresh runs).
    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        time = unscaledTime = fixedTime = 0.0f;
        timeScale = 1.0f;
        frameCount = 0;
        inFixedStep = false;
    }
};
