#pragma once
// The bottom banner of a scene: at scene start a banner view of the banner unit, in the
// adaptive full-width size at the bottom of the screen, is requested and shown. It stays
// until the scene ends, when it goes with the component. A scene that holds one keeps
// its controls out of the banner's height (at most 90 px at the bottom).

#include <memory>

#include "platform/ads/AdService.h"
#include "platform/core/Component.h"

class BannerReklam final : public Component {
public:
    static void Describe(TypeInfo& t);
    void OnStart() override;

    /// The view, once the scene has started.
    const BannerView* view() const { return banner_.get(); }

private:
    std::shared_ptr<BannerView> banner_;
};
