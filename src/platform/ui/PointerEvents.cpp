/*
 * Formats pointer data as one line of text.
 */
#include "platform/ui/PointerEvents.h"

#include <cstdio>

std::string PointerEventData::ToString() const {
    char line[192];
    // Output longer than 191 characters is cut, not written past the buffer.
    std::snprintf(
        line, sizeof line,
        "pointer %d position (%.1f, %.1f) press (%.1f, %.1f) delta (%.1f, %.1f) button %d",
        pointerId, position.x, position.y, pressPosition.x, pressPosition.y, delta.x, delta.y,
        button);
    return line;
}
