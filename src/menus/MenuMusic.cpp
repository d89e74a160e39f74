/*
 * Publishes the most recently activated music object and sets its volume from the stored switch.
 */
#include "menus/MenuMusic.h"

#include "common/PreferenceKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PreferenceStore.h"

namespace hw {

Ref<MenuMusic> MenuMusic::s_Current;

Ref<MenuMusic> MenuMusic::Current() {
    return s_Current;
}

void MenuMusic::Describe(TypeBuilder<MenuMusic>& type) {
    type.Field("source", &MenuMusic::source).Field("volume", &MenuMusic::volume);
    type.Op("Apply", &MenuMusic::Apply);
}

void MenuMusic::OnActivate() {
    // A later activation replaces the earlier entry, so switches then act on the newer object.
    s_Current = this;
    Apply();
}

void MenuMusic::Apply() {
    const bool on = PreferenceStore::Current().GetInt(PreferenceKeys::MusicOn, 1) != 0;
    if (AudioSource* s = source.get()) s->SetVolume(on ? volume : 0.0f);
}

}  // namespace hw
