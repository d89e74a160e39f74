#pragma once
#include "GameRegistration.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/MessageReceiver.h"

namespace hw::test {

/// Stands in for the spitter's acid blob as far as the staff needs it: the one operation
/// "Counter_Attack", counted.
class TestAcidBlob final : public Component {
public:
    int counterAttacks = 0;
    void Counter_Attack() { ++counterAttacks; }
    static void Describe(TypeBuilder<TestAcidBlob>& type) {
        type.Op("Counter_Attack", &TestAcidBlob::Counter_Attack);
    }
};

/// Counts how often event hooks call its "Count" operation.
class TestHookCounter final : public Component {
public:
    int count = 0;
    void Count() { ++count; }
    static void Describe(TypeBuilder<TestHookCounter>& type) { type.Op("Count", &TestHookCounter::Count); }
};

/// Keeps the messages a damage receiver sends it.
class TestMessageLog final : public Component, public MessageReceiver {
public:
    int received = 0;
    MessageType lastType = MessageType::Respawn;
    DamageMessage last;
    void OnReceiveMessage(MessageType type, DamageReceiver&, const DamageMessage& data) override {
        ++received;
        lastType = type;
        last = data;
    }
};

inline void RegisterMeleeWeaponTestTypes() {
    RegisterAllTypes();
    TypeRegistry::Global().Register<TestAcidBlob, Component>("TestAcidBlob");
    TypeRegistry::Global().Register<TestHookCounter, Component>("TestHookCounter");
    TypeRegistry::Global().Register<TestMessageLog, Component>("TestMessageLog");
}

}  // namespace hw::test
