#pragma once
// Size of the drawing surface in pixels (origin bottom-left for pointers and UI).
// Each engine keeps its own; the window keeps it current and headless runs use the size
// given on the command line. Screen reads the size of the engine calling the game's
// code now, or the default landscape size outside any engine call.

struct ScreenSize {
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
};

struct Screen {
    static int width();
    static int height();
    static float dpi();
    static bool landscape() { return width() >= height(); }
};
