#pragma once
// A track card's preview: the picture of the track's own start, rendered from the track
// scene by the game itself and kept in the previews folder (see README, "Track
// previews"). Until a picture exists the card keeps the image it was authored with.

#include <string>

#include "platform/core/Component.h"

class PistOnizleme final : public Component {
public:
    int SahneNumarasi = 1;  ///< build index of the track shown

    /// The preview file of a track scene in a folder: "<folder>/sahne<N>.png".
    static std::string FileFor(const std::string& folder, int sceneIndex);

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
};
