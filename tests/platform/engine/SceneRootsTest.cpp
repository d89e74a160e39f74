/*
 * Checks that the roots of the active scene keep their order, with sibling indices to match, while
 * roots are destroyed, parented, released and moved. The table test gives each case a fresh world
 * with roots A to H, applies the edit, steps a frame so that queued destructions happen, and
 * compares the names joined into one string. Two further tests cover finds after many removals and
 * destruction requests whose target has already been freed along with its parent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Probe.h"

namespace hw {
namespace {

using test::CountOf;
using test::Events;
using test::Probe;

// The roots of the active scene, by name, in the order finds walk them.
std::string RootOrder(Engine& engine) {
    std::string order;
    for (SceneObject* root : engine.activeScene()->roots()) order += root->name();
    return order;
}

// Every root's sibling index must be its place in that order.
void ExpectSiblingIndicesMatch(Engine& engine, const std::string& what) {
    const std::vector<SceneObject*> roots = engine.activeScene()->roots();
    for (std::size_t i = 0; i < roots.size(); ++i)
        EXPECT_EQ(roots[i]->transform().GetSiblingIndex(), static_cast<int>(i)) << what << ": " << roots[i]->name();
    // Guards against a count that still includes the places of removed roots.
    EXPECT_EQ(engine.activeScene()->rootCount(), roots.size()) << what;
}

// Looks among the roots only: an object that has been given a parent is no longer found.
SceneObject& Root(Engine& engine, char name) {
    for (SceneObject* root : engine.activeScene()->roots())
        if (root->name() == std::string(1, name)) return *root;
    // A mistyped letter in a case stops the test here instead of passing a null on.
    throw std::runtime_error(std::string("no root ") + name);
}

TEST(SceneRoots, OrderAndSiblingIndicesSurviveRemovalsAndMoves) {
    RegisterAllTypes();
    struct Case {
        const char* what;
        std::function<void(TestWorld&)> act;
        const char* order;  // the roots afterwards, starting from ABCDEFGH
    };
    const Case cases[] = {
        {"destroying a root in the middle",
         [](TestWorld& w) { Destroy(Root(w.engine(), 'C')); }, "ABDEFGH"},
        {"destroying the last root", [](TestWorld& w) { Destroy(Root(w.engine(), 'H')); }, "ABCDEFG"},
        {"destroying the first, the last and one between",
         [](TestWorld& w) {
             Destroy(Root(w.engine(), 'A'));
             Destroy(Root(w.engine(), 'E'));
             Destroy(Root(w.engine(), 'H'));
         },
         "BCDFG"},
        {"destroying most roots (the holes are squeezed out)",
         [](TestWorld& w) {
             // F and H survive with gaps before and between them, so both have to shift: F from
             // index 5 to 0, H from 7 to 1.
             for (char c : std::string("ABCDEG")) Destroy(Root(w.engine(), c));
         },
         "FH"},
        {"parenting a root under another",
         [](TestWorld& w) { Root(w.engine(), 'B').transform().SetParent(&Root(w.engine(), 'F').transform()); },
         "ACDEFGH"},
        {"a child leaving its parent goes last",
         [](TestWorld& w) {
             // The reference is taken while D is still a root; looking it up by name after the
             // first SetParent would throw.
             Transform& d = Root(w.engine(), 'D').transform();
             d.SetParent(&Root(w.engine(), 'A').transform());
             d.SetParent(nullptr);
         },
         "ABCEFGHD"},
        {"a root moved to the front", [](TestWorld& w) { Root(w.engine(), 'G').transform().SetAsFirstSibling(); },
         "GABCDEFH"},
        {"a root moved to the end", [](TestWorld& w) { Root(w.engine(), 'B').transform().SetAsLastSibling(); },
         "ACDEFGHB"},
        {"a root moved past others after a removal",
         [](TestWorld& w) {
             Destroy(Root(w.engine(), 'B'));
             // Lets the destruction finish before the move, so the index below counts the
             // remaining roots only.
             w.Step(1);
             // From ACDEFGH, taking A out leaves CDEFGH, and putting it back at index 3 gives
             // CDEAFGH.
             Root(w.engine(), 'A').transform().SetSiblingIndex(3);
         },
         "CDEAFGH"},
        {"a root moved back after a re-parent left a hole",
         [](TestWorld& w) {
             Root(w.engine(), 'C').transform().SetParent(&Root(w.engine(), 'A').transform());
             // No step comes between the two edits, so index 1 must count real roots and not the
             // gap C left: ABDEFGH becomes AGBDEFH.
             Root(w.engine(), 'G').transform().SetSiblingIndex(1);
         },
         "AGBDEFH"},
    };
    for (const Case& k : cases) {
        // Built anew for each case, since the edits destroy and reorder the roots.
        TestWorld world(R"({"format": 1, "objects": [{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"},
            {"name": "E"}, {"name": "F"}, {"name": "G"}, {"name": "H"}]})");
        ASSERT_TRUE(world.loaded());
        k.act(world);
        // Destroy only queues the object; the removal shows after the frame.
        world.Step(1);
        EXPECT_EQ(RootOrder(world.engine()), k.order) << k.what;
        ExpectSiblingIndicesMatch(world.engine(), k.what);
        // A new root still lands last.
        world.engine().CreateObject("Z");
        // Wrong if the new root were given a place left over from a removed one, or an index that
        // still counted the gaps.
        EXPECT_EQ(RootOrder(world.engine()), std::string(k.order) + "Z") << k.what;
        ExpectSiblingIndicesMatch(world.engine(), k.what);
    }
}

TEST(SceneRoots, FindsWalkTheRootsInOrderAfterRemovals) {
    RegisterAllTypes();
    TestWorld world;
    Engine& engine = world.engine();
    // Roots named by number, each tagged with its parity; many removals from the front and middle.
    std::vector<SceneObject*> made;
    for (int i = 0; i < 200; ++i) {
        SceneObject& o = engine.CreateObject("N" + std::to_string(i));
        o.SetTag(i % 2 == 0 ? "Even" : "Odd");
        made.push_back(&o);
    }
    // N150 to N199 remain. The first 150 pointers in the list dangle after the step and must not
    // be used again.
    for (int i = 0; i < 150; ++i) Destroy(*made[static_cast<std::size_t>(i)]);
    world.Step(1);
    ASSERT_NE(engine.FindWithTag("Even"), nullptr);
    // 150 is even, so the first survivor carries this tag and the second one, N151, the other.
    EXPECT_EQ(engine.FindWithTag("Even")->name(), "N150");
    EXPECT_EQ(engine.FindWithTag("Odd")->name(), "N151");
    int index = 0;
    engine.ForEachObject([&](SceneObject& o) {
        EXPECT_EQ(o.name(), "N" + std::to_string(150 + index));
        EXPECT_EQ(o.transform().GetSiblingIndex(), index);
        ++index;
        // Keeps the walk going to the next object.
        return true;
    });
    // 200 - 150: the walk neither visits a freed root nor skips a living one.
    EXPECT_EQ(index, 50);
}

TEST(SceneRoots, QueuedDestructionsOfObjectsFreedWithAnAncestorRunOnce) {
    test::RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Parent", "components": [{"type": "Probe", "label": "parent"}]},
        {"name": "Kid", "components": [{"type": "Probe", "label": "kid"}, {"type": "Probe", "label": "part"}]},
        {"name": "Other", "components": [{"type": "Probe", "label": "other"}]}]})");
    world.Step(1);
    SceneObject& kid = world.Object("Kid");
    SceneObject& parent = world.Object("Parent");
    // The parent is queued, then the kid's second component and the kid itself, and then the kid
    // joins the parent: the parent's turn frees the kid before the kid's own turns come.
    Destroy(parent);
    // Index 2 is the probe labelled "part": one component sits ahead of the two listed in the
    // JSON.
    Destroy(*kid.components()[2]);
    Destroy(kid);
    // Done after the queuing, so two requests are still waiting when their targets go with the
    // parent.
    kid.transform().SetParent(&parent.transform());
    world.Step(1);
    // A count of 2 would mean a waiting request ran for an object already gone; 0 would mean the
    // kid's own callback was lost.
    EXPECT_EQ(CountOf("kid:OnDestroy"), 1);
    EXPECT_EQ(CountOf("part:OnDestroy"), 1);
    EXPECT_EQ(CountOf("parent:OnDestroy"), 1);
    EXPECT_EQ(CountOf("other:OnDestroy"), 0);
    EXPECT_EQ(RootOrder(world.engine()), "Other");
    // Objects made afterwards reuse the freed handle slots; queuing them must not confuse the queue.
    Events().clear();
    SceneObject& fresh = world.engine().CreateObject("Fresh");
    fresh.AddComponent<Probe>()->label = "fresh";
    Destroy(fresh);
    world.Step(1);
    // Counted from the cleared log: a leftover request must neither swallow this one nor run it
    // twice.
    EXPECT_EQ(CountOf("fresh:OnDestroy"), 1);
    EXPECT_EQ(RootOrder(world.engine()), "Other");
}

}  // namespace
}  // namespace hw
