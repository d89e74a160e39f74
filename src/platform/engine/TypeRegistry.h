#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldTraits.h"

namespace hw {

/// An operation call with its arguments already converted from content.
class BoundCall {
public:
    virtual ~BoundCall() = default;
    virtual void Call(void* self) const = 0;
};

/// An operation callable by name from event hooks, animation events and delayed calls.
struct OperationDesc {
    std::string name;
    std::size_t arity = 0;
    std::vector<std::string> parameterTypes;  // for messages
    /// Converts `args` (a JSON array, or a single value for one parameter) to a bound call; nullptr
    /// after reporting a problem to `ctx`.
    std::function<std::unique_ptr<BoundCall>(const Json& args, LoadContext& ctx, const std::string& path)> bind;
    std::function<void(void* self)> call0;  // set for parameterless operations
};

/// A run-time state shown in dumps (not authored).
struct StateDesc {
    std::string name;
    std::function<Json(const void* self)> read;
};

/// Everything the engine knows about a registered type: its name, factory, per-frame hooks, fields,
/// operations and base type (whose fields and operations it inherits).
struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::unique_ptr<Component> (*create)() = nullptr;  // null for abstract types and scene objects
    void* (*toSelf)(Object*) = nullptr;                 // the object as its own type
    const void* (*toSelfConst)(const Object*) = nullptr;
    std::array<bool, kHookCount> hooks{};
    bool rootMotionHook = false;  // overrides Component::OnRootMotion (false for unregistered types)
    bool handlesPointerUp = false;  // overrides OnPointerUp; the UI routes releases to such components
    std::vector<FieldDesc> fields;
    std::vector<OperationDesc> operations;
    std::vector<StateDesc> states;
    /// The scene editor's reset of a component of this type (`self` as its own type): content tools
    /// run it on built, never-live objects (`hollowick-tool reset`); play never calls it. Empty for
    /// types without one; not inherited.
    std::function<void(void* self)> reset;

    const FieldDesc* FindField(std::string_view field, const TypeInfo** owner = nullptr) const;
    const OperationDesc* FindOperation(std::string_view operation, const TypeInfo** owner = nullptr) const;
    /// An operation may be registered more than once under one name with different parameter counts
    /// (`ActivityComplete()` and `ActivityComplete(delay)`). This picks the one taking `arity`
    /// arguments, searching the type and then its bases; when none takes that many it returns the
    /// first of that name (so the caller reports the argument mismatch), or nullptr.
    const OperationDesc* FindOperation(std::string_view operation, std::size_t arity,
                                       const TypeInfo** owner = nullptr) const;
    bool IsA(const TypeInfo& other) const;
};

namespace detail {
template <class P>
struct ParamStorage {
    using type = std::remove_cvref_t<P>;
    static const type& Get(const type& v) { return v; }
};
template <class T>
    requires std::is_base_of_v<Object, T>
struct ParamStorage<T*> {
    using type = Ref<T>;
    static T* Get(const Ref<T>& r) { return r.get(); }
};
template <class T>
    requires std::is_base_of_v<Object, T>
struct ParamStorage<T&> {
    using type = Ref<T>;
    static T& Get(const Ref<T>& r) { return *r; }
};

template <class T, class R, class... P>
class BoundMemberCall final : public BoundCall {
public:
    using Fn = R (T::*)(P...);
    explicit BoundMemberCall(Fn fn) : m_Fn(fn) {}
    std::tuple<typename ParamStorage<P>::type...> args;
    void Call(void* self) const override {
        std::apply([&](const auto&... a) { (static_cast<T*>(self)->*m_Fn)(ParamStorage<P>::Get(a)...); }, args);
    }

private:
    Fn m_Fn;
};

std::string ArgumentPath(const std::string& path, std::size_t index);
/// How many arguments authored `args` give: none for null, the elements of an array, else one.
std::size_t ArgumentCount(const Json& args);
const Json& ArgumentAt(const Json& args, std::size_t index, std::size_t arity);
bool CheckArity(const Json& args, std::size_t arity, LoadContext& ctx, const std::string& path);

template <class T, class R, class... P>
OperationDesc MakeOperation(const char* name, R (T::*fn)(P...)) {
    OperationDesc op;
    op.name = name;
    op.arity = sizeof...(P);
    (op.parameterTypes.push_back(FieldTraits<typename ParamStorage<P>::type>::kName), ...);
    // The return value of an operation reached by name is never used.
    op.bind = [fn](const Json& args, LoadContext& ctx, const std::string& path) -> std::unique_ptr<BoundCall> {
        if (!CheckArity(args, sizeof...(P), ctx, path)) return nullptr;
        auto call = std::make_unique<BoundMemberCall<T, R, P...>>(fn);
        bool ok = true;
        std::size_t index = 0;
        std::apply(
            [&](auto&... a) {
                ((ok = FieldTraits<std::remove_cvref_t<decltype(a)>>::Read(ArgumentAt(args, index, sizeof...(P)), a,
                                                                           ctx, ArgumentPath(path, index)) &&
                       ok,
                  ++index),
                 ...);
            },
            call->args);
        if (!ok) return nullptr;
        return call;
    };
    if constexpr (sizeof...(P) == 0) op.call0 = [fn](void* self) { (static_cast<T*>(self)->*fn)(); };
    return op;
}
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_Info(info) {}

    template <class M, class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& Field(const char* name, M Owner::*member) {
        FieldDesc f = detail::MakeMemberField<T, M>(name, static_cast<M T::*>(member));
        m_Info.fields.push_back(std::move(f));
        return *this;
    }
    template <class R, class Owner, class... P>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& Op(const char* name, R (Owner::*fn)(P...)) {
        m_Info.operations.push_back(detail::MakeOperation<T, R, P...>(name, static_cast<R (T::*)(P...)>(fn)));
        return *this;
    }
    /// The editor reset hook (see TypeInfo::reset).
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    TypeBuilder& Reset(void (Owner::*fn)()) {
        m_Info.reset = [fn](void* self) { (static_cast<T*>(self)->*fn)(); };
        return *this;
    }
    /// A value shown in dumps beside the fields (run-time state such as a grounded flag).
    template <class F>
    TypeBuilder& State(const char* name, F read) {
        m_Info.states.push_back({name, [read](const void* self) { return Json(read(*static_cast<const T*>(self))); }});
        return *this;
    }
    TypeInfo& info() { return m_Info; }

private:
    TypeInfo& m_Info;
};

namespace detail {
template <class T, auto Hook>
constexpr bool Overrides() {
    return !std::is_same_v<decltype(Hook), void (Component::*)()>;
}
}  // namespace detail

/// The registry of component types. Each folder has one `Register…Types(TypeRegistry&)` function
/// calling `Register<T>("Name")`, which calls `T::Describe(TypeBuilder<T>&)` when T has one.
class TypeRegistry {
public:
    static TypeRegistry& Global();

    template <class T, class Base = void>
    TypeInfo& Register(const char* name);

    const TypeInfo* Find(std::string_view name) const;
    template <class T>
    const TypeInfo* Find() const {
        auto it = m_ByType.find(std::type_index(typeid(T)));
        return it == m_ByType.end() ? nullptr : it->second;
    }
    /// The registered type of an object's dynamic type, walking up to the nearest registered base.
    const TypeInfo* TypeOf(const Object& object) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return m_Types; }
    /// The info used for components created from an unregistered C++ type.
    const TypeInfo& Unregistered();

private:
    TypeInfo& Add(std::string name, std::type_index type);
    std::vector<std::unique_ptr<TypeInfo>> m_Types;
    std::unordered_map<std::string, TypeInfo*, std::hash<std::string>> m_ByName;
    std::unordered_map<std::type_index, TypeInfo*> m_ByType;
};

template <class T, class Base>
TypeInfo& TypeRegistry::Register(const char* name) {
    if (const TypeInfo* existing = Find<T>()) return const_cast<TypeInfo&>(*existing);
    TypeInfo& info = Add(name, std::type_index(typeid(T)));
    if constexpr (!std::is_void_v<Base>)
        info.base = Find<Base>();
    else if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<T, Component>)
        info.base = Find<Component>();  // every component answers the base operations (SetEnabled)
    info.toSelf = [](Object* o) -> void* { return static_cast<T*>(o); };
    info.toSelfConst = [](const Object* o) -> const void* { return static_cast<const T*>(o); };
    if constexpr (std::is_base_of_v<Component, T>) {
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        info.hooks[static_cast<std::size_t>(Hook::Frame)] = detail::Overrides<T, &T::OnFrame>();
        info.hooks[static_cast<std::size_t>(Hook::PhysicsStep)] = detail::Overrides<T, &T::OnPhysicsStep>();
        info.hooks[static_cast<std::size_t>(Hook::LateFrame)] = detail::Overrides<T, &T::OnLateFrame>();
        info.hooks[static_cast<std::size_t>(Hook::Gui)] = detail::Overrides<T, &T::OnGui>();
        info.rootMotionHook = detail::Overrides<T, &T::OnRootMotion>();
        info.handlesPointerUp = detail::Overrides<T, &T::OnPointerUp>();
    }
    if constexpr (requires(TypeBuilder<T>& b) { T::Describe(b); }) {
        TypeBuilder<T> builder(info);
        T::Describe(builder);
    }
    return info;
}

}  // namespace hw
