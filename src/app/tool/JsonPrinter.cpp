/*
 * Turns a JSON document into text by recursion. Print starts Block at the top level; Block takes a
 * value's one-line form from Inline and, when that does not fit, opens the value and calls itself
 * on the members. Plain values go through Scalar, so numbers look the same in either form.
 */
#include "app/tool/JsonPrinter.h"

#include <cmath>

namespace hw {
namespace {

using OrderedJson = nlohmann::ordered_json;

// 2.0 prints as 2, while 2.5 goes through dump. Below 1e15 the cast to long long is exact; larger
// values keep dump's form.
std::string Scalar(const OrderedJson& v) {
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && std::abs(d) < 1e15)
            return std::to_string(static_cast<long long>(d));
    }
    return v.dump();
}

}  // namespace

std::string JsonPrinter::Inline(const OrderedJson& value) {
    if (value.is_object()) {
        if (value.empty()) return "{}";
        std::string out = "{ ";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ", ";
            first = false;
            out += OrderedJson(key).dump() + ": " + Inline(member);
        }
        return out + " }";
    }
    if (value.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + Inline(value[i]);
        return out + "]";
    }
    return Scalar(value);
}

// column counts the characters already on the line: at column 12 a one-line form of up to 98
// characters still fits kLineWidth. The comma that may follow is not counted. An indent of 0 marks
// the document itself, which is opened even when short.
void JsonPrinter::Block(const OrderedJson& value, std::size_t indent, std::size_t column, std::string& out) {
    const std::string inlined = Inline(value);
    if ((!value.is_structured() || column + inlined.size() <= kLineWidth) && indent > 0) {
        out += inlined;
        return;
    }
    const std::string pad(indent + 2, ' ');
    if (value.is_object()) {
        out += "{\n";
        std::size_t i = 0;
        for (const auto& [key, member] : value.items()) {
            const std::string head = pad + OrderedJson(key).dump() + ": ";
            out += head;
            Block(member, indent + 2, head.size(), out);
            out += ++i < value.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "}";
        return;
    }
    out += "[\n";
    for (std::size_t i = 0; i < value.size(); ++i) {
        out += pad;
        Block(value[i], indent + 2, pad.size(), out);
        out += i + 1 < value.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "]";
}

std::string JsonPrinter::Print(const OrderedJson& document) {
    std::string out;
    Block(document, 0, 0, out);
    return out + "\n";
}

}  // namespace hw
