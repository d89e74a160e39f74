#pragma once
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/Object.h"

namespace hw {

class Transform;

/// The nine parts of a nine-slice object (corners, edges, centre) and the centre's alternatives.
struct SmartParts {
    Ref<Transform> topLeft;
    Ref<Transform> top;
    Ref<Transform> topRight;
    Ref<Transform> left;
    Ref<Transform> center;
    Ref<Transform> right;
    Ref<Transform> bottomLeft;
    Ref<Transform> bottom;
    Ref<Transform> bottomRight;
    std::vector<Ref<Transform>> alternateCenters;

    /// Sets the active flag of the nine parts' objects and of every alternate centre; empty and
    /// destroyed entries are passed over.
    void SetActive(bool active);

    static void Describe(RecordBuilder<SmartParts>& record);
};

}  // namespace hw
