#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Color.h"
#include "platform/math/Math.h"

namespace hw {

class LineRenderer;

/// Draws the ballistic arc of a shot with the line renderer on the same object: `iterations`
/// segments in the object's local space, rising along its up axis and running along its forward
/// axis, which `UpdateArc` turns to the shot's direction. The line shows its original colour for a
/// shot that can be made and `errorColor` for one that cannot.
class ProjectileArc final : public Component {
public:
    int iterations = 20;
    Color errorColor = Color::Red();
    /// The line material's colour when the component was created.
    Color initialColor = Color::White();
    Ref<LineRenderer> lineRenderer;

    /// `speed` in m/s, `distance` in metres, `gravity` a positive acceleration, `angle` in radians
    /// above the horizontal, `direction` the horizontal world direction. A shot that never moves
    /// forward (no speed, or straight up) has no arc: the line collapses to the object's origin
    /// and shows `errorColor`.
    void UpdateArc(float speed, float distance, float gravity, float angle, Vec3 direction, bool valid);

    static void Describe(TypeBuilder<ProjectileArc>& type);

    void OnCreate() override;
};

}  // namespace hw
