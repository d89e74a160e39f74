// The engine's frame loop: a scene of 10,000 objects of which 1,000 have per-frame work, stepped frame
// by frame (cost and heap allocations of a steady-state frame); the cost per active object as the
// active objects grow from 1,000 to 100,000 (it should stay flat); and building and tearing down
// scenes of 1,000 to 300,000 objects, and of owners of routines (the time per object should stay
// flat: nothing quadratic).
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "platform/engine/Engine.h"

namespace hw {
namespace {

class Spinner final : public Component {
public:
    float speed = 90.0f;
    void OnFrame() override { transform().Rotate(Vec3Up(), speed * Time::deltaTime()); }
};

class Ticker final : public Component {
public:
    int ticks = 0;
    void OnPhysicsStep() override { ++ticks; }
};

class Waiter final : public Component {
public:
    Routine Loop() {
        while (true) co_await Wait(0.1f);
    }
    void OnStart() override { StartRoutine(Loop()); }
};

void BuildScene(Engine& engine, int objects, int workers) {
    TypeRegistry::Global().Register<Spinner>("BenchSpinner");
    TypeRegistry::Global().Register<Ticker>("BenchTicker");
    TypeRegistry::Global().Register<Waiter>("BenchWaiter");
    Transform* parent = nullptr;
    for (int i = 0; i < objects; ++i) {
        SceneObject& o = engine.CreateObject("Object" + std::to_string(i));
        // Shallow hierarchies of ten, as levels are built.
        if (i % 10 == 0)
            parent = &o.transform();
        else
            o.transform().SetParent(parent, false);
        if (i % (objects / workers) == 0) {
            o.AddComponent<Spinner>();
            if (i % 4 == 0) o.AddComponent<Ticker>();
            if (i % 8 == 0) o.AddComponent<Waiter>();
        }
    }
}

void BM_Frame(benchmark::State& state) {
    RegisterAllTypes();
    Engine engine;
    BuildScene(engine, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);  // warm up: starts, first routines, pools
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        ++frames;
    }
    const std::uint64_t allocations = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["objects"] = static_cast<double>(engine.objectCount());
}
BENCHMARK(BM_Frame)->Args({10000, 1000})->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Every object has per-frame work: the frame's cost per active object.
void BM_FrameAllActive(benchmark::State& state) {
    RegisterAllTypes();
    Engine engine;
    const int objects = static_cast<int>(state.range(0));
    BuildScene(engine, objects, objects);
    for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(objects),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameAllActive)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void PerObject(benchmark::State& state) {
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

// Destroys every root (children go with their parents) and runs the frame that frees them.
void TearDown(Engine& engine) {
    for (SceneObject* root : engine.activeScene()->roots()) Destroy(*root);
    engine.Frame(1.0f / 60.0f);
}

void BM_BuildScene(benchmark::State& state) {
    RegisterAllTypes();
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        state.ResumeTiming();
        BuildScene(*engine, objects, objects / 10);
        state.PauseTiming();
        TearDown(*engine);
        engine.reset();
        state.ResumeTiming();
    }
    PerObject(state);
}

void BM_TearDownScene(benchmark::State& state) {
    RegisterAllTypes();
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        BuildScene(*engine, objects, objects / 10);
        engine->Frame(1.0f / 60.0f);
        state.ResumeTiming();
        TearDown(*engine);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    PerObject(state);
}
// Objects that each run a routine, torn down: ending one owner's routines costs what that owner has,
// so the time per object stays flat however many other routines are live.
void BM_TearDownRoutineOwners(benchmark::State& state) {
    RegisterAllTypes();
    TypeRegistry::Global().Register<Waiter>("BenchWaiter");
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        for (int i = 0; i < objects; ++i) engine->CreateObject("Owner").AddComponent<Waiter>();
        engine->Frame(1.0f / 60.0f);  // starts the routines
        state.ResumeTiming();
        TearDown(*engine);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    PerObject(state);
}
BENCHMARK(BM_TearDownRoutineOwners)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_BuildScene)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TearDownScene)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
