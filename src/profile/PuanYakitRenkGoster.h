#pragma once
// The profile on the menu screen: the points label, the fuel gauge and the paint swatch.
// Before its scene's first frame it seeds every profile key that is missing, so a fresh
// install starts with the default car, parts, paint, points and fuel.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "profile/PaintPalette.h"

class Scrollbar;
class Text;

class PuanYakitRenkGoster final : public Component {
public:
    Ref<Text> PuanMetni;                                 ///< points label
    std::vector<Color32> Renk = profile::kPaintPalette;  ///< paint palette, 0..255
    Ref<GameObject> BoyanacakParcalar;                   ///< paint swatch (an object with an image)
    Ref<Scrollbar> YakıtGöstergesi;                      ///< fuel gauge, size = fuel / 100

    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnLateFrame() override;

private:
    void ShowPoints(int points);
};
