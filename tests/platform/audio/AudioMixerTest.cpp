/*
 * Checks the audio mixer from its JSON description to the sound that comes out. Groups form a tree
 * of volumes in decibels, snapshots hold a set of those volumes, and transitions move the groups
 * towards one snapshot or a weighted blend of several. Most tests parse kMixer directly and read
 * volumes back; the tests on routing and references go through scene content, where "file#name"
 * picks a group or a snapshot. Timed transitions move on only as a TestWorld is stepped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "TestWorld.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioMixerLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/prefs/ScratchDirectory.h"

namespace hw {
namespace {

using audiotest::CaptureDevice;
using audiotest::ConstantClip;

// Music has no volume and so starts at 0 dB. A snapshot doesn't need to list every group: one it
// leaves out goes to the volume in the group's own description, so Cutscene means -6 for Master,
// and Loud means -3 for Effects. The expected numbers in the tests below are worked out from these
// values.
const char* kMixer = R"({
    "groups": [{"name": "Master", "volume": -6}, {"name": "Music", "parent": "Master"},
               {"name": "Effects", "parent": "Master", "volume": -3}],
    "snapshots": [{"name": "Normal"},
                  {"name": "Cutscene", "volumes": {"Music": -20, "Effects": -80}},
                  {"name": "Loud", "volumes": {"Master": 0, "Music": 6}}]})";

// A failed parse is recorded as a test failure together with its problem, but the null pointer is
// still returned.
std::shared_ptr<AudioMixer> Mixer(const char* text = kMixer) {
    std::string problem;
    auto mixer = AudioMixer::Parse(Json::parse(text), "main", problem);
    EXPECT_TRUE(mixer) << problem;
    return mixer;
}

// The group's own volume in decibels, without its parents; gain() is the one that includes them.
// The name must exist, because FindGroup returns null for an unknown one and the result is
// dereferenced here.
float Volume(AudioMixer& mixer, const char* group) {
    return mixer.volume(*mixer.FindGroup(group));
}

/// Holds a snapshot reference, as the cutscene audio track's clips do.
class SnapshotHolder final : public Component {
public:
    std::shared_ptr<AudioMixerSnapshot> snapshot;
    static void Describe(TypeBuilder<SnapshotHolder>& type) {
        // Makes the field loadable from scene JSON, where a "file#name" string turns into the
        // shared snapshot.
        type.Field("snapshot", &SnapshotHolder::snapshot);
    }
};

TEST(AudioMixer, GroupGainMultipliesDownTheTree) {
    auto mixer = Mixer();
    EXPECT_NEAR(mixer->gain(*mixer->FindGroup("Master")), std::pow(10.0f, -6.0f / 20.0f), 1e-6f);
    // Multiplying gains is adding decibels: -3 for Effects and -6 for Master make -9, and the
    // factor is 10^(-9/20).
    EXPECT_NEAR(mixer->gain(*mixer->FindGroup("Effects")), std::pow(10.0f, -9.0f / 20.0f), 1e-6f);
    EXPECT_EQ(mixer->FindGroup("Music")->parentIndex(), 0);
    EXPECT_EQ(mixer->FindGroup("Nope"), nullptr);
    EXPECT_EQ(&mixer->FindSnapshot("Cutscene")->mixer(), mixer.get()) << "a snapshot knows its mixer";
}

TEST(AudioMixer, WeightedSnapshotBlendsAreNormalised) {
    struct Case {
        const char* name;
        // Weights of the three snapshots; they don't have to add up to 1.
        float normal, cutscene, loud;
        // Expected volumes in decibels.
        float music, effects, master;
    };
    // Blends are linear in decibels, with each weight divided by their sum. With 0.1 and 0.1 each
    // snapshot counts for half: Music is (0 - 20) / 2 = -10 and Effects (-3 - 80) / 2 = -41.5. In
    // the last row Music is 0.5 * 0 + 0.25 * -20 + 0.25 * 6 = -3.5.
    const Case cases[] = {
        {"one snapshot", 0.0f, 1.0f, 0.0f, -20.0f, -80.0f, -6.0f},
        {"quarter and three quarters", 0.25f, 0.75f, 0.0f, -15.0f, -60.75f, -6.0f},
        {"weights below one still fill", 0.1f, 0.1f, 0.0f, -10.0f, -41.5f, -6.0f},
        {"three ways", 0.5f, 0.25f, 0.25f, -3.5f, -22.25f, -4.5f},
    };
    for (const Case& c : cases) {
        auto mixer = Mixer();
        const std::shared_ptr<AudioMixerSnapshot> snapshots[] = {
            mixer->FindSnapshot("Normal"), mixer->FindSnapshot("Cutscene"), mixer->FindSnapshot("Loud")};
        const float weights[] = {c.normal, c.cutscene, c.loud};
        // A duration of 0 applies the blend during the call, so the volumes can be read without
        // stepping a world.
        mixer->TransitionToSnapshots(snapshots, weights, 0.0f);
        EXPECT_NEAR(Volume(*mixer, "Music"), c.music, 1e-4f) << c.name;
        EXPECT_NEAR(Volume(*mixer, "Effects"), c.effects, 1e-4f) << c.name;
        EXPECT_NEAR(Volume(*mixer, "Master"), c.master, 1e-4f) << c.name;
    }
}

TEST(AudioMixer, BlendsWithNothingToWeighChangeNothing) {
    LogCapture log;
    auto mixer = Mixer();
    auto other = Mixer();
    const std::shared_ptr<AudioMixerSnapshot> cut[] = {mixer->FindSnapshot("Cutscene")};
    const float one[] = {1.0f};
    // Puts Music at -20 first. Loud would give 6 and Normal 0, so any blend that wrongly took
    // effect below would move it.
    mixer->TransitionToSnapshots(cut, one, 0.0f);

    // The first snapshot belongs to this mixer and the second to another one parsed from the same
    // text, so a matching name is not enough.
    const std::shared_ptr<AudioMixerSnapshot> mixed[] = {mixer->FindSnapshot("Loud"),
                                                         other->FindSnapshot("Normal")};
    const float zero[] = {0.0f, 0.0f};
    mixer->TransitionToSnapshots(mixed, zero, 0.0f);
    EXPECT_FLOAT_EQ(Volume(*mixer, "Music"), -20.0f) << "all weights 0: stays";

    // The whole weight is on the foreign snapshot. Once that is ignored nothing is left to blend,
    // and the volumes stay as they are.
    const float foreign[] = {0.0f, 1.0f};
    mixer->TransitionToSnapshots(mixed, foreign, 0.0f);
    EXPECT_FLOAT_EQ(Volume(*mixer, "Music"), -20.0f) << "another mixer's snapshot is ignored";
    EXPECT_TRUE(log.ContainsSubstring(
        "snapshot \"Normal\" with weight 1.000000 ignored (it belongs to another mixer)"));

    const float negative[] = {-1.0f, 0.0f};
    mixer->TransitionToSnapshots(mixed, negative, 0.0f);
    EXPECT_FLOAT_EQ(Volume(*mixer, "Music"), -20.0f);
    // Two snapshots with one weight: the lengths differ, and the call is reported.
    mixer->TransitionToSnapshots(mixed, one, 0.0f);
    EXPECT_TRUE(log.ContainsSubstring("2 snapshots but 1 weights"));
}

TEST(AudioMixer, TimedTransitionsRunInRealTime) {
    TestWorld world;
    auto mixer = Mixer();
    mixer->FindSnapshot("Cutscene")->TransitionTo(1.0f);
    EXPECT_FLOAT_EQ(Volume(*mixer, "Music"), 0.0f) << "moves from where it is";
    // Stops scaled time for the whole process, so a transition that followed it would never move.
    Time::SetTimeScale(0.0f);
    world.Step(30);
    // 30 updates are 0.5 s of the 1 s transition, half the way from 0 to -20.
    EXPECT_NEAR(Volume(*mixer, "Music"), -10.0f, 1e-3f) << "halfway after half a second, time scale 0";
    world.Step(30);
    EXPECT_FALSE(mixer->transitioning());
    EXPECT_FLOAT_EQ(Volume(*mixer, "Music"), -20.0f);

    mixer->FindSnapshot("Normal")->TransitionTo(2.0f);
    // Half of the 2 s transition back to Normal, so it is still running when the next one replaces
    // it.
    world.Step(60);
    mixer->FindSnapshot("Loud")->TransitionTo(0.0f);
    EXPECT_FLOAT_EQ(Volume(*mixer, "Music"), 6.0f) << "an immediate transition replaces a running one";
    // Long enough for the replaced transition to have reached its end. If it were still alive,
    // Music would have been pulled back to 0.
    world.Step(60);
    EXPECT_FLOAT_EQ(Volume(*mixer, "Music"), 6.0f);
    // The scale is global and has to be put back for later tests. The checks above are EXPECT, so
    // a failing one doesn't skip this line.
    Time::SetTimeScale(1.0f);
}

// The source and the snapshot holder refer to the same file from different objects. They must
// share one mixer, or the snapshot would change volumes that the source never hears.
TEST(AudioMixer, SourcesRoutedToAGroupFollowItsVolumeAndContentSharesOneMixer) {
    ScratchDirectory dir;
    dir.Write("main.json", kMixer);
    TypeRegistry::Global().Register<SnapshotHolder>("SnapshotHolder");
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Speaker", "components": [{"type": "AudioSource", "output": ")" +
                    dir.Join("main.json#Music") + R"("}]},
        {"name": "Track", "components": [{"type": "SnapshotHolder", "snapshot": ")" +
                    dir.Join("main.json#Cutscene") + R"("}]}]})");
    ASSERT_TRUE(world.loaded());
    AudioSource& source = world.Find<AudioSource>("Speaker");
    auto& snapshot = world.Find<SnapshotHolder>("Track").snapshot;
    ASSERT_TRUE(source.output && snapshot);
    EXPECT_EQ(&source.output->mixer(), &snapshot->mixer()) << "one mixer per file";

    auto device = std::make_unique<CaptureDevice>();
    // Taken before the device is moved into the audio system, since `device` is empty after that.
    // The reference is good for as long as the system keeps the device.
    CaptureDevice& heard = *device;
    world.engine().GetSystem<AudioSystem>().SetDevice(std::move(device));
    // A constant signal of 1, so each captured sample is the gain itself.
    source.clip = ConstantClip(1.0f, 44100);
    source.Play();
    world.Step(2);
    // One update at 44100 Hz is 44100 / 60 = 735 samples, so this is the start of the second
    // update's block. Music adds 0 dB of its own.
    EXPECT_NEAR(heard.Left(735), std::pow(10.0f, -6.0f / 20.0f), 1e-6f) << "Master's -6 dB";
    snapshot->TransitionTo(0.0f);
    world.Step(2);
    // The snapshot changes after two updates, and the sample read is the first of the fourth.
    // Master stays at -6 because Cutscene doesn't list it, and -6 - 20 = -26.
    EXPECT_NEAR(heard.Left(3 * 735), std::pow(10.0f, -26.0f / 20.0f), 1e-6f)
        << "the cutscene's -20 dB on top";
}

TEST(AudioMixer, BadDescriptionsAreReported) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The problem is compared as a whole and starts with the path to the faulty field. A parent
    // must come before its children, so a group that names a later one is refused even though that
    // group exists. Misspelt keys such as "volum" and "snapshot" are the faults being tested and
    // have to stay that way.
    const Case cases[] = {
        {R"([])", "expected an object with \"groups\" and \"snapshots\""},
        {R"({"snapshots": []})", "groups: expected a non-empty array"},
        {R"({"groups": [{"volume": 0}]})", "groups[0].name: expected a non-empty string"},
        {R"({"groups": [{"name": "A"}, {"name": "A"}]})",
         "groups[1].name: a group named \"A\" comes earlier"},
        {R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B"}]})",
         "groups[0].parent: no group named \"B\" comes before it"},
        {R"({"groups": [{"name": "A", "volume": "loud"}]})",
         "groups[0].volume: expected a volume in decibels"},
        {R"({"groups": [{"name": "A", "volume": 30}]})",
         "groups[0].volume: volume 30 dB is not a finite number up to 20"},
        {R"({"groups": [{"name": "A", "volum": 0}]})", "groups[0].volum: unknown field"},
        {R"({"groups": [{"name": "A"}], "snapshot": []})", "snapshot: unknown field"},
        {R"({"groups": [{"name": "A"}], "snapshots": [{"name": "S", "volumes": {"B": 0}}]})",
         "snapshots[0].volumes.B: no such group"},
        {R"({"groups": [{"name": "A"}], "snapshots": [{"name": "S"}, {"name": "S"}]})",
         "snapshots[1].name: a snapshot named \"S\" comes earlier"},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(AudioMixer::Parse(Json::parse(c.text), "m", problem), nullptr) << c.text;
        EXPECT_EQ(problem, c.problem) << c.text;
    }
}

TEST(AudioMixer, BadReferencesInContentAreReported) {
    ScratchDirectory dir;
    dir.Write("main.json", kMixer);
    // Cut off after 12 characters, so the syntax error is reported at column 13, where the text
    // ends.
    dir.Write("broken.json", "{\"groups\": [");
    struct Case {
        std::string reference;
        std::string problem;
    };
    // The four ways a reference can fail: no name after the file, a name the mixer doesn't have, a
    // file that doesn't parse and a file that isn't there.
    const Case cases[] = {
        {dir.Join("main.json"), "names no mixer group (expected MIXER.json#NAME)"},
        {dir.Join("main.json#Drums"), "has no group \"Drums\""},
        {dir.Join("broken.json#Music"), "broken.json: line 1, column 13: syntax error"},
        {dir.Join("missing.json#Music"), "missing.json: cannot open the file"},
    };
    for (const Case& c : cases) {
        TestWorld world(R"({"format": 1, "objects": [
            {"name": "Speaker", "components": [{"type": "AudioSource", "output": ")" +
                        c.reference + R"("}]}]})");
        EXPECT_FALSE(world.loaded()) << c.reference;
        EXPECT_TRUE(world.log().ContainsSubstring(c.problem)) << c.reference;
        // Whatever the cause, the message must also lead back to the scene, the object and the
        // field that hold the reference.
        EXPECT_TRUE(world.log().ContainsSubstring("test scene: Speaker: AudioSource.output: "))
            << c.reference;
    }
}

}  // namespace
}  // namespace hw
