/*
 * Exercises coroutine routines started on components: when they begin and resume, how they nest,
 * fail and end, and what stopping, deactivating or destroying their owner does to them. One
 * component stamps its trace with frame numbers to check timing; the other writes to a shared log,
 * which also shows when a coroutine frame is destroyed, to check order. A test starts routines,
 * which run at once to their first wait, then advances the world with Step and compares what was
 * written.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "Probe.h"

namespace hw::test {
namespace {

/// A component whose routines write what they did and when (the frame number) into `trace`.
class Runner : public Component {
public:
    std::vector<std::string> trace;
    // Gives entries such as "begin@1"; tests that don't care about the frame match on the part
    // before the @.
    void Mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(Time::frameCount())); }

    Routine WaitSeconds(float s) {
        Mark("begin");
        co_await Wait(s);
        Mark("end");
    }
    Routine Frames(int n) {
        // The first tick comes inside StartRoutine, so Frames(3) needs two more frames for its
        // ticks and a third to finish.
        for (int i = 0; i < n; ++i) {
            Mark("tick");
            co_await NextFrame();
        }
    }
    Routine Inner() {
        Mark("inner");
        co_await NextFrame();
        Mark("inner-done");
    }
    Routine Outer() {
        Mark("outer");
        co_await Inner();
        Mark("outer-done");
    }
    bool flag = false;
    Routine Until() {
        // The lambda captures the component, not the flag's value, so a later change of the flag
        // is seen at the next poll.
        co_await WaitUntil([this] { return flag; });
        Mark("flag");
    }
    Routine Failing() {
        // Moves the throw out of StartRoutine and into a later Step, where the scheduler has to
        // deal with it.
        co_await NextFrame();
        throw std::runtime_error("routine broke");
    }
    int pings = 0;
    void Ping() { ++pings; }
    // Makes Ping reachable by its name, which is what Invoke is given.
    static void Describe(TypeBuilder<Runner>& type) { type.Op("Ping", &Runner::Ping); }
};

Runner& MakeRunner(TestWorld& world) {
    TypeRegistry::Global().Register<Runner>("Runner");
    SceneObject& o = world.engine().CreateObject("Runner");
    return *o.AddComponent<Runner>();
}

TEST(Routines, StartRunsSynchronouslyToTheFirstWait) {
    RegisterProbes();
    TestWorld world;
    // Brings the frame count to 1, hence "begin@1" below.
    world.Step(1);
    Runner& r = MakeRunner(world);
    r.StartRoutine(r.WaitSeconds(0.5f));
    ASSERT_EQ(r.trace.size(), 1u);
    EXPECT_EQ(r.trace[0], "begin@1");
    // The wait of 0.5 s takes 30 frames: after 29 steps the count is 30 and nothing has resumed,
    // and one more step gives frame 31.
    world.Step(29);
    EXPECT_EQ(r.trace.size(), 1u);
    world.Step(1);
    ASSERT_EQ(r.trace.size(), 2u);
    EXPECT_EQ(r.trace[1], "end@31") << "resumes on the first frame 0.5 s of game time later";
}

TEST(Routines, ScaledWaitsStallAtTimeScaleZeroButFrameWaitsGoOn) {
    RegisterProbes();
    TestWorld world;
    Runner& r = MakeRunner(world);
    Time::SetTimeScale(0.0f);
    r.StartRoutine(r.WaitSeconds(0.0f));
    r.StartRoutine(r.WaitSeconds(0.1f));
    r.StartRoutine(r.Frames(3));
    world.Step(10);
    int ends = 0, ticks = 0;
    for (const std::string& t : r.trace) {
        // rfind with position 0 matches only at the start of the string; the comparison adds 1 or
        // 0.
        ends += t.rfind("end", 0) == 0;
        ticks += t.rfind("tick", 0) == 0;
    }
    EXPECT_EQ(ends, 1) << "a zero wait still resumes (next frame); a 0.1 s wait stalls";
    EXPECT_EQ(ticks, 3);
    Time::SetTimeScale(1.0f);
    // The 0.1 s wait needs about 6 frames at 60 per second; the seventh leaves room for rounding.
    world.Step(7);
    // The loop goes over the whole trace again, so the zero wait's entry is counted anew and the
    // total is 2.
    ends = 0;
    for (const std::string& t : r.trace) ends += t.rfind("end", 0) == 0;
    EXPECT_EQ(ends, 2);
}

TEST(Routines, NestedRoutineContinuesItsCaller) {
    RegisterProbes();
    TestWorld world;
    world.Step(1);
    Runner& r = MakeRunner(world);
    r.StartRoutine(r.Outer());
    world.Step(1);
    // Awaiting a routine costs no frame of its own: the inner one starts in the caller's frame,
    // and the caller goes on in the frame where the inner one finishes.
    EXPECT_EQ(r.trace, (std::vector<std::string>{"outer@1", "inner@1", "inner-done@2", "outer-done@2"}));
}

TEST(Routines, StoppingByHandleAllOrDeactivation) {
    RegisterProbes();
    TestWorld world;
    Runner& r = MakeRunner(world);
    // Far longer than the test runs, so a drop in the count comes from a stop and not from a
    // routine finishing.
    const RoutineHandle a = r.StartRoutine(r.Frames(100));
    r.StartRoutine(r.Frames(100));
    world.Step(2);
    EXPECT_EQ(world.engine().runningRoutineCount(), 2u);
    r.StopRoutine(a);
    EXPECT_FALSE(world.engine().IsRoutineRunning(a));
    EXPECT_EQ(world.engine().runningRoutineCount(), 1u);
    r.sceneObject().SetActive(false);
    EXPECT_EQ(world.engine().runningRoutineCount(), 0u) << "deactivation ends the object's routines";
    r.sceneObject().SetActive(true);
    world.Step(3);
    EXPECT_EQ(world.engine().runningRoutineCount(), 0u) << "they do not come back";
    r.StartRoutine(r.Frames(100));
    r.SetEnabled(false);
    EXPECT_EQ(world.engine().runningRoutineCount(), 1u) << "disabling the component does not stop them";
    r.StopAllRoutines();
    EXPECT_EQ(world.engine().runningRoutineCount(), 0u);
}

TEST(Routines, StartOnInactiveObjectIsAnErrorAndFailuresAreLogged) {
    RegisterProbes();
    TestWorld world;
    Runner& r = MakeRunner(world);
    r.sceneObject().SetActive(false);
    // The refused start returns a handle that tests false.
    EXPECT_FALSE(r.StartRoutine(r.Frames(1)));
    EXPECT_TRUE(world.log().ContainsSubstring("the object is inactive"));
    r.sceneObject().SetActive(true);
    r.StartRoutine(r.Failing());
    // The first step reaches the throw; the second shows that the world still steps after it.
    world.Step(2);
    EXPECT_TRUE(world.log().ContainsSubstring("Routine failed on Runner (Runner): routine broke"));
    EXPECT_EQ(world.engine().runningRoutineCount(), 0u);
}

TEST(Routines, WaitUntilPollsEachFrame) {
    RegisterProbes();
    TestWorld world;
    Runner& r = MakeRunner(world);
    r.StartRoutine(r.Until());
    world.Step(5);
    EXPECT_TRUE(r.trace.empty());
    r.flag = true;
    world.Step(1);
    EXPECT_EQ(r.trace.size(), 1u);
}

TEST(Routines, InvokeCallsByNameAfterScaledDelayAndDropsWithTheTarget) {
    RegisterProbes();
    TestWorld world;
    Runner& r = MakeRunner(world);
    r.Invoke("Ping", 0.25f);
    r.Invoke("Ping", 0.25f);
    // A delay of 0.25 s is 15 frames: none after 14 steps, both calls on the fifteenth.
    world.Step(14);
    EXPECT_EQ(r.pings, 0);
    world.Step(1);
    EXPECT_EQ(r.pings, 2) << "earlier schedules are not cancelled";
    r.Invoke("NoSuchOperation", 0.0f);
    // Checked without a step in between: the unknown name is logged by the Invoke call itself.
    EXPECT_TRUE(world.log().ContainsSubstring("no parameterless operation \"NoSuchOperation\""));
    r.Invoke("Ping", 0.1f);
    Destroy(r.sceneObject());
    // The 0.1 s delay runs out well within these 20 steps.
    world.Step(20);  // must not touch the destroyed component
}

/// Writes "<name> ended" into the shared log when its coroutine frame goes, then runs `then`.
struct EndMark {
    // Not owned; the log must outlive the coroutine frame that holds this mark.
    std::vector<std::string>* log;
    std::string name;
    std::function<void()> then;
    // Runs when the routine returns or throws and also when its frame is destroyed while
    // suspended. The entry is written before the callback, so whatever the callback ends is logged
    // after it.
    ~EndMark() {
        log->push_back(name + " ended");
        if (then) then();
    }
};

/// Routines that say when they run and when their frames end, into one log shared by a crew.
class Crew : public Component {
public:
    std::vector<std::string>* log = nullptr;
    // The name is taken by value because a coroutine frame keeps its own copy; a reference to the
    // caller's temporary would dangle after the first wait.
    Routine Tick(std::string name, std::function<void()> onEnd = {}) {
        EndMark mark{log, name, std::move(onEnd)};
        while (true) {
            log->push_back(name);
            co_await NextFrame();
        }
    }
    Routine StopsItsCrew(std::string name) {
        EndMark mark{log, name, {}};
        co_await NextFrame();
        log->push_back(name + " stops its crew");
        // Called from inside one of the routines being stopped. Its own frame is still executing
        // and can't be destroyed yet, so it goes on to its next co_await and ends there.
        StopAllRoutines();
        log->push_back(name + " runs on to its next wait");
        co_await NextFrame();
        log->push_back(name + " came back");  // never: it was stopped
    }
};

// The order of the members matters: they are destroyed in reverse, so the world goes first and its
// routines can still write to the log.
struct CrewWorld {
    std::vector<std::string> log;  // outlives the world, whose teardown ends the routines
    TestWorld world;
    Crew& Add(const char* name) {
        TypeRegistry::Global().Register<Crew>("Crew");
        Crew& crew = *world.engine().CreateObject(name).AddComponent<Crew>();
        crew.log = &log;
        return crew;
    }
    // Empties the log as it returns it, so a check sees only what was written since the last call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST(Routines, StoppingAnOwnersRoutinesEndsThemInStartOrderAndLeavesTheRestInOrder) {
    RegisterProbes();
    CrewWorld w;
    Crew& a = w.Add("A");
    Crew& b = w.Add("B");
    Crew& c = w.Add("C");
    // Starts alternate between owners, so stopping A's removes the first, third and sixth entries
    // and would expose a removal that disturbs the others.
    a.StartRoutine(a.Tick("a1"));
    b.StartRoutine(b.Tick("b1"));
    a.StartRoutine(a.Tick("a2"));
    c.StartRoutine(c.Tick("c1"));
    b.StartRoutine(b.Tick("b2"));
    a.StartRoutine(a.Tick("a3"));
    // Drops the entries written by the starts themselves.
    w.Take();
    w.world.Step(1);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"a1", "b1", "a2", "c1", "b2", "a3"}));

    a.StopAllRoutines();
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"a1 ended", "a2 ended", "a3 ended"}));
    EXPECT_EQ(w.world.engine().runningRoutineCount(), 3u);
    w.world.Step(1);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"b1", "c1", "b2"})) << "the others keep their order";

    Destroy(b.sceneObject());
    w.world.Step(1);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"b1", "c1", "b2", "b1 ended", "b2 ended"}))
        << "a destroyed object runs to the end of the frame, and freeing it ends its routines";
    c.StopAllRoutines();
    c.StopAllRoutines();
    EXPECT_EQ(w.world.engine().runningRoutineCount(), 0u);
}

TEST(Routines, StoppingAllSurvivesRoutinesThatStopEachOtherOrThemselves) {
    RegisterProbes();
    CrewWorld w;
    Crew& a = w.Add("A");
    // The first one's frame, as it ends, stops the third: nothing is ended twice or skipped.
    RoutineHandle third;
    // Captures the handle by reference because it is assigned only after this routine has started.
    a.StartRoutine(a.Tick("a1", [&] { a.StopRoutine(third); }));
    a.StartRoutine(a.Tick("a2"));
    third = a.StartRoutine(a.Tick("a3"));
    w.Take();
    a.StopAllRoutines();
    // Ending a1 stops a3 from within its destructor, so a3 comes before a2 although it started
    // later.
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"a1 ended", "a3 ended", "a2 ended"}));
    EXPECT_EQ(w.world.engine().runningRoutineCount(), 0u);

    // One that stops its own crew while it runs ends at its next wait; the others at once.
    a.StartRoutine(a.StopsItsCrew("s"));
    a.StartRoutine(a.Tick("t"));
    w.Take();
    w.world.Step(1);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"s stops its crew", "t ended", "s runs on to its next wait",
                                                  "s ended"}));
    w.world.Step(2);
    EXPECT_TRUE(w.Take().empty());
    EXPECT_EQ(w.world.engine().runningRoutineCount(), 0u);
}

TEST(Routines, AStaleHandleNeverStopsTheRoutineThatReusedItsPlace) {
    RegisterProbes();
    CrewWorld w;
    Crew& a = w.Add("A");
    const RoutineHandle old = a.StartRoutine(a.Tick("old"));
    a.StopRoutine(old);
    w.world.Step(1);  // the scheduler recycles the ended routine's place
    const RoutineHandle fresh = a.StartRoutine(a.Tick("fresh"));
    ASSERT_EQ(old.slot, fresh.slot) << "the test needs the place reused";
    // The slot is equal but the id is not, and that difference is what protects the new routine.
    EXPECT_FALSE(old == fresh);
    a.StopRoutine(old);
    EXPECT_FALSE(w.world.engine().IsRoutineRunning(old));
    EXPECT_TRUE(w.world.engine().IsRoutineRunning(fresh));
    // The right id with a slot far beyond those in use must not match by id alone.
    a.StopRoutine(RoutineHandle{fresh.id, fresh.slot + 1000});
    EXPECT_TRUE(w.world.engine().IsRoutineRunning(fresh)) << "an unknown place is no routine";
}

}  // namespace
}  // namespace hw::test
