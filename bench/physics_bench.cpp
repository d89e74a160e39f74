// Physics queries per second through the engine's API against the same queries made directly on the
// same Bullet world, with the heap allocations per query (ours and Bullet's), and the cost of a
// physics step of a settled pile of bodies. The run ends with the ratio ours / Bullet per query kind.
#include <benchmark/benchmark.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace {

// Bullet allocates through its own hooks (malloc, not operator new): count those too.
std::atomic<std::uint64_t> g_BulletAllocations{0};
// Relaxed order is enough because the counter is only a tally and guards no other data. The result
// of malloc is passed on unchanged, null included.
void* CountingAlloc(std::size_t size) {
    g_BulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
// Must stay the partner of malloc above. Frees are not counted, so the tally only grows and a
// difference of two readings is the number of allocations made, not of blocks still held.
void CountingFree(void* p) {
    std::free(p);
}

std::uint64_t AllAllocations() {
    return hw::bench::AllocationCount() + g_BulletAllocations.load();
}

}  // namespace

namespace hw {
namespace {

// Measure wraps its index with a bit mask, which only works for a power of two.
constexpr int kQueries = 1024;  // a power of two
// The side of the ground and of the square in which props and queries are placed, so x and z run
// from -100 to 100.
constexpr float kArea = 200.0f;

// One record serves three kinds of query. For rays and sweeps, distance is the length of travel
// along a unit direction; for overlaps it is the sphere's radius and direction is a zero vector
// that is not read.
struct Query {
    Vec3 origin;
    Vec3 direction;
    float distance;
};

/// A level-sized static scene: a 200 x 200 ground mesh of 8192 triangles and 2000 boxes, spheres and
/// capsules scattered over it, plus the query sets every benchmark walks through.
class Level {
public:
    // Built on the first call and kept until the process exits, so all query benchmarks share one
    // scene and pay for it once.
    static Level& Get() {
        static Level level;
        return level;
    }

    Engine engine;
    std::vector<Query> rays, sweeps, overlaps;
    std::shared_ptr<Mesh> ground;

private:
    Level() {
        RegisterAllTypes();
        // The fixed seed gives the same props and queries on each run. Props and queries draw from
        // one sequence, so an extra draw anywhere shifts everything after it.
        Random random(7);
        ground = std::make_shared<Mesh>();
        // 64 cells a side need 65 vertices a side, which gives 4225 vertices and 64 * 64 * 2 =
        // 8192 triangles, with cells 3.125 units wide.
        const int cells = 64;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                ground->positions.emplace_back(kArea * (static_cast<float>(x) / cells - 0.5f),
                                               0.3f * std::sin(static_cast<float>(x + 2 * z)),
                                               kArea * (static_cast<float>(z) / cells - 0.5f));
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                // The four corners of a cell; one row further in z is 65 vertices on. Cell (0, 0)
                // has a = 0, b = 1, c = 65, d = 66. Both triangles are wound so that their normals
                // point up, which matters to rays that ignore back faces.
                const std::uint32_t a = static_cast<std::uint32_t>(z * (cells + 1) + x), b = a + 1,
                                    c = a + static_cast<std::uint32_t>(cells + 1), d = c + 1;
                ground->triangles.insert(ground->triangles.end(), {a, c, b, b, c, d});
            }
        SceneObject& floor = engine.CreateObject("Ground");
        floor.AddComponent<MeshCollider>()->SetMesh(ground);

        for (int i = 0; i < 2000; ++i) {
            SceneObject& o = engine.CreateObject("Prop" + std::to_string(i));
            o.transform().SetPositionAndRotation(
                Vec3(random.Range(-kArea / 2, kArea / 2), random.Range(0.0f, 6.0f),
                     random.Range(-kArea / 2, kArea / 2)),
                Euler(random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f), 0.0f));
            const float size = random.Range(0.5f, 3.0f);
            // The shapes take turns: 667 boxes, 667 spheres and 666 capsules.
            switch (i % 3) {
                case 0:
                    o.AddComponent<BoxCollider>()->SetSize(Vec3(size, size * 0.5f, size));
                    break;
                case 1:
                    o.AddComponent<SphereCollider>()->SetRadius(size * 0.5f);
                    break;
                default: {
                    auto* capsule = o.AddComponent<CapsuleCollider>();
                    // Radius and height both scale with size, so the height stays over three times
                    // the diameter. A size of 3 gives radius 0.9 and height 6.
                    capsule->SetRadius(size * 0.3f);
                    capsule->SetHeight(size * 2.0f);
                }
            }
        }
        for (int i = 0; i < kQueries; ++i) {
            const Vec3 at(random.Range(-kArea / 2, kArea / 2), random.Range(0.5f, 4.0f),
                          random.Range(-kArea / 2, kArea / 2));
            // Half the rays look down at the ground (as footing and cursor rays do), half across.
            const Vec3 across = Normalized(
                Vec3(random.Range(-1.0f, 1.0f), random.Range(-0.2f, 0.1f), random.Range(-1.0f, 1.0f)));
            // Odd rays start 10 units higher, at 10.5 to 14.5, above the props, whose centres stay
            // at or below 6. Their length of 30 carries them through the ground, which ripples
            // within 0.3 of zero.
            rays.push_back(i % 2 ? Query{at + Vec3(0, 10, 0), Vec3Down(), 30.0f} : Query{at, across, 40.0f});
            // The vertical part is dropped and the rest normalized again, so the sweep runs level
            // and still covers a full 3 units.
            sweeps.push_back({at, Normalized(Vec3(across.x, 0.0f, across.z)), 3.0f});
            overlaps.push_back({at, Vec3(0.0f), 2.0f});
        }
        // The Bullet benchmarks query the world directly, and no frame is run on this engine here,
        // so the poses set above have to be brought into the physics world before the first query.
        PhysicsWorld::Current().SyncTransforms();
    }
};

// Looks up the current world on each call. It is the level's world only while no other engine is
// current.
btCollisionWorld& Bullet() {
    return PhysicsWorld::Current().bulletWorld();
}

// The loop shared by the query benchmarks. The body takes a query index from 0 to 1023 and returns
// how many things it found. The level is built first so that its cost falls outside both the
// timing and the count.
template <class Body>
void Measure(benchmark::State& state, Body body) {
    Level::Get();
    int found = 0;
    std::size_t i = 0;
    for (int warm = 0; warm < kQueries; ++warm) found += body(warm);  // pools and stacks reach their size
    const std::uint64_t before = AllAllocations();
    // The index wraps without a division: after 1023 comes 1024 & 1023 = 0.
    for (auto _ : state) found += body(static_cast<int>(i++ & (kQueries - 1)));
    // Read straight after the loop, because adding entries to the counters below may allocate as
    // well.
    const double allocations = static_cast<double>(AllAllocations() - before);
    benchmark::DoNotOptimize(found);
    // Makes the library report items_per_second, the counter RatioReporter reads.
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/query"] = allocations / static_cast<double>(state.iterations());
    // The warm-up pass added to found too, so its 1024 queries belong in the divisor. Comparing
    // this figure between the two sides of a pair shows whether they find the same amount.
    state.counters["found/query"] =
        static_cast<double>(found) / static_cast<double>(state.iterations() + kQueries);
}

void BM_Raycast_Ours(benchmark::State& state) {
    Measure(state, [](int i) {
        const Query& q = Level::Get().rays[static_cast<std::size_t>(i)];
        RaycastHit hit;
        return Physics::Raycast(q.origin, q.direction, hit, q.distance) ? 1 : 0;
    });
}

void BM_Raycast_Bullet(benchmark::State& state) {
    Measure(state, [](int i) {
        const Query& q = Level::Get().rays[static_cast<std::size_t>(i)];
        // Bullet takes two end points instead of a direction and a length: a ray down from y = 12
        // with distance 30 ends at y = -18.
        const btVector3 from = ToBullet(q.origin), to = ToBullet(q.origin + q.direction * q.distance);
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        // By default Bullet also reports hits on the back of a triangle. With this flag, a ray
        // that meets the ground mesh from below passes through.
        callback.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        Bullet().rayTest(from, to, callback);
        return callback.hasHit() ? 1 : 0;
    });
}

/// Every hit of a sweep into a fixed buffer, one per object, as a direct Bullet user would write it.
class SweepAll final : public btCollisionWorld::ConvexResultCallback {
public:
    std::array<const btCollisionObject*, 32> objects{};
    int count = 0;
    // Returning the unchanged fraction, which starts at 1, keeps the sweep at full length.
    // Returning the hit's own fraction would cut it short and lose the objects behind.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        // An object can be reported more than once, as the ground is when several of its triangles
        // are hit, so known objects are skipped.
        for (int k = 0; k < count; ++k)
            if (objects[static_cast<std::size_t>(k)] == r.m_hitCollisionObject) return m_closestHitFraction;
        // Once 32 objects are stored, further ones are dropped and count stays at 32.
        if (count < static_cast<int>(objects.size()))
            objects[static_cast<std::size_t>(count++)] = r.m_hitCollisionObject;
        return m_closestHitFraction;
    }
};

void BM_SphereSweep_Ours(benchmark::State& state) {
    Measure(state, [](int i) {
        const Query& q = Level::Get().sweeps[static_cast<std::size_t>(i)];
        // The capacity of 32 and the radius of 0.5 must match SweepAll and the Bullet benchmark
        // below, or the two sides do different work.
        std::array<RaycastHit, 32> hits;
        return Physics::SphereCastAll(q.origin, 0.5f, q.direction, hits, q.distance);
    });
}

void BM_SphereSweep_Bullet(benchmark::State& state) {
    Measure(state, [](int i) {
        const Query& q = Level::Get().sweeps[static_cast<std::size_t>(i)];
        const btSphereShape sphere(0.5f);
        btTransform from, to;
        // Bullet's default constructor leaves a transform uninitialized, so the rotation has to be
        // set before the origin is filled in.
        from.setIdentity();
        to.setIdentity();
        from.setOrigin(ToBullet(q.origin));
        to.setOrigin(ToBullet(q.origin + q.direction * q.distance));
        SweepAll callback;
        Bullet().convexSweepTest(&sphere, from, to, callback);
        return callback.count;
    });
}

/// Every object a contact test touches, into a fixed buffer.
class ContactAll final : public btCollisionWorld::ContactResultCallback {
public:
    std::array<const btCollisionObject*, 32> objects{};
    int count = 0;
    // Called for each contact point, so an object touching at several points is stored once.
    // Unlike in a sweep, the returned value does not shorten the test.
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* other, int, int) override {
        const btCollisionObject* object = other->getCollisionObject();
        for (int k = 0; k < count; ++k)
            if (objects[static_cast<std::size_t>(k)] == object) return 0;
        if (count < static_cast<int>(objects.size())) objects[static_cast<std::size_t>(count++)] = object;
        return 0;
    }
};

void BM_OverlapSphere_Ours(benchmark::State& state) {
    Measure(state, [](int i) {
        const Query& q = Level::Get().overlaps[static_cast<std::size_t>(i)];
        std::array<Collider*, 32> found;
        return Physics::OverlapSphere(q.origin, q.distance, found);
    });
}

void BM_OverlapSphere_Bullet(benchmark::State& state) {
    // The shape and the probe are made once, before Measure takes its first reading, and are never
    // freed. The probe's initializer uses the sphere, so the sphere must come first.
    static btSphereShape* sphere = new btSphereShape(1.0f);
    static btCollisionObject* probe = [] {
        auto* o = new btCollisionObject();
        o->setCollisionShape(sphere);
        return o;
    }();
    Measure(state, [](int i) {
        const Query& q = Level::Get().overlaps[static_cast<std::size_t>(i)];
        // The shared probe is reshaped and moved for each query. It is not added to the world;
        // contactTest takes it as an argument.
        sphere->setUnscaledRadius(q.distance);
        btTransform at;
        at.setIdentity();
        at.setOrigin(ToBullet(q.origin));
        probe->setWorldTransform(at);
        ContactAll callback;
        Bullet().contactTest(probe, callback);
        return callback.count;
    });
}

/// 400 bodies settled on a floor among 100 crates: one physics step with contacts, in a frame.
void BM_StepSettledPile(benchmark::State& state) {
    // Makes sure the level's engine exists before the local one. The two then nest, with the local
    // engine made second and destroyed first, even when a filter runs this benchmark alone.
    Level::Get();
    Engine engine;  // current while it lives; the level's engine is current again afterwards
    Random random(3);
    SceneObject& floor = engine.CreateObject("Floor");
    // The slab is 1 thick, so its centre at -0.5 puts the top face at y = 0.
    floor.transform().SetPosition(Vec3(0, -0.5f, 0));
    floor.AddComponent<BoxCollider>()->SetSize(Vec3(60, 1, 60));
    // Crates get a collider but no RigidBody, so they stay put as obstacles.
    for (int i = 0; i < 100; ++i) {
        SceneObject& o = engine.CreateObject("Crate");
        o.transform().SetPosition(Vec3(random.Range(-25.0f, 25.0f), 0.5f, random.Range(-25.0f, 25.0f)));
        o.AddComponent<BoxCollider>();
    }
    for (int i = 0; i < 400; ++i) {
        SceneObject& o = engine.CreateObject("Ball");
        o.transform().SetPosition(
            Vec3(random.Range(-25.0f, 25.0f), random.Range(1.0f, 8.0f), random.Range(-25.0f, 25.0f)));
        // Half the bodies are spheres and half are boxes, 200 of each.
        if (i % 2)
            o.AddComponent<SphereCollider>()->SetRadius(0.4f);
        else
            o.AddComponent<BoxCollider>()->SetSize(Vec3(0.7f));
        o.AddComponent<RigidBody>();
    }
    // The frame time equals the fixed step, so a frame advances the simulation by one step's
    // worth. 600 such frames let the pile come to rest before counting.
    for (int i = 0; i < 600; ++i) engine.Frame(engine.time().fixedDeltaTime);
    const std::uint64_t before = AllAllocations();
    for (auto _ : state) engine.Frame(engine.time().fixedDeltaTime);
    state.counters["allocs/step"] =
        static_cast<double>(AllAllocations() - before) / static_cast<double>(state.iterations());
}

// The names matter: PrintRatios pairs these functions by the form BM_, the kind, then _Ours or
// _Bullet.
BENCHMARK(BM_Raycast_Ours);
BENCHMARK(BM_Raycast_Bullet);
BENCHMARK(BM_SphereSweep_Ours);
BENCHMARK(BM_SphereSweep_Bullet);
BENCHMARK(BM_OverlapSphere_Ours);
BENCHMARK(BM_OverlapSphere_Bullet);
BENCHMARK(BM_StepSettledPile)->Unit(benchmark::kMicrosecond);

/// The console report, plus the ours / Bullet ratio of queries per second for each query kind.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // Prints the usual table first, then stores each rate under its function name. A later entry
    // replaces an earlier one, so with repetitions the mean, reported after the single runs, is
    // what remains.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions, the mean stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
            const auto it = run.counters.find("items_per_second");
            if (it != run.counters.end()) m_Rates[run.run_name.function_name] = it->second.value;
        }
    }
    // Call it after the benchmarks have run. Above 1 means ours is faster: 2.0 million against 2.5
    // million queries per second prints 0.80.
    void PrintRatios() const {
        for (const char* kind : {"Raycast", "SphereSweep", "OverlapSphere"}) {
            const auto ours = m_Rates.find(std::string("BM_") + kind + "_Ours");
            const auto bullet = m_Rates.find(std::string("BM_") + kind + "_Bullet");
            // A kind is skipped when a filter left out one side, and a zero rate is never divided
            // by.
            if (ours == m_Rates.end() || bullet == m_Rates.end() || bullet->second <= 0) continue;
            std::printf("%-14s ours/Bullet = %.2f (%.0f vs %.0f queries/s)\n", kind,
                        ours->second / bullet->second, ours->second, bullet->second);
        }
    }

private:
    std::map<std::string, double> m_Rates;
};

}  // namespace
}  // namespace hw

int main(int argc, char** argv) {
    // Must come before Bullet's first allocation, so that each block is counted and is freed by
    // the partner of the function that made it. The level is built on first use, so no world
    // exists yet.
    btAlignedAllocSetCustom(CountingAlloc, CountingFree);
    benchmark::Initialize(&argc, argv);
    // An unknown flag ends the run before any scene is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    hw::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
