#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/scene/Template.h"

namespace hw {

/// Leaves an effect behind: before its first frame it spawns a copy of `Death_Particle` at the
/// object's position, turned as the template is (the copy is a root of its own, not a child).
class Unchild final : public Component {
public:
    std::shared_ptr<Template> Death_Particle;

    static void Describe(TypeBuilder<Unchild>& type);

    void OnStart() override;
};

}  // namespace hw
