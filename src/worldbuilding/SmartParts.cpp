/*
 * Registers the part references as fields and switches the parts' objects on or off together.
 */
#include "worldbuilding/SmartParts.h"

#include "platform/engine/Engine.h"

namespace hw {

void SmartParts::Describe(RecordBuilder<SmartParts>& record) {
    record.Field("topLeft", &SmartParts::topLeft)
        .Field("top", &SmartParts::top)
        .Field("topRight", &SmartParts::topRight)
        .Field("left", &SmartParts::left)
        .Field("center", &SmartParts::center)
        .Field("right", &SmartParts::right)
        .Field("bottomLeft", &SmartParts::bottomLeft)
        .Field("bottom", &SmartParts::bottom)
        .Field("bottomRight", &SmartParts::bottomRight)
        .Field("alternateCenters", &SmartParts::alternateCenters);
}

void SmartParts::SetActive(bool active) {
    // The list holds pointers to the fields, so the loop reads the stored references without
    // copying them.
    for (Ref<Transform>* part :
         {&topLeft, &top, &topRight, &left, &center, &right, &bottomLeft, &bottom, &bottomRight})
        if (*part) (*part)->sceneObject().SetActive(active);
    // MegaSmartObject::Reset also lists the centre here; it is then set twice to the same value,
    // which does not change the outcome.
    for (Ref<Transform>& alternate : alternateCenters)
        if (alternate) alternate->sceneObject().SetActive(active);
}

}  // namespace hw
