#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

class Object;

enum class LogLevel : std::uint8_t { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

/// The diagnostic log: one plain line per message, to standard error and to every attached sink.
/// Texts are written exactly as given; the level is kept beside the text, never prefixed to it,
/// because the game's log lines are part of its contract.
class Log {
public:
    static void Info(std::string_view text, const Object* context = nullptr);
    static void Warning(std::string_view text, const Object* context = nullptr);
    static void Error(std::string_view text, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

    /// Copies every later line to `path` (the runner's --log). Returns false if it cannot be opened.
    static bool CopyToFile(const std::string& path);
    /// Standard error output can be muted (tests capture instead).
    static void SetStderrEnabled(bool enabled);
};

/// Collects log lines while alive; tests read them. Captures nest: every live capture sees each line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return m_Entries; }
    bool Contains(std::string_view text) const;
    bool ContainsSubstring(std::string_view fragment) const;
    std::size_t Count(std::string_view text) const;
    void Clear() { m_Entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> m_Entries;
};

}  // namespace hw
