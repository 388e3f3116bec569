/*
 * Replaces the image of a track card with a stored picture once, during set-up; if the engine, GUI
 * system, folder, file or Image component is missing, the card is left untouched.
 */
#include "scenes/PistOnizleme.h"

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeInfo.h"
#include "platform/gui/GuiSystem.h"
#include "platform/ui/Image.h"

KORAVEN_COMPONENT(PistOnizleme);

void PistOnizleme::Describe(TypeInfo& t) {
    t.Field("SahneNumarasi", &PistOnizleme::SahneNumarasi);
}

std::string PistOnizleme::FileFor(const std::string& folder, int sceneIndex) {
    return folder + "/sahne" + std::to_string(sceneIndex) + ".png";
}

void PistOnizleme::OnSetUp() {
    Engine* engine = scene().engine();
    const GuiSystem* gui = engine ? engine->Get<GuiSystem>() : nullptr;
    if (!gui || gui->picturesFolder.empty()) return;
    const std::string& folder = gui->picturesFolder;
    const std::string file = FileFor(folder, SahneNumarasi);
    std::error_code ec;
    // With an error_code the check does not throw, and a path that cannot be examined counts as
    // having no picture.
    if (!std::filesystem::exists(file, ec)) return;
    if (Image* image = GetComponent<Image>()) {
        image->sprite = "file:" + file;
        // Overwrites the authored colour, so no tint from the card is left on the picture.
        image->color = Color::White();
    }
}
