/*
 * Converts field values between JSON and C++ types, and keeps the tables that link assets to their
 * names. Readers check shape and range, report problems to the load context under a path such as
 * "a.keys[2].time", and return false on failure; the specialised readers share the number helpers
 * in detail. Records are handled through field descriptions, each of which supplies its own read
 * and write function. The asset methods work on one process-wide table behind one mutex, with
 * separate maps for stored assets and for those named at run time.
 */
#include "platform/engine/FieldTraits.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {
namespace detail {

// The results carry their article because they are placed directly after "found" in error
// messages.
std::string Describe(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        default: return "an unsupported value";
    }
}

// Accepts integers as well as fractions. The output is already overwritten when the finite check
// fails, so a caller must not use it after a false result.
bool ReadNumber(const Json& j, double& out, LoadContext& ctx, const std::string& path) {
    if (!j.is_number()) {
        ctx.Error(path, "expected a number, found " + Describe(j));
        return false;
    }
    out = j.get<double>();
    if (!std::isfinite(out)) {
        ctx.Error(path, "the number is not finite");
        return false;
    }
    return true;
}

/// A number of a float field: beyond the float range the conversion itself would be undefined.
bool ReadFloatNumber(const Json& j, float& out, LoadContext& ctx, const std::string& path) {
    double d;
    if (!ReadNumber(j, d, ctx, path)) return false;
    // For example 1e39 is refused, since the largest float is about 3.4e38. The output is
    // untouched on this path.
    if (std::abs(d) > std::numeric_limits<float>::max()) {
        ctx.Error(path, "the number " + JsonText::Quote(j) + " is beyond the float range");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Stops at the first bad element, by which time the earlier ones have been written; callers that
// must keep their old value on failure read into a local first.
bool ReadFloats(const Json& j, float* out, std::size_t count, LoadContext& ctx, const std::string& path) {
    if (!j.is_array() || j.size() != count) {
        ctx.Error(path, "expected an array of " + std::to_string(count) + " numbers, found " + Describe(j) +
                            (j.is_array() ? " of " + std::to_string(j.size()) : ""));
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!ReadFloatNumber(j[i], out[i], ctx, path + "[" + std::to_string(i) + "]")) return false;
    return true;
}

// JSON has no literal for non-finite numbers, so they become strings; FieldTraits<float>::Read
// turns the two infinity strings back into numbers.
Json WriteFloat(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // Goes through text because widening 0.1f directly would show up as 0.10000000149011612,
    // whereas its shortest text "0.1" is parsed to the double that prints as 0.1. The buffer has
    // ample room for the shortest form of a float and the terminator that strtod needs.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);  // the shortest text that reads back as the same float
}

// Checks the keys first, so a misspelt one is reported by name rather than ignored. The path and
// component are optional and come out as empty strings when absent.
bool ReadReferenceDescription(const Json& j, ReferenceDescription& reference, LoadContext& ctx, const std::string& path) {
    if (!j.is_object()) {
        ctx.Error(path, "expected a reference {\"object\": \"id\"}, found " + Describe(j));
        return false;
    }
    for (const auto& [key, value] : j.items()) {
        if (key != "object" && key != "path" && key != "component") {
            ctx.Error(path, "unknown key " + JsonText::Quote(key) + " in a reference");
            return false;
        }
        if (!value.is_string()) {
            ctx.Error(path + "." + key, "expected a string, found " + Describe(value));
            return false;
        }
    }
    if (!j.contains("object")) {
        ctx.Error(path, "a reference needs \"object\"");
        return false;
    }
    // Recorded now because the namespace in force may have changed by the time the reference is
    // resolved.
    reference.scope = ctx.idNamespace();
    reference.object = j["object"].get<std::string>();
    reference.path = j.value("path", "");
    reference.component = j.value("component", "");
    return true;
}

// Lets a reference to a scene object fill a field that wants a component: if the object itself is
// refused, the first of its components that passes is taken. The accept function is called with a
// null target too and must cope with it.
Object* AcceptTarget(Object* target, bool (*accept)(Object*)) {
    if (accept(target)) return target;
    if (auto* o = dynamic_cast<SceneObject*>(target))
        for (Component* c : o->components())
            if (accept(c)) return c;
    return nullptr;
}

// Driven by the keys present in the JSON, so fields that are not mentioned keep their current
// values. Errors do not stop the loop.
bool ReadRecordFields(const std::vector<FieldDesc>& fields, void* self, const Json& j, LoadContext& ctx,
                      const std::string& path) {
    if (!j.is_object()) {
        ctx.Error(path, "expected an object, found " + Describe(j));
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        const FieldDesc* field = nullptr;
        // A field that is not marked as authored counts as unknown here, even though it has a
        // description.
        for (const FieldDesc& f : fields)
            if (f.name == key && f.authored) field = &f;
        if (!field) {
            ctx.Error(path + "." + JsonText::Shorten(key), "unknown field");
            ok = false;
            continue;
        }
        // The read stands on the left of && so that it still runs after an earlier field has
        // failed.
        ok = field->read(field->member.data(), self, value, ctx, path + "." + key) && ok;
    }
    return ok;
}

// Unlike the reader, this does not look at the authored mark: every described field is written.
Json WriteRecordFields(const std::vector<FieldDesc>& fields, const void* self, const WriteContext& w) {
    Json out = Json::object();
    for (const FieldDesc& f : fields) out[f.name] = f.write(f.member.data(), self, w);
    return out;
}

}  // namespace detail

// Scene objects and components are identified by the scene object's path, with the type name added
// for a component. Other objects fall back to their name, and null becomes JSON null.
Json WriteContext::Reference(const Object* target) const {
    if (!target) return nullptr;
    if (auto* o = dynamic_cast<const SceneObject*>(target)) return Json{{"object", o->path()}};
    if (auto* c = dynamic_cast<const Component*>(target)) {
        Json r{{"object", c->sceneObject().path()}};
        r["component"] = c->type().name;
        return r;
    }
    return Json{{"object", target->name()}};
}

bool FieldTraits<bool>::Read(const Json& j, bool& out, LoadContext& ctx, const std::string& path) {
    if (!j.is_boolean()) {
        ctx.Error(path, "expected true or false, found " + detail::Describe(j));
        return false;
    }
    out = j.get<bool>();
    return true;
}

// Takes whole numbers written with a fraction part, so 3.0 gives 3. A value such as 2.5 or
// 2147483648.0 fails the inner test, which also keeps the cast within range, and ends in the
// integer error below.
bool FieldTraits<int>::Read(const Json& j, int& out, LoadContext& ctx, const std::string& path) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (d == std::floor(d) && std::abs(d) < 2147483648.0) {
            out = static_cast<int>(d);
            return true;
        }
    }
    if (!j.is_number_integer()) {
        ctx.Error(path, "expected an integer, found " + detail::Describe(j));
        return false;
    }
    const auto v = j.get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        ctx.Error(path, "the integer is out of range");
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Stricter than the int reader: 3.0 is refused. The accepted range is 0 to 4294967295.
bool FieldTraits<std::uint32_t>::Read(const Json& j, std::uint32_t& out, LoadContext& ctx, const std::string& path) {
    if (!j.is_number_integer() || j.get<long long>() < 0 || j.get<long long>() > 0xFFFFFFFFll) {
        ctx.Error(path, "expected an unsigned 32-bit integer, found " + detail::Describe(j));
        return false;
    }
    out = static_cast<std::uint32_t>(j.get<long long>());
    return true;
}

// Infinity is possible only in the string form that WriteFloat produces. ReadFloats does not go
// through here, so elements of vectors, quaternions and colours must be finite.
bool FieldTraits<float>::Read(const Json& j, float& out, LoadContext& ctx, const std::string& path) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "Infinity") return (out = std::numeric_limits<float>::infinity()), true;
        if (s == "-Infinity") return (out = -std::numeric_limits<float>::infinity()), true;
    }
    return detail::ReadFloatNumber(j, out, ctx, path);
}

bool FieldTraits<double>::Read(const Json& j, double& out, LoadContext& ctx, const std::string& path) {
    return detail::ReadNumber(j, out, ctx, path);
}

bool FieldTraits<std::string>::Read(const Json& j, std::string& out, LoadContext& ctx, const std::string& path) {
    if (!j.is_string()) {
        ctx.Error(path, "expected a string, found " + detail::Describe(j));
        return false;
    }
    out = j.get<std::string>();
    return true;
}

// Three numbers are Euler angles and four are the quaternion's components, passed on in the
// authored order without being normalised here. Any other shape reaches the four-number reader,
// whose message therefore asks for four.
bool FieldTraits<Quat>::Read(const Json& j, Quat& out, LoadContext& ctx, const std::string& path) {
    if (j.is_array() && j.size() == 3) {
        Vec3 euler;
        // Relies on the three floats of Vec3 lying next to each other in memory.
        if (!detail::ReadFloats(j, &euler.x, 3, ctx, path)) return false;
        out = Euler(euler);
        return true;
    }
    float v[4];
    if (!detail::ReadFloats(j, v, 4, ctx, path)) return false;
    out = MakeQuat(v[0], v[1], v[2], v[3]);
    return true;
}

// Each form is read into a local first, so the output keeps its old colour when reading fails.
bool FieldTraits<Color>::Read(const Json& j, Color& out, LoadContext& ctx, const std::string& path) {
    if (j.is_object()) {
        // Channels missing from the object keep the defaults of Color.
        Color c;
        for (const auto& [key, value] : j.items()) {
            float* target = key == "r" ? &c.r : key == "g" ? &c.g : key == "b" ? &c.b : key == "a" ? &c.a : nullptr;
            if (!target) {
                ctx.Error(path + "." + JsonText::Shorten(key), "unknown colour channel");
                return false;
            }
            if (!detail::ReadFloatNumber(value, *target, ctx, path + "." + key)) return false;
        }
        out = c;
        return true;
    }
    // Three numbers mean an opaque colour: [0.2, 0.4, 0.6] gets an alpha of 1.
    if (j.is_array() && j.size() == 3) {
        float v[3];
        if (!detail::ReadFloats(j, v, 3, ctx, path)) return false;
        out = Color{v[0], v[1], v[2], 1.0f};
        return true;
    }
    float v[4];
    if (!detail::ReadFloats(j, v, 4, ctx, path)) return false;
    out = Color{v[0], v[1], v[2], v[3]};
    return true;
}

// Resets the output before checking anything, so after a failure the curve is empty or holds just
// the keys read before the error. A bare number such as 0.5 is shorthand for a constant curve.
bool FieldTraits<Curve>::Read(const Json& j, Curve& out, LoadContext& ctx, const std::string& path) {
    out = Curve();
    if (j.is_null()) return true;  // a curve field left empty, as dumps and clones write it
    if (j.is_number()) {
        float v;
        if (!detail::ReadFloatNumber(j, v, ctx, path)) return false;
        out = Curve::Constant(v);
        return true;
    }
    if (!j.is_object() || !j.contains("keys") || !j["keys"].is_array()) {
        ctx.Error(path, "expected a curve {\"keys\": [...]} or a number, found " + detail::Describe(j));
        return false;
    }
    const Json& keys = j["keys"];
    // An empty list is an error; a curve without keys is expressed as null instead.
    if (keys.empty()) {
        ctx.Error(path, "a curve needs at least one key");
        return false;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string keyPath = path + ".keys[" + std::to_string(i) + "]";
        if (!keys[i].is_object()) {
            ctx.Error(keyPath, "expected a key object, found " + detail::Describe(keys[i]));
            return false;
        }
        // Parts that a key leaves out keep the defaults of Keyframe.
        Keyframe k;
        for (const auto& [name, value] : keys[i].items()) {
            float* target = name == "time"         ? &k.time
                            : name == "value"      ? &k.value
                            : name == "inTangent"  ? &k.inTangent
                            : name == "outTangent" ? &k.outTangent
                                                   : nullptr;
            if (!target) {
                ctx.Error(keyPath + "." + JsonText::Shorten(name), "unknown key field");
                return false;
            }
            // Uses the float field reader instead of ReadFloatNumber so that infinite tangents
            // written by WriteFloat can be read back.
            if (!FieldTraits<float>::Read(value, *target, ctx, keyPath + "." + name)) return false;
        }
        out.AddKey(k);
    }
    return true;
}

// An empty curve becomes null because Read refuses an empty key list.
Json FieldTraits<Curve>::Write(const Curve& c, const WriteContext&) {
    if (c.keys.empty()) return nullptr;
    Json keys = Json::array();
    for (const Keyframe& k : c.keys)
        keys.push_back({{"time", detail::WriteFloat(k.time)},
                        {"value", detail::WriteFloat(k.value)},
                        {"inTangent", detail::WriteFloat(k.inTangent)},
                        {"outTangent", detail::WriteFloat(k.outTangent)}});
    return Json{{"keys", keys}};
}

namespace {
// Everything here is guarded by the mutex. Assets in byKey are kept alive by the table, while
// those in runTime are only observed and die with their last outside owner.
struct AssetTable {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<void>> byKey;
    std::unordered_map<const void*, std::string> pathOf;
    std::string contentRoot;
    struct RunTime {
        std::weak_ptr<void> asset;
        std::string type;
    };
    std::unordered_map<std::string, RunTime> runTime;
    // Keyed by bare address, so an entry can outlive its asset; RunTimeName checks it before
    // trusting it.
    std::unordered_map<const void*, std::string> runTimeNameOf;
    std::uint64_t nextRunTime = 1;
    std::size_t pruneAt = 64;
};
// Created on first use. The mutex is not recursive, so a method holding it must not call another
// AssetCache method that locks it.
AssetTable& Assets() {
    static AssetTable table;
    return table;
}
}  // namespace

std::shared_ptr<void> AssetCache::Find(const std::string& key) {
    std::lock_guard lock(Assets().mutex);
    auto it = Assets().byKey.find(key);
    return it == Assets().byKey.end() ? nullptr : it->second;
}

// The path is whatever follows the first '|': "x|ui/a.png" is remembered as "ui/a.png", and a key
// without a bar is used whole. If one asset is stored under several keys, the latest path wins.
void AssetCache::Store(const std::string& key, std::shared_ptr<void> asset) {
    std::lock_guard lock(Assets().mutex);
    const std::size_t bar = key.find('|');
    // Must come before the move on the next line, which empties the pointer.
    Assets().pathOf[asset.get()] = bar == std::string::npos ? key : key.substr(bar + 1);
    Assets().byKey[key] = std::move(asset);
}

std::string AssetCache::PathOf(const void* asset) {
    std::lock_guard lock(Assets().mutex);
    auto it = Assets().pathOf.find(asset);
    if (it == Assets().pathOf.end()) return "";
    // Paths under the content root are written as content paths, which read back the same way.
    const std::string& root = Assets().contentRoot;
    // With the root "/game/content", "/game/content/ui/a.png" becomes "ui/a.png". The slash test
    // keeps "/game/content2/a.png" from matching, and the length test requires something after the
    // slash.
    if (!root.empty() && it->second.size() > root.size() + 1 && it->second.compare(0, root.size(), root) == 0 &&
        it->second[root.size()] == '/')
        return it->second.substr(root.size() + 1);
    return it->second;
}

void AssetCache::SetContentRoot(const std::string& root) {
    std::lock_guard lock(Assets().mutex);
    // Normalised and stripped of trailing slashes because PathOf expects the separator right after
    // the root: "game/../content/" ends up as "content". A lone "/" is kept.
    Assets().contentRoot = std::filesystem::path(root).lexically_normal().string();
    while (Assets().contentRoot.size() > 1 && Assets().contentRoot.back() == '/') Assets().contentRoot.pop_back();
}

// Gives an asset a name that stays the same for as long as it lives, so it can be written as text
// and found again with FindRunTime.
std::string AssetCache::RunTimeName(const std::shared_ptr<void>& asset, const char* type) {
    std::lock_guard lock(Assets().mutex);
    AssetTable& t = Assets();
    if (auto it = t.runTimeNameOf.find(asset.get()); it != t.runTimeNameOf.end()) {
        auto entry = t.runTime.find(it->second);
        // A new asset may occupy the address of a dead one. Comparing the locked pointer tells
        // them apart, so the newcomer does not inherit the old name.
        if (entry != t.runTime.end() && entry->second.asset.lock() == asset) return it->second;
    }
    // Rebuilds the address map from the survivors while erasing dead entries, so no stale address
    // remains.
    if (t.runTime.size() >= t.pruneAt) {
        // Names of assets that have died are dropped now and then, so the table stays small.
        t.runTimeNameOf.clear();
        for (auto it = t.runTime.begin(); it != t.runTime.end();) {
            if (auto live = it->second.asset.lock()) {
                t.runTimeNameOf[live.get()] = it->first;
                ++it;
            } else {
                it = t.runTime.erase(it);
            }
        }
        // Doubling the survivors spaces out the sweeps: 40 live assets put the next one at 80
        // entries, and 10 leave it at 64.
        t.pruneAt = std::max<std::size_t>(64, t.runTime.size() * 2);
    }
    // The counter only goes up and Clear does not reset it, so an old name cannot come to mean a
    // different asset.
    std::string name = "@run-time:" + std::to_string(t.nextRunTime++);
    t.runTime[name] = {asset, type};
    t.runTimeNameOf[asset.get()] = name;
    return name;
}

// Returns null for an unknown name, a different type or an asset that has died. The type text has
// to match because the void pointer says nothing about what it points to.
std::shared_ptr<void> AssetCache::FindRunTime(const std::string& name, const char* type) {
    std::lock_guard lock(Assets().mutex);
    auto it = Assets().runTime.find(name);
    if (it == Assets().runTime.end() || it->second.type != type) return nullptr;
    return it->second.asset.lock();
}

// Assets owned only by the table are destroyed while the mutex is held, so their destructors must
// not call back into the cache. The content root stays set.
void AssetCache::Clear() {
    std::lock_guard lock(Assets().mutex);
    Assets().byKey.clear();
    Assets().pathOf.clear();
    Assets().runTime.clear();
    Assets().runTimeNameOf.clear();
}

}  // namespace hw
