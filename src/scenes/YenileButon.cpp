/*
 * Each press resets the car, shows the interstitial held from an earlier request if it is ready,
 * and then replaces it with a new one.
 */
#include "scenes/YenileButon.h"

#include "platform/core/TypeInfo.h"
#include "scenes/CarReset.h"

KORAVEN_COMPONENT(YenileButon);

void YenileButon::Describe(TypeInfo& t) {
    t.Field("YenilemeNoktaları", &YenileButon::YenilemeNoktaları);
}

void YenileButon::RequestInterstitial() {
    // Assigning the new handle gives up this component's share in the previous one.
    interstitial = Ads::CreateInterstitial(Ads::units().returnInterstitial);
    interstitial->Request();
}

void YenileButon::OnStart() {
    RequestInterstitial();
}

void YenileButon::OnPointerDown(const PointerEventData&) {
    if (YenilemeNoktaları) ResetPlayerCar(*YenilemeNoktaları);
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
    RequestInterstitial();
}
