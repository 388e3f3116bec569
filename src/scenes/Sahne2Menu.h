#pragma once
// A GUI test menu: four captionless buttons (left and right arrows, brake and gas)
// drawn in the GUI pass, each writing a log line when clicked. Holding the back key
// quits the game.

#include "platform/core/Component.h"
#include "platform/gui/Gui.h"

class Sahne2Menu final : public Component {
public:
    GuiStyle GazPedalı;
    GuiStyle FrenPedalı;
    GuiStyle SağOk;
    GuiStyle SolOk;

    static void Describe(TypeInfo& t);
    void OnGui() override;
};
