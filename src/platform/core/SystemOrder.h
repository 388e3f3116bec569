#pragma once
// Where each part of the engine runs among its peers. Engine systems are called in this
// order within every frame-loop hook, scene services within theirs, and start-up modules
// start in this order (and stop in reverse). Lower runs first.

/// Engine systems within each hook, and the scene services.
enum class SystemOrder : int {
    EventPump = -100,    ///< window events first: they feed input and the GUI
    Input = -50,         ///< this frame's keys, pointers and touches
    ReplayViewer = -10,  ///< a watched replay's camera before the 3D image, its bar in the GUI
    Renderer = 0,        ///< the 3D image
    Ads = 5,             ///< ad timers before the updates; ads drawn before the GUI ends
    UiEvents = 10,       ///< pointer events to UI handlers (a scene service)
    Gui = 10,            ///< the GUI pass over the 3D image
    Audio = 30,          ///< sources follow their objects after the frame's updates
    Replay = 90,         ///< takes a drive's start state before the scene manager builds one
    SceneManager = 100,  ///< a finished load replaces the scene at the end of the frame
    Presenter = 100,     ///< screenshots and showing the frame
    Reports = 900,       ///< headless reports read the frame's final state
    Store = 1000,        ///< last, so whatever the frame set lands in its commit
};

/// Start-up modules.
enum class ModuleOrder : int {
    Input = -60,
    Render = -40,  ///< after input: the window's events go to the input system
    Audio = -30,
    Store = -20,
    Ads = -10,   ///< before any scene asks for an ad handle
    Replay = 0,  ///< after input and the store: a replay sets their start state
    Gui = 40,    ///< after the window, whose context it draws with
    Reports = 900,
};

constexpr int OrderOf(SystemOrder o) {
    return static_cast<int>(o);
}
constexpr int OrderOf(ModuleOrder o) {
    return static_cast<int>(o);
}
