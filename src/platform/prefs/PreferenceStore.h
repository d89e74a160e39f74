#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/EngineSystem.h"

namespace hw {

class Engine;

/// The persistent key-value store of ints, floats and strings, kept as "<data dir>/prefs.json".
/// One instance, owned by the engine and used from the main thread. Changes live in memory at once;
/// the engine calls `FlushIfDirty` at the end of every frame and at exit, which rewrites the file
/// crash-safely. The file format and the failure handling are described in docs/preferences.md.
///
/// A key holds one value of one type. Reading it as another type gives the default, as if absent;
/// setting it as another type replaces the value and its type.
class PreferenceStore final : public EngineSystem {
public:
    /// A store of its own, in memory until `Open`.
    PreferenceStore() = default;
    /// The engine's store: opens the engine's data directory (none: memory only), is written at the
    /// end of every frame in which it changed, and once more when the engine ends.
    explicit PreferenceStore(Engine& engine);
    ~PreferenceStore() override;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The current engine's store.
    static PreferenceStore& Current();

    /// Loads "<dataDir>/prefs.json", replacing whatever the store held. A missing file is an empty
    /// store. A file that cannot be read or understood is logged, moved aside (never overwritten) and
    /// the store starts empty. An empty `dataDir` gives a store that lives in memory only.
    void Open(const std::string& dataDir);

    /// Lookups allocate nothing, so callers may repeat them freely in loops.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    bool HasKey(std::string_view key) const;

    /// Setting a key to the value it already holds is not a change (nothing is written).
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// True while changes exist that are not yet on disk.
    bool dirty() const { return m_Dirty; }
    /// Writes the store when dirty; true when nothing is left unwritten. A failed write logs one error
    /// line (repeats of the same failure stay quiet until a write succeeds), keeps the values in
    /// memory and stays dirty, so the next flush retries.
    bool Flush();
    void FlushIfDirty() {
        if (m_Dirty) Flush();
    }

    /// The file path, or "" for a store in memory only.
    const std::string& path() const { return m_Path; }

    /// {"key": value} with ints as integers, floats as numbers and strings as strings.
    nlohmann::json Dump() const;

    void OnEndOfFrame() override { FlushIfDirty(); }
    /// After every other system's end of frame, so what they changed is written the same frame.
    int order() const override { return 1000; }

private:
    using Value = std::variant<int, float, std::string>;

    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    void Store(std::string_view key, Value value);
    /// Fills `values` from the file's bytes, or describes in `problem` why they are not a store.
    static bool Parse(const std::vector<std::uint8_t>& bytes, Map& values, std::string& problem);
    void SetAsideDamagedFile(const std::string& problem);

    Map m_Values;
    std::string m_Path;
    std::string m_LastFlushError;  // the failure already reported, so a retry each frame stays quiet
    bool m_Dirty = false;
    bool m_FlushOnDestroy = false;
};

}  // namespace hw
