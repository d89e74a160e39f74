#pragma once
#include <memory>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class AudioSource;
class Image;
class Sprite;

/// The user-interface kit's on/off switch: a button whose image shows `onSprite` or `offSprite` for
/// an int preference (1 = on), which is set to 1 at start when absent. `MusicSwitch` and
/// `SoundSwitch` say what the switch does.
class KitSwitch : public Component {
public:
    Ref<Image> image;
    std::shared_ptr<Sprite> onSprite;
    std::shared_ptr<Sprite> offSprite;
    Ref<AudioSource> clickSound;

    bool isOn() const;
    void Toggle();

    static void Describe(TypeBuilder<KitSwitch>& type);
    void OnStart() override;

protected:
    virtual std::string_view Key() const = 0;
    /// Puts the state into effect (after each toggle, and at start when `ApplyAtStart`).
    virtual void Apply(bool on) = 0;
    virtual bool ApplyAtStart() const { return true; }

private:
    void Show(bool on);
};

/// Music on or off ("music_on"): mutes the surviving background music.
class MusicSwitch final : public KitSwitch {
public:
    static void Describe(TypeBuilder<MusicSwitch>&) {}

protected:
    std::string_view Key() const override;
    void Apply(bool on) override;
};

/// Sound on or off ("sound_on"): the engine's global audio pause, written to "Sound" as well (0 on,
/// 1 paused), so the level's settings keep the same choice.
class SoundSwitch final : public KitSwitch {
public:
    static void Describe(TypeBuilder<SoundSwitch>&) {}

protected:
    std::string_view Key() const override;
    void Apply(bool on) override;
    /// The audio pause is the engine's and outlives scenes; the switch only shows it at start.
    bool ApplyAtStart() const override { return false; }
};

}  // namespace hw
