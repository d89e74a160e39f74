/*
 * Keeps state-behaviour types findable by name and by C++ type, and builds instances from authored
 * JSON. Creation resolves each key through the type and its bases, then lets the matching field's
 * reader fill the new object.
 */
#include "platform/animation/StateBehaviourRegistry.h"

#include "platform/engine/JsonText.h"

namespace hw {

const FieldDesc* StateBehaviourType::FindField(std::string_view field,
                                               const StateBehaviourType** owner) const {
    // Searches from the most derived type, so a field redeclared there hides its base's; `owner`
    // is written only on a match.
    for (const StateBehaviourType* t = this; t; t = t->base)
        for (const FieldDesc& f : t->fields)
            if (f.name == field) {
                *owner = t;
                return &f;
            }
    return nullptr;
}

StateBehaviourRegistry& StateBehaviourRegistry::Global() {
    static StateBehaviourRegistry registry;
    return registry;
}

StateBehaviourType& StateBehaviourRegistry::Add(std::string name, std::type_index type) {
    auto info = std::make_unique<StateBehaviourType>();
    info->name = std::move(name);
    // The entry lives on the heap, so this reference and the map pointers survive growth of
    // m_Types.
    StateBehaviourType& ref = *info;
    m_Types.push_back(std::move(info));
    m_ByName[ref.name] = &ref;
    m_ByType.emplace(type, &ref);
    return ref;
}

const StateBehaviourType* StateBehaviourRegistry::Find(std::string_view name) const {
    auto it = m_ByName.find(std::string(name));
    return it == m_ByName.end() ? nullptr : it->second;
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Create(const StateBehaviourType& type,
                                                               const Json& desc, LoadContext& ctx) {
    std::unique_ptr<StateBehaviour> behaviour = type.create();
    behaviour->m_Type = &type;
    for (const auto& [key, value] : desc.items()) {
        if (key == "type") continue;
        const StateBehaviourType* owner = nullptr;
        const FieldDesc* field = type.FindField(key, &owner);
        // A rejected key is reported and skipped; the remaining keys are still read.
        if (!field || !field->authored) {
            const std::string shown = JsonText::Shorten(key);
            ctx.Error(shown, "\"" + type.name + "\" has no field \"" + shown + "\"");
            continue;
        }
        // An inherited field's member pointer is relative to its declaring type, hence the owner's
        // toSelf rather than that of `type`.
        field->read(field->member.data(), owner->toSelf(behaviour.get()), value, ctx, key);
    }
    return behaviour;
}

}  // namespace hw
