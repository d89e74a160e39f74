/*
 * Checks who sees a change to a material: every renderer on the same asset, or only the one
 * holding a private copy. The tests that need a scene load it into a TestWorld, look renderers up
 * by object path and compare shared_ptrs to tell sharing from copying. sharedMaterial() returns
 * what is in the slot, while the first material() call puts a private copy there, so the order of
 * these calls decides what later lines see. The file tests build a throwaway content root and
 * assert on the values read or on the world's log.
 */
#include "platform/render/Material.h"

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/prefs/ScratchDirectory.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/StateDump.h"

namespace hw {
namespace {

// Both renderers name the same path, so they start out holding one Material between them; the copy
// and clone tests build on that.
const char* const kTwoRenderers = R"({"format": 1, "objects": [
    { "name": "A", "components": [{ "type": "MeshRenderer", "mesh": "primitive:Box", "materials": ["materials/Debris.json"] }] },
    { "name": "B", "components": [{ "type": "MeshRenderer", "mesh": "primitive:Box", "materials": ["materials/Debris.json"] }] }]})";

TEST(MaterialCopies, APrivateCopyChangesWithoutTouchingItsSource) {
    TestWorld world(kTwoRenderers);
    ASSERT_TRUE(world.loaded());
    MeshRenderer& a = world.Find<MeshRenderer>("A");
    MeshRenderer& b = world.Find<MeshRenderer>("B");
    // Fetched before a.material() is called, because that call changes what A's sharedMaterial()
    // returns. This pointer stays on the source for the comparisons below.
    const std::shared_ptr<Material> shared = a.sharedMaterial();
    ASSERT_EQ(shared, b.sharedMaterial()) << "one asset instance per path";
    EXPECT_FLOAT_EQ(shared->GetFloat("_Visibility"), 1.0f);

    const std::shared_ptr<Material> own = a.material();
    own->SetFloat("_BurnLevel", 0.7f);
    own->SetColor("_EmissionColor", Color::Red());
    EXPECT_NE(own, shared);
    EXPECT_EQ(a.material(), own) << "later accesses return the same copy";
    EXPECT_EQ(a.sharedMaterial(), own) << "the copy takes the slot";
    // The writes went to the copy alone. A colour that was never set reads as Clear, so Black here
    // is a value the source holds itself, not a fallback.
    EXPECT_FLOAT_EQ(shared->GetFloat("_BurnLevel"), 0.0f);
    EXPECT_EQ(shared->GetColor("_EmissionColor"), Color::Black());
    EXPECT_EQ(b.sharedMaterial(), shared);
    EXPECT_FLOAT_EQ(own->GetFloat("_Visibility"), 1.0f) << "the copy starts with the source's values";

    // Must follow the check that B still holds the source, since this call gives B a copy of its
    // own and takes the source out of its slot.
    EXPECT_NE(b.material(), own) << "each renderer gets its own copy";
    // The copy constructor has to separate the property values too: writing 0.1 here must leave
    // 0.7 in the material it was copied from.
    Material copy(*own);
    copy.SetFloat("_BurnLevel", 0.1f);
    EXPECT_FLOAT_EQ(own->GetFloat("_BurnLevel"), 0.7f);

    // Assigning the list clears A's ownership of slot 0, so the next material() call copies again.
    // The old copy is still held by `own`, so the new one cannot land at the same address and the
    // pointer comparison means something.
    a.SetSharedMaterials({shared});
    EXPECT_FALSE(a.OwnsMaterial(0));
    EXPECT_NE(a.material(), own) << "replacing the shared materials drops the old copy";
}

// Reading a property that was never set is allowed and gives 0, Clear or null depending on the
// kind asked for; color() on a new material is white instead.
TEST(MaterialProperties, ReadsOfMissingPropertiesGiveDefaults) {
    Material m;
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_FALSE(m.HasProperty("_BurnLevel"));
    EXPECT_FLOAT_EQ(m.GetFloat("_BurnLevel"), 0.0f);
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Clear());
    EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
    // An id and its name are two keys to the same property: the colour is written by id below and
    // read back by name.
    const int id = Material::PropertyToID("_EmissionColor");
    EXPECT_EQ(id, Material::PropertyToID("_EmissionColor"));
    EXPECT_EQ(Material::PropertyName(id), "_EmissionColor");
    m.SetColor(id, Color::Green());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Green());
    m.SetFloat(id, 2.0f);  // a property changes kind when set as another kind
    EXPECT_FLOAT_EQ(m.GetFloat(id), 2.0f);
    EXPECT_EQ(m.GetColor(id), Color::Clear());
}

// The asset outlives the scene that loaded it, so a run-time edit is still there when another
// scene in the same world names the same path.
TEST(MaterialAssets, ChangesToASharedAssetLastForTheRun) {
    const char* const scene = R"({"format": 1, "objects": [
        { "name": "Blade", "components": [{ "type": "MeshRenderer", "materials": ["materials/Default.json"] }] }]})";
    TestWorld world(scene);
    ASSERT_TRUE(world.loaded());
    std::string problem;
    auto skin = Texture::LoadPng(HW_SOURCE_DIR "/content/sprites/Checker.png", problem);
    ASSERT_TRUE(skin) << problem;
    // The edit goes through sharedMaterial() so that it lands on the asset itself; through
    // material() it would land on Blade's private copy and the reload would not show it.
    world.Find<MeshRenderer>("Blade").sharedMaterial()->SetTexture("_MainTex", skin);

    ASSERT_TRUE(world.Load(scene)) << "the next scene names the same asset";
    EXPECT_EQ(world.Find<MeshRenderer>("Blade").sharedMaterial()->mainTexture(), skin);
}

TEST(MaterialAssets, AFileReadsEveryKindOfProperty) {
    ScratchDirectory dir;
    std::filesystem::create_directories(dir.Join("materials"));
    std::filesystem::copy_file(HW_SOURCE_DIR "/content/project.json", dir.Join("project.json"));
    std::filesystem::copy_file(HW_SOURCE_DIR "/content/sprites/White.png", dir.Join("materials/white.png"));
    // The two textures name one file in two ways: "./white.png" starts from the material's own
    // folder, "materials/white.png" from the content root. The colour has three numbers, and its
    // alpha is expected to come out as 1.
    dir.Write("materials/m.json",
              R"({"format": 1, "name": "Glow", "shader": "Unlit", "color": [0.5, 0.5, 0.5],
        "floats": {"_BurnLevel": 0.25}, "colors": {"_EmissionColor": [1, 0, 0, 1]},
        "vectors": {"_Wind": [1, 2, 3, 4]}, "textures": {"_EmissionMap": "./white.png"}, "mainTexture": "materials/white.png"})");
    TestWorldOptions options;
    // Has to be set before the TestWorld is built, because its constructor already loads the scene
    // and the material.
    options.contentRoot = dir.path();
    TestWorld world(R"({"format": 1, "objects": [{ "name": "R", "components": [
        { "type": "MeshRenderer", "materials": ["materials/m.json"] }] }]})",
                    options);
    ASSERT_TRUE(world.loaded());
    const Material& m = *world.Find<MeshRenderer>("R").sharedMaterial();
    EXPECT_EQ(m.name, "Glow");
    EXPECT_EQ(m.shader, "Unlit");
    EXPECT_EQ(m.color(), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(m.GetFloat("_BurnLevel"), 0.25f);
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Red());
    EXPECT_EQ(m.GetVector("_Wind"), Vec4(1, 2, 3, 4));
    ASSERT_TRUE(m.GetTexture("_EmissionMap"));
    EXPECT_EQ(m.GetTexture("_EmissionMap"), m.mainTexture()) << "a texture named twice is one asset";
}

TEST(MaterialAssets, BrokenFilesAreReportedAndTheSceneDoesNotLoad) {
    struct Case {
        const char* text;
        const char* message;
    };
    // In the first case the error falls on the "o" in column 4, as the "n" in column 3 could still
    // begin "null". In the last one the message names the image that is missing rather than the
    // material file.
    const Case cases[] = {
        {"{ not json", "m.json: line 1, column 4: syntax error"},
        {R"({"format": 2})", "m.json: \"format\" must be 1"},
        {R"({"format": 1, "colour": [1, 0, 0]})", "m.json: material: colour: unknown key"},
        {R"({"format": 1, "floats": {"_BurnLevel": "hot"}})",
         "m.json: material: floats._BurnLevel: expected a number"},
        {R"({"format": 1, "textures": {"_MainTex": "missing.png"}})",
         "missing.png: cannot read the image (no such file)"},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder and world, so a message logged for one case cannot satisfy
        // the next.
        ScratchDirectory dir;
        std::filesystem::copy_file(HW_SOURCE_DIR "/content/project.json", dir.Join("project.json"));
        dir.Write("m.json", c.text);
        TestWorldOptions options;
        options.contentRoot = dir.path();
        TestWorld world(R"({"format": 1, "objects": [{ "name": "R", "components": [
            { "type": "MeshRenderer", "materials": ["m.json"] }] }]})",
                        options);
        EXPECT_FALSE(world.loaded()) << c.text;
        EXPECT_TRUE(world.log().ContainsSubstring(c.message)) << c.text;
        // Besides the cause, the log must lead back to the user of the file: the scene, the
        // object, the component and the index of the material slot.
        EXPECT_TRUE(world.log().ContainsSubstring("test scene: R: MeshRenderer.materials[0]: ")) << c.text;
    }
}

TEST(MaterialAssets, AClonedRendererKeepsItsRunTimeMaterial) {
    TestWorld world(kTwoRenderers);
    MeshRenderer& a = world.Find<MeshRenderer>("A");
    const std::shared_ptr<Material> own = a.material();
    own->SetFloat("_BurnLevel", 0.5f);

    SceneObject* copy = Instantiate(world.Object("A"));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(world.log().ContainsSubstring("run-time")) << "the clone must read back";
    MeshRenderer& cloned = *copy->GetComponent<MeshRenderer>();
    // Compared before cloned.material() is called, since that call replaces the shared material in
    // the clone's slot.
    EXPECT_EQ(cloned.sharedMaterial(), own) << "a clone shares the original's materials";
    EXPECT_NE(cloned.material(), own) << "and makes its own copy on first access";
    EXPECT_FLOAT_EQ(cloned.material()->GetFloat("_BurnLevel"), 0.5f);

    const Json dump = DumpState(world.engine());
    bool shown = false;
    // A is found by its path because the clone is in the world as well. If no entry has that path,
    // `shown` stays false and the test fails too.
    for (const Json& o : dump["objects"])
        if (o["path"] == "A") shown = o["components"][0]["fields"]["materials"][0] == "<run-time asset>";
    EXPECT_TRUE(shown) << "dumps name run-time assets plainly";
}

}  // namespace
}  // namespace hw
