#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/engine/FieldTraits.h"

namespace hw {

/// The 32 named layers and the layer collision matrix, from the project settings.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;

    /// The index of a named layer, or -1.
    static int NameToLayer(std::string_view name);
    /// The name of a layer ("" for an unnamed one).
    static const std::string& LayerToName(int layer);
    /// The mask of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static void SetName(int layer, std::string name);
    static void ResetToDefaults();

    /// Whether colliders on these two layers collide (symmetric).
    static bool Collide(int a, int b);
    static void SetCollide(int a, int b, bool collide);
    /// The layers that collide with `layer`, as a mask.
    static std::uint32_t CollisionMask(int layer);

    /// Every layer but the ignore-raycast layer.
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
};

/// A set of layers as a bit mask. In content: a number, a layer name, or an array of names.
struct LayerMask {
    std::uint32_t value = 0;
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer & 1u); }
    static LayerMask Everything() { return {Layers::kAllLayers}; }
    friend bool operator==(LayerMask, LayerMask) = default;
};

template <>
struct FieldTraits<LayerMask> {
    static bool Read(const Json& j, LayerMask& out, LoadContext& ctx, const std::string& path);
    static Json Write(const LayerMask& v, const WriteContext&) { return v.value; }
    static constexpr const char* kName = "layer mask";
};

}  // namespace hw
