#pragma once
// A UI text label, drawn in DejaVu Sans at fontSize canvas units (scaled with the
// canvas). Lines wrap at the rectangle's width; '\n' starts a new line.

#include <string>

#include "platform/ui/Graphic.h"

/// Where text sits in its rectangle. Also used by GUI styles.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class Text final : public Graphic {
public:
    std::string text;
    int fontSize = 14;  ///< canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;

    Text() { color = Color{0.196f, 0.196f, 0.196f, 1.0f}; }
    static void Describe(TypeInfo& t);
};
