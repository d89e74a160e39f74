/*
 * Holds a material's properties in a list keyed by numeric ids and converts them to and from JSON.
 * A process-wide table turns names into ids under a mutex. Setters go through Slot, which finds or
 * adds the entry and bumps the change stamp; getters go through Find and check the entry's kind.
 * LoadFile fills a new material through those same setters. The lock covers the name table only,
 * not a material's own property list.
 */
#include "platform/render/Material.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/render/AssetFile.h"

namespace hw {
namespace {

// The two containers mirror each other: a name's id is its index in `names`, and `ids` maps the
// name back to it. Both must change together under `mutex`.
struct PropertyNames {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyNames& Names() {
    static PropertyNames table;
    return table;
}

Json ColorJson(Vec4 v) {
    return {detail::WriteFloat(v.x), detail::WriteFloat(v.y), detail::WriteFloat(v.z),
            detail::WriteFloat(v.w)};
}

}  // namespace

int Material::ColorId() {
    // The id is looked up once and kept, so later accesses to the main colour skip the table's
    // lock and string lookup.
    static const int id = PropertyToID("_Color");
    return id;
}

int Material::MainTexId() {
    static const int id = PropertyToID("_MainTex");
    return id;
}

int Material::PropertyToID(std::string_view property) {
    PropertyNames& table = Names();
    // Lookup and insertion share one lock, so two threads asking for the same new name cannot both
    // add it.
    std::lock_guard lock(table.mutex);
    auto it = table.ids.find(std::string(property));
    if (it != table.ids.end()) return it->second;
    // Taken before the append, so ids run 0, 1, 2 without gaps and match the name's index.
    const int id = static_cast<int>(table.names.size());
    table.names.emplace_back(property);
    table.ids.emplace(std::string(property), id);
    return id;
}

const std::string& Material::PropertyName(int id) {
    static const std::string unknown;
    PropertyNames& table = Names();
    std::lock_guard lock(table.mutex);
    // Names are never removed, so the reference stays valid after the lock is released.
    return id >= 0 && static_cast<std::size_t>(id) < table.names.size()
               ? table.names[static_cast<std::size_t>(id)]
               : unknown;
}

Material::Material() {
    // A default-built material has a white _Color from the start, even if its file sets no colour.
    SetColor(ColorId(), Color::White());
}

const Material::Property* Material::Find(int id) const {
    // A linear scan. The returned pointer goes into m_Properties, so it must not be kept across a
    // Slot call that may add an entry.
    for (const Property& p : m_Properties)
        if (p.id == id) return &p;
    return nullptr;
}

// Bumps the stamp even when the new value equals the old one. Assigning `name` or `shader`
// directly does not pass through here and leaves the stamp as it was.
Material::Property& Material::Slot(int id, MaterialPropertyKind kind) {
    m_Changes.Bump();  // every writer of a property comes through here
    for (Property& p : m_Properties)
        if (p.id == id) {
            // An id has one entry whatever its kind: setting a float on a former colour turns the
            // entry into a float, and GetColor then returns clear.
            p.kind = kind;
            return p;
        }
    m_Properties.push_back({id, kind, Vec4(0.0f), nullptr});
    return m_Properties.back();
}

float Material::GetFloat(int id) const {
    const Property* p = Find(id);
    return p && p->kind == MaterialPropertyKind::Float ? p->value.x : 0.0f;
}

void Material::SetFloat(int id, float value) {
    Slot(id, MaterialPropertyKind::Float).value = Vec4(value, 0, 0, 0);
}

Color Material::GetColor(int id) const {
    const Property* p = Find(id);
    // Colours and vectors use the same four components, so either kind can be read as the other.
    if (!p || (p->kind != MaterialPropertyKind::Color && p->kind != MaterialPropertyKind::Vector))
        return Color::Clear();
    return {p->value.x, p->value.y, p->value.z, p->value.w};
}

void Material::SetColor(int id, Color value) {
    Slot(id, MaterialPropertyKind::Color).value = Vec4(value.r, value.g, value.b, value.a);
}

Vec4 Material::GetVector(int id) const {
    const Property* p = Find(id);
    if (!p || (p->kind != MaterialPropertyKind::Color && p->kind != MaterialPropertyKind::Vector))
        return Vec4(0.0f);
    return p->value;
}

void Material::SetVector(int id, Vec4 value) {
    Slot(id, MaterialPropertyKind::Vector).value = value;
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const Property* p = Find(id);
    return p && p->kind == MaterialPropertyKind::Texture ? p->texture : nullptr;
}

void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
    Property& p = Slot(id, MaterialPropertyKind::Texture);
    p.value = Vec4(0.0f);
    p.texture = std::move(texture);
}

Json Material::Describe() const {
    Json out{{"name", name}, {"shader", shader}};
    Json floats = Json::object(), colors = Json::object(), vectors = Json::object(),
         textures = Json::object();
    for (const Property& p : m_Properties) {
        const std::string& key = PropertyName(p.id);
        switch (p.kind) {
            case MaterialPropertyKind::Float:
                floats[key] = detail::WriteFloat(p.value.x);
                break;
            case MaterialPropertyKind::Color:
                colors[key] = ColorJson(p.value);
                break;
            case MaterialPropertyKind::Vector:
                vectors[key] = ColorJson(p.value);
                break;
            case MaterialPropertyKind::Texture: {
                const std::string path = p.texture ? AssetCache::PathOf(p.texture.get()) : "";
                // Writes null for an empty slot, the texture's name when the cache gives no path,
                // and the path otherwise.
                textures[key] = !p.texture     ? Json(nullptr)
                                : path.empty() ? Json(p.texture->name)
                                               : Json(path);
                break;
            }
        }
    }
    out["floats"] = std::move(floats);
    out["colors"] = std::move(colors);
    out["vectors"] = std::move(vectors);
    out["textures"] = std::move(textures);
    return out;
}

std::shared_ptr<Material> Material::LoadFile(const std::string& resolvedPath, const std::string& authoredPath,
                                             std::string& problem) {
    Json document;
    if (!AssetFile::ReadJson(resolvedPath, document, problem)) return nullptr;
    LoadContext ctx(resolvedPath, AssetFile::ContentRoot(resolvedPath, authoredPath));
    ctx.SetObjectPath("material");
    auto material = std::make_shared<Material>();
    // The file stem is only the default; a "name" key read below replaces it.
    material->name = std::filesystem::path(resolvedPath).stem().string();

    // Checks that a section is an object, then hands each entry to `read` with a dotted path such
    // as "colors._Color" for error messages.
    auto eachEntry = [&](const char* key, auto&& read) {
        const Json& section = document[key];
        if (!section.is_object()) {
            ctx.Error(key, "expected an object of property names");
            return;
        }
        for (const auto& [property, value] : section.items())
            read(property, value, std::string(key) + "." + property);
    };
    // A bad entry is recorded in ctx and the loop goes on, so one load can report several
    // problems; the material is refused after the loop.
    for (const auto& [key, value] : document.items()) {
        if (key == "format") continue;
        if (key == "name") {
            FieldTraits<std::string>::Read(value, material->name, ctx, key);
        } else if (key == "shader") {
            FieldTraits<std::string>::Read(value, material->shader, ctx, key);
        } else if (key == "color") {
            // This writes the same _Color entry that a "colors" section can set, so if a file has
            // both, the one visited later wins.
            Color c;
            if (FieldTraits<Color>::Read(value, c, ctx, key)) material->SetColor(c);
        } else if (key == "mainTexture") {
            std::shared_ptr<Texture> t;
            if (FieldTraits<std::shared_ptr<Texture>>::Read(value, t, ctx, key)) material->SetMainTexture(t);
        } else if (key == "floats") {
            eachEntry("floats", [&](const std::string& property, const Json& v, const std::string& at) {
                float f = 0;
                if (FieldTraits<float>::Read(v, f, ctx, at)) material->SetFloat(property, f);
            });
        } else if (key == "colors") {
            eachEntry("colors", [&](const std::string& property, const Json& v, const std::string& at) {
                Color c;
                if (FieldTraits<Color>::Read(v, c, ctx, at)) material->SetColor(property, c);
            });
        } else if (key == "vectors") {
            eachEntry("vectors", [&](const std::string& property, const Json& v, const std::string& at) {
                Vec4 vec{0.0f};
                if (FieldTraits<Vec4>::Read(v, vec, ctx, at)) material->SetVector(property, vec);
            });
        } else if (key == "textures") {
            eachEntry("textures", [&](const std::string& property, const Json& v, const std::string& at) {
                std::shared_ptr<Texture> t;
                if (FieldTraits<std::shared_ptr<Texture>>::Read(v, t, ctx, at))
                    material->SetTexture(property, t);
            });
        } else {
            ctx.Error(key, "unknown key");
        }
    }
    if (ctx.failed()) {
        problem = AssetFile::JoinErrors(ctx);
        return nullptr;
    }
    return material;
}

}  // namespace hw
