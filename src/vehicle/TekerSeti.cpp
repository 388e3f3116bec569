/*
 * At start, climbs from the set to its wheel and on to the root of the tree, and writes the grip
 * share only if every check passes.
 */
#include "vehicle/TekerSeti.h"

#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "profile/PlayerCar.h"
#include "vehicle/Wheel.h"

KORAVEN_COMPONENT(TekerSeti);

void TekerSeti::Describe(TypeInfo& t) {
    t.Field("TutusCarpani", &TekerSeti::TutusCarpani, FieldRange{.min = 0.0, .aboveMin = true});
}

void TekerSeti::OnStart() {
    GameObject& own = gameObject();
    const GameObject* models = own.parent();
    Wheel* wheel = GetComponentInParent<Wheel>();
    if (!models || !wheel || own.name.empty()) return;
    // Another set on show beside this one: the scene fitted none of them.
    const std::string_view stem = std::string_view(own.name).substr(0, own.name.size() - 1);
    // For "Teker1" the stem is "Teker", so an active "Teker3" beside it leaves gripFactor
    // untouched.
    for (const auto& sibling : models->children())
        if (sibling.get() != &own && sibling->activeSelf() && sibling->name.starts_with(stem))
            return;
    // The topmost object's name must match, not a nearer parent's.
    const GameObject* car = &wheel->gameObject();
    while (car->parent()) car = car->parent();
    if (car->name != profile::PlayerCarName()) return;
    wheel->gripFactor = TutusCarpani;
}
