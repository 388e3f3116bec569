#pragma once
// The paint palette: the ordered colours a car can be painted in. "Renk" in the profile
// is an index into it, so every component that paints the car or shows its paint takes
// this list as its default and scenes should not reorder it.

#include <vector>

#include "platform/math/Color.h"

namespace profile {

/// 0..255 components. Index 0 is the colour of a fresh profile.
inline const std::vector<Color32> kPaintPalette{
    {196, 28, 36, 255},    // racing red
    {236, 236, 230, 255},  // pearl white
    {24, 24, 28, 255},     // gloss black
    {22, 86, 196, 255},    // ocean blue
    {246, 194, 22, 255},   // sunflower yellow
    {18, 108, 62, 255},    // racing green
    {240, 108, 20, 255},   // sunset orange
    {112, 46, 164, 255},   // royal purple
};

/// The index a stored "Renk" stands for: itself when the palette holds it, otherwise 0, the
/// colour of a fresh profile (a palette shorter than the one the colour was bought from).
inline int PaletteIndex(const std::vector<Color32>& palette, int stored) {
    return stored >= 0 && stored < static_cast<int>(palette.size()) ? stored : 0;
}

/// The colour at `index`, or false when the index is outside the palette.
inline bool PaletteColor(const std::vector<Color32>& palette, int index, Color32& out) {
    if (index < 0 || index >= static_cast<int>(palette.size())) return false;
    out = palette[static_cast<std::size_t>(index)];
    return true;
}

}  // namespace profile
