#pragma once
#include <array>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/LoadContext.h"
#include "platform/engine/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Math.h"

namespace hw {

/// How references are written: dumps name the target's path; clones name it so the copy can
/// resolve it again (inside the copied subtree to the new object, outside to the same object).
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual Json Reference(const Object* target) const;
    virtual bool forClone() const { return false; }
};

/// One field of a component or record: reading from content and writing for dumps and clones.
/// `self` is the owner object, already cast to its own type.
struct FieldDesc {
    std::string name;
    bool (*read)(const void* member, void* self, const Json& value, LoadContext& ctx, const std::string& path) =
        nullptr;
    Json (*write)(const void* member, const void* self, const WriteContext& w) = nullptr;
    alignas(void*) std::array<unsigned char, 16> member{};  // the member pointer, stored by value
    bool authored = true;          // false: shown in dumps only (run-time state)
};

/// Names for an enum's values in content: specialise with the HW_ENUM_NAMES macro.
template <class E>
struct EnumEntry {
    const char* name;
    E value;
};
template <class E>
struct EnumNames;

#define HW_ENUM_NAMES(Enum, ...)                                           \
    template <>                                                            \
    struct EnumNames<Enum> {                                               \
        static constexpr ::hw::EnumEntry<Enum> entries[] = {__VA_ARGS__}; \
    }

template <class R>
class RecordBuilder;

template <class T, class = void>
struct FieldTraits;

namespace detail {
std::string Describe(const Json& value);  // "a string", "a number", … for messages
bool ReadNumber(const Json& j, double& out, LoadContext& ctx, const std::string& path);
bool ReadFloatNumber(const Json& j, float& out, LoadContext& ctx, const std::string& path);
bool ReadFloats(const Json& j, float* out, std::size_t count, LoadContext& ctx, const std::string& path);
Json WriteFloat(float v);  // shortest text that round-trips; non-finite values as strings
template <class T>
concept HasRecordDescribe = requires(RecordBuilder<T>& b) { T::Describe(b); };
template <class T>
concept HasEnumNames = requires { EnumNames<T>::entries; };
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static bool Read(const Json& j, bool& out, LoadContext& ctx, const std::string& path);
    static Json Write(const bool& v, const WriteContext&) { return v; }
    static constexpr const char* kName = "bool";
};
template <>
struct FieldTraits<int> {
    static bool Read(const Json& j, int& out, LoadContext& ctx, const std::string& path);
    static Json Write(const int& v, const WriteContext&) { return v; }
    static constexpr const char* kName = "int";
};
template <>
struct FieldTraits<std::uint32_t> {
    static bool Read(const Json& j, std::uint32_t& out, LoadContext& ctx, const std::string& path);
    static Json Write(const std::uint32_t& v, const WriteContext&) { return v; }
    static constexpr const char* kName = "uint";
};
template <>
struct FieldTraits<float> {
    static bool Read(const Json& j, float& out, LoadContext& ctx, const std::string& path);
    static Json Write(const float& v, const WriteContext&) { return detail::WriteFloat(v); }
    static constexpr const char* kName = "float";
};
template <>
struct FieldTraits<double> {
    static bool Read(const Json& j, double& out, LoadContext& ctx, const std::string& path);
    static Json Write(const double& v, const WriteContext&) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
    static constexpr const char* kName = "double";
};
template <>
struct FieldTraits<std::string> {
    static bool Read(const Json& j, std::string& out, LoadContext& ctx, const std::string& path);
    static Json Write(const std::string& v, const WriteContext&) { return v; }
    static constexpr const char* kName = "string";
};
template <>
struct FieldTraits<Vec2> {
    static bool Read(const Json& j, Vec2& out, LoadContext& ctx, const std::string& path) {
        return detail::ReadFloats(j, &out.x, 2, ctx, path);
    }
    static Json Write(const Vec2& v, const WriteContext&) { return {detail::WriteFloat(v.x), detail::WriteFloat(v.y)}; }
    static constexpr const char* kName = "vec2";
};
template <>
struct FieldTraits<Vec3> {
    static bool Read(const Json& j, Vec3& out, LoadContext& ctx, const std::string& path) {
        return detail::ReadFloats(j, &out.x, 3, ctx, path);
    }
    static Json Write(const Vec3& v, const WriteContext&) {
        return {detail::WriteFloat(v.x), detail::WriteFloat(v.y), detail::WriteFloat(v.z)};
    }
    static constexpr const char* kName = "vec3";
};
template <>
struct FieldTraits<Vec4> {
    static bool Read(const Json& j, Vec4& out, LoadContext& ctx, const std::string& path) {
        return detail::ReadFloats(j, &out.x, 4, ctx, path);
    }
    static Json Write(const Vec4& v, const WriteContext&) {
        return {detail::WriteFloat(v.x), detail::WriteFloat(v.y), detail::WriteFloat(v.z), detail::WriteFloat(v.w)};
    }
    static constexpr const char* kName = "vec4";
};
/// Quaternions in files are [x, y, z, w]; a three-element array is read as Euler degrees.
template <>
struct FieldTraits<Quat> {
    static bool Read(const Json& j, Quat& out, LoadContext& ctx, const std::string& path);
    static Json Write(const Quat& q, const WriteContext&) {
        return {detail::WriteFloat(q.x), detail::WriteFloat(q.y), detail::WriteFloat(q.z), detail::WriteFloat(q.w)};
    }
    static constexpr const char* kName = "quat";
};
/// Colours are [r, g, b] or [r, g, b, a], or {"r":…, "g":…, "b":…, "a":…}; alpha defaults to 1.
template <>
struct FieldTraits<Color> {
    static bool Read(const Json& j, Color& out, LoadContext& ctx, const std::string& path);
    static Json Write(const Color& c, const WriteContext&) {
        return {detail::WriteFloat(c.r), detail::WriteFloat(c.g), detail::WriteFloat(c.b), detail::WriteFloat(c.a)};
    }
    static constexpr const char* kName = "colour";
};
/// A curve is {"keys": [{"time", "value", "inTangent", "outTangent"}, …]} or a plain number.
template <>
struct FieldTraits<Curve> {
    static bool Read(const Json& j, Curve& out, LoadContext& ctx, const std::string& path);
    static Json Write(const Curve& c, const WriteContext&);
    static constexpr const char* kName = "curve";
};

template <class E>
    requires(std::is_enum_v<E> && detail::HasEnumNames<E>)
struct FieldTraits<E> {
    static bool Read(const Json& j, E& out, LoadContext& ctx, const std::string& path) {
        if (j.is_string()) {
            for (const auto& e : EnumNames<E>::entries)
                if (j.get_ref<const std::string&>() == e.name) {
                    out = e.value;
                    return true;
                }
            std::string known;
            for (const auto& e : EnumNames<E>::entries) known += (known.empty() ? "" : ", ") + std::string(e.name);
            ctx.Error(path, "unknown value " + JsonText::Quote(j) + " (expected one of " + known + ")");
            return false;
        }
        if (j.is_number_integer()) {
            const auto n = j.get<long long>();
            for (const auto& e : EnumNames<E>::entries)
                if (static_cast<long long>(e.value) == n) {
                    out = e.value;
                    return true;
                }
            ctx.Error(path, "no value numbered " + std::to_string(n));
            return false;
        }
        ctx.Error(path, "expected a name or a number, found " + detail::Describe(j));
        return false;
    }
    static Json Write(const E& v, const WriteContext&) {
        for (const auto& e : EnumNames<E>::entries)
            if (e.value == v) return e.name;
        return static_cast<long long>(v);
    }
    static constexpr const char* kName = "enum";
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, LoadContext& ctx, const std::string& path) {
        if (!j.is_array()) {
            ctx.Error(path, "expected an array, found " + detail::Describe(j));
            return false;
        }
        out.clear();
        out.resize(j.size());  // sized before reading: deferred references point into the elements
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i)
            ok = FieldTraits<T>::Read(j[i], out[i], ctx, path + "[" + std::to_string(i) + "]") && ok;
        return ok;
    }
    static Json Write(const std::vector<T>& v, const WriteContext& w) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(FieldTraits<T>::Write(e, w));
        return a;
    }
    static constexpr const char* kName = "array";
};

namespace detail {
bool ReadReferenceDescription(const Json& j, ReferenceDescription& reference, LoadContext& ctx, const std::string& path);
/// `target` itself when `accept` takes it, else the first component of `target` (a scene object)
/// that `accept` takes; nullptr when none does.
Object* AcceptTarget(Object* target, bool (*accept)(Object*));
}

/// References are {"object": "id"}, optionally with "path" (a child path below it) and "component"
/// (a type on the result); null leaves the handle empty.
template <class T>
struct FieldTraits<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, LoadContext& ctx, const std::string& path) {
        out = Ref<T>();
        if (j.is_null()) return true;
        ReferenceDescription reference;
        if (!detail::ReadReferenceDescription(j, reference, ctx, path)) return false;
        ctx.DeferReference(std::move(reference), path, [&out, &ctx, path](Object* target) {
            if (!target) return;
            Object* accepted = detail::AcceptTarget(target, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
            if (accepted)
                out = Ref<T>(dynamic_cast<T*>(accepted));
            else
                ctx.Warning(path, "\"" + target->name() + "\" has nothing of the field's type");
        });
        return true;
    }
    static Json Write(const Ref<T>& v, const WriteContext& w) { return w.Reference(v.get()); }
    static constexpr const char* kName = "reference";
};

/// Assets named by path: specialise AssetLoader<A> with
/// `static std::shared_ptr<A> Load(const std::string& resolvedPath, const std::string& authoredPath, std::string& problem)`.
/// Loaded assets are cached per path for the run, so shared assets changed at run time stay changed.
template <class A>
struct AssetLoader;

class AssetCache {
public:
    static std::shared_ptr<void> Find(const std::string& key);
    static void Store(const std::string& key, std::shared_ptr<void> asset);
    /// The path an asset was loaded from (for dumps and clones), or "".
    static std::string PathOf(const void* asset);
    /// The folder content paths are relative to (PathOf answers relative to it).
    static void SetContentRoot(const std::string& root);
    /// A name for an asset made at run time (a material copy), so that a clone written out and read
    /// back shares the same asset. The table holds the asset weakly: the name dies with the asset.
    static std::string RunTimeName(const std::shared_ptr<void>& asset, const char* type);
    /// The live asset of `type` with a name from RunTimeName, or nullptr.
    static std::shared_ptr<void> FindRunTime(const std::string& name, const char* type);
    static bool IsRunTimeName(const std::string& text) { return text.rfind("@run-time:", 0) == 0; }
    static void Clear();
};

template <class A>
struct FieldTraits<std::shared_ptr<A>, std::void_t<decltype(&AssetLoader<A>::Load)>> {
    static bool Read(const Json& j, std::shared_ptr<A>& out, LoadContext& ctx, const std::string& path) {
        out.reset();
        if (j.is_null()) return true;
        if (!j.is_string()) {
            ctx.Error(path, "expected an asset path, found " + detail::Describe(j));
            return false;
        }
        if (AssetCache::IsRunTimeName(j.get_ref<const std::string&>())) {
            out = std::static_pointer_cast<A>(AssetCache::FindRunTime(j.get<std::string>(), typeid(A).name()));
            if (!out) ctx.Error(path, "the run-time asset " + JsonText::Quote(j) + " no longer exists");
            return out != nullptr;
        }
        const std::string resolved = ctx.ResolveAssetPath(j.get<std::string>());
        const std::string key = std::string(typeid(A).name()) + "|" + resolved;
        if (auto cached = AssetCache::Find(key)) {
            out = std::static_pointer_cast<A>(cached);
            return true;
        }
        std::string problem;
        out = AssetLoader<A>::Load(resolved, j.get<std::string>(), problem);
        if (!out) {
            ctx.Error(path, problem.empty() ? "cannot load asset " + JsonText::Quote(j) : problem);
            return false;
        }
        AssetCache::Store(key, out);
        return true;
    }
    static Json Write(const std::shared_ptr<A>& v, const WriteContext& w) {
        if (!v) return nullptr;
        const std::string p = AssetCache::PathOf(v.get());
        if (!p.empty()) return p;
        return w.forClone() ? Json(AssetCache::RunTimeName(v, typeid(A).name())) : Json("<run-time asset>");
    }
    static constexpr const char* kName = "asset";
};

/// Plain records: a struct with `static void Describe(RecordBuilder<R>&)`, read from a JSON object.
template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(std::vector<FieldDesc>& fields) : m_Fields(fields) {}
    template <class M>
    RecordBuilder& Field(const char* name, M R::*member);

private:
    std::vector<FieldDesc>& m_Fields;
};

namespace detail {
template <class Owner, class M>
FieldDesc MakeMemberField(const char* name, M Owner::*member) {
    using Ptr = M Owner::*;
    FieldDesc f;
    f.name = name;
    static_assert(sizeof(Ptr) <= sizeof(f.member), "member pointers are small");
    std::memcpy(f.member.data(), &member, sizeof(Ptr));
    f.read = [](const void* m, void* self, const Json& j, LoadContext& ctx, const std::string& path) {
        Ptr p;
        std::memcpy(&p, m, sizeof(Ptr));
        return FieldTraits<M>::Read(j, static_cast<Owner*>(self)->*p, ctx, path);
    };
    f.write = [](const void* m, const void* self, const WriteContext& w) {
        Ptr p;
        std::memcpy(&p, m, sizeof(Ptr));
        return FieldTraits<M>::Write(static_cast<const Owner*>(self)->*p, w);
    };
    return f;
}
bool ReadRecordFields(const std::vector<FieldDesc>& fields, void* self, const Json& j, LoadContext& ctx,
                      const std::string& path);
Json WriteRecordFields(const std::vector<FieldDesc>& fields, const void* self, const WriteContext& w);
}  // namespace detail

template <class R>
template <class M>
RecordBuilder<R>& RecordBuilder<R>::Field(const char* name, M R::*member) {
    m_Fields.push_back(detail::MakeMemberField<R, M>(name, member));
    return *this;
}

template <class R>
    requires detail::HasRecordDescribe<R>
struct FieldTraits<R> {
    static const std::vector<FieldDesc>& Fields() {
        static const std::vector<FieldDesc> fields = [] {
            std::vector<FieldDesc> f;
            RecordBuilder<R> builder(f);
            R::Describe(builder);
            return f;
        }();
        return fields;
    }
    static bool Read(const Json& j, R& out, LoadContext& ctx, const std::string& path) {
        return detail::ReadRecordFields(Fields(), &out, j, ctx, path);
    }
    static Json Write(const R& v, const WriteContext& w) { return detail::WriteRecordFields(Fields(), &v, w); }
    static constexpr const char* kName = "record";
};

}  // namespace hw
