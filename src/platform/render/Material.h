#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/math/Color.h"
#include "platform/render/ChangeStamp.h"
#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace hw {

enum class MaterialPropertyKind : std::uint8_t { Float, Color, Vector, Texture };

/// How a surface is drawn: a shader name and named properties (floats, colours, vectors, textures)
/// that the desktop runner's shaders read. The main colour is the property "_Color" and the main
/// texture "_MainTex".
///
/// Materials are shared assets: every renderer naming the same file holds the same instance for the
/// whole run, so a change made through one (a skin written into "_MainTex") shows on all of them and
/// in every later scene. A copy (the copy constructor, or `Renderer::material()`) is a new, independent
/// material; textures stay shared between the copies because they are assets themselves. A material
/// lives as long as something holds it: dropping the last reference destroys it.
class Material {
public:
    Material();
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string shader = "Standard";

    /// A process-wide number for a property name, stable for the run; equal names give equal ids.
    static int PropertyToID(std::string_view property);
    static const std::string& PropertyName(int id);

    Color color() const { return GetColor(ColorId()); }
    void SetColor(Color color) { SetColor(ColorId(), color); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(MainTexId()); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(MainTexId(), std::move(texture)); }

    bool HasProperty(int id) const { return Find(id) != nullptr; }
    bool HasProperty(std::string_view property) const { return HasProperty(PropertyToID(property)); }

    /// Reading a property the material does not have gives 0, clear black, the zero vector or no texture.
    float GetFloat(int id) const;
    void SetFloat(int id, float value);
    Color GetColor(int id) const;
    void SetColor(int id, Color value);
    Vec4 GetVector(int id) const;
    void SetVector(int id, Vec4 value);
    std::shared_ptr<Texture> GetTexture(int id) const;
    void SetTexture(int id, std::shared_ptr<Texture> texture);

    float GetFloat(std::string_view property) const { return GetFloat(PropertyToID(property)); }
    void SetFloat(std::string_view property, float value) { SetFloat(PropertyToID(property), value); }
    Color GetColor(std::string_view property) const { return GetColor(PropertyToID(property)); }
    void SetColor(std::string_view property, Color value) { SetColor(PropertyToID(property), value); }
    Vec4 GetVector(std::string_view property) const { return GetVector(PropertyToID(property)); }
    void SetVector(std::string_view property, Vec4 value) { SetVector(PropertyToID(property), value); }
    std::shared_ptr<Texture> GetTexture(std::string_view property) const {
        return GetTexture(PropertyToID(property));
    }
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
        SetTexture(PropertyToID(property), std::move(texture));
    }

    struct Property {
        int id;
        MaterialPropertyKind kind;
        Vec4 value;  // a float in x; a colour as r, g, b, a
        std::shared_ptr<Texture> texture;
    };
    /// Every property, in the order first set (for the runner and for dumps).
    const std::vector<Property>& properties() const { return m_Properties; }
    /// The properties as JSON, in the material file's layout.
    Json Describe() const;

    /// Reads a material file (docs/render-data.md); nullptr with `problem` set when it is unusable.
    static std::shared_ptr<Material> LoadFile(const std::string& resolvedPath,
                                              const std::string& authoredPath, std::string& problem);

    /// Changes with every property written; unique across every material of the process.
    std::uint64_t changeCount() const { return m_Changes.value(); }

private:
    const Property* Find(int id) const;
    Property& Slot(int id, MaterialPropertyKind kind);

    static int ColorId();
    static int MainTexId();

    std::vector<Property> m_Properties;
    ChangeStamp m_Changes;
};

template <>
struct AssetLoader<Material> {
    static std::shared_ptr<Material> Load(const std::string& resolvedPath, const std::string& authoredPath,
                                          std::string& problem) {
        return Material::LoadFile(resolvedPath, authoredPath, problem);
    }
};

}  // namespace hw
