#pragma once
// Puts the player's settings into effect in a scene, at its start and whenever one
// changes: the effects volume on the mix, shadows on the scene's directional lights, the
// renderer's anti-aliasing and resolution, and tilt steering on the player car (the same
// flag the in-game sensor toggle switches, so the setting is applied when it changes and
// the toggle keeps working between changes).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Light;

class AyarUygula final : public Component {
public:
    static void Describe(TypeInfo& t);
    void OnStart() override;
    void OnFrame() override;

private:
    void Apply(bool force);

    struct LightState {
        Ref<Light> light;
        bool authored = false;  ///< the scene's own shadow flag
    };
    std::vector<LightState> lights_;
    int shadows_ = -1;
    int tilt_ = -1;
    int fullThrottle_ = -1;
    int antiAliasing_ = -1;
    int renderScale_ = -1;
    float effects_ = -1.0f;
};
