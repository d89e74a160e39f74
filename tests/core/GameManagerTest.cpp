/*
 * Checks the scene's hub, which initialises listed managers once and then calls registered tickers
 * each frame and each physics step. Scenes are assembled from JSON fragments, and the test
 * components write a line when they are initialised or ticked, so the order of log lines is the
 * order of calls. Most list tests advance a single frame at a time and compare its ticks with an
 * exact sequence, which exposes skipped, repeated and reordered calls alike. The rest covers the
 * operations that scene hooks may call and the behaviour when the hub or the hero is absent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "GameManagerTestComponents.h"
#include "TestWorld.h"
#include "core/GameManager.h"
#include "platform/engine/Time.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {

using test::TestFixedTicker;
using test::TestManager;
using test::TestTicker;

/// The info lines starting with `prefix`, in the order they were written.
std::vector<std::string> LinesStartingWith(const LogCapture& log, std::string_view prefix) {
    std::vector<std::string> lines;
    for (const LogEntry& e : log.entries())
        if (e.text.rfind(prefix, 0) == 0) lines.push_back(e.text);
    return lines;
}

// Returns the ticks of one frame in call order. Clearing the log first keeps earlier frames out,
// but it also discards other messages, so a test that needs one has to look before calling this
// again.
std::vector<std::string> TicksOfNextFrame(TestWorld& world) {
    world.log().Clear();
    world.Step(1);
    return LinesStartingWith(world.log(), "tick ");
}

// Refers to the object with the id "hero", so it is used together with the fragment below. Its
// starting event logs "started", which marks the moment the event fires.
const char* const kHub = R"({"id": "hub", "name": "GameManager", "components": [{"type": "GameManager",
    "Player": {"object": "hero"},
    "Starting_Event": [{"target": {"object": "hub", "component": "GameManager"},
                        "operation": "GoogleAnalytic", "args": ["started"]}]}]})";
const char* const kHero = R"({"id": "hero", "name": "Main_Player", "components": [{"type": "PlayerInput"}]})";

// Joins the fragments with commas. Their order is the creation order, which also decides the order
// of the hub's lists.
std::string Scene(const std::vector<std::string>& objects) {
    std::string text = R"({"format": 1, "objects": [)";
    for (std::size_t i = 0; i < objects.size(); ++i) text += (i ? ", " : "") + objects[i];
    return text + "]}";
}

// Uses the label as id, name and log text at once. Extra fields are appended right after the
// label, so the text has to begin with a comma, as in , "throwInTick": true.
std::string Ticker(const std::string& label, const std::string& extra = "") {
    return R"({"id": ")" + label + R"(", "name": ")" + label +
           R"(", "components": [{"type": "TestTicker", "label": ")" + label + "\"" + extra + "}]}";
}

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterHubTestTypes(); }
};

TEST_F(GameManagerTest, InitListRunsOnceBeforeTheFirstFrameWhateverTheCreationOrder) {
    // Manager A is created before the hub exists; it must still find the hub and join the list.
    TestWorld world(
        Scene({R"({"id": "a", "name": "A", "components": [{"type": "TestManager", "label": "A"}]})", kHub,
               R"({"id": "b", "name": "B", "components": [{"type": "TestManager", "label": "B"}]})", kHero,
               Ticker("T")}));
    ASSERT_TRUE(world.loaded());
    GameManager& hub = world.Find<GameManager>("GameManager");
    EXPECT_FALSE(hub.initialised());
    // Both managers are in the list before any frame has run, so they join while the scene loads
    // and not in their first update.
    EXPECT_EQ(hub.m_InitAllBehavior.size(), 2u);

    world.Step(1);
    // Creation order decides the list order; Starting_Event follows the list; ticks come after both.
    const std::vector<std::string> expected{"Init A", "Init B", "started", "tick T"};
    // Other lines may be logged in the same frame, so only these four are kept before the order is
    // compared.
    std::vector<std::string> order;
    for (const LogEntry& e : world.log().entries())
        if (e.text == "Init A" || e.text == "Init B" || e.text == "started" || e.text == "tick T")
            order.push_back(e.text);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_FALSE(hub.Mobile);
    EXPECT_EQ(hub.controller(), world.Object("Main_Player").GetComponent<PlayerInput>());

    // Ten more frames show that the pass is not repeated: the counters and the "started" line stay
    // at one.
    world.Step(10);
    EXPECT_EQ(world.Find<TestManager>("A").inits, 1);
    EXPECT_EQ(world.Find<TestManager>("B").inits, 1);
    EXPECT_EQ(world.log().Count("started"), 1u);
    EXPECT_EQ(hub.m_InitAllBehavior.size(), 2u);  // kept, never called again
}

TEST_F(GameManagerTest, ManagersCreatedLateOrInitialisingThemselves) {
    struct Case {
        const char* name;
        bool initFromGameManager;
        bool authoredActive;
        int expectedInits;
        std::size_t expectedListSize;
    };
    // The first two values are written into the scene. The last two are the expected number of
    // initialisations and the expected length of the hub's list, which counts only managers that
    // leave their initialisation to the hub.
    const Case cases[] = {
        {"listed but created after the init pass: never initialised", true, false, 0, 1},
        {"self-initialising, active from the start: own start, not listed", false, true, 1, 0},
        {"self-initialising, activated late: own start, not listed", false, false, 1, 0},
    };
    for (const Case& c : cases) {
        const std::string manager = R"({"id": "m", "name": "M", "active": )" +
                                    std::string(c.authoredActive ? "true" : "false") +
                                    R"(, "components": [{"type": "TestManager", "InitFromGameManager": )" +
                                    (c.initFromGameManager ? "true" : "false") + "}]}";
        TestWorld world(Scene({kHub, kHero, manager}));
        ASSERT_TRUE(world.loaded()) << c.name;
        // Three frames put the hub's init pass well in the past, so a manager that wakes up after
        // this counts as late. The one that was active from the start is not affected by the
        // activation.
        world.Step(3);
        world.Object("M").SetActive(true);
        world.Step(3);
        EXPECT_EQ(world.Find<TestManager>("M").inits, c.expectedInits) << c.name;
        EXPECT_EQ(world.Find<GameManager>("GameManager").m_InitAllBehavior.size(), c.expectedListSize)
            << c.name;
    }
}

TEST_F(GameManagerTest, ATickThatRemovesItselfFinishesThePassAndIsNotCalledAgain) {
    TestWorld world(
        Scene({kHub, kHero, Ticker("A"), Ticker("B", R"(, "removeSelfInTick": true)"), Ticker("C")}));
    ASSERT_TRUE(world.loaded());
    // B leaves the list in the middle of the pass, and C is still reached: removing an entry must
    // not make the loop skip the next one.
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick A", "tick B", "tick C"}));
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick A", "tick C"}));
    // Its later deactivation removes nothing more.
    world.Object("B").SetActive(false);
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick A", "tick C"}));
}

TEST_F(GameManagerTest, ATickAddedDuringThePassRunsFromTheNextFrame) {
    TestWorld world(Scene({kHub, kHero, Ticker("A"), Ticker("B")}));
    ASSERT_TRUE(world.loaded());
    TestTicker& a = world.Find<TestTicker>("A");
    TestTicker& b = world.Find<TestTicker>("B");
    // Makes A register B a second time from within its own tick.
    a.other = &b;
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick A", "tick B"}));
    // The entry added in the previous frame sits at the end of the list, so B now ticks twice in a
    // row.
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick A", "tick B", "tick B"}));
}

TEST_F(GameManagerTest, ATickRemovedByAnEarlierOneStillRunsInThatPass) {
    TestWorld world(Scene({kHub, kHero, Ticker("A"), Ticker("B")}));
    ASSERT_TRUE(world.loaded());
    // Makes A take B out of the list from within its tick, before B's turn has come.
    world.Find<TestTicker>("A").victim = &world.Find<TestTicker>("B");
    // B still ticks, because a pass covers the entries that were there when it began. The removal
    // shows only in the next frame.
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick A", "tick B"}));
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick A"}));
}

TEST_F(GameManagerTest, ARegistrantAddedTwiceTicksTwiceUntilRemovedTwice) {
    TestWorld world(Scene({kHub, kHero, Ticker("A"), Ticker("B")}));
    ASSERT_TRUE(world.loaded());
    TestTicker& a = world.Find<TestTicker>("A");
    // A has registered itself already, so this adds a second entry for it behind B. Duplicates are
    // kept and not merged.
    a.AddUpdate();
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick A", "tick B", "tick A"}));
    // The last equal entry goes first, so A still ticks ahead of B.
    a.RemoveUpdate();
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick A", "tick B"}));
    a.RemoveUpdate();
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick B"}));
    a.RemoveUpdate();  // absent: nothing happens
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick B"}));
}

TEST_F(GameManagerTest, AFailingTickEndsThatFramesPassOnly) {
    TestWorld world(Scene({kHub, kHero, Ticker("A"), Ticker("B", R"(, "throwInTick": true)"), Ticker("C")}));
    ASSERT_TRUE(world.loaded());
    // B writes its line and then throws, which ends the pass before C. The next frame starts again
    // from A, so one failure does not drop B or stop the hub for good.
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick A", "tick B"}));
    // Read before the next frame, since the helper clears the log.
    EXPECT_TRUE(world.log().Contains("m_TickUpdate failed on B (TestTicker): tick of B failed"));
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick A", "tick B"}));
    world.Find<TestTicker>("B").throwInTick = false;
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick A", "tick B", "tick C"}));
}

TEST_F(GameManagerTest, ADestroyedRegistrantIsNeverCalled) {
    TestWorld world(Scene({kHub, kHero, Ticker("A"), Ticker("B")}));
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    // Destroyed from outside the frame: its handle dies at once, its deactivation comes at frame end.
    Destroy(world.Object("A"));
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick B"}));
    EXPECT_EQ(TicksOfNextFrame(world), (std::vector<std::string>{"tick B"}));
    // The dead entry has also left the list, so it is not merely passed over.
    EXPECT_EQ(world.Find<GameManager>("GameManager").m_TickUpdate.size(), 1u);
}

TEST_F(GameManagerTest, TheFixedTickListRunsOncePerPhysicsStepAndNotWhileFrozen) {
    TestWorld world(
        Scene({kHub, kHero, R"({"id": "f", "name": "F", "components": [{"type": "TestFixedTicker"}]})"}));
    ASSERT_TRUE(world.loaded());
    TestFixedTicker& f = world.Find<TestFixedTicker>("F");
    const TimeState& time = world.engine().time();
    world.Step(30, 1.0f / 30.0f);  // about two steps per frame
    // The expected count comes from the engine's own clock, not from the frame count. Rounding is
    // needed because the quotient of two floating-point times may fall just beside a whole number.
    const int steps = static_cast<int>(std::lround(time.fixedTime / time.fixedDeltaTime));
    // Guards the comparison below from passing with hardly any steps. One second should give about
    // 60, and one fewer is allowed.
    EXPECT_GE(steps, 59);
    EXPECT_EQ(f.steps, steps);
    Time::SetTimeScale(0.0f);
    world.Step(30);
    // With time frozen, 30 further frames bring no physics step, so the count stays at the saved
    // value.
    EXPECT_EQ(f.steps, steps);
}

TEST_F(GameManagerTest, EventHooksReachTheSceneWideOperations) {
    // The five operations hang on the starting event, so the single step below runs them all.
    // Their arguments cover a number, two object references, a boolean and a string.
    TestWorld world(
        Scene({R"({"id": "hub", "name": "GameManager", "components": [{"type": "GameManager",
          "Player": {"object": "hero"},
          "Starting_Event": [
            {"target": {"object": "hub", "component": "GameManager"}, "operation": "TimeScale", "args": [0.5]},
            {"target": {"object": "hub", "component": "GameManager"}, "operation": "SetPlayerPosition",
             "args": [{"object": "marker"}]},
            {"target": {"object": "hub", "component": "GameManager"}, "operation": "Destroy_Object",
             "args": [{"object": "junk"}]},
            {"target": {"object": "hub", "component": "GameManager"}, "operation": "SetControlls", "args": [false]},
            {"target": {"object": "hub", "component": "GameManager"}, "operation": "GoogleAnalytic",
             "args": ["Level_1 Activity Start"]}]}]})",
               kHero, R"({"id": "marker", "name": "Start", "position": [3, 1, -2], "rotation": [0, 90, 0]})",
               R"({"id": "junk", "name": "Junk"})"}));
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    const Transform& hero = world.Object("Main_Player").transform();
    EXPECT_NEAR(hero.position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(hero.position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(hero.position().z, -2.0f, 1e-5f);
    EXPECT_NEAR(hero.eulerAngles().y, 90.0f, 1e-3f);
    // The object is gone by the end of the same frame in which the hook destroyed it.
    EXPECT_EQ(world.FindObject("Junk"), nullptr);
    EXPECT_FALSE(world.Find<PlayerInput>("Main_Player").CanControl);
    EXPECT_TRUE(world.log().Contains("Level_1 Activity Start"));
}

TEST_F(GameManagerTest, SceneWideOperationsWithMissingOrBadArgumentsChangeNothing) {
    TestWorld world(Scene({kHub, kHero}));
    ASSERT_TRUE(world.loaded());
    GameManager& hub = world.Find<GameManager>("GameManager");
    PlayerInput& input = world.Find<PlayerInput>("Main_Player");

    // The hub has not picked up the hero's input yet, so the call has nothing to act on and the
    // control flag stays true.
    hub.SetControlls(false);  // before the init pass: no controller yet
    EXPECT_TRUE(input.CanControl);
    world.Step(1);
    hub.SetControlls(false);
    EXPECT_FALSE(input.CanControl);

    hub.SetPlayerPosition(nullptr);
    hub.Destroy_Object(nullptr);
    // Not a number would poison whatever is multiplied by the time scale, so it is refused with a
    // log line and the scale stays at 1.
    hub.TimeScale(std::nanf(""));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(world.log().ContainsSubstring("GameManager.TimeScale: nan is not a time scale"));

    // The hero's input destroyed: switching its controls logs and carries on.
    Destroy(input);
    // Lets the destruction complete before the hub is asked to use the component it still refers
    // to.
    world.Step(1);
    hub.SetControlls(true);
    EXPECT_TRUE(world.log().Contains("GameManager.SetControlls: the hero's PlayerInput no longer exists"));
}

TEST_F(GameManagerTest, AHubWithoutAHeroStillRunsItsLists) {
    TestWorld world(
        Scene({R"({"id": "hub", "name": "GameManager", "components": [{"type": "GameManager"}]})",
               R"({"id": "a", "name": "A", "components": [{"type": "TestManager", "label": "A"}]})"}));
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    EXPECT_TRUE(
        world.log().Contains("GameManager: Player is not set; the hero's controls cannot be switched"));
    // The missing hero costs only the control of that hero: the init pass goes on and reaches the
    // manager.
    EXPECT_EQ(world.Find<TestManager>("A").inits, 1);
    world.Find<GameManager>("GameManager").SetPlayerPosition(&world.Object("A").transform());
    EXPECT_TRUE(
        world.log().Contains("GameManager.SetPlayerPosition: Player is not set; the hero stays where it is"));
}

TEST_F(GameManagerTest, InstanceKeepsTheFirstManagerAndFindsAnotherOnceItIsGone) {
    TestWorld world(Scene({R"({"id": "h1", "name": "Hub1", "components": [{"type": "GameManager"}]})",
                           R"({"id": "h2", "name": "Hub2", "components": [{"type": "GameManager"}]})"}));
    ASSERT_TRUE(world.loaded());
    EXPECT_EQ(GameManager::Instance(), &world.Find<GameManager>("Hub1"));
    Destroy(world.Object("Hub1"));
    // No frame runs after the destruction, so the lookup must notice at once that the first hub is
    // dead and search again.
    EXPECT_EQ(GameManager::Instance(), &world.Find<GameManager>("Hub2"));
}

TEST_F(GameManagerTest, WithoutAHubRegistrantsDoNothing) {
    TestWorld world(
        Scene({Ticker("A"), R"({"id": "m", "name": "M", "components": [{"type": "TestManager"}]})"}));
    ASSERT_TRUE(world.loaded());
    world.Step(3);
    // A lookup without a hub gives an empty result. The ticker and the manager then stay idle, as
    // the zero counts show, and neither one makes the scene fail.
    EXPECT_FALSE(GameManager::Instance());
    EXPECT_EQ(world.Find<TestTicker>("A").ticks, 0);
    EXPECT_EQ(world.Find<TestManager>("M").inits, 0);
}

}  // namespace
}  // namespace hw
