/*
 * Answers opacity and interaction queries by walking from an object towards the root through the
 * active panel groups. Both queries share one walker and read the groups afresh on each call, so a
 * changed field counts at the next query.
 */
#include "platform/ui/PanelGroup.h"

#include "platform/engine/SceneObject.h"

namespace hw {
namespace {

/// Walks the active groups from `object` up, until one ignores its parents; `fn` returns false to stop.
template <class F>
void ForEachGroupUp(const SceneObject& object, F&& fn) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (Component* c : t->sceneObject().components()) {
            auto* group = dynamic_cast<PanelGroup*>(c);
            if (!group || !group->isActiveAndEnabled()) continue;
            if (!fn(*group)) return;
            // The stop waits until the object's remaining components are visited, so a second
            // group beside this one still counts.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

float PanelGroup::AlphaAt(const SceneObject& object) {
    float product = 1.0f;
    ForEachGroupUp(object, [&product](const PanelGroup& g) {
        // Two nested groups at 0.5 give 0.25; an alpha of 2 counts as 1.
        product *= Clamp01(g.alpha);
        return true;
    });
    return product;
}

bool PanelGroup::InteractionAllowedAt(const SceneObject& object) {
    bool allowed = true;
    ForEachGroupUp(object, [&allowed](const PanelGroup& g) {
        allowed = g.interactable;
        // The first group that refuses ends the walk, so a permissive group higher up cannot
        // overturn it.
        return allowed;
    });
    return allowed;
}

float PanelGroup::effectiveAlpha() const {
    return AlphaAt(sceneObject());
}

void PanelGroup::Describe(TypeBuilder<PanelGroup>& type) {
    type.Field("alpha", &PanelGroup::alpha)
        .Field("blocksInput", &PanelGroup::blocksInput)
        .Field("interactable", &PanelGroup::interactable)
        .Field("ignoreParentGroups", &PanelGroup::ignoreParentGroups);
    type.Op("SetAlpha", &PanelGroup::SetAlpha);
    type.State("effectiveAlpha", [](const PanelGroup& g) { return g.effectiveAlpha(); });
}

}  // namespace hw
