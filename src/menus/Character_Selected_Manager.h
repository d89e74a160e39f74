#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Material;
class Renderer;
class Texture;
class WeaponTrail;

/// One character's skin as the gameplay hero wears it: one texture per material of `Player_Mats`.
struct CharacterSkin {
    std::vector<std::shared_ptr<Texture>> Skin_textures;
    static void Describe(RecordBuilder<CharacterSkin>& record);
};

/// Dresses the gameplay hero in the chosen character when the level starts: the weapon's trail and
/// blades take the chosen character's materials, and the hero's own materials take its skin.
///
/// The skin is written here as well as by the selection screen, so a run that starts in the level
/// (a restarted game, `--scene Gameplay`) shows the chosen character too. A stored choice with no
/// entry (a character removed from the scene, a hand-edited store) is logged and the first character
/// is worn, never an entry past the end.
class Character_Selected_Manager final : public Component {
public:
    Ref<Renderer> LightSaber_rend;
    Ref<Renderer> CutsceneLightSaber_rend;
    std::vector<std::shared_ptr<Material>> Slash_Mat;
    std::vector<std::shared_ptr<Material>> LightSaber_Mat;
    Ref<WeaponTrail> weapon_trail;
    /// The hero's materials that carry the skin (the same assets as the selection's `Player_Mats`).
    std::vector<std::shared_ptr<Material>> Player_Mats;
    /// One skin per character, in carousel order.
    std::vector<CharacterSkin> Skins;

    /// The index worn: "Selected_Character" when it names an entry, else 0.
    int WornIndex() const;

    static void Describe(TypeBuilder<Character_Selected_Manager>& type);
    void OnStart() override;
};

}  // namespace hw
