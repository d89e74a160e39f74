/*
 * Maps layer names to bit positions and keeps, for each layer, a 32-bit row of the layers it
 * collides with. The static calls share one table built on first use, so a rename or collision
 * change shows in every later lookup. The LayerMask reader turns names from content into bits
 * through NameToLayer, so custom names must be set before content that uses them is read.
 */
#include "platform/engine/Layers.h"

namespace hw {
namespace {

struct LayerTable {
    std::array<std::string, Layers::kCount> names;
    std::array<std::uint32_t, Layers::kCount> collide;
    LayerTable() { Reset(); }
    void Reset() {
        names.fill("");
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        collide.fill(Layers::kAllLayers);
    }
};

LayerTable& Table() {
    static LayerTable table;
    return table;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold "", so without this check an empty name would match the first of them,
    // slot 3 by default.
    if (name.empty()) return -1;
    const auto& names = Table().names;
    // If two layers share a name, the lowest index wins.
    for (int i = 0; i < kCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return Table().names[static_cast<std::size_t>(layer)];
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view n : names)
        if (const int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return mask;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) Table().names[static_cast<std::size_t>(layer)] = std::move(name);
}

void Layers::ResetToDefaults() { Table().Reset(); }

bool Layers::Collide(int a, int b) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    // Shift binds tighter than &, so this takes bit b of row a: for a = 0 and b = 5, row 0 moves
    // right by 5 and its lowest bit is kept.
    return Table().collide[static_cast<std::size_t>(a)] >> b & 1u;
}

void Layers::SetCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    auto& m = Table().collide;
    // Both rows change together, which lets Collide and CollisionMask read just one.
    if (collide) {
        m[static_cast<std::size_t>(a)] |= 1u << b;
        m[static_cast<std::size_t>(b)] |= 1u << a;
    } else {
        m[static_cast<std::size_t>(a)] &= ~(1u << b);
        m[static_cast<std::size_t>(b)] &= ~(1u << a);
    }
}

std::uint32_t Layers::CollisionMask(int layer) {
    if (layer < 0 || layer >= kCount) return 0;
    return Table().collide[static_cast<std::size_t>(layer)];
}

bool FieldTraits<LayerMask>::Read(const Json& j, LayerMask& out, LoadContext& ctx, const std::string& path) {
    auto addName = [&](const Json& name, const std::string& at) {
        if (!name.is_string()) {
            ctx.Error(at, "expected a layer name, found " + detail::Describe(name));
            return false;
        }
        const int layer = Layers::NameToLayer(name.get<std::string>());
        if (layer < 0) {
            ctx.Error(at, "unknown layer \"" + name.get<std::string>() + "\"");
            return false;
        }
        out.value |= 1u << layer;
        return true;
    };
    // Cleared first because addName ORs bits in: ["Water", "UI"] gives 1 << 4 | 1 << 5 = 48, and
    // an empty array gives 0.
    out.value = 0;
    if (j.is_number_integer()) {
        const long long v = j.get<long long>();
        // -1 is "everything", as editors write it.
        if (v < -1 || v > 0xFFFFFFFFll) {
            ctx.Error(path, "the mask is out of range");
            return false;
        }
        // The cast turns -1 into 0xFFFFFFFF, all 32 bits set.
        out.value = static_cast<std::uint32_t>(v);
        return true;
    }
    if (j.is_string()) return addName(j, path);
    if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            if (!addName(j[i], path + "[" + std::to_string(i) + "]")) return false;
        return true;
    }
    ctx.Error(path, "expected a layer mask (number, name or array of names), found " + detail::Describe(j));
    return false;
}

}  // namespace hw
