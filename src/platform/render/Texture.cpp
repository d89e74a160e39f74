/*
 * Stores images as tightly packed RGBA bytes with the bottom row first, and converts between those
 * bytes and float colours. `GetPixel`, `SetPixel` and `LoadPng` rely on the same layout, offset (y
 * × width + x) × 4, so a change to it must reach them together.
 */
#include "platform/render/Texture.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace hw {
namespace {

std::uint8_t ToByte(float channel) {
    // Adding 0.5 rounds to nearest, since the cast truncates: 0.5 becomes 127.5, then 128.
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Texture::Texture(int width, int height, Color fill)
    : m_Width(std::max(0, width)), m_Height(std::max(0, height)) {
    // Widened before multiplying, so the product is not formed in `int`, where large sides would
    // overflow.
    m_Pixels.resize(static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height) * 4);
    const std::uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (std::size_t i = 0; i < m_Pixels.size(); i += 4) std::memcpy(&m_Pixels[i], rgba, 4);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return Color::Clear();
    const std::uint8_t* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return;
    // Comes after the range test, so an ignored write does not look like a change.
    m_Changes.Bump();
    std::uint8_t* p = &m_Pixels[(static_cast<std::size_t>(y) * m_Width + x) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& path, std::string& problem) {
    int width = 0, height = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so `channels` plays no
    // part in the sizes below.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        problem = path + ": cannot read the image (" +
                  (std::filesystem::exists(path) ? std::string(reason ? reason : "unknown error")
                                                 : std::string("no such file")) +
                  ")";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = std::filesystem::path(path).stem().string();
    texture->m_Width = width;
    texture->m_Height = height;
    texture->m_Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // With height 3, file row 0 lands in row 2 and file row 2 in row 0.
    for (int y = 0; y < height; ++y)  // the file's first row is the top one
        std::memcpy(&texture->m_Pixels[static_cast<std::size_t>(height - 1 - y) * row], data + y * row, row);
    stbi_image_free(data);
    return texture;
}

}  // namespace hw
