/*
 * Turns the stored character choice into what the hero wears when the level starts. The preference
 * is read, checked against the lists and reduced to one index, and that index then picks from
 * three parallel lists: trail materials, blade materials and skins. The lists may differ in
 * length, so each one is checked again before use, and a missing entry leaves that part of the
 * hero as it was.
 */
#include "menus/Character_Selected_Manager.h"

#include <algorithm>

#include "common/PreferenceKeys.h"
#include "platform/engine/Log.h"
#include "platform/kit/WeaponTrail.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/services/TextFormat.h"

namespace hw {

void CharacterSkin::Describe(RecordBuilder<CharacterSkin>& record) {
    record.Field("Skin_textures", &CharacterSkin::Skin_textures);
}

void Character_Selected_Manager::Describe(TypeBuilder<Character_Selected_Manager>& type) {
    type.Field("LightSaber_rend", &Character_Selected_Manager::LightSaber_rend)
        .Field("CutsceneLightSaber_rend", &Character_Selected_Manager::CutsceneLightSaber_rend)
        .Field("Slash_Mat", &Character_Selected_Manager::Slash_Mat)
        .Field("LightSaber_Mat", &Character_Selected_Manager::LightSaber_Mat)
        .Field("weapon_trail", &Character_Selected_Manager::weapon_trail)
        .Field("Player_Mats", &Character_Selected_Manager::Player_Mats)
        .Field("Skins", &Character_Selected_Manager::Skins);
}

int Character_Selected_Manager::WornIndex() const {
    const int n = PreferenceStore::Current().GetInt(PreferenceKeys::SelectedCharacter);
    // The longest list sets the limit. With 4 trail materials, 4 blade materials and 3 skins, a
    // stored 3 is kept and 4 falls back to 0. With all lists empty the result is still 0, so
    // callers must check before indexing.
    const std::size_t characters = std::max({Slash_Mat.size(), LightSaber_Mat.size(), Skins.size()});
    return n >= 0 && static_cast<std::size_t>(n) < characters ? n : 0;
}

void Character_Selected_Manager::OnStart() {
    const int stored = PreferenceStore::Current().GetInt(PreferenceKeys::SelectedCharacter);
    const int n = WornIndex();
    if (n != stored)
        Log::Error("Character_Selected_Manager: no character has the index " + TextFormat::Int(stored) +
                   " (\"Selected_Character\"); the hero wears character 0");
    // Null for a list too short for the index; the callers then skip the assignment.
    const auto at = [n](const std::vector<std::shared_ptr<Material>>& list) {
        return static_cast<std::size_t>(n) < list.size() ? list[static_cast<std::size_t>(n)] : nullptr;
    };
    if (const std::shared_ptr<Material> slash = at(Slash_Mat))
        if (WeaponTrail* trail = weapon_trail.get()) trail->SetMaterial(slash);
    if (const std::shared_ptr<Material> blade = at(LightSaber_Mat)) {
        if (Renderer* r = LightSaber_rend.get()) r->SetMaterial(blade);
        if (Renderer* r = CutsceneLightSaber_rend.get()) r->SetMaterial(blade);
    }
    if (static_cast<std::size_t>(n) < Skins.size()) {
        const CharacterSkin& skin = Skins[static_cast<std::size_t>(n)];
        // A material beyond the skin's texture list is given a null texture rather than skipped,
        // so it does not keep the texture of a character worn earlier.
        for (std::size_t i = 0; i < Player_Mats.size(); ++i)
            if (Material* material = Player_Mats[i].get())
                material->SetTexture("_MainTex",
                                     i < skin.Skin_textures.size() ? skin.Skin_textures[i] : nullptr);
    }
}

}  // namespace hw
