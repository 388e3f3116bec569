/*
 * Requests the interstitial at scene start, so that it has time to load before onBackPressed looks
 * at it. An ad that is not ready never delays quitting.
 */
#include "scenes/CIKIS_TAM.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"

KORAVEN_COMPONENT(CIKIS_TAM);

void CIKIS_TAM::RequestInterstitial() {
    interstitial = Ads::CreateInterstitial(Ads::units().exitInterstitial);
    interstitial->Request();
}

void CIKIS_TAM::onBackPressed() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
    Application::Quit();
}

void CIKIS_TAM::OnStart() {
    RequestInterstitial();
}

void CIKIS_TAM::OnFrame() {
    if (Input::GetKeyDown(KeyCode::Escape)) Application::Quit();
}
