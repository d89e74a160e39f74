#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace hw {

class Engine;
class SceneObject;

/// The demo's scripted player: it drives the virtual controls the way a child would, steering the
/// hero towards named landmarks relative to the camera (so it works whatever the camera does), then
/// jumping, pushing and striking. Each step ends when its goal is reached or its time runs out; a
/// step whose landmark the scene lacks is skipped (walking blindly ahead is how one falls off a
/// level). After the last step the script starts again.
///
/// The tour stays on solid ground: it runs to a checkpoint short of the Sandbox's pit, jumps back,
/// pushes the crate (slowly, stopping when it goes over an edge, after which the level puts it back
/// at its start), strikes the target and returns to the spawn. Walks and pushes stop where the
/// ground ends ahead. Should the hero die all the same, the player lets go of the
/// controls, logs "Demo: the hero fell; waiting for the respawn" and resumes the step afterwards.
class Autoplay {
public:
    enum class Action { Walk, Jump, Push, Strike, Wait };
    struct Step {
        Action action;
        /// A landmark: an object name, else a tag; alternatives separated by '|', the first found
        /// wins. "" for none (a jump in place, a wait).
        std::string target;
        float seconds;  // the step's longest time
        float stopDistance = 1.0f;
        float stick = 1.0f;  // how far the stick is pushed while walking or pushing
    };

    static constexpr const char* kFellCaption = "Demo: the hero fell; waiting for the respawn";

    explicit Autoplay(Engine& engine);
    /// Called before each engine frame with that frame's time.
    void Update(float deltaTime);
    /// The step in progress, for the log.
    const Step& current() const { return m_Steps[m_Index]; }
    /// "Demo: walk to Dragable", shown over the picture.
    const std::string& caption() const { return m_Caption; }

private:
    /// The first of `names` ('|'-separated) that names an object or a tag; `matched` gets that name.
    SceneObject* Find(const std::string& names, std::string* matched = nullptr) const;
    /// Camera-relative stick values that move the hero along the world direction `direction`.
    Vec2 StickFor(Vec3 direction) const;
    /// Lets go of every control.
    void ReleaseControls();
    /// False when the step's landmark is missing from the scene (a jump plays without one).
    bool Playable(const Step& step) const;
    void Advance();
    void UpdateCaption();
    void SetStick(Vec2 stick);
    /// True while the hero is dead or respawning (the controls are let go meanwhile).
    bool WaitForRespawn(SceneObject* hero);

    Engine& m_Engine;
    std::vector<Step> m_Steps;
    std::size_t m_Index = 0;
    float m_Elapsed = 0;
    float m_SinceTap = 0;
    bool m_FireHeld = false;
    bool m_WaitingForRespawn = false;
    float m_PushHeight = 0;  // the pushed object's height when the push began
    std::string m_Caption;
};

}  // namespace hw
