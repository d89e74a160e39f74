/*
 * Computes points along a shot's ballistic path and hands them to the line renderer found by
 * OnCreate. UpdateArc lays the points in the object's local YZ plane, turns the object to face the
 * shot's direction, then picks the line's colour. Nothing is updated per frame here, so the line
 * changes only when UpdateArc is called.
 */
#include "enemies/ProjectileArc.h"

#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

namespace hw {
namespace {
/// Below this forward speed (m/s) a shot never reaches any distance.
constexpr float kMinForwardSpeed = 1e-4f;
}  // namespace

void ProjectileArc::Describe(TypeBuilder<ProjectileArc>& type) {
    type.Field("iterations", &ProjectileArc::iterations)
        .Field("errorColor", &ProjectileArc::errorColor)
        .Field("initialColor", &ProjectileArc::initialColor)
        .Field("lineRenderer", &ProjectileArc::lineRenderer);
    type.Op("UpdateArc", &ProjectileArc::UpdateArc);
}

void ProjectileArc::OnCreate() {
    lineRenderer = Ref<LineRenderer>(GetComponent<LineRenderer>());
    if (LineRenderer* line = lineRenderer.get()) {
        // The arc's points are the object's own, so it follows the object and its turn.
        line->useWorldSpace = false;
        // Remembered because UpdateArc overwrites the material's colour and needs this one back
        // for a shot that can be made.
        initialColor = line->material()->color();
    } else {
        Log::Error(
            "ProjectileArc on " + sceneObject().path() + ": no LineRenderer on the object; no arc drawn",
            this);
    }
}

void ProjectileArc::UpdateArc(float speed, float distance, float gravity, float angle, Vec3 direction,
                              bool valid) {
    LineRenderer* line = lineRenderer.get();
    if (!line) return;
    if (iterations < 1) {
        Log::Warning("ProjectileArc on " + sceneObject().path() + ": iterations " +
                         std::to_string(iterations) + " is fewer than one segment; drawn with 1",
                     this);
        iterations = 1;
    }
    const float forwardSpeed = std::cos(angle) * speed;
    const bool reachable = std::abs(forwardSpeed) >= kMinForwardSpeed && std::isfinite(forwardSpeed);
    // Segments need one more point than their number: 20 iterations give 21 points, both ends
    // included.
    line->SetPositionCount(iterations + 1);
    for (int i = 0; i <= iterations; ++i) {
        Vec3 point(0.0f);
        if (reachable) {
            const float x = distance / static_cast<float>(iterations) * static_cast<float>(i);
            // Forward speed is constant, so distance gives time and time gives height. At 10 m/s
            // and 0 radians, x = 5 is reached at t = 0.5.
            const float t = x / forwardSpeed;
            point = Vec3(0.0f, std::sin(angle) * speed * t - 0.5f * gravity * t * t, x);
        }
        line->SetPosition(i, point);
    }
    // A zero direction gives nothing to look along, so the object keeps its turn.
    if (SqrMagnitude(direction) > 0.0f) transform().SetRotation(LookRotation(direction, Vec3Up()));
    line->material()->SetColor(valid && reachable ? initialColor : errorColor);
}

}  // namespace hw
