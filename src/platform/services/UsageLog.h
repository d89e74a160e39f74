#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/EngineSystem.h"

namespace hw {

class Engine;

/// Where this build's usage-statistics and advert requests end up: nothing goes over the network.
/// Each request is one JSON line of "<data dir>/usage.jsonl":
///   {"seq": 3, "kind": "screen_view", "name": "Level Completed = 2", "frame": 812, "time": 13.5}
/// `seq` counts the file's records from 1; `frame` and `time` are the engine's frame count and scaled
/// game time. `kind` is "screen_view", "interstitial", "rewarded", "rating_page", "more_games" or
/// "banners"; `name` is the screen or the link. Every write replaces the file crash-safely (the old
/// or the new contents, never a torn line). A file that is not JSON lines when first appended to is
/// moved aside with one error line and a new one starts, so nothing in it is lost. Without a data
/// directory the records stay in memory.
class UsageLog final : public EngineSystem {
public:
    static constexpr const char* kFileName = "/usage.jsonl";

    explicit UsageLog(Engine& engine);

    /// The current engine's log.
    static UsageLog& Current();

    /// Appends one record; false when the file could not be written (logged once per distinct
    /// failure; the record is kept and goes out with the next successful write).
    bool Append(std::string_view kind, std::string_view name);

    const std::string& path() const { return m_Path; }
    /// Records in the file (or in memory), including those of earlier runs.
    std::size_t recordCount() const { return m_Records; }
    const std::string& contents() const { return m_Contents; }

private:
    void OpenExisting();

    Engine& m_Engine;
    std::string m_Path;
    std::string m_Contents;
    std::string m_LastError;
    std::size_t m_Records = 0;
    bool m_Opened = false;
};

}  // namespace hw
