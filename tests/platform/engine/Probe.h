/*
 * Gives tests a component that writes each life cycle hook it receives to one shared list, with
 * functions to count and locate entries in it. Flags set from scene text make a Probe act from
 * inside a hook, so that changes can be made in the middle of an engine walk. RegisterProbes must
 * run before a scene naming these types loads, since loading already fires hooks.
 */
#pragma once
#include <string>
#include <vector>

#include "TestWorld.h"

namespace hw::test {

/// Every hook a Probe sees, as "name:Hook", in the order the engine called them.
inline std::vector<std::string>& Events() {
    // A static in an inline function is one object for the whole program, so every source file
    // that includes this header sees the same list.
    static std::vector<std::string> events;
    return events;
}

inline int CountOf(const std::string& event) {
    int n = 0;
    for (const std::string& e : Events()) n += e == event;
    return n;
}

// Gives the first occurrence, or -1 when the event was never recorded; -1 compares as earlier than
// any real position.
inline int IndexOf(const std::string& event) {
    for (std::size_t i = 0; i < Events().size(); ++i)
        if (Events()[i] == event) return static_cast<int>(i);
    return -1;
}

/// Records its life cycle and can be told to act from inside a hook.
class Probe : public Component {
public:
    std::string label = "probe";
    Ref<Probe> other;
    bool deactivateSelfOnCreate = false;
    bool disableOtherOnFrame = false;
    bool findOnCreate = false;
    bool throwOnFrame = false;
    int frames = 0;
    // A plain pointer, unlike other: it does not turn null when the Probe it found is destroyed.
    Probe* foundOnCreate = nullptr;

    void OnCreate() override {
        Record("OnCreate");
        if (findOnCreate) foundOnCreate = Engine::Current().FindObjectOfType<Probe>();
        if (deactivateSelfOnCreate) sceneObject().SetActive(false);
    }
    void OnActivate() override { Record("OnActivate"); }
    void OnDeactivate() override { Record("OnDeactivate"); }
    void OnStart() override { Record("OnStart"); }
    // The entry is written before the throw, so a failing frame still counts. The throw comes
    // before the disabling, so a Probe with both flags set never reaches other.
    void OnFrame() override {
        ++frames;
        Record("OnFrame");
        if (throwOnFrame) throw std::runtime_error("probe failure");
        if (disableOtherOnFrame && other) other->SetEnabled(false);
    }
    void OnDestroy() override { Record("OnDestroy"); }
    void Ping() { Record("Ping"); }
    void Say(std::string text, int times) {
        for (int i = 0; i < times; ++i) Record("Say " + text);
    }

    static void Describe(TypeBuilder<Probe>& type) {
        type.Field("label", &Probe::label)
            .Field("other", &Probe::other)
            .Field("deactivateSelfOnCreate", &Probe::deactivateSelfOnCreate)
            .Field("disableOtherOnFrame", &Probe::disableOtherOnFrame)
            .Field("findOnCreate", &Probe::findOnCreate)
            .Field("throwOnFrame", &Probe::throwOnFrame);
        type.Op("Ping", &Probe::Ping).Op("Say", &Probe::Say);
        type.State("frames", [](const Probe& p) { return p.frames; });
    }

private:
    void Record(const std::string& hook) { Events().push_back(label + ":" + hook); }
};

/// Holds an event hook for content-driven calls.
class HookHolder : public Component {
public:
    EventHook onFire;
    void Fire() { onFire.Invoke(); }
    static void Describe(TypeBuilder<HookHolder>& type) {
        type.Field("onFire", &HookHolder::onFire);
        type.Op("Fire", &HookHolder::Fire);
    }
};

inline void RegisterProbes() {
    RegisterAllTypes();
    TypeRegistry::Global().Register<Probe>("Probe");
    TypeRegistry::Global().Register<HookHolder>("HookHolder");
    // Emptied here because the list outlives each test.
    Events().clear();
}

}  // namespace hw::test
