/*
 * Binds each Probe data member to its key in scene files and registers the type; mass must be
 * above zero.
 */
#include "scene/Probe.h"

#include "platform/scene/PrefabField.h"

void Probe::Describe(TypeInfo& t) {
    t.Field("radius", &Probe::radius);
    t.Field("label", &Probe::label);
    t.Field("target", &Probe::target);
    t.Field("targets", &Probe::targets);
    t.Field("peer", &Probe::peer);
    t.Field("spawn", &Probe::spawn);
    t.Field("setUps", &Probe::setUps);
    t.Field("mass", &Probe::mass, FieldRange{.min = 0.0, .aboveMin = true});
}

KORAVEN_COMPONENT(Probe);
