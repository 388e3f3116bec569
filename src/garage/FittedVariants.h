#pragma once
// Which variant of a car, wheel set or spoiler is on show. Every object of a variant is
// named with the variant's option name first ("Teker2", "Teker2SolOn", ...); the option
// names of one kind differ only in their last character. Showing a variant shows every
// object whose name begins with its name and hides the objects of the kind's other
// variants, leaving everything else alone.

#include <string>
#include <string_view>
#include <vector>

#include "profile/ProfileKeys.h"

class GameObject;

namespace garage {

/// Shows the objects of variant `name` among `objects` and hides the other variants of its
/// kind, in the order given. Objects with names shorter than `name` are left alone; an empty
/// name changes nothing.
void ShowVariant(std::string_view name, const std::vector<GameObject*>& objects);

/// The pass for one profile key ("Tekerlek", "Spoiler", "Araba") over the scene's objects
/// active now. A stored name that no object carries (a part removed from the game, a
/// damaged profile) would hide the whole kind; the kind's first variant (its stem followed
/// by '1') is shown instead, the profile is left as it is and one line is logged.
void ShowFittedVariant(const profile::StringKey& key, const std::vector<GameObject*>& objects);

/// Writes the fitted-part keys that are missing, in the order "Tekerlek", "Spoiler",
/// "Araba", with the values a fresh profile starts with.
void SeedPartKeys();

}  // namespace garage
