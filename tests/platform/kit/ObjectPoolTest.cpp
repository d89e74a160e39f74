#include <gtest/gtest.h>

#include <memory>

#include "TestWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/kit/ObjectPool.h"
#include "platform/scene/Template.h"

namespace hw {
namespace {

std::shared_ptr<Template> Blob(TestWorld& world) {
    std::string error;
    auto t = Template::LoadFile(HW_SOURCE_DIR "/tests/fixtures/creatures/pooled_blob.json", error);
    EXPECT_TRUE(t) << error;
    (void)world;
    return t;
}

TEST(ObjectPoolTest, HandsOutTheLastFreedFirstAndNeverUsedOnesAfterThem) {
    TestWorld world(R"({"format": 1, "objects": [{"name": "Launcher"}]})");
    ASSERT_TRUE(world.loaded());
    auto blob = Blob(world);
    ASSERT_TRUE(blob);
    ObjectPool pool(*blob, 4, &world.Object("Launcher").transform());
    ASSERT_EQ(pool.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(pool.instance(i)->activeSelf());
    SceneObject* a = pool.GetNew();
    SceneObject* b = pool.GetNew();
    EXPECT_EQ(pool.IdOf(*a), 0);
    EXPECT_EQ(pool.IdOf(*b), 1);
    EXPECT_TRUE(a->activeSelf());
    pool.Free(*a);
    pool.Free(*b);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(pool.GetNew(), b) << "the most recently freed first";
    EXPECT_EQ(pool.GetNew(), a);
    EXPECT_EQ(pool.IdOf(*pool.GetNew()), 2) << "then the never-used ones";
    // A blob destroyed while out (struck back) is gone for good; the pool runs dry and says so once.
    Destroy(*pool.instance(3));
    world.Step(1);
    EXPECT_EQ(pool.GetNew(), nullptr);
    EXPECT_EQ(pool.GetNew(), nullptr);
    int reports = 0;
    for (const LogEntry& e : world.log().entries())
        if (e.text.find("empty, nothing handed out") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

// A pool told to grow makes one more instance whenever every one is out, in the slot of a destroyed
// instance first, and says nothing: the order of the freed ones is unchanged.
TEST(ObjectPoolTest, AGrowingPoolMakesOneMoreWhenEmptyReusingDestroyedSlots) {
    TestWorld world(R"({"format": 1, "objects": [{"name": "Launcher"}]})");
    ASSERT_TRUE(world.loaded());
    auto blob = Blob(world);
    ASSERT_TRUE(blob);
    ObjectPool pool(*blob, 2, &world.Object("Launcher").transform());
    pool.SetGrowWhenEmpty(blob);
    SceneObject* a = pool.GetNew();
    SceneObject* b = pool.GetNew();
    SceneObject* c = pool.GetNew();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(pool.size(), 3);
    EXPECT_EQ(pool.IdOf(*c), 2);
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(&c->transform().parent()->sceneObject(), &world.Object("Launcher"));
    Destroy(*a);
    world.Step(1);
    SceneObject* d = pool.GetNew();
    EXPECT_EQ(pool.IdOf(*d), 0) << "the destroyed instance's slot";
    EXPECT_EQ(pool.size(), 3);
    pool.Free(*c);
    pool.Free(*b);
    pool.Free(*b);
    EXPECT_EQ(pool.freeCount(), 2) << "freeing twice counts once";
    EXPECT_EQ(pool.GetNew(), b);
    EXPECT_EQ(pool.GetNew(), c);
    EXPECT_FALSE(world.log().ContainsSubstring("empty"));
}

}  // namespace
}  // namespace hw
