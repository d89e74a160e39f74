/*
 * Filters the damage that reaches a droid and replaces the droid when it dies. OnDamage gets the
 * brain through ai(), applies the blow and then alerts the brain of a survivor. OnDeath
 * instantiates the debris and passes the droid's transform to its DroidDestroyer; if any step
 * fails, the droid is just deactivated.
 */
#include "enemies/DroidHealth.h"

#include "enemies/DroidDestroyer.h"
#include "platform/droids/DroidBrain.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"

namespace hw {

void DroidHealth::Describe(TypeBuilder<DroidHealth>& type) {
    type.Field("debris", &DroidHealth::debris).Field("_ai", &DroidHealth::_ai);
}

// The result is cached, but while no brain is found each call searches again; m_WarnedBrain keeps
// the error to one entry.
DroidBrain* DroidHealth::ai() {
    if (DroidBrain* brain = _ai.get()) return brain;
    _ai = sceneObject().GetComponentInChildren<DroidBrain>(true);
    if (!_ai && !m_WarnedBrain) {
        m_WarnedBrain = true;
        Log::Error("DroidHealth on " + sceneObject().path() + ": no DroidBrain on the droid; it takes no damage",
                   this);
    }
    return _ai.get();
}

void DroidHealth::OnDamage(const DamageInfo& damage) {
    DroidBrain* brain = ai();
    // A droid still waking up (or asleep) shrugs blows off and is not alerted by them.
    if (!brain || !brain->IsReady()) return;
    TakeDamage(damage);
    // Checked after TakeDamage, so a killing blow does not wake the brain of a droid that OnDeath
    // has dealt with.
    if (dead) return;
    if (!brain->IsActive()) brain->Activate();
    brain->OnSpotted();
}

void DroidHealth::OnDeath() {
    SceneObject& droid = sceneObject();
    if (!debris) {
        Log::Warning("DroidHealth on " + droid.path() + ": no debris template; the droid just disappears", this);
        droid.SetActive(false);
        return;
    }
    SceneObject* remains = Instantiate(*debris, transform().position(), transform().rotation());
    if (!remains) {
        // Instantiate has said what is wrong with the file.
        droid.SetActive(false);
        return;
    }
    DroidDestroyer* destroyer = remains->GetComponent<DroidDestroyer>();
    if (!destroyer) {
        Log::Warning("DroidHealth on " + droid.path() + ": the debris " + debris->path +
                         " has no DroidDestroyer; it is left where the droid was",
                     this);
        droid.SetActive(false);
        return;
    }
    // SetTarget also deactivates the droid, which is why this path does not.
    destroyer->SetTarget(transform());
}

}  // namespace hw
