/*
 * Builds a single card at set-up and reuses it for every hint, with Show changing only the
 * translation key and the visibility. The hints already seen are a bit mask in the settings, bit i
 * for card i: OnStart reads it to find the first card, while Ileri and Gec add to it. Gosterilen
 * ties the steps together, as it tells Ileri which bit to set.
 */
#include "scenes/IpucuKartlari.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Text.h"
#include "scenes/Ayarlar.h"
#include "scenes/CeviriMetni.h"
#include "scenes/UiKit.h"

KORAVEN_COMPONENT(IpucuKartlari);

void IpucuKartlari::Describe(TypeInfo& t) {
    t.Field("Gosterilen", &IpucuKartlari::Gosterilen);
}

void IpucuKartlari::OnSetUp() {
    GameObject* card = uikit::Backdrop(&gameObject(), "Kart", {.size = {640.0f, 340.0f}},
                                       {0.05f, 0.06f, 0.09f, 0.86f});
    card_ = card;
    text_ = uikit::Label(card, "Metin",
                         {.anchor = {0.5f, 1.0f},
                          .pivot = {0.5f, 1.0f},
                          .position = {0, -20},
                          .size = {600.0f, 210.0f}},
                         "ipucu1", 32);
    uikit::MakeButton(card, "Gec",
                      {.anchor = {0.0f, 0.0f},
                       .pivot = {0.0f, 0.0f},
                       .position = {24, 20},
                       .size = {200.0f, 76.0f}},
                      "gec", [this] { Gec(); }, {0.3f, 0.3f, 0.34f, 1.0f});
    uikit::MakeButton(card, "Ileri",
                      {.anchor = {1.0f, 0.0f},
                       .pivot = {1.0f, 0.0f},
                       .position = {-24, 20},
                       .size = {240.0f, 76.0f}},
                      "ileri", [this] { Ileri(); }, {0.12f, 0.62f, 0.3f, 1.0f});
    // Stays hidden unless OnStart finds an unseen card.
    card->SetActive(false);
}

void IpucuKartlari::OnStart() {
    // A stored 5 (binary 0101) means cards 0 and 2 were seen, so the loop stops at card 1.
    const int seen = ayarlar::Oku(ayarlar::GorulenIpuclari, true);
    for (int i = 0; i < kCards; ++i)
        if (!(seen & (1 << i))) {
            Show(i);
            return;
        }
}

void IpucuKartlari::Show(int card) {
    Gosterilen = card;
    if (!card_) return;
    card_->SetActive(card >= 0);
    if (card < 0 || !text_) return;
    // Keys count from 1 while cards count from 0, so card 0 shows "ipucu1".
    if (auto* label = text_->GetComponent<CeviriMetni>())
        label->Anahtar = "ipucu" + std::to_string(card + 1);
}

void IpucuKartlari::Ileri() {
    if (Gosterilen < 0) return;
    // With 1 stored and card 1 on screen this gives 1 | 2 = 3, and the search goes on from card 2.
    // Looking only forward is enough because OnStart began at the lowest unseen card.
    const int seen = ayarlar::Oku(ayarlar::GorulenIpuclari) | (1 << Gosterilen);
    ayarlar::Yaz(ayarlar::GorulenIpuclari, seen);
    for (int i = Gosterilen + 1; i < kCards; ++i)
        if (!(seen & (1 << i))) {
            Show(i);
            return;
        }
    Show(-1);
}

void IpucuKartlari::Gec() {
    // With four cards this is 16 - 1 = 15, the bits of all of them.
    ayarlar::Yaz(ayarlar::GorulenIpuclari, (1 << kCards) - 1);
    Show(-1);
}
