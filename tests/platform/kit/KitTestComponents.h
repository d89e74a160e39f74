#pragma once
#include <string>
#include <vector>

#include "GameRegistration.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/Checkpoint.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/KitHero.h"
#include "platform/kit/MessageReceiver.h"

namespace hw::test {

/// Counts the calls of a damage receiver's hooks (bound to its operations in the fixture scenes).
class HookCounter final : public Component {
public:
    int deaths = 0, damages = 0, whileInvulnerable = 0, vulnerable = 0, resets = 0;
    void Death() { ++deaths; }
    void Damage() { ++damages; }
    void WhileInvulnerable() { ++whileInvulnerable; }
    void Vulnerable() { ++vulnerable; }
    void Reset() { ++resets; }
    static void Describe(TypeBuilder<HookCounter>& type) {
        type.Op("Death", &HookCounter::Death)
            .Op("Damage", &HookCounter::Damage)
            .Op("WhileInvulnerable", &HookCounter::WhileInvulnerable)
            .Op("Vulnerable", &HookCounter::Vulnerable)
            .Op("Reset", &HookCounter::Reset);
    }
};

/// Records the damage messages it is told, with the death hook's count at that moment; optionally
/// leaves the sender's list while it is told.
class MessageLog final : public Component, public MessageReceiver {
public:
    struct Entry {
        MessageType type;
        int amount;
        int deathsSeen;
    };
    bool leaveWhenTold = false;
    Ref<HookCounter> counter;
    std::vector<Entry> entries;

    void OnReceiveMessage(MessageType type, DamageReceiver& sender, const DamageMessage& data) override {
        entries.push_back({type, data.amount, counter ? counter->deaths : -1});
        if (leaveWhenTold) sender.RemoveMessageReceiver(*this);
    }
    static void Describe(TypeBuilder<MessageLog>& type) {
        type.Field("leaveWhenTold", &MessageLog::leaveWhenTold).Field("counter", &MessageLog::counter);
    }
};

/// Stands in for the hero's controller where the kit's volumes and death-state behaviour reach it.
class TestHero final : public Component, public KitHero {
public:
    Ref<Checkpoint> checkpoint;
    int checkpointCalls = 0, deaths = 0, respawns = 0;
    DamageMessage lastMessage;

    void SetCheckpoint(Checkpoint* c) override {
        ++checkpointCalls;
        if (c) checkpoint = c;
    }
    void Die(DamageMessage message) override {
        ++deaths;
        lastMessage = message;
    }
    void Respawn() override { ++respawns; }
};

inline void RegisterKitTestTypes() {
    RegisterAllTypes();
    TypeRegistry::Global().Register<HookCounter, Component>("HookCounter");
    TypeRegistry::Global().Register<MessageLog, Component>("MessageLog");
    TypeRegistry::Global().Register<TestHero, Component>("TestHero");
}

}  // namespace hw::test
