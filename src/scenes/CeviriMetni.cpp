/*
 * Compares a "language:key" string, such as "tr:basla", with the last one applied and writes the
 * text when they differ. Polling each frame this way catches a change of language or of Anahtar
 * without any notification.
 */
#include "scenes/CeviriMetni.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Text.h"
#include "scenes/Dil.h"

KORAVEN_COMPONENT(CeviriMetni);

void CeviriMetni::Describe(TypeInfo& t) {
    // Panels of a paused game change language too.
    t.RunsWhilePaused();
    t.Field("Anahtar", &CeviriMetni::Anahtar);
}

void CeviriMetni::Apply() {
    const dil::Dil d = dil::Current();
    std::string key = std::string(dil::Kod(d)) + ":" + Anahtar;
    if (key == shownFor_) return;
    if (Text* text = GetComponent<Text>()) text->text = std::string(dil::Metin(d, Anahtar));
    shownFor_ = std::move(key);
}

void CeviriMetni::OnSetUp() {
    Apply();
}

void CeviriMetni::OnFrame() {
    Apply();
}
