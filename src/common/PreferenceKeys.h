#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace hw {

enum class PreferenceType : std::uint8_t { Int, Float };

struct PreferenceKey {
    std::string_view name;
    PreferenceType type;
};

/// The catalogue of preference-store keys that outlive a run. Every key reads as 0 (or 0.0) while
/// absent, and the game relies on that as each key's default: nothing writes defaults up front, and
/// nothing ever deletes a key. The screens work on these keys alone; the save file's record is
/// separate and nothing copies between the two.
///
/// Keys named by content rather than by code: each character item's scene-object name (int, 1 = the
/// character is owned; "Default Skin" is set to 1 whenever character selection starts) and each
/// battery pickup's `Battery_Name` (int, 1 = collected, not offered again).
struct PreferenceKeys {
    /// int: index of the level being played, which is its activity's index among the children of
    /// the level's activity container (0-based); the next-level operation treats 6 as the last.
    static constexpr std::string_view Activity = "Activity";
    /// int: highest level open on the paged level screen; raised by 1 when a mission completes while
    /// it equals "Activity".
    static constexpr std::string_view UnlockedLevel = "Unlocked_Level";
    /// int: highest level open on the grid level screen; only that screen's preset option writes it.
    static constexpr std::string_view UnlockLevel = "Unlock_Level";
    /// int: the coin balance.
    static constexpr std::string_view Coins = "coins";
    /// int: index of the chosen character.
    static constexpr std::string_view SelectedCharacter = "Selected_Character";
    /// int: the character item that is always owned.
    static constexpr std::string_view DefaultSkin = "Default Skin";
    /// int: 1 = the jump tutorial is done.
    static constexpr std::string_view JumpTutorial = "Jump_Tutorial";
    /// int: 0 = the atomic-fight tutorial step is still pending.
    static constexpr std::string_view Tutorial = "Tutorial";
    /// int: 0 = the next staff strike on an acid blob turns it into the hero's returned shot.
    static constexpr std::string_view Attacked = "Attacked";
    /// float: 0 = sound on, 1 = all audio paused.
    static constexpr std::string_view Sound = "Sound";
    /// float: 0 = normal camera, 1 = the fixed-camera object is active.
    static constexpr std::string_view Camera = "Camera";
    /// int: the user-interface kit's music and sound switches (1 = on), set to 1 at start when absent.
    static constexpr std::string_view MusicOn = "music_on";
    static constexpr std::string_view SoundOn = "sound_on";
    /// int: non-zero marks a build for the alternative app store; nothing in the game writes it.
    static constexpr std::string_view AmazonAds = "AmazonAds";
    /// int: advert configuration and banner state, private to the advert glue.
    static constexpr std::string_view IsFamily = "IsFamily";
    static constexpr std::string_view Banner = "banner";
    static constexpr std::string_view Pop = "POP";
    static constexpr std::string_view Pak = "PAK";

    static constexpr std::array<PreferenceKey, 18> kAll = {{
        {Activity, PreferenceType::Int},
        {UnlockedLevel, PreferenceType::Int},
        {UnlockLevel, PreferenceType::Int},
        {Coins, PreferenceType::Int},
        {SelectedCharacter, PreferenceType::Int},
        {DefaultSkin, PreferenceType::Int},
        {JumpTutorial, PreferenceType::Int},
        {Tutorial, PreferenceType::Int},
        {Attacked, PreferenceType::Int},
        {Sound, PreferenceType::Float},
        {Camera, PreferenceType::Float},
        {MusicOn, PreferenceType::Int},
        {SoundOn, PreferenceType::Int},
        {AmazonAds, PreferenceType::Int},
        {IsFamily, PreferenceType::Int},
        {Banner, PreferenceType::Int},
        {Pop, PreferenceType::Int},
        {Pak, PreferenceType::Int},
    }};
};

}  // namespace hw
