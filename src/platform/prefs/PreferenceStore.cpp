/*
 * Holds typed preferences in memory and mirrors them to one JSON file. Open fills the map from the
 * file, or sets an unusable file aside and starts empty. Setters and deletions touch only the map
 * and mark it dirty, and Flush then rewrites the whole file. An empty path means memory only,
 * where Flush succeeds without writing. A failed write leaves the dirty flag set, so a later Flush
 * tries again.
 */
#include "platform/prefs/PreferenceStore.h"

#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/SafeFile.h"

namespace hw {

PreferenceStore::PreferenceStore(Engine& engine) : m_FlushOnDestroy(true) {
    // Without a data directory Open is skipped, and with it the memory-only warning.
    if (!engine.options().dataDir.empty()) Open(engine.options().dataDir);
}

PreferenceStore::~PreferenceStore() {
    if (m_FlushOnDestroy) FlushIfDirty();
}

PreferenceStore& PreferenceStore::Current() { return Engine::Current().GetSystem<PreferenceStore>(); }

namespace {

using nlohmann::json;

// Parse refuses any other number, so raising this without teaching Parse the earlier layout makes
// Open set existing files aside.
constexpr int kFormat = 1;
constexpr const char* kFileName = "/prefs.json";

// Non-finite floats have no JSON number, so the file spells them as strings.
struct NonFinite {
    const char* text;
    float value;
};
// FloatToJson picks entries by index, so the order nan, inf, -inf must stay.
constexpr NonFinite kNonFinite[] = {
    {"nan", std::numeric_limits<float>::quiet_NaN()},
    {"inf", std::numeric_limits<float>::infinity()},
    {"-inf", -std::numeric_limits<float>::infinity()},
};

json FloatToJson(float value) {
    if (std::isnan(value)) return kNonFinite[0].text;
    if (std::isinf(value)) return value > 0 ? kNonFinite[1].text : kNonFinite[2].text;
    // Widening is exact, and the writer prints the shortest text that reads back as the same double,
    // so the float comes back bit for bit.
    return static_cast<double>(value);
}

bool FloatFromJson(const json& number, float& value) {
    if (number.is_string()) {
        for (const NonFinite& special : kNonFinite) {
            if (number.get_ref<const std::string&>() == special.text) {
                value = special.value;
                return true;
            }
        }
        return false;
    }
    if (!number.is_number()) return false;
    // Integers are accepted too, so {"float": 1} loads as 1.0. A number beyond the float range,
    // such as 1e39, turns infinite in the cast and is refused below; only the string spellings
    // load non-finite values.
    value = static_cast<float>(number.get<double>());
    return std::isfinite(value);
}

bool IntFromJson(const json& number, int& value) {
    // The parser stores non-negative integers as unsigned, so they are checked at that width
    // first. 4294967297 is refused instead of wrapping to 1.
    if (number.is_number_unsigned()) {
        const auto wide = number.get<std::uint64_t>();
        if (wide > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        value = static_cast<int>(wide);
        return true;
    }
    // A number written with a fraction, even 3.0, is not an integer to the parser and is refused.
    if (!number.is_number_integer()) return false;
    const auto wide = number.get<std::int64_t>();
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return false;
    value = static_cast<int>(wide);
    return true;
}

/// Keeps quoted file content in an error line short: a parser quotes the whole token it choked on,
/// which may be most of the file.
std::string Shortened(std::string text) {
    constexpr std::size_t kMaxLength = 240;
    if (text.size() <= kMaxLength) return text;
    // text[cut] is the first byte dropped. If a three-byte character starts at 239, byte 240 is a
    // continuation byte, so the cut moves back to 239 and the character goes whole.
    std::size_t cut = kMaxLength;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8
    text.resize(cut);
    return text + "…";
}

/// "[json.exception.parse_error.101] parse error at …" → "parse error at …".
std::string ParseProblem(const char* what) {
    const char* tag = std::strchr(what, ']');
    return Shortened(tag && tag[1] == ' ' ? tag + 2 : what);
}

}  // namespace

void PreferenceStore::Open(const std::string& dataDir) {
    // Clearing first means every early return below leaves an empty, unmodified store. Changes not
    // yet flushed to a previously opened file are dropped.
    m_Values.clear();
    m_Dirty = false;
    m_LastFlushError.clear();
    if (dataDir.empty()) {
        m_Path.clear();
        Log::Warning("Preferences are kept in memory only: there is no data directory");
        return;
    }
    // The root directory "/" thus gives "/prefs.json", not "//prefs.json".
    m_Path = dataDir.back() == '/' ? dataDir.substr(0, dataDir.size() - 1) + kFileName : dataDir + kFileName;
    SafeFile::RemoveStaleTemporaries(m_Path);

    struct stat info {};
    // Only a missing file counts as a first run. Any other stat failure goes on to ReadAll, whose
    // error is then reported.
    if (::stat(m_Path.c_str(), &info) != 0 && errno == ENOENT) return;  // first run
    std::string problem;
    const auto bytes = SafeFile::ReadAll(m_Path, &problem);
    if (!bytes) {
        // ReadAll names the path first; the message below names it already.
        if (problem.compare(0, m_Path.size() + 2, m_Path + ": ") == 0) problem.erase(0, m_Path.size() + 2);
        SetAsideDamagedFile("cannot be read: " + problem);
        return;
    }
    // Parsing into a local map makes loading all or nothing: one bad entry leaves m_Values empty,
    // not half filled.
    Map values;
    if (!Parse(*bytes, values, problem)) {
        SetAsideDamagedFile("is damaged: " + problem);
        return;
    }
    m_Values = std::move(values);
}

bool PreferenceStore::Parse(const std::vector<std::uint8_t>& bytes, Map& values, std::string& problem) {
    json document;
    try {
        document = json::parse(bytes.begin(), bytes.end());
    } catch (const json::parse_error& e) {
        problem = "not valid JSON: " + ParseProblem(e.what());
        return false;
    }
    if (!document.is_object()) {
        problem = "the top level is not an object";
        return false;
    }
    // The format is checked before the values, so a file with another layout is reported as
    // unsupported and not as malformed.
    const auto format = document.find("format");
    if (format == document.end() || !format->is_number_integer()) {
        problem = "\"format\" is missing or not an integer";
        return false;
    }
    if (*format != kFormat) {
        problem = "unsupported format " + format->dump();
        return false;
    }
    const auto entries = document.find("values");
    if (entries == document.end() || !entries->is_object()) {
        problem = "\"values\" is missing or not an object";
        return false;
    }
    values.reserve(entries->size());
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        const std::string& key = it.key();
        const json& entry = it.value();
        // Returns false so that each failed check can fill `problem` and leave Parse in one
        // statement.
        const auto bad = [&](std::string_view why) {
            problem = "value " + Shortened(json(key).dump()) + " " + std::string(why) + ", found " +
                      Shortened(entry.dump());
            return false;
        };
        // Each entry is an object whose single member names the type, as in {"int": 5}. The tag
        // keeps int 1 and float 1 distinct across a save and load.
        if (!entry.is_object() || entry.size() != 1) {
            return bad("is not {\"int\": integer}, {\"float\": number} or {\"string\": text}");
        }
        const std::string& type = entry.begin().key();
        const json& stored = entry.begin().value();
        if (type == "int") {
            int value = 0;
            if (!IntFromJson(stored, value)) return bad("is not an integer within the int range");
            values.emplace(key, value);
        } else if (type == "float") {
            float value = 0.0f;
            if (!FloatFromJson(stored, value)) return bad("is not a number within the float range");
            values.emplace(key, value);
        } else if (type == "string") {
            if (!stored.is_string()) return bad("is not a string");
            values.emplace(key, stored.get<std::string>());
        } else {
            return bad("has an unknown type (expected \"int\", \"float\" or \"string\")");
        }
    }
    return true;
}

void PreferenceStore::SetAsideDamagedFile(const std::string& problem) {
    std::string movedTo;
    std::string error;
    // After a successful move m_Path stays set, so the next flush of a change writes a fresh file
    // there.
    if (SafeFile::MoveAside(m_Path, &movedTo, &error)) {
        Log::Error("Preferences file " + m_Path + " " + problem + "; moved it to " + movedTo +
                   " and starting with empty preferences");
        return;
    }
    // Writing now would replace the only copy of whatever the file still holds.
    Log::Error("Preferences file " + m_Path + " " + problem + "; it cannot be moved aside (" + error +
               "), so preferences start empty and are kept in memory only for this run");
    // With no path, later flushes succeed without touching the disk until Open sets one again.
    m_Path.clear();
}

// The getters never convert: a key stored as float 2.0 yields `def` here, although HasKey reports
// it as present.
int PreferenceStore::GetInt(std::string_view key, int def) const {
    const auto it = m_Values.find(key);
    if (it == m_Values.end()) return def;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    const auto it = m_Values.find(key);
    if (it == m_Values.end()) return def;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
    const auto it = m_Values.find(key);
    if (it == m_Values.end()) return std::string(def);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(def);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return m_Values.find(key) != m_Values.end();
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    Store(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Store(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Store(key, std::string(value));
}

// Marks the store dirty only on a real change, so setting the same value again causes no write.
void PreferenceStore::Store(std::string_view key, Value value) {
    const auto it = m_Values.find(key);
    if (it == m_Values.end()) {
        m_Values.emplace(std::string(key), std::move(value));
        m_Dirty = true;
        return;
    }
    // Both pointers are non-null only when a float replaces a float. Otherwise the variants are
    // compared, and different types are unequal, so int 1 replaced by float 1.0 counts as a
    // change.
    const float* oldFloat = std::get_if<float>(&it->second);
    const float* newFloat = std::get_if<float>(&value);
    // Floats compare by their bits, so -0 replaces 0 and a NaN equals itself.
    const bool same = oldFloat && newFloat
                          ? std::bit_cast<std::uint32_t>(*oldFloat) == std::bit_cast<std::uint32_t>(*newFloat)
                          : it->second == value;
    if (same) return;
    it->second = std::move(value);
    m_Dirty = true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = m_Values.find(key);
    // Deleting an absent key leaves the store clean.
    if (it == m_Values.end()) return;
    m_Values.erase(it);
    m_Dirty = true;
}

void PreferenceStore::DeleteAll() {
    if (m_Values.empty()) return;
    m_Values.clear();
    m_Dirty = true;
}

bool PreferenceStore::Flush() {
    if (!m_Dirty) return true;
    if (m_Path.empty()) {
        // There is nowhere to save to, so the change counts as handled and true is returned.
        m_Dirty = false;
        return true;
    }
    json entries = json::object();
    for (const auto& [key, value] : m_Values) {
        // nlohmann reads a braced list of pairs that start with a string as an object, so int 5
        // becomes {"int": 5}, the form Parse expects.
        if (const int* number = std::get_if<int>(&value))
            entries[key] = {{"int", *number}};
        else if (const float* real = std::get_if<float>(&value))
            entries[key] = {{"float", FloatToJson(*real)}};
        else
            entries[key] = {{"string", std::get<std::string>(value)}};
    }
    const json document = {{"format", kFormat}, {"values", std::move(entries)}};
    // Invalid UTF-8 in a key or text cannot be written as JSON; it is written as U+FFFD instead of
    // failing every flush from now on.
    const std::string text = document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

    std::string error;
    if (!SafeFile::WriteAtomically(m_Path, text, &error)) {
        // A repeated failure with the same text is logged once, however often the flush is
        // retried; a different error is logged anew.
        if (error != m_LastFlushError) Log::Error("Cannot save preferences: " + error + "; will retry");
        m_LastFlushError = std::move(error);
        return false;
    }
    if (!m_LastFlushError.empty()) Log::Info("Preferences saved to " + m_Path + " again");
    m_LastFlushError.clear();
    // Cleared only after the write succeeded, so a failure above keeps the changes pending.
    m_Dirty = false;
    return true;
}

// Values appear bare, without the type tags of the saved file, so Parse would not accept this
// form.
json PreferenceStore::Dump() const {
    json dump = json::object();
    for (const auto& [key, value] : m_Values) {
        std::visit([&, &name = key](const auto& v) { dump[name] = v; }, value);
    }
    return dump;
}

}  // namespace hw
