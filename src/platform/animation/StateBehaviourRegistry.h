#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/animation/StateBehaviour.h"
#include "platform/engine/FieldTraits.h"

namespace hw {

/// What the registry knows about a state-behaviour type: its name in controllers, its factory and
/// its authored fields (read with the same FieldTraits as component fields).
struct StateBehaviourType {
    std::string name;
    const StateBehaviourType* base = nullptr;  // fields are inherited from it
    std::unique_ptr<StateBehaviour> (*create)() = nullptr;
    void* (*toSelf)(StateBehaviour*) = nullptr;
    std::vector<FieldDesc> fields;

    const FieldDesc* FindField(std::string_view field, const StateBehaviourType** owner) const;
};

template <class T>
class StateBehaviourBuilder {
public:
    explicit StateBehaviourBuilder(StateBehaviourType& type) : m_Type(type) {}
    template <class M, class Owner>
    requires std::is_base_of_v<Owner, T> StateBehaviourBuilder& Field(const char* name, M Owner::*member) {
        m_Type.fields.push_back(detail::MakeMemberField<T, M>(name, static_cast<M T::*>(member)));
        return *this;
    }

private:
    StateBehaviourType& m_Type;
};

/// State-behaviour types by name. Register each type once, before controllers naming it load:
/// `StateBehaviourRegistry::Global().Register<ChomperSMBIdle>("ChomperSMBIdle")`, which calls
/// `T::Describe(StateBehaviourBuilder<T>&)` when T has one. A second template argument names a
/// registered base whose fields T inherits.
class StateBehaviourRegistry {
public:
    static StateBehaviourRegistry& Global();

    template <class T, class Base = void>
    StateBehaviourType& Register(const char* name);

    const StateBehaviourType* Find(std::string_view name) const;
    template <class T>
    const StateBehaviourType* Find() const {
        auto it = m_ByType.find(std::type_index(typeid(T)));
        return it == m_ByType.end() ? nullptr : it->second;
    }

    /// Creates a `type` and reads `desc`'s keys other than "type" into its fields; problems go to `ctx`.
    static std::unique_ptr<StateBehaviour> Create(const StateBehaviourType& type, const Json& desc,
                                                  LoadContext& ctx);

private:
    StateBehaviourType& Add(std::string name, std::type_index type);
    std::vector<std::unique_ptr<StateBehaviourType>> m_Types;
    std::unordered_map<std::string, StateBehaviourType*> m_ByName;
    std::unordered_map<std::type_index, StateBehaviourType*> m_ByType;
};

template <class T, class Base>
StateBehaviourType& StateBehaviourRegistry::Register(const char* name) {
    static_assert(std::is_base_of_v<StateBehaviour, T>, "state behaviours derive from StateBehaviour");
    if (const StateBehaviourType* existing = Find<T>()) return const_cast<StateBehaviourType&>(*existing);
    StateBehaviourType& type = Add(name, std::type_index(typeid(T)));
    if constexpr (!std::is_void_v<Base>) type.base = Find<Base>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        type.create = []() -> std::unique_ptr<StateBehaviour> { return std::make_unique<T>(); };
    type.toSelf = [](StateBehaviour* b) -> void* { return static_cast<T*>(b); };
    if constexpr (requires(StateBehaviourBuilder<T> & b) { T::Describe(b); }) {
        StateBehaviourBuilder<T> builder(type);
        T::Describe(builder);
    }
    return type;
}

}  // namespace hw
