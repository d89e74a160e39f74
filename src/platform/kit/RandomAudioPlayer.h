#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Material.h"

namespace hw {

/// A named set of clips to pick from.
struct SoundBank {
    std::string name;
    std::vector<std::shared_ptr<AudioClip>> clips;

    static void Describe(RecordBuilder<SoundBank>& b) {
        b.Field("name", &SoundBank::name).Field("clips", &SoundBank::clips);
    }
};

/// Banks played instead of the default bank for surfaces whose shared material is one of `materials`.
struct MaterialAudioOverride {
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<SoundBank> banks;

    static void Describe(RecordBuilder<MaterialAudioOverride>& b) {
        b.Field("materials", &MaterialAudioOverride::materials).Field("banks", &MaterialAudioOverride::banks);
    }
};

/// Plays a random clip through the audio source on its own object, from the default bank or, for a
/// surface material an override lists, from that override's bank of the asked index (the default
/// bank when it has no such bank). `playing` and `canPlay` are marks kept for callers that pace a
/// sound themselves (footsteps set and clear them); the player does not read them.
class RandomAudioPlayer final : public Component {
public:
    bool randomizePitch = true;
    /// Pitch varies within 1 ± this when randomizePitch is on.
    float pitchRandomRange = 0.2f;
    SoundBank defaultBank;
    std::vector<MaterialAudioOverride> overrides;
    bool playing = false;
    bool canPlay = true;

    /// Picks, plays and returns a clip for `material` (none: the default bank) from bank `bankId`;
    /// nullptr when the bank is empty or there is no audio source.
    AudioClip* PlayRandomClip(const Material* material, int bankId = 0);
    AudioClip* PlayRandomClip() { return PlayRandomClip(nullptr, 0); }
    /// The clip chosen last (none before the first play).
    const std::shared_ptr<AudioClip>& clip() const { return m_Clip; }
    AudioSource* audioSource() const { return m_Source.get(); }

    static void Describe(TypeBuilder<RandomAudioPlayer>& type);

    void OnCreate() override;

private:
    void PlayOp() { PlayRandomClip(); }
    const SoundBank& BankFor(const Material* material, int bankId) const;

    Ref<AudioSource> m_Source;
    std::shared_ptr<AudioClip> m_Clip;
    bool m_ReportedNoSource = false;
};

}  // namespace hw
