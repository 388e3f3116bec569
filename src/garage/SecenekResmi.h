#pragma once
// Pictures of the garage's options (cars, wheel sets, spoilers), rendered from each option's
// own prefab by the game itself in the photo studio scene and kept in the previews folder
// beside the track pictures, as "secenek_<option>.png" (see README, "Option pictures").
//
// `SecenekResmi` gives an option button's image its option's picture when it is set up;
// `SecenekResmiGoster` keeps the buy panel's preview on the picture of the option on display
// (the fitted car before any option is chosen). Where a picture does not exist the image
// keeps what it shows (its authored icon, or the paint swatch a paint option put there).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Image;

namespace garage {

/// "<folder>/secenek_<option>.png".
std::string OptionPictureFile(const std::string& folder, const std::string& option);

}  // namespace garage

class SecenekResmi final : public Component {
public:
    std::string Secenek;  ///< the option's name ("Araba2", "Teker3", "Spoiler1")

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
};

class SecenekResmiGoster final : public Component {
public:
    Ref<GameObject> SatınAlSimgesi;  ///< the buy button (carries SatınAl)
    std::string GosterilenSecenek;   ///< the option whose picture was last looked for

    static void Describe(TypeInfo& t);
    void OnLateFrame() override;
};

/// The next-car button's picture: the car the button puts on display next (the one after
/// the car on show in its list), while its picture exists.
class SonrakiArabaResmi final : public Component {
public:
    Ref<GameObject> Dugme;          ///< the next-car button (carries GarajArabaDegistir)
    std::string GosterilenSecenek;  ///< the car whose picture was last looked for

    static void Describe(TypeInfo& t);
    void OnLateFrame() override;
};

/// The photo studio: of its groups of subjects (each with its own camera) only the one named
/// by the store's "FotografKonusu" is shown (the first when it is missing); the fitted-parts
/// pass of the scene then picks the option, from the profile keys a picture run sets.
class FotografStudyosu final : public Component {
public:
    std::vector<Ref<GameObject>> Konular;  ///< the subject groups ("Araba", "Teker", "Spoiler")

    static void Describe(TypeInfo& t);
    void OnSetUp() override;
};
