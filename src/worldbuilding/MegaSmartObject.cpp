/*
 * Rebuilds a nine-part object's references from the names of its children and measures its centre
 * piece. Reset looks up the parts, then finds or makes the holder, and measures last, so a missing
 * centre ends it with parts and holder already updated.
 */
#include "worldbuilding/MegaSmartObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "worldbuilding/SceneObjectExtensions.h"

namespace hw {

void MegaSmartObject::Describe(TypeBuilder<MegaSmartObject>& type) {
    type.Field("originBounds", &MegaSmartObject::originBounds)
        .Field("bounds", &MegaSmartObject::bounds)
        .Field("parts", &MegaSmartObject::parts)
        .Field("generated", &MegaSmartObject::generated);
    type.Reset(&MegaSmartObject::Reset);
}

void MegaSmartObject::Reset() {
    Transform& t = transform();
    SmartParts found;
    // Must keep the order of kPartNames, because the loop pairs the two by index: index 4 is "C"
    // and fills center.
    Ref<Transform>* fields[] = {&found.topLeft,    &found.top,    &found.topRight,
                                &found.left,       &found.center, &found.right,
                                &found.bottomLeft, &found.bottom, &found.bottomRight};
    for (std::size_t i = 0; i < std::size(kPartNames); ++i) {
        Transform* part = nullptr;
        // Among the direct children only: a grandchild named "C" is not the centre.
        for (int c = 0; c < t.childCount() && !part; ++c)
            if (t.GetChild(c)->sceneObject().name() == kPartNames[i]) part = t.GetChild(c);
        *fields[i] = part;
    }
    if (found.center) found.alternateCenters = {found.center};
    // Replaces the whole record, so references from an earlier reset do not linger.
    parts = std::move(found);

    Transform* holder = nullptr;
    for (int c = 0; c < t.childCount() && !holder; ++c)
        if (t.GetChild(c)->sceneObject().name() == kGeneratedName) holder = t.GetChild(c);
    // An existing holder is reused with its placement untouched, so repeated resets do not pile up
    // holders.
    if (!holder) {
        SceneObject& made = Engine::Current().CreateObject(kGeneratedName, sceneObject().scene());
        holder = &made.transform();
        holder->SetParent(&t, false);
        holder->SetLocalPosition(Vec3(0.0f));
        holder->SetRotation(QuatIdentity());
    }
    generated = holder;

    if (!parts.center) {
        Log::Warning("MegaSmartObject on " + sceneObject().path() +
                     ": there is no centre part \"C\"; its bounds are not measured");
        return;
    }
    // The measured box is relative to the part's position. A box centred at (0, 1, 0) on a part at
    // local (4, 0, 0) ends up centred at (4, 1, 0).
    Bounds box = SceneObjectExtensions::GetLocalBounds(parts.center->sceneObject());
    box.center += parts.center->localPosition();
    bounds = box;
    originBounds = bounds;
}

}  // namespace hw
