#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Activity;
class SceneObject;

/// Starts the stored level, one per gameplay scene: collects the container's children (element i is
/// level i), switches them all off and activates the one whose index the preference "Activity"
/// holds. Initialised through the hub's init list (or before its own first frame when
/// `InitFromGameManager` is false).
///
/// A stored index with no matching child (negative, or past the last activity) is logged and level 0
/// runs instead; "Activity" is rewritten to 0 so the HUD's unlock, reward and reports agree with
/// the level that is being played.
class ActivityManager final : public Component {
public:
    /// The manager claimed at creation (no search).
    static Ref<ActivityManager> Instance() { return s_Instance; }

    bool InitFromGameManager = true;
    /// The container whose children are the activities, in level order.
    Ref<SceneObject> Activities;
    /// The container's children, collected by GetActivites.
    std::vector<Ref<SceneObject>> Activity;

    void Init();
    void GetActivites();
    void NextActivity();
    /// Completes the running level at once and reports "Level Skiped = <Activity>".
    void CurrentActivityComplete();
    /// Fails the running level after `Delay` seconds of game time.
    void CurrentActivityFailed(float Delay);
    /// Stores `i` in "Activity" for the next load of the gameplay scene; the running level goes on.
    void NexActivityUnlock(int i);

    const Ref<hw::Activity>& current() const { return currentActivity; }

    static void Describe(TypeBuilder<ActivityManager>& type);

    void OnCreate() override;
    void OnStart() override;

private:
    Routine Level_Failed(float Delay);

    Ref<hw::Activity> currentActivity;
    static Ref<ActivityManager> s_Instance;
};

}  // namespace hw
