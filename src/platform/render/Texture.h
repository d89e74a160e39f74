#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/FieldTraits.h"
#include "platform/math/Color.h"
#include "platform/render/ChangeStamp.h"

namespace hw {

/// An RGBA image with 8 bits per channel, kept on the CPU for the desktop runner to upload. Row 0 is
/// the bottom row, so texture coordinate (0, 0) is the bottom-left pixel as the GPU expects.
class Texture {
public:
    std::string name;

    Texture() = default;
    Texture(int width, int height, Color fill = Color::White());

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    const std::vector<std::uint8_t>& pixels() const { return m_Pixels; }
    /// Clear outside the image.
    Color GetPixel(int x, int y) const;
    /// Ignored outside the image; channels are clamped to [0, 1].
    void SetPixel(int x, int y, Color color);
    /// Changes with every pixel written; unique across every texture of the process.
    std::uint64_t changeCount() const { return m_Changes.value(); }

    /// Decodes a PNG file; nullptr with `problem` set when the file is missing or not an image.
    static std::shared_ptr<Texture> LoadPng(const std::string& path, std::string& problem);

private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<std::uint8_t> m_Pixels;
    ChangeStamp m_Changes;
};

template <>
struct AssetLoader<Texture> {
    static std::shared_ptr<Texture> Load(const std::string& resolvedPath, const std::string&,
                                         std::string& problem) {
        return Texture::LoadPng(resolvedPath, problem);
    }
};

}  // namespace hw
