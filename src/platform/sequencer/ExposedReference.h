#pragma once
#include <string>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"

namespace hw {

/// A scene reference inside a sequence asset. The asset is shared by every player that plays it, so
/// it names the object by a key ("door", "hero"); each clip's behaviour copy has the key resolved
/// through the playing `SequencePlayer`'s `bindings` when the sequence is instantiated.
template <class T>
struct ExposedReference {
    std::string exposedName;
    Ref<T> value;

    T* get() const { return value.get(); }
    explicit operator bool() const { return static_cast<bool>(value); }
    T* operator->() const { return value.operator->(); }
};

/// The player's side of resolving: the object bound to `name`, or nullptr.
class ExposedResolver {
public:
    virtual ~ExposedResolver() = default;
    virtual SceneObject* ResolveName(const std::string& name) const = 0;

    /// Fills `ref.value` from its key (a key that names nothing leaves it empty, with one log line).
    template <class T>
    void Resolve(ExposedReference<T>& ref) const {
        ref.value = Ref<T>();
        if (ref.exposedName.empty()) return;
        SceneObject* object = ResolveName(ref.exposedName);
        if (!object) {
            Missing(ref.exposedName);
            return;
        }
        Object* accepted =
            detail::AcceptTarget(object, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
        if (accepted)
            ref.value = Ref<T>(dynamic_cast<T*>(accepted));
        else
            WrongType(ref.exposedName);
    }

protected:
    virtual void Missing(const std::string& name) const = 0;
    virtual void WrongType(const std::string& name) const = 0;
};

/// In a sequence file an exposed reference is its key: `"endLocation": "doorOpen"`; null for none.
template <class T>
struct FieldTraits<ExposedReference<T>> {
    static bool Read(const Json& j, ExposedReference<T>& out, LoadContext& ctx, const std::string& path) {
        out = ExposedReference<T>();
        if (j.is_null()) return true;
        if (!j.is_string()) {
            ctx.Error(path, "expected the name of a binding, found " + detail::Describe(j));
            return false;
        }
        out.exposedName = j.get<std::string>();
        return true;
    }
    static Json Write(const ExposedReference<T>& v, const WriteContext&) {
        return v.exposedName.empty() ? Json(nullptr) : Json(v.exposedName);
    }
    static constexpr const char* kName = "exposed reference";
};

}  // namespace hw
