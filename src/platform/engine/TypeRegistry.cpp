/*
 * Holds the registered types and answers lookups by name, by C++ type and by member name, and
 * checks the arguments authored for operations. Add stores a TypeInfo under both its name and its
 * type index, and Register in the header then fills it in. Member searches follow the base links
 * from the most derived type upwards. The argument helpers serve the bind functions that
 * MakeOperation builds.
 */
#include "platform/engine/TypeRegistry.h"

namespace hw {

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    // Each info has its own heap allocation, so this reference and the map pointers stay valid
    // when m_Types grows.
    TypeInfo& ref = *info;
    m_Types.push_back(std::move(info));
    m_ByName[ref.name] = &ref;
    m_ByType.emplace(type, &ref);
    return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = m_ByName.find(std::string(name));
    return it == m_ByName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::TypeOf(const Object& object) const {
    // A component reports its own type; other objects are looked up by their exact dynamic type,
    // giving nullptr if that is not registered.
    if (auto* c = dynamic_cast<const Component*>(&object)) return &c->type();
    auto it = m_ByType.find(std::type_index(typeid(object)));
    return it == m_ByType.end() ? nullptr : it->second;
}

const TypeInfo& TypeRegistry::Unregistered() {
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = "Unregistered";
        t.hooks.fill(true);  // unknown hooks: every list, at the cost of empty calls
        t.toSelf = [](Object* o) -> void* { return o; };
        t.toSelfConst = [](const Object* o) -> const void* { return o; };
        return t;
    }();
    return info;
}

const FieldDesc* TypeInfo::FindField(std::string_view field, const TypeInfo** owner) const {
    // A derived type's field hides one of the same name in a base. The owner is written only on a
    // match, so callers must not read it after nullptr.
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldDesc& f : t->fields)
            if (f.name == field) {
                if (owner) *owner = t;
                return &f;
            }
    return nullptr;
}

const OperationDesc* TypeInfo::FindOperation(std::string_view operation, const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const OperationDesc& op : t->operations)
            if (op.name == operation) {
                if (owner) *owner = t;
                return &op;
            }
    return nullptr;
}

const OperationDesc* TypeInfo::FindOperation(std::string_view operation, std::size_t arity,
                                             const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const OperationDesc& op : t->operations)
            if (op.name == operation && op.arity == arity) {
                if (owner) *owner = t;
                return &op;
            }
    return FindOperation(operation, owner);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

namespace detail {

std::string ArgumentPath(const std::string& path, std::size_t index) {
    return path + ".args[" + std::to_string(index) + "]";
}

std::size_t ArgumentCount(const Json& args) {
    if (args.is_null()) return 0;
    return args.is_array() ? args.size() : 1;
}

const Json& ArgumentAt(const Json& args, std::size_t index, std::size_t arity) {
    // A single parameter may be authored without an array. Otherwise the index is used unchecked,
    // so CheckArity must have passed first.
    if (arity == 1 && !args.is_array()) return args;
    return args[index];
}

bool CheckArity(const Json& args, std::size_t arity, LoadContext& ctx, const std::string& path) {
    // One parameter accepts any bare value, even null. An array is always read as the argument
    // list, so a parameter that is itself an array needs wrapping, as in [[1, 2]].
    if (arity == 1 && !args.is_array()) return true;
    if (args.is_null() && arity == 0) return true;
    if (!args.is_array() || args.size() != arity) {
        ctx.Error(path + ".args", "expected " + std::to_string(arity) + " argument(s), found " +
                                      (args.is_array() ? std::to_string(args.size()) : Describe(args)));
        return false;
    }
    return true;
}

}  // namespace detail
}  // namespace hw
