#pragma once
// The bar along the bottom of a watched replay: play/pause, the speeds 0.25x, 1x and 4x, the
// timeline with the time shown and the drive's length ("m:ss / m:ss"), the camera button
// and the way out. It is sized from the screen's height, so its buttons stay a thumb wide
// on a phone held in landscape from 1280x720 up to 2340x1080.
//
// The bar reads the window's pointer itself (the drive's own input is the recorded one)
// and turns presses into commands for the viewer: a button acts when released over it, a
// press on the timeline seeks there and a drag keeps seeking (a drag back in time seeks on
// release, as going back drives the track again from the start). A drag on the picture
// outside the bar turns the free camera.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/math/Math.h"
#include "platform/ui/Rect.h"

struct ReplayBarLayout {
    Rect bar;        ///< the whole bar (screen pixels, origin top-left, y down)
    Rect play;       ///< play / pause
    Rect speeds[3];  ///< 0.25x, 1x, 4x
    Rect timeline;   ///< where a press seeks: the bar's height over the track
    Rect track;      ///< the drawn line of the timeline
    Rect time;       ///< "m:ss / m:ss"
    Rect camera;     ///< cycles chase, bumper, TV, free orbit
    Rect exit;
    float unit = 1.0f;  ///< px per layout unit (the screen's height over 720)
};
ReplayBarLayout LayoutReplayBar(ScreenSize screen);

/// The speeds the bar offers, recorded frames per real frame.
inline constexpr float kReplayBarSpeeds[3] = {0.25f, 1.0f, 4.0f};

/// "m:ss" of a time in seconds (rounded down to the second).
std::string ReplayClock(double seconds);

/// What the viewer shows, as the bar draws it.
struct ReplayBarState {
    bool paused = false;
    float speed = 1.0f;
    double time = 0.0;    ///< s into the drive
    double length = 0.0;  ///< s, the whole drive
    std::string view;     ///< the camera button's caption
};

/// One thing the bar asks of the viewer.
struct ReplayBarCommand {
    enum class Kind { TogglePause, Speed, Seek, NextView, Exit, Orbit } kind;
    double value = 0.0;  ///< the speed; the seconds to seek to
    Vec2 turn{0.0f};     ///< px dragged on the picture (Orbit)
};

enum class PointerPhase { Down, Move, Up };

class ReplayViewerBar {
public:
    /// One pointer event in screen pixels; the commands it gives, in order.
    std::vector<ReplayBarCommand> Pointer(PointerPhase phase, Vec2 at, ScreenSize screen,
                                          const ReplayBarState& state);
    /// Draws the bar in the GUI pass.
    void Draw(ScreenSize screen, const ReplayBarState& state) const;

private:
    enum class Press { None, Button, Timeline, Picture };
    double TimeAtX(const ReplayBarLayout& layout, float x, double length) const;

    Press press_ = Press::None;
    Rect pressed_;                    ///< the button pressed
    Vec2 last_{0.0f};                 ///< where the pointer was at the last event of a press
    std::optional<double> dragTime_;  ///< s, where a drag holds the knob
};
