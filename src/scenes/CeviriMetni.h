#pragma once
// A label in the player's language: sets the Text on its object to the current
// language's text for Anahtar, and again whenever the language setting changes.

#include <string>

#include "platform/core/Component.h"

class CeviriMetni final : public Component {
public:
    std::string Anahtar;  ///< key of the string tables ("basla")

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
    void OnFrame() override;

private:
    void Apply();
    std::string shownFor_;  ///< the language and key the text was last set for
};
