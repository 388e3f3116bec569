#pragma once
// The name of the option on display in the garage, under its price: the buy button's
// option name shown by its display name (the option name itself when the list has none),
// or the fitted car's before any option button was pressed.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Text;

class SecenekAdiGoster final : public Component {
public:
    Ref<GameObject> SatınAlSimgesi;       ///< the buy button (carries SatınAl)
    Ref<Text> Metin;                      ///< the name label
    std::vector<std::string> Secenekler;  ///< option names ("Araba2", "Teker3", ...)
    std::vector<std::string> Adlar;       ///< their display names, in the same order

    static void Describe(TypeInfo& t);
    void OnLateFrame() override;
};
