#include "scenes/InternetBaglantiKontrol.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/net/WebRequest.h"

KORAVEN_COMPONENT(InternetBaglantiKontrol);

void InternetBaglantiKontrol::Describe(TypeInfo& t) {
    t.Field("IsInternet", &InternetBaglantiKontrol::IsInternet);
    t.Field("BaglantiOlmadigindaAcilacakNesne",
            &InternetBaglantiKontrol::BaglantiOlmadigindaAcilacakNesne);
}

void InternetBaglantiKontrol::RequestInterstitial() {
    interstitial = Ads::CreateInterstitial(Ads::units().exitInterstitial);
    interstitial->Request();
}

void InternetBaglantiKontrol::OnStart() {
    RequestInterstitial();
    Repeat(0.0f, kCheckPeriod, [this] { hai(); });
    StartRoutine(SureliGecisReklam());
}

void InternetBaglantiKontrol::hai() {
    StartRoutine(checkInternetConnection([this](bool reached) { IsInternet = reached; }));
}

Routine InternetBaglantiKontrol::checkInternetConnection(std::function<void(bool)> action) {
    const ConnectivityCheck check = Ads::connectivity();
    // No address, no check: the sign keeps its scene state.
    if (check.address.empty()) co_return;
    const std::shared_ptr<WebRequest> request =
        WebRequest::Get(check.address, check.timeoutSeconds);
    if (check.waitForAnswer) request->Wait();
    // The wait holds a plain pointer (the local keeps the request alive): this compiler
    // destroys a co_await operand's captures twice, which a shared pointer does not survive.
    const WebRequest* fetch = request.get();
    co_await Until([fetch] { return fetch->done(); });
    const std::string error = request->error();
    if (!error.empty()) {
        // One line per cause: a network that stays down is not logged every 5 s.
        if (error != lastError_) Log::Line("İnternet bağlantısı yok: " + error);
        lastError_ = error;
        action(false);
        if (BaglantiOlmadigindaAcilacakNesne) BaglantiOlmadigindaAcilacakNesne->SetActive(true);
    } else {
        lastError_.clear();
        action(true);
        if (BaglantiOlmadigindaAcilacakNesne) BaglantiOlmadigindaAcilacakNesne->SetActive(false);
    }
}

Routine InternetBaglantiKontrol::SureliGecisReklam() {
    co_await Wait(kInterstitialPeriod);
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
    RequestInterstitial();
    StartRoutine(SureliGecisReklam());
}
