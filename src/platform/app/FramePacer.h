#pragma once
// Holds a windowed run to a frame rate: the display's refresh rate (60 when it is not
// known), lower where the engine asks for less (Engine::frameRateCap, set by a menu or a
// pause screen) and 30 while the main menu (build index 0) runs. Where vsync works the
// swap already waits for the screen and the pacer finds nothing left to wait; where it is
// not honoured (a virtual X server, some drivers) the loop would otherwise draw hundreds
// of frames a second on every core. Headless runs are not paced.

#include <chrono>

class Engine;

/// Frames per second the main menu is held to: it has nothing that moves fast.
inline constexpr int kMenuFrameRate = 30;
/// Frames per second when the display does not say its refresh rate.
inline constexpr int kDefaultFrameRate = 60;

/// The frame rate a windowed frame is held to: the refresh rate (or the default), capped by
/// the engine's frameRateCap when it is set (> 0) and by kMenuFrameRate in the main menu.
int FrameRateCap(int refreshHz, int engineCap, bool mainMenu);
/// The same for the engine as it is now (its window's refresh rate, its cap, its scene).
int FrameRateCap(const Engine& engine);

class FramePacer {
public:
    /// Sleeps until the frame has lasted 1/`framesPerSecond` s since the previous one
    /// ended. A frame that ran late starts the count again instead of rushing the next.
    void Wait(int framesPerSecond);

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline_{};
    bool started_ = false;
};
