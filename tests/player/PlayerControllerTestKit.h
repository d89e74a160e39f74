#pragma once
#include <memory>
#include <string>

#include "GameRegistration.h"
#include "TestWorld.h"
#include "platform/animation/StateMachine.h"
#include "platform/audio/AudioClip.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "player/PlayerController.h"
#include "player/PlayerInput.h"

namespace hw::test {

/// The hero template in a test scene (by default the playground: flat ground around the origin with
/// a ramp, a step, a wall, a "Dragable" crate, checkpoints at the spawn and 8 m ahead, a fader, and
/// a pit with a death volume 10 m ahead), stepped in frames of 1/60 s, one physics step each. The
/// jump tutorial is done, so no jump freezes time.
///
/// The controller reads the input PlayerInput sampled in the previous frame (physics steps run before
/// the frame hooks), so what a test sets takes effect in the frame after the next.
class HeroWorld {
public:
    explicit HeroWorld(const std::string& scene = "fixtures/hero/playground.json") {
        RegisterAllTypes();
        world = std::make_unique<TestWorld>();
        world->prefs().SetInt("Jump_Tutorial", 1);
        m_Loaded = world->Load(scene);
        if (m_Loaded) world->Step(1);  // starts, and the hero settles on the ground
    }

    bool loaded() const { return m_Loaded; }
    void Step(int frames = 1) { world->Step(frames); }
    /// Steps until `done` holds or `maxFrames` have run; the frames it took (maxFrames + 1 if never).
    template <class Done>
    int StepUntil(Done done, int maxFrames) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            Step(1);
            if (done()) return frame;
        }
        return maxFrames + 1;
    }

    PlayerController& hero() { return world->Find<PlayerController>("Main_Player"); }
    PlayerInput& input() { return world->Find<PlayerInput>("Main_Player"); }
    StateMachine& animator() { return world->Find<StateMachine>("Main_Player"); }
    DamageReceiver& receiver() { return world->Find<DamageReceiver>("Main_Player"); }
    Transform& body() { return world->Object("Main_Player").transform(); }
    VirtualControls& controls() { return world->input().virtualControls(); }

    bool InState(const char* state) { return animator().GetCurrentStateInfo(0).IsName(state); }
    /// The stick held at (x, y) from the next frame on.
    void Stick(float x, float y) {
        controls().SetAxis("Horizontal", x);
        controls().SetAxis("Vertical", y);
    }
    /// `button` down for one frame, up from the next.
    void Tap(const char* button) {
        controls().Press(button);
        Step(1);
        controls().Release(button);
    }
    /// Turns the hero to `yawDegrees` at once.
    void Face(float yawDegrees) { body().SetRotation(Euler(0.0f, yawDegrees, 0.0f)); }

    /// Gives `player`'s default bank one short silent clip named `name` (content has no sound files).
    static void GiveClip(RandomAudioPlayer& player, const std::string& name) {
        player.defaultBank.clips = {AudioClip::Create(name, 441, 1, 44100)};
    }

    std::unique_ptr<TestWorld> world;

private:
    bool m_Loaded = false;
};

}  // namespace hw::test
