#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace hw {

class Engine;
class SceneObject;

/// The demo's scripted player: it drives the virtual controls the way a child would, steering the
/// hero towards named landmarks relative to the camera (so it works whatever the camera does), then
/// jumping, pushing and striking. Each step ends when its goal is reached or its time runs out, so a
/// scene without some landmark still plays on. After the last step the script starts again.
class Autoplay {
public:
    enum class Action { Walk, Jump, Push, Strike, Wait };
    struct Step {
        Action action;
        std::string target;  // object name to walk or push towards; "" walks straight ahead
        float seconds;       // the step's longest time
        float stopDistance = 1.0f;
    };

    explicit Autoplay(Engine& engine);
    /// Called before each engine frame with that frame's time.
    void Update(float deltaTime);
    /// The step in progress, for the log.
    const Step& current() const { return m_Steps[m_Index]; }
    /// "Demo: walk to Dragable", shown over the picture.
    const std::string& caption() const { return m_Caption; }

private:
    SceneObject* Find(const std::string& name) const;
    /// Camera-relative stick values that move the hero along the world direction `direction`.
    Vec2 StickFor(Vec3 direction) const;
    void Advance();
    void UpdateCaption();
    void SetStick(Vec2 stick);

    Engine& m_Engine;
    std::vector<Step> m_Steps;
    std::size_t m_Index = 0;
    float m_Elapsed = 0;
    float m_SinceTap = 0;
    bool m_FireHeld = false;
    std::string m_Caption;
};

}  // namespace hw
