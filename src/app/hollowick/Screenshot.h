#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hw {

/// Writes top-down RGBA rows as a PNG; false with `problem` set when the file cannot be written.
/// The folder must exist.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& problem);

}  // namespace hw
