#pragma once
// Where the player hears from: the camera carries it. 3D sources are placed relative to
// the first active listener of the scene; with none, the world origin facing +z listens.

#include "platform/core/Component.h"

class AudioListener final : public Component {
public:
    void OnSetUp() override;
    void OnDestroy() override;
};
