#pragma once
#include <string>
#include <vector>

#include "GameRegistration.h"
#include "TestWorld.h"
#include "platform/droids/HealthComponent.h"
#include "platform/engine/TypeRegistry.h"

namespace hw::test {

/// A droid health that remembers every blow offered to it and counts its deaths.
class RecordingHealth final : public HealthComponent {
public:
    std::vector<DamageInfo> offered;
    int deaths = 0;

    void OnDamage(const DamageInfo& damage) override {
        offered.push_back(damage);
        HealthComponent::OnDamage(damage);
    }
    void OnDeath() override { ++deaths; }
};

/// A stand-in for a droid behaviour (an attack or return controller): only its enabled flag matters.
class TestBehaviour final : public Component {};

inline void RegisterDroidTestTypes() {
    RegisterAllTypes();
    TypeRegistry::Global().Register<RecordingHealth, HealthComponent>("RecordingHealth");
    TypeRegistry::Global().Register<TestBehaviour, Component>("TestBehaviour");
}

/// How many captured lines contain `fragment`.
inline int LinesWith(const LogCapture& log, const std::string& fragment) {
    int n = 0;
    for (const LogEntry& e : log.entries()) n += e.text.find(fragment) != std::string::npos;
    return n;
}

inline std::string Fixture(const std::string& name) {
    return std::string(HW_TEST_FIXTURES) + "/droids/" + name;
}

inline std::string Vec(Vec3 v) {
    return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "]";
}

/// A floor with its top at y = 0, a hero capsule (tag "Player") standing at `hero`, and `extra`
/// objects (a leading comma included); `heroComponents` are added to the hero (a leading comma included).
inline std::string DroidScene(const std::string& extra, Vec3 hero = Vec3(0.0f, 0.05f, 6.0f),
                              const std::string& heroComponents = "") {
    return R"({"format": 1, "objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
        {"id": "hero", "name": "Hero", "tag": "Player", "position": )" +
           Vec(hero) +
           R"(, "components": [{"type": "CharacterCapsule", "radius": 0.3, "height": 1.6, "center": [0, 0.8, 0]})" +
           heroComponents + "]}" + extra + "]}";
}

}  // namespace hw::test
