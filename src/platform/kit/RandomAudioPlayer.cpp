/*
 * Chooses a sound bank by surface material and index, picks a random clip from it and plays that
 * through the object's own AudioSource. The source is looked up once in OnCreate, so a play before
 * that finds none and only warns. The last clip stays in m_Clip, which the state report and clip()
 * read.
 */
#include "platform/kit/RandomAudioPlayer.h"

#include <algorithm>

#include "platform/audio/AudioClipLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Material.h"

namespace hw {

void RandomAudioPlayer::Describe(TypeBuilder<RandomAudioPlayer>& type) {
    type.Field("randomizePitch", &RandomAudioPlayer::randomizePitch)
        .Field("pitchRandomRange", &RandomAudioPlayer::pitchRandomRange)
        .Field("defaultBank", &RandomAudioPlayer::defaultBank)
        .Field("overrides", &RandomAudioPlayer::overrides);
    type.Op("PlayRandomClip", &RandomAudioPlayer::PlayOp);
    type.State("playing", [](const RandomAudioPlayer& p) { return p.playing; });
    type.State("canPlay", [](const RandomAudioPlayer& p) { return p.canPlay; });
    type.State("clip",
               [](const RandomAudioPlayer& p) { return p.m_Clip ? p.m_Clip->name() : std::string(); });
}

void RandomAudioPlayer::OnCreate() {
    m_Source = GetComponent<AudioSource>();
}

const SoundBank& RandomAudioPlayer::BankFor(const Material* material, int bankId) const {
    if (!material || bankId < 0) return defaultBank;
    for (const MaterialAudioOverride& o : overrides) {
        // Materials match by identity, so an equal copy of a listed material does not count.
        const bool lists =
            std::any_of(o.materials.begin(), o.materials.end(),
                        [material](const std::shared_ptr<Material>& m) { return m.get() == material; });
        // The first override that lists the material decides, even when its banks run out: index 2
        // with two banks gives the default bank, and later overrides are not tried.
        if (lists)
            return static_cast<std::size_t>(bankId) < o.banks.size()
                       ? o.banks[static_cast<std::size_t>(bankId)]
                       : defaultBank;
    }
    return defaultBank;
}

AudioClip* RandomAudioPlayer::PlayRandomClip(const Material* material, int bankId) {
    const SoundBank& bank = BankFor(material, bankId);
    // Tested before the source, so an empty bank stays silent without a warning and leaves m_Clip
    // as it was.
    if (bank.clips.empty()) return nullptr;
    if (!m_Source) {
        if (!m_ReportedNoSource)
            Log::Warning("RandomAudioPlayer on " + sceneObject().path() +
                         ": there is no AudioSource on this object");
        m_ReportedNoSource = true;
        return nullptr;
    }
    Random& random = Random::Shared();
    m_Clip = bank.clips[static_cast<std::size_t>(random.Range(0, static_cast<int>(bank.clips.size())))];
    // With a range of 0.2 the pitch falls between 0.8 and 1.2. When randomizing is off it is set
    // back to 1, replacing any pitch left from an earlier play.
    m_Source->pitch = randomizePitch ? random.Range(1.0f - pitchRandomRange, 1.0f + pitchRandomRange) : 1.0f;
    m_Source->clip = m_Clip;
    m_Source->Play();
    return m_Clip.get();
}

}  // namespace hw
