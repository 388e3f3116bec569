/*
 * Registers the text component and its fields, after those shared by all graphics.
 */
#include "platform/ui/Text.h"

#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(Text);

void Text::Describe(TypeInfo& t) {
    DescribeGraphic(t);
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("bold", &Text::bold);
}
