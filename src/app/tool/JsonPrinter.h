#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace hw {

/// Prints content JSON the way our content files are written by hand: key order kept, objects and
/// arrays on one line while they fit (`{ "k": v }`, `[1, 2]`), otherwise one member per line with
/// two-space indents; numbers with an integral value print without a fraction. Printing the result
/// of parsing its own output gives the same text.
class JsonPrinter {
public:
    static constexpr std::size_t kLineWidth = 110;

    static std::string Print(const nlohmann::ordered_json& document);
    /// The one-line form.
    static std::string Inline(const nlohmann::ordered_json& value);

private:
    static void Block(const nlohmann::ordered_json& value, std::size_t indent, std::size_t column,
                      std::string& out);
};

}  // namespace hw
