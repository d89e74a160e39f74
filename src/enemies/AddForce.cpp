/*
 * Turns a hook call into one push on the object's own rigid body, directed away from a source
 * transform and scaled by their distance.
 */
#include "enemies/AddForce.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/RigidBody.h"

namespace hw {

void AddForce::Describe(TypeBuilder<AddForce>& type) {
    type.Field("Damage_Source", &AddForce::Damage_Source)
        .Field("Additional_Force", &AddForce::Additional_Force);
    type.Op("ApplyForce", &AddForce::ApplyForce);
}

void AddForce::OnStart() {
    rigi = Ref<RigidBody>(GetComponent<RigidBody>());
}

void AddForce::ApplyForce() {
    // A hit can come before the first frame (a hook run during the scene's start-up).
    if (!rigi) rigi = Ref<RigidBody>(GetComponent<RigidBody>());
    RigidBody* body = rigi.get();
    const Transform* source = Damage_Source.get();
    // When both are missing, the message names the rigid body; the flag then silences later
    // reports.
    if (!body || !source) {
        if (!m_ReportedMissing) {
            m_ReportedMissing = true;
            Log::Error("AddForce on " + sceneObject().path() + ": " +
                           (body ? "no Damage_Source" : "no RigidBody on the object") + "; nothing pushed",
                       this);
        }
        return;
    }
    // The offset is not normalized: with the source 2 units away along x and a factor of 10 the
    // force is 20, at 4 units it is 40.
    body->AddForce((transform().position() - source->position()) * Additional_Force, ForceMode::Force);
}

}  // namespace hw
