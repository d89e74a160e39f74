/*
 * Checks a picture's size against its buffer, then hands the rows to stb as a four-channel PNG.
 */
#include "app/hollowick/Screenshot.h"

#include <stb/stb_image_write.h>

namespace hw {

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& problem) {
    // Widening to size_t first keeps the product from overflowing int; 4 by 2 pixels need 32
    // bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        problem = "no picture to write to " + path;
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        problem = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace hw
