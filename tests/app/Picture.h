#pragma once
#include <stb/stb_image.h>

#include <cstddef>
#include <string>
#include <vector>

namespace hw::test {

/// A decoded screenshot, addressed with y = 0 at the top as the image is stored.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool Load(const std::string& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
        if (!data) return false;
        rgba.assign(data, data + static_cast<std::size_t>(width) * height * 4);
        stbi_image_free(data);
        return true;
    }
    struct Pixel {
        int r, g, b;
        int sum() const { return r + g + b; }
    };
    Pixel At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

}  // namespace hw::test
