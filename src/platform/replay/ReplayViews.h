#pragma once
// What the replay viewer needs from the game to show a drive from its cameras. The engine
// knows no track: the game says how a track's numbered view is shown (0 the chase camera,
// 1 the bumper, 2 the TV-style view), which view shows now, what the free camera orbits
// (the player's car) and what the camera button says. A game that fills none of these
// still plays its replays; the camera button then only offers the free camera.

#include <functional>
#include <string>

class GameObject;
class Scene;

enum class ReplayView { Chase, Bumper, Tv, Orbit };
inline constexpr int kReplayViewCount = 4;
/// "chase", "bumper", "tv", "orbit": the names the viewer's controls file uses.
const char* ReplayViewName(ReplayView view);

struct ReplayViews {
    /// Shows the track's view of this number (0 to 2) once the scene has started; false
    /// while it cannot yet (the scene's first frame has not run).
    std::function<bool(Scene&, int number)> show;
    /// The number of the track's view showing now, or -1.
    std::function<int(const Scene&)> shown;
    /// The object the free camera orbits, or null.
    std::function<GameObject*(Scene&)> orbitTarget;
    /// The camera button's caption for a view, in the player's language.
    std::function<std::string(ReplayView)> caption;
};

/// The game's views, filled as the game starts.
ReplayViews& GameReplayViews();
