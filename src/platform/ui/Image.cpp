/*
 * Registers the image component and its fields, starting with those every graphic shares, so both
 * sets are described together.
 */
#include "platform/ui/Image.h"

#include "platform/core/TypeInfo.h"

KORAVEN_COMPONENT(Image);

void Image::Describe(TypeInfo& t) {
    DescribeGraphic(t);
    t.Field("sprite", &Image::sprite);
    t.Field("imageType", &Image::imageType);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
}
