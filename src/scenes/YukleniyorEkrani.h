#pragma once
// The loading picture: while a scene load is in progress, the GUI pass draws it
// stretched over a small box just left of the screen's centre, a little above the
// middle (x 44.8 %, y 35 % from the top, 10 % of the width by 15 % of the height).

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

class YukleniyorEkrani final : public Component {
public:
    bool loading = true;         ///< a scene load is in progress (until the first frame says)
    std::string loadingTexture;  ///< the picture: a shape or icon name ("fa:refresh")

    /// Where the picture goes on a screen of w × h pixels (GUI coordinates, y down).
    static Rect PictureRect(int w, int h);

    static void Describe(TypeInfo& t);
    void OnFrame() override;
    void OnGui() override;
};
