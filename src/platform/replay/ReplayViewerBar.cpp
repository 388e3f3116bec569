/*
 * Lays out, draws and reads the playback bar without touching the player: pointer events and a
 * snapshot of the playback state go in, commands come out, and the caller carries them out.
 * Pointer and Draw both take their rectangles from LayoutReplayBar, so a button is pressed where
 * it is drawn. Between events the bar remembers the press under way: what it began on, where the
 * pointer was last, and the time being dragged to, which Draw shows in place of the real one.
 */
#include "platform/replay/ReplayViewerBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gui/Gui.h"

namespace {
const Color kBarColor{0.04f, 0.05f, 0.07f, 0.82f};
const Color kButtonColor{0.2f, 0.24f, 0.32f, 1.0f};
const Color kChosenColor{0.16f, 0.55f, 0.85f, 1.0f};
const Color kTrackColor{0.45f, 0.48f, 0.55f, 1.0f};
const Color kPlayedColor{0.16f, 0.55f, 0.85f, 1.0f};
const Color kExitColor{0.55f, 0.2f, 0.2f, 1.0f};

// Leaves Gui::color at the box's colour, so an icon drawn after it has to set white again.
void Box(const Rect& r, const Color& color, const char* shape = "roundedRect") {
    Gui::color = color;
    Gui::DrawTexture(r, shape);
}

void Caption(const Rect& r, const std::string& text, float unit, TextAnchor anchor) {
    GuiStyle style;
    style.fontSize = static_cast<int>(std::lround(22.0f * unit));
    style.alignment = anchor;
    style.bold = true;
    Gui::color = Color::White();
    Gui::Label(r, text, style);
}

/// A square in the middle of a button, for its icon.
Rect Icon(const Rect& r, float size) {
    return {r.x + (r.width - size) * 0.5f, r.y + (r.height - size) * 0.5f, size, size};
}

// Gives "0.25x" for 0.25 and "4x" for 4, with no trailing zeros.
std::string SpeedText(float speed) {
    char text[16];
    if (speed < 1.0f)
        std::snprintf(text, sizeof text, "%.2gx", static_cast<double>(speed));
    else
        std::snprintf(text, sizeof text, "%gx", static_cast<double>(speed));
    return text;
}
}  // namespace

// The buttons are placed from the left and from the right, and the timeline takes what is left. At
// 1280x720 the unit is 1 and the buttons are 60 px high; the speeds end at 348, the time starts at
// 864, and the timeline runs from 360 to 852.
ReplayBarLayout LayoutReplayBar(ScreenSize screen) {
    ReplayBarLayout l;
    const auto w = static_cast<float>(screen.width);
    const auto h = static_cast<float>(screen.height);
    // Sized by the height: a landscape phone is 720 to 1080 px high whatever its width.
    l.unit = std::max(h / 720.0f, 0.5f);
    const float u = l.unit;
    const float height = 84.0f * u;
    const float gap = 12.0f * u;
    const float button = height - 2.0f * gap;
    l.bar = {0.0f, h - height, w, height};
    const float y = l.bar.y + gap;
    float x = gap;
    l.play = {x, y, button, button};
    x += button + gap;
    for (Rect& speed : l.speeds) {
        speed = {x, y, 84.0f * u, button};
        x += speed.width + gap * 0.5f;
    }
    // The loop left half a gap after the last speed; this makes it a whole one.
    x += gap * 0.5f;
    const float right = w - gap;
    l.exit = {right - button, y, button, button};
    l.camera = {l.exit.x - gap - 150.0f * u, y, 150.0f * u, button};
    l.time = {l.camera.x - gap - 170.0f * u, y, 170.0f * u, button};
    const float end = l.time.x - gap;
    // As high as the whole bar, so the thin track is easy to hit. On a narrow screen the width
    // stops at 0 instead of going negative.
    l.timeline = {x, l.bar.y, std::max(end - x, 0.0f), height};
    const float line = 10.0f * u;
    // Inset by a gap at both ends, so presses just beyond the track still reach the very start or
    // end. The width stays at least 1 px because TimeAtX divides by it.
    l.track = {x + gap, l.bar.y + (height - line) * 0.5f, std::max(end - x - 2.0f * gap, 1.0f),
               line};
    return l;
}

std::string ReplayClock(double seconds) {
    // The small addition keeps a time a rounding error short of a whole second from showing the
    // second before: 59.9999999 gives 1:00, while 65.9 gives 1:05. Negative times show 0:00.
    const long whole = std::max(0L, static_cast<long>(std::floor(seconds + 1e-6)));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

double ReplayViewerBar::TimeAtX(const ReplayBarLayout& layout, float x, double length) const {
    const Rect& t = layout.track;
    // Clamped, so a drag that leaves the track holds at 0 or at the full length.
    const double share = std::clamp((x - t.x) / t.width, 0.0f, 1.0f);
    return share * length;
}

// What a press began on decides what its moves and release mean, wherever the pointer goes later:
// a drag begun on the picture keeps turning the camera even over the bar.
std::vector<ReplayBarCommand> ReplayViewerBar::Pointer(PointerPhase phase, Vec2 at,
                                                       ScreenSize screen,
                                                       const ReplayBarState& state) {
    using Kind = ReplayBarCommand::Kind;
    const ReplayBarLayout l = LayoutReplayBar(screen);
    std::vector<ReplayBarCommand> out;
    switch (phase) {
        case PointerPhase::Down: {
            last_ = at;
            if (!l.bar.Contains(at)) {
                press_ = Press::Picture;
                return out;
            }
            if (l.timeline.Contains(at)) {
                press_ = Press::Timeline;
                const double t = TimeAtX(l, at.x, state.length);
                dragTime_ = t;
                out.push_back({Kind::Seek, t});
                return out;
            }
            // Stays None for a press in the gaps between buttons, whose moves and release then do
            // nothing.
            press_ = Press::None;
            for (const Rect& r : {l.play, l.speeds[0], l.speeds[1], l.speeds[2], l.camera, l.exit})
                if (r.Contains(at)) {
                    press_ = Press::Button;
                    // The button acts on release, so only its rectangle is kept here.
                    pressed_ = r;
                }
            return out;
        }
        case PointerPhase::Move: {
            const Vec2 moved = at - last_;
            last_ = at;
            if (press_ == Press::Picture) {
                out.push_back({Kind::Orbit, 0.0, moved});
            } else if (press_ == Press::Timeline) {
                const double t = TimeAtX(l, at.x, state.length);
                // Set even when no seek is sent, so the knob follows the finger: dragging from 40
                // s back to 25 s shows 25 s while the drive stays at 40 s.
                dragTime_ = t;
                // Forward the drive runs on from where it is; back it would drive the
                // track again from the start at every move, so that waits for the release.
                if (t >= state.time) out.push_back({Kind::Seek, t});
            }
            return out;
        }
        case PointerPhase::Up: {
            const Press press = press_;
            press_ = Press::None;
            if (press == Press::Timeline) {
                // From here the knob shows the drive's real time again; the seek below brings that
                // to the place of release.
                dragTime_.reset();
                out.push_back({Kind::Seek, TimeAtX(l, at.x, state.length)});
                return out;
            }
            // Sliding off a button before letting go cancels it.
            if (press != Press::Button || !pressed_.Contains(at)) return out;
            // The pressed rectangle is matched against the layout of this moment, so if the screen
            // size changed during the press and moved the button, nothing is sent.
            if (pressed_ == l.play) out.push_back({Kind::TogglePause});
            for (int i = 0; i < 3; ++i)
                if (pressed_ == l.speeds[i]) out.push_back({Kind::Speed, kReplayBarSpeeds[i]});
            if (pressed_ == l.camera) out.push_back({Kind::NextView});
            if (pressed_ == l.exit) out.push_back({Kind::Exit});
            return out;
        }
    }
    return out;
}

void ReplayViewerBar::Draw(ScreenSize screen, const ReplayBarState& state) const {
    const ReplayBarLayout l = LayoutReplayBar(screen);
    const float u = l.unit;
    const float icon = 30.0f * u;
    Box(l.bar, kBarColor, "rect");
    Box(l.play, kButtonColor);
    Gui::color = Color::White();
    Gui::DrawTexture(Icon(l.play, icon), state.paused ? "fa:play" : "fa:pause");
    for (int i = 0; i < 3; ++i) {
        // A speed that is none of the three, as a script may set, leaves them all unlit.
        const bool chosen = std::abs(state.speed - kReplayBarSpeeds[i]) < 1e-4f;
        Box(l.speeds[i], chosen ? kChosenColor : kButtonColor);
        Caption(l.speeds[i], SpeedText(kReplayBarSpeeds[i]), u, TextAnchor::MiddleCenter);
    }
    const double shown = dragTime_.value_or(state.time);
    // A drive of no length shows the knob at the start instead of dividing by zero.
    const double share = state.length > 0.0 ? std::clamp(shown / state.length, 0.0, 1.0) : 0.0;
    Box(l.track, kTrackColor);
    Rect played = l.track;
    played.width = static_cast<float>(l.track.width * share);
    if (played.width > 0.0f) Box(played, kPlayedColor);
    const float knob = 30.0f * u;
    // Centred on the end of the played part, so half of it reaches past the track at either end.
    Box({played.x + played.width - knob * 0.5f, l.track.center().y - knob * 0.5f, knob, knob},
        Color::White(), "circle");
    Caption(l.time, ReplayClock(shown) + " / " + ReplayClock(state.length), u,
            TextAnchor::MiddleCenter);
    Box(l.camera, kButtonColor);
    Caption(l.camera, state.view, u, TextAnchor::MiddleCenter);
    Box(l.exit, kExitColor);
    Gui::color = Color::White();
    Gui::DrawTexture(Icon(l.exit, icon), "fa:times");
    // Left white so that whatever is drawn next is not tinted by the bar.
    Gui::color = Color::White();
}
