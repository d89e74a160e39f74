#pragma once
#include <stdexcept>
#include <string>

#include "GameRegistration.h"
#include "core/GameManager.h"
#include "core/IFixedUpdateOptimizer.h"
#include "core/IUpdateOptimizer.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"

namespace hw::test {

/// A frame-tick registrant in the way the camera manager and the HUD are: on the hub's tick list while
/// active. Each tick writes "tick <label>" to the log, so tests read the call order there.
class TestTicker final : public Component, public IUpdateOptimizer {
public:
    std::string label = "ticker";
    bool removeSelfInTick = false;
    bool throwInTick = false;
    /// Registered from inside this ticker's next tick.
    Ref<TestTicker> other;
    /// Removed from inside this ticker's next tick.
    Ref<TestTicker> victim;
    int ticks = 0;

    static void Describe(TypeBuilder<TestTicker>& type) {
        type.Field("label", &TestTicker::label)
            .Field("removeSelfInTick", &TestTicker::removeSelfInTick)
            .Field("throwInTick", &TestTicker::throwInTick);
    }
    void OnActivate() override { AddUpdate(); }
    void OnDeactivate() override { RemoveUpdate(); }
    void AddUpdate() override {
        if (Ref<GameManager> hub = GameManager::Instance())
            hub->m_TickUpdate.Add<&TestTicker::TickUpdate>(*this);
    }
    void RemoveUpdate() override {
        if (Ref<GameManager> hub = GameManager::Instance())
            hub->m_TickUpdate.Remove<&TestTicker::TickUpdate>(*this);
    }
    void TickUpdate() override {
        ++ticks;
        Log::Info("tick " + label);
        if (removeSelfInTick) RemoveUpdate();
        if (other) {
            other->AddUpdate();
            other = nullptr;
        }
        if (victim) {
            victim->RemoveUpdate();
            victim = nullptr;
        }
        if (throwInTick) throw std::runtime_error("tick of " + label + " failed");
    }
};

/// A physics-step registrant of the hub's fixed tick list.
class TestFixedTicker final : public Component, public IFixedUpdateOptimizer {
public:
    int steps = 0;
    void OnActivate() override {
        if (Ref<GameManager> hub = GameManager::Instance())
            hub->m_FixedTickUpdate.Add<&TestFixedTicker::FixedTickUpdate>(*this);
    }
    void FixedTickUpdate() override { ++steps; }
};

/// An init-list member in the way the scene's managers are. Init writes "Init <label>" to the log.
class TestManager final : public Component {
public:
    bool InitFromGameManager = true;
    std::string label = "manager";
    int inits = 0;

    static void Describe(TypeBuilder<TestManager>& type) {
        type.Field("InitFromGameManager", &TestManager::InitFromGameManager)
            .Field("label", &TestManager::label);
    }
    void OnCreate() override {
        if (!InitFromGameManager) return;
        if (Ref<GameManager> hub = GameManager::Instance())
            hub->m_InitAllBehavior.Add<&TestManager::Init>(*this);
    }
    void OnStart() override {
        if (!InitFromGameManager) Init();
    }
    void Init() {
        ++inits;
        Log::Info("Init " + label);
    }
};

inline void RegisterHubTestTypes() {
    RegisterAllTypes();
    TypeRegistry& r = TypeRegistry::Global();
    r.Register<TestTicker, Component>("TestTicker");
    r.Register<TestFixedTicker, Component>("TestFixedTicker");
    r.Register<TestManager, Component>("TestManager");
}

}  // namespace hw::test
