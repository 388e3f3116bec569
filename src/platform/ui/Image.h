#pragma once
// A UI picture drawn from vector shapes or an icon of the icon font.
//
// sprite names a shape: "" or "rect" (a plain rectangle), "roundedRect", "circle",
// "ring", "arrowLeft", "arrowRight", "arrowUp", "arrowDown", "pedal", "fuel",
// "steeringWheel", "gauge"; or an icon: "fa:car", "fa:cog", … (see the icon table in
// the GUI pass) or "fa:#f1b9" by code point. Unknown names draw a plain rectangle.

#include <string>

#include "platform/ui/Graphic.h"

enum class ImageType { Simple = 0, Filled = 1 };
/// How a filled image grows with fillAmount.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image final : public Graphic {
public:
    std::string sprite;
    ImageType imageType =
        ImageType::Simple;  ///< "imageType" in scene files ("type" names the component)
    FillMethod fillMethod = FillMethod::Horizontal;
    /// 0 fills from the left (or bottom, or the top for radial), 1 from the other side.
    int fillOrigin = 0;
    float fillAmount = 1.0f;  ///< 0..1, used when imageType is Filled

    static void Describe(TypeInfo& t);
};
