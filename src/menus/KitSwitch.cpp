/*
 * Keeps a stored on/off preference, its picture and its effect together. The base class runs the
 * sequence of store, show, apply and click, while the subclasses supply the key and the effect.
 */
#include "menus/KitSwitch.h"

#include "common/PreferenceKeys.h"
#include "menus/MenuMusic.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

namespace hw {

void KitSwitch::Describe(TypeBuilder<KitSwitch>& type) {
    type.Field("image", &KitSwitch::image)
        .Field("onSprite", &KitSwitch::onSprite)
        .Field("offSprite", &KitSwitch::offSprite)
        .Field("clickSound", &KitSwitch::clickSound);
    type.Op("Toggle", &KitSwitch::Toggle);
    type.State("on", [](const KitSwitch& s) { return s.isOn(); });
}

bool KitSwitch::isOn() const {
    return PreferenceStore::Current().GetInt(Key(), 1) != 0;
}

void KitSwitch::OnStart() {
    PreferenceStore& prefs = PreferenceStore::Current();
    // Written out, not just defaulted, so later readers of the key find a value.
    if (!prefs.HasKey(Key())) prefs.SetInt(Key(), 1);
    Show(isOn());
    if (ApplyAtStart()) Apply(isOn());
}

void KitSwitch::Toggle() {
    const bool on = !isOn();
    // Must be stored before Apply: the music switch ignores the argument, and MenuMusic reads the
    // preference again.
    PreferenceStore::Current().SetInt(Key(), on ? 1 : 0);
    Show(on);
    Apply(on);
    if (AudioSource* click = clickSound.get()) click->Play();
}

void KitSwitch::Show(bool on) {
    if (Image* i = image.get()) i->sprite = on ? onSprite : offSprite;
}

std::string_view MusicSwitch::Key() const {
    return PreferenceKeys::MusicOn;
}

void MusicSwitch::Apply(bool /*on*/) {
    if (const Ref<MenuMusic> music = MenuMusic::Current()) music->Apply();
}

std::string_view SoundSwitch::Key() const {
    return PreferenceKeys::SoundOn;
}

void SoundSwitch::Apply(bool on) {
    Audio::SetPaused(!on);
    // This key runs the other way round from the switch's own: on stores 0 here but 1 under Key().
    PreferenceStore::Current().SetFloat(PreferenceKeys::Sound, on ? 0.0f : 1.0f);
}

}  // namespace hw
