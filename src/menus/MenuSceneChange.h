#pragma once
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace hw {

class SceneLoadOperation;
class SceneObject;
class Slider;

/// The scene change every menu screen shares: the loading panel shows, a wait in game time, then a
/// background load of the scene with activation allowed and the bar at progress / 0.9 (full when the
/// loader has read the scene and the new scene is about to take over).
///
/// One change at a time: while one is under way `Begin` refuses another, so a double tap on Play, a
/// level or Back starts one load. A change that cannot go on (a scene missing from the build list, a
/// scene file that does not load) is logged, hides the loading panel again, switches the screen's
/// input dispatcher back on and frees the menu for another try: the child never faces a loading
/// screen that stays for ever.
class MenuSceneChange {
public:
    /// Seconds of game time the loading panel shows before the load starts.
    static constexpr float kMenuWait = 2.0f;
    /// The bar's full mark: a background load reports this when it has read the scene.
    static constexpr float kLoadedProgress = 0.9f;

    /// True while a change is under way (from `Begin` until the new scene takes over or it fails).
    bool busy() const { return m_Busy; }
    const std::shared_ptr<SceneLoadOperation>& operation() const { return m_Operation; }

    /// Claims the change for `sceneName`; false (after a log line naming `who`) while another runs.
    bool Begin(const char* who, const std::string& sceneName);

    /// The routine of a claimed change. `panel` is activated first, `inputDispatcher` is switched back
    /// on if the change fails. The owner starts it with `StartRoutine`; it lives no longer than the owner.
    Routine Run(std::string who, std::string sceneName, float wait, Ref<SceneObject> panel, Ref<Slider> bar,
                Ref<SceneObject> inputDispatcher);

private:
    void Fail(const std::string& who, const std::string& why, const Ref<SceneObject>& panel,
              const Ref<SceneObject>& inputDispatcher);

    bool m_Busy = false;
    std::shared_ptr<SceneLoadOperation> m_Operation;
};

}  // namespace hw
