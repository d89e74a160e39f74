#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"

namespace hw {
namespace {

std::vector<std::string>* g_Calls = nullptr;

// Stage order is by order(), then creation; the later-made system sorts before the earlier one here.
struct Late final : EngineSystem {
    void OnBeginFrame() override { g_Calls->push_back("late"); }
    int order() const override { return 5; }
};
struct Early final : EngineSystem {
    explicit Early(Engine&) {}
    void OnBeginFrame() override { g_Calls->push_back("early"); }
    int order() const override { return -5; }
};
// Makes two more systems from inside a stage walk, as a hook asking for a service does.
struct Maker final : EngineSystem {
    explicit Maker(Engine& engine) : m_Engine(engine) {}
    void OnBeginFrame() override {
        g_Calls->push_back("maker");
        m_Engine.GetSystem<Early>();
        m_Engine.GetSystem<Late>();
    }
    Engine& m_Engine;
};

TEST(EngineSystems, OneMadeDuringAWalkJoinsAfterItAndNoSystemRunsTwiceOrIsSkipped) {
    std::vector<std::string> calls;
    g_Calls = &calls;
    {
        Engine engine;
        Maker& maker = engine.GetSystem<Maker>();
        EXPECT_EQ(&engine.GetSystem<Maker>(), &maker) << "one system per type";
        engine.Frame(1.0f / 60);
        EXPECT_EQ(calls, std::vector<std::string>{"maker"}) << "the new ones wait for the next walk";
        EXPECT_NE(engine.FindSystem<Early>(), nullptr) << "but exist at once";
        calls.clear();
        engine.Frame(1.0f / 60);
        EXPECT_EQ(calls, (std::vector<std::string>{"early", "maker", "late"}));
    }
    g_Calls = nullptr;
}

}  // namespace
}  // namespace hw
