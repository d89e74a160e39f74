/*
 * Switches a particle effect's emission by the ground below, going from the ray's hit to a mesh
 * triangle, to its nearest corner, to that vertex's alpha. Each early return leaves the emission
 * as the last painted ground set it.
 */
#include "enemies/FootStepEffect.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleEffect.h"

namespace hw {

void FootStepEffect::Describe(TypeBuilder<FootStepEffect>& type) {
    type.Field("rayStart", &FootStepEffect::rayStart)
        .Field("particleOffset", &FootStepEffect::particleOffset)
        .Field("PS", &FootStepEffect::PS);
}

void FootStepEffect::OnFrame() {
    const Transform* start = rayStart.get();
    ParticleEffect* effect = PS.get();
    if (!start || !effect) return;
    RaycastHit hit;
    if (!Physics::Raycast(start->position(), Vec3Down(), hit)) return;
    const auto* collider = dynamic_cast<const MeshCollider*>(hit.collider);
    if (!collider || !collider->mesh) return;
    const Mesh& mesh = *collider->mesh;
    // Three consecutive indices form a triangle, so triangle 4 starts at 12 and uses 12 to 14. A
    // negative index wraps here, but the next line rejects it before the value is used.
    const std::size_t base = static_cast<std::size_t>(hit.triangleIndex) * 3;
    if (hit.triangleIndex < 0 || base + 2 >= mesh.triangles.size()) return;
    const Transform& at = collider->transform();
    std::uint32_t nearest = mesh.triangles[base];
    // Vertices are stored in mesh space and the hit is in world space, so each corner is
    // transformed before measuring.
    float best = glm::length(at.TransformPoint(mesh.positions[nearest]) - hit.point);
    for (int k = 1; k < 3; ++k) {
        const std::uint32_t index = mesh.triangles[base + static_cast<std::size_t>(k)];
        const float d = glm::length(at.TransformPoint(mesh.positions[index]) - hit.point);
        if (d < best) {
            best = d;
            nearest = index;
        }
    }
    // Meshes without a colour per vertex are not painted: nothing changes on them.
    if (nearest >= mesh.colors.size()) return;
    if (mesh.colors[nearest].a < 0.5f) {
        // Ground at height 1.0 under an object at 1.2 gives a local height of -0.2.
        if (Transform* offset = particleOffset.get())
            offset->SetLocalPosition(Vec3(0.0f, hit.point.y - transform().position().y, 0.0f));
        effect->emissionEnabled = true;
    } else {
        effect->emissionEnabled = false;
    }
}

}  // namespace hw
