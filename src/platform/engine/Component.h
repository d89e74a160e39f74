#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace hw {

class SceneObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

/// The per-frame hooks, one engine list each, so a frame costs in proportion to the components
/// that have work in it. A component type's hooks are found when the type is registered.
enum class Hook : std::uint8_t { Frame, PhysicsStep, LateFrame, Gui, Count };
constexpr std::size_t kHookCount = static_cast<std::size_t>(Hook::Count);

/// A piece of behaviour or data attached to one scene object, driven by the engine's life cycle.
/// Hooks are public virtuals so the registry can see which ones a type overrides; the engine alone
/// calls them. Routines started on a component are owned by it: they end when its object is
/// deactivated or it is destroyed.
class Component : public Object {
public:
    ~Component() override;

    SceneObject& sceneObject() const { return *m_Owner; }
    Transform& transform() const { return *m_Transform; }
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    /// The object is active in the hierarchy and this component is enabled.
    bool isActiveAndEnabled() const;

    const TypeInfo& type() const { return *m_Type; }

    /// Defined in SceneObject.h (include it, or Engine.h, to use it).
    template <class T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    /// Calls the parameterless operation `operation` of this component once, after `delay` seconds
    /// of scaled time. Earlier schedules stay; the call is dropped if the component is destroyed.
    void Invoke(std::string_view operation, float delay);

    // Life cycle (see docs/architecture.md for the order).
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateFrame() {}
    virtual void OnGui() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollision(const Collision&) {}
    virtual void OnRootMotion() {}
    virtual void OnPointerUp() {}

protected:
    Component() = default;

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* m_Owner = nullptr;
    // The owner's transform, kept here so that per-frame hooks that move things reach it without
    // a detour through the object (a cache miss of its own when a level has many objects).
    Transform* m_Transform = nullptr;
    const TypeInfo* m_Type = nullptr;
    std::array<std::int32_t, kHookCount> m_HookIndex{-1, -1, -1, -1};
    RoutineState* m_FirstRoutine = nullptr;  // this component's running routines, in start order
    RoutineState* m_LastRoutine = nullptr;
    bool m_Enabled = true;
    bool m_Created = false;
    bool m_Started = false;
    bool m_Activated = false;  // OnActivate ran and OnDeactivate has not
};

}  // namespace hw
