// Thirty droids on a walled floor chasing a hero who runs a circle: every droid looks (a sight ray),
// drives its body, turns its gun and fires shots that fly, hit walls, the floor or the hero, blast and
// go back to their pools; some droids take hits from the hero's side and flash. Reports the heap
// allocations of a steady-state frame (they must be zero), the frame time, and the shots fired.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <string>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "platform/droids/DroidBrain.h"
#include "platform/droids/DroidSight.h"
#include "platform/droids/DroidWeapon.h"
#include "platform/droids/HealthComponent.h"
#include "platform/droids/MovementMotor.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/CharacterCapsule.h"
#include "platform/scene/SceneLoader.h"

namespace hw {
namespace {

int g_Shots = 0;

/// A plain chase-and-shoot behaviour on a droid's root, standing in for the game's attack controllers.
class BenchAttack final : public Component {
public:
    void OnFrame() override {
        DroidBrain* brain = GetComponent<DroidBrain>();
        if (!brain->IsActive()) brain->Activate();
        if (!brain->IsReady()) return;
        DroidSight& sight = *brain->Sight();
        Vec3 to = sight.playerDirection();
        to.y = 0.0f;
        const float distance = Magnitude(to);
        if (distance < 1e-4f) return;
        const Vec3 heading = to / distance;
        brain->Motor()->movementDirection = sight.playerVisible() ? heading * (distance > 4.0f ? 1.0f : -0.5f) : Vec3(0.0f);
        brain->Motor()->facingDirection = heading;
        if (Transform* player = brain->player()) {
            brain->Weapon()->Seek(*player);
            if (brain->Weapon()->IsInRange(*player) && brain->Weapon()->Fire()) ++g_Shots;
        }
    }
};

/// Moves the hero's capsule round a circle of 8 m each physics step.
class BenchRunner final : public Component {
public:
    void OnPhysicsStep() override {
        const float t = static_cast<float>(++m_Steps) / 60.0f * 0.5f;
        const Vec3 want(8.0f * std::cos(t), 0.0f, 8.0f * std::sin(t));
        Vec3 motion = want - transform().position();
        motion.y = -0.1f;
        GetComponent<CharacterCapsule>()->Move(motion);
    }

private:
    int m_Steps = 0;
};

std::string SceneText() {
    std::string droids;
    for (int i = 0; i < 30; ++i) {
        const float a = static_cast<float>(i) / 30.0f * 2.0f * kPi;
        const float r = 14.0f + static_cast<float>(i % 3);
        droids += R"(, {"name": "Droid", "position": [)" + std::to_string(r * std::cos(a)) + ", 0.5, " +
                  std::to_string(r * std::sin(a)) + R"(], "components": [
            {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "RigidBody", "mass": 2},
            {"type": "DroidBrain", "spotWhenSeen": false}, {"type": "DroidSight", "viewDistance": 30},
            {"type": "FreeMovementMotor", "walkingSpeed": 3}, {"type": "HealthComponent", "maxHealth": 1000000, "health": 1000000},
            {"type": "DroidWeapon", "projectile": ")" HW_SOURCE_DIR R"(/tests/fixtures/droids/shot.json",
             "muzzle": {"object": "m)" + std::to_string(i) + R"("}, "aimPivot": {"object": "m)" + std::to_string(i) +
                  R"("}, "range": 12, "fireInterval": 0.4},
            {"type": "StateMachine", "controller": "animators/droid.json"}, {"type": "BenchAttack"}],
          "children": [{"id": "m)" + std::to_string(i) + R"(", "name": "Muzzle", "position": [0, 0.3, 0.6],
                        "components": [{"type": "MeshRenderer", "mesh": "primitive:Box"}]}]})";
    }
    std::string walls;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) / 8.0f * 2.0f * kPi;
        walls += R"(, {"name": "Wall", "position": [)" + std::to_string(11.0f * std::cos(a)) + ", 1, " +
                 std::to_string(11.0f * std::sin(a)) + R"(], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]})";
    }
    return R"({"format": 1, "name": "Droids", "objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
        {"name": "Hero", "tag": "Player", "position": [8, 0.05, 0], "components": [
            {"type": "CharacterCapsule", "radius": 0.3, "height": 1.6, "center": [0, 0.8, 0]},
            {"type": "DamageReceiver", "maxHitPoints": 1000000, "invulnerabilityTime": 0}, {"type": "BenchRunner"}]})" +
           walls + droids + "]}";
}

void BM_ThirtyDroidsFighting(benchmark::State& state) {
    RegisterAllTypes();
    TypeRegistry::Global().Register<BenchAttack, Component>("BenchAttack");
    TypeRegistry::Global().Register<BenchRunner, Component>("BenchRunner");
    const std::string path = std::string(HW_BINARY_DIR) + "/droids_bench_scene.json";
    std::ofstream(path) << SceneText();
    EngineOptions options;
    options.contentRoot = HW_SOURCE_DIR "/content";
    Engine engine(options);
    if (!engine.GetSystem<SceneLoader>().LoadFileNow(path)) {
        state.SkipWithError("the scene does not load");
        return;
    }
    std::vector<HealthComponent*> healths;
    engine.FindObjectsOfType(healths);
    std::int64_t frames = 0;
    auto frame = [&] {
        // Every few frames one droid takes a blow (and flashes).
        if (frames % 7 == 0 && !healths.empty()) {
            DamageInfo blow;
            blow.type = DamageType::Melee;
            blow.amount = 1.0f;
            blow.direction = Vec3(1.0f, 0.0f, 0.0f);
            healths[static_cast<std::size_t>(frames / 7) % healths.size()]->OnDamage(blow);
        }
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    std::vector<DroidWeapon*> weapons;
    engine.FindObjectsOfType(weapons);
    auto pooled = [&] {
        int n = 0;
        for (const DroidWeapon* w : weapons) n += w->pooledCount();
        return n;
    };
    // Until every droid has woken, made all its shots (the pools grow to their size on demand) and
    // taken its first blow.
    for (int i = 0; i < 900 || (pooled() < 30 * 4 && i < 6000); ++i) frame();
    const int shotsBefore = g_Shots;
    const std::uint64_t before = bench::AllocationCount();
    const std::int64_t first = frames;
    for (auto _ : state) frame();
    const double measured = static_cast<double>(frames - first);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / measured;
    state.counters["pooled_shots"] = pooled();
    state.counters["shots_per_frame"] = static_cast<double>(g_Shots - shotsBefore) / measured;
}
BENCHMARK(BM_ThirtyDroidsFighting)->Iterations(1800)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
