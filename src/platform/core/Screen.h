#pragma once
// Size of the drawing surface in pixels (origin bottom-left for pointers and UI).
// The window keeps it current; headless runs use the default landscape size.

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpi = 96.0f;
    static bool landscape() { return width >= height; }
};
