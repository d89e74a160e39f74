#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Bounds.h"
#include "worldbuilding/BoundsFieldTraits.h"
#include "worldbuilding/SmartParts.h"

namespace hw {

/// A nine-part piece of level dressing (corners, edges and centre, as in nine-slice scaling). Its
/// work is done when a level designer resets it (`hollowick-tool reset`): it finds its parts among
/// its children by name, makes sure a "Generated" child exists to hold generated pieces, and records
/// the centre piece's box. Making the generated pieces is left to the editing tools.
class MegaSmartObject final : public Component {
public:
    static constexpr const char* kGeneratedName = "Generated";
    /// Child names of the parts, in the order of SmartParts' nine fields.
    static constexpr const char* kPartNames[9] = {"TL", "T", "TR", "L", "C", "R", "BL", "B", "BR"};

    /// The centre piece's box as first recorded, and as it is now.
    Bounds originBounds;
    Bounds bounds;
    SmartParts parts;
    Ref<Transform> generated;

    /// The editor reset: parts by name (missing ones stay empty; the centre, when present, is the one
    /// alternate centre), the "Generated" child found or made (at local position zero, world
    /// rotation identity), and both boxes set to the centre's local box moved by its local position.
    /// Without a centre part the boxes are left as they are, with a log line.
    void Reset();

    static void Describe(TypeBuilder<MegaSmartObject>& type);
};

}  // namespace hw
