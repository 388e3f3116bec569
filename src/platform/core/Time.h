#pragma once
// The engine's clocks. Game time follows the time scale; unscaled time does not.
// Inside fixed steps (and their physics callbacks) deltaTime reads fixedDeltaTime.
//
// Each engine keeps its own Clock; Time reads the clock of the engine that is calling
// the game's code now (see EngineCall). Outside any engine call it reads a clock that
// has not started: no time has passed and the time scale is 1.

#include <cstdint>

struct Clock {
    float deltaTime = 0.0f;          ///< s, frame time scaled by timeScale
    float unscaledDeltaTime = 0.0f;  ///< s, real frame time
    float fixedDeltaTime = 0.02f;    ///< s, game time per fixed step
    float time = 0.0f;               ///< s, game clock since start
    float unscaledTime = 0.0f;       ///< s, real time since start
    float fixedTime = 0.0f;          ///< s, game time of the last fixed step
    float timeScale = 1.0f;          ///< 1 = real time, 0.5 = half speed
    std::int64_t frameCount = 0;     ///< frames started since start
    bool inFixedStep = false;        ///< true while fixed steps run
};

struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();
    static float unscaledTime();
    static float fixedTime();
    static float timeScale();
    /// Slows (below 1) or speeds up game time from the next frame on; ignored outside an
    /// engine call.
    static void SetTimeScale(float scale);
    static std::int64_t frameCount();
    static bool inFixedStep();
};
