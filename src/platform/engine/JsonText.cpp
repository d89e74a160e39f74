#include "platform/engine/JsonText.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace hw {
namespace {

/// Builds the value from the parser's events, like the library's own builder, but keeps the
/// position and text of a failure instead of throwing: a number beyond the double range arrives
/// here as an out-of-range error, which the library would otherwise throw without a position.
class DomBuilder {
public:
    DomBuilder(Json& root, bool refuseRepeatedKeys)
        : m_Root(root), m_RefuseRepeatedKeys(refuseRepeatedKeys) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool value) { return Put(value); }
    bool number_integer(Json::number_integer_t value) { return Put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Put(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return Put(value); }
    bool string(Json::string_t& value) { return Put(std::move(value)); }
    bool binary(Json::binary_t& value) { return Put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool key(Json::string_t& name) {
        if (m_RefuseRepeatedKeys && m_Open.back()->contains(name)) {
            m_Repeated = name;
            return false;
        }
        m_Key = std::move(name);
        return true;
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t position, const std::string& lastToken, const Json::exception& e) {
        m_ErrorPosition = position;
        m_ErrorToken = lastToken;
        m_ErrorText = e.what();
        m_ErrorIsSyntax = e.id < 200;  // parse_error ids are 1xx; the others are range and type errors
        return false;
    }

    std::size_t errorPosition() const { return m_ErrorPosition; }
    const std::string& errorToken() const { return m_ErrorToken; }
    const std::string& errorText() const { return m_ErrorText; }
    bool errorIsSyntax() const { return m_ErrorIsSyntax; }
    /// The key that stopped the parse by appearing twice; empty when none did.
    const std::string& repeatedKey() const { return m_Repeated; }

private:
    // The innermost open container is the only one that grows, so pointers to the outer ones stay
    // valid until they are closed.
    Json* Place(Json value) {
        if (m_Open.empty()) {
            m_Root = std::move(value);
            return &m_Root;
        }
        Json& parent = *m_Open.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        Json& slot = parent[m_Key];  // a repeated key keeps its last value, as the library does
        slot = std::move(value);
        return &slot;
    }
    bool Put(Json value) {
        Place(std::move(value));
        return true;
    }
    bool Open(Json container) {
        m_Open.push_back(Place(std::move(container)));
        return true;
    }
    bool Close() {
        m_Open.pop_back();
        return true;
    }

    Json& m_Root;
    const bool m_RefuseRepeatedKeys;
    std::string m_Repeated;
    std::vector<Json*> m_Open;
    std::string m_Key;
    std::size_t m_ErrorPosition = 0;
    std::string m_ErrorToken;
    std::string m_ErrorText;
    bool m_ErrorIsSyntax = true;
};

/// The byte at which nesting first goes deeper than the limit, or npos. Brackets inside strings
/// do not count; the scan needs no valid JSON, the parser judges the rest.
std::size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JsonText::kMaxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

std::string LineColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(byte - lineStart + 1);
}

/// The library's message without its error code and its own position (ours is given instead), and
/// with the token it quotes cut short: the token can be most of the file.
std::string LibraryProblem(const DomBuilder& builder) {
    std::string text = builder.errorText();
    if (const std::size_t code = text.find("] "); code != std::string::npos) text.erase(0, code + 2);
    if (builder.errorIsSyntax() && text.rfind("parse error", 0) == 0) {
        if (const std::size_t colon = text.find(": "); colon != std::string::npos) text.erase(0, colon + 2);
    }
    const std::string& token = builder.errorToken();
    if (token.size() > JsonText::kMaxQuoted) {
        if (const std::size_t at = text.find(token); at != std::string::npos)
            text.replace(at, token.size(), JsonText::Shorten(token));
    }
    return text;
}

/// The byte count of the sequence a UTF-8 lead byte starts (1 for ASCII and for bytes that lead nothing).
std::size_t Utf8Length(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

/// `limit`, or less when the byte there continues a sequence that starts before it. A sequence is at
/// most four bytes, so the lead is looked for at most three bytes back; continuation bytes that belong
/// to no lead (the text is not UTF-8 there) are cut where they stand, so that garbage still keeps its
/// quote instead of losing it whole.
std::size_t Utf8Cut(std::string_view text, std::size_t limit) {
    if (limit >= text.size() || (static_cast<unsigned char>(text[limit]) & 0xC0) != 0x80) return limit;
    for (std::size_t back = 1; back <= 3 && back <= limit; ++back) {
        const auto byte = static_cast<unsigned char>(text[limit - back]);
        if ((byte & 0xC0) == 0x80) continue;
        return Utf8Length(byte) > back ? limit - back : limit;
    }
    return limit;
}

void AppendString(const std::string& text, std::string& out) {
    // One byte past the limit is enough for Shorten to see that the quote was cut.
    const std::size_t keep =
        text.size() > JsonText::kMaxQuoted ? Utf8Cut(text, JsonText::kMaxQuoted + 1) : text.size();
    out += Json(text.substr(0, keep)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AppendValue(const Json& value, std::string& out) {
    if (out.size() > JsonText::kMaxQuoted) return;
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= JsonText::kMaxQuoted; ++it) {
            if (!first) out += ',';
            first = false;
            AppendString(it.key(), out);
            out += ':';
            AppendValue(it.value(), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= JsonText::kMaxQuoted; ++it) {
            if (!first) out += ',';
            first = false;
            AppendValue(*it, out);
        }
        out += ']';
    } else if (value.is_string()) {
        AppendString(value.get_ref<const std::string&>(), out);
    } else {
        out += value.dump();  // a number, bool or null: a few characters
    }
}

}  // namespace

bool JsonText::Parse(std::string_view text, Json& out, std::string& problem, bool refuseRepeatedKeys) {
    out = nullptr;
    if (const std::size_t deep = TooDeepAt(text); deep != std::string_view::npos) {
        problem = LineColumn(text, deep) + ": nesting deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    Json parsed;
    DomBuilder builder(parsed, refuseRepeatedKeys);
    if (Json::sax_parse(text.begin(), text.end(), &builder)) {
        out = std::move(parsed);
        return true;
    }
    if (!builder.repeatedKey().empty()) {
        problem = "field " + Quote(builder.repeatedKey()) + " given twice";
        return false;
    }
    // The parser's position counts the character it failed on; a number out of range fails after
    // its last digit, so its position moves back to where the number starts.
    const std::size_t consumed = builder.errorPosition();
    const std::size_t back = builder.errorIsSyntax() ? 1 : builder.errorToken().size();
    problem = LineColumn(text, consumed >= back ? consumed - back : 0) + ": " + LibraryProblem(builder);
    return false;
}

bool JsonText::ReadFile(const std::string& path, Json& out, std::string& problem,
                        const std::string& shownName) {
    const std::string& name = shownName.empty() ? path : shownName;
    out = nullptr;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        problem = name + ": is a folder, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = name + ": cannot open the file";
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        problem = name + ": cannot read the file";
        return false;
    }
    if (!Parse(text, out, problem)) {
        problem = name + ": " + problem;
        return false;
    }
    return true;
}

std::string JsonText::Quote(const Json& value) {
    std::string out;
    AppendValue(value, out);
    return Shorten(out);
}

std::string JsonText::Shorten(std::string_view text) {
    const bool cut = text.size() > kMaxQuoted;
    if (cut) text = text.substr(0, Utf8Cut(text, kMaxQuoted));
    std::string out = EscapeControls(text);
    if (cut) out += "…";
    return out;
}

std::string JsonText::EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 3);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}

}  // namespace hw
