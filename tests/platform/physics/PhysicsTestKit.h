#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace hw::test {

/// Runs `count` frames of exactly one physics step each (frames of the fixed step time), so a test can
/// say "at the next step" without counting the frame loop's accumulator.
inline void Steps(TestWorld& world, int count) {
    world.Step(count, world.engine().time().fixedDeltaTime);
}

/// Records the contact hooks of its object as "label enter Other", "label exit Other" and
/// "label hit Other" (Other = the other collider's object), in delivery order, in one shared list.
class ContactRecorder final : public Component {
public:
    std::string label = "recorder";
    bool disableOtherOnEnter = false;
    bool throwOnEnter = false;
    Collision lastCollision;

    static std::vector<std::string>& Events() {
        static std::vector<std::string> events;
        return events;
    }
    static void Register() {
        TypeRegistry::Global().Register<ContactRecorder>("ContactRecorder");
        Events().clear();
    }
    static int Count(const std::string& event) {
        int n = 0;
        for (const std::string& e : Events()) n += e == event;
        return n;
    }

    void OnTriggerEnter(Collider& other) override {
        Record("enter", other);
        if (throwOnEnter) throw std::runtime_error("boom");
        if (disableOtherOnEnter) other.SetEnabled(false);
    }
    void OnTriggerExit(Collider& other) override { Record("exit", other); }
    void OnCollision(const Collision& collision) override {
        Record("hit", *collision.collider);
        lastCollision = collision;
    }

    static void Describe(TypeBuilder<ContactRecorder>& type) {
        type.Field("label", &ContactRecorder::label)
            .Field("disableOtherOnEnter", &ContactRecorder::disableOtherOnEnter)
            .Field("throwOnEnter", &ContactRecorder::throwOnEnter);
    }

private:
    void Record(const char* what, const Collider& other) {
        Events().push_back(label + " " + what + " " + other.sceneObject().name());
    }
};

}  // namespace hw::test
