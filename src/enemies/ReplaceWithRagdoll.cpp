/*
 * Spawns a ragdoll in a creature's place, copies the model's pose onto it and destroys the
 * creature. Replace runs the whole swap, and CopyPose does the posing by walking both hierarchies
 * depth first with one pointer in each. The walk pairs nodes by position in the tree, and names
 * only decide whether a pair is posed.
 */
#include "enemies/ReplaceWithRagdoll.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"

namespace hw {
namespace {
// A node without a parent counts as index 0.
int SiblingIndex(const Transform& t) {
    const Transform* parent = t.parent();
    if (!parent) return 0;
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i) == &t) return i;
    return 0;
}
}  // namespace

void ReplaceWithRagdoll::Describe(TypeBuilder<ReplaceWithRagdoll>& type) {
    type.Field("ragdollTemplate", &ReplaceWithRagdoll::ragdollTemplate)
        .Field("CharacterModel", &ReplaceWithRagdoll::CharacterModel);
    type.Op("Replace", &ReplaceWithRagdoll::Replace);
}

void ReplaceWithRagdoll::CopyPose(Transform& ragdollRoot, Transform& modelRoot) {
    Transform* ragdoll = &ragdollRoot;
    Transform* model = &modelRoot;
    bool first = true;
    while (true) {
        // A pair with different names is left unposed, but the walk still goes on into its
        // children.
        if (first || ragdoll->sceneObject().name() == model->sceneObject().name()) {
            // World values are written parent before child, so moving a parent cannot disturb a
            // child already placed.
            ragdoll->SetRotation(model->rotation());
            ragdoll->SetPosition(model->position());
        }
        first = false;
        if (model->childCount() > 0) {
            // A ragdoll with no child where the model has one ends the walk there.
            if (ragdoll->childCount() == 0) return;
            model = model->GetChild(0);
            ragdoll = ragdoll->GetChild(0);
            continue;
        }
        // Climb until a pair of next siblings exists; the roots (the ragdoll's has no parent) end it.
        while (true) {
            // Checked before looking for siblings, so the walk stays inside the two given
            // subtrees.
            if (model == &modelRoot || ragdoll == &ragdollRoot) return;
            Transform* modelParent = model->parent();
            Transform* ragdollParent = ragdoll->parent();
            if (!modelParent || !ragdollParent) return;
            const int index = SiblingIndex(*model);
            const int ragdollNext = SiblingIndex(*ragdoll) + 1;
            // Both sides must have a next sibling. With three model children and two ragdoll
            // children, the third is skipped and the walk climbs.
            if (index + 1 < modelParent->childCount() && index + 1 < ragdollParent->childCount() &&
                ragdollNext < ragdollParent->childCount()) {
                model = modelParent->GetChild(index + 1);
                ragdoll = ragdollParent->GetChild(ragdollNext);
                break;
            }
            model = modelParent;
            ragdoll = ragdollParent;
        }
    }
}

void ReplaceWithRagdoll::Replace() {
    if (m_Replaced) return;
    m_Replaced = true;
    if (ragdollTemplate) {
        SceneObject* ragdoll = Instantiate(*ragdollTemplate, transform().position(), transform().rotation());
        if (ragdoll) {
            // Inactive while its nodes are moved, the ragdoll becomes active again only in its
            // finished pose.
            ragdoll->SetActive(false);
            if (Transform* model = CharacterModel.get()) CopyPose(ragdoll->transform(), *model);
            ragdoll->SetActive(true);
        }
    } else {
        Log::Warning("ReplaceWithRagdoll on " + sceneObject().path() + ": no ragdoll template; the creature just goes",
                     this);
    }
    // The creature goes even when no ragdoll could be made.
    Destroy(sceneObject());
}

}  // namespace hw
