#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class AudioSource;

/// The background music that plays on through every scene (the splash makes one copy per run). It
/// follows the preference "music_on": the music switch mutes it (volume 0) without stopping it, so
/// switching back on goes on where the tune is.
class MenuMusic final : public Component {
public:
    Ref<AudioSource> source;
    /// Volume while the music is on.
    float volume = 0.6f;

    /// The playing music of this run, if any.
    static Ref<MenuMusic> Current();
    /// Reads "music_on" (absent counts as on) and sets the volume.
    void Apply();

    static void Describe(TypeBuilder<MenuMusic>& type);
    void OnActivate() override;

private:
    static Ref<MenuMusic> s_Current;
};

}  // namespace hw
