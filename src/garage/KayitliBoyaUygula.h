#pragma once
// Paints a car with the colour stored under "Renk", once before its first frame, for scenes
// that show the player's car without its fuel and score controller (which paints the car on
// the tracks). Only the active bodies ("Kaporta..." objects) under its own object take the
// paint, so the other cars of the scene keep theirs. Without a stored colour the car keeps
// its scene paint; a stored index outside the palette paints the fresh-profile colour.

#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "profile/PaintPalette.h"

class GameObject;

class KayitliBoyaUygula final : public Component {
public:
    std::vector<Color32> Renk = profile::kPaintPalette;  ///< paint palette, 0..255

    static void Describe(TypeInfo& t);
    void OnStart() override;
};

namespace garage {

/// Sets every material named "Kaporta (Instance)" on the active "Kaporta..." objects of
/// `root`'s subtree to `color`.
void PaintCarBodies(GameObject& root, const Color& color);

}  // namespace garage
