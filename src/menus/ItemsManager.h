#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

class Renderer;
class StateMachine;
class Texture;

/// One character of the selection carousel: whether the child owns it, what it costs, its wings and
/// its skin (one texture per material of the selection's `Player_Mats`). Ownership is the preference
/// under the object's own name (1 = owned). A tap on the character (its collider) makes the carousel
/// browse towards it.
class ItemsManager final : public Component {
public:
    bool Locked = true;
    int Price = 0;
    Ref<StateMachine> Wings;
    std::vector<std::shared_ptr<Texture>> Skin_textures;

    /// Locked = the preference under this object's name is not 1.
    void Unlock_Checker();
    /// The character's renderer: on this object, else the first among its children.
    Renderer* ItemMesh() const;
    void DestroyItem();

    static void Describe(TypeBuilder<ItemsManager>& type);
    void OnStart() override;
};

}  // namespace hw
