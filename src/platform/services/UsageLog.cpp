/*
 * Keeps the whole usage file in memory and writes all of it again on each append. The first append
 * loads what earlier runs left, after checking every line. The path doubles as the switch for
 * writing: when it is empty, records are only kept in memory.
 */
#include "platform/services/UsageLog.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/SafeFile.h"

namespace hw {

UsageLog::UsageLog(Engine& engine) : m_Engine(engine) {
    if (!engine.options().dataDir.empty()) m_Path = engine.options().dataDir + kFileName;
}

UsageLog& UsageLog::Current() {
    return Engine::Current().GetSystem<UsageLog>();
}

void UsageLog::OpenExisting() {
    // Set before any early return, so the file is examined once per run whatever the outcome.
    m_Opened = true;
    if (m_Path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::exists(m_Path, ec)) return;
    SafeFile::RemoveStaleTemporaries(m_Path);
    std::string error;
    const auto bytes = SafeFile::ReadAll(m_Path, &error);
    std::string problem;
    std::size_t records = 0;
    if (!bytes) {
        problem = "cannot be read: " + error;
    } else {
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        std::size_t start = 0;
        std::size_t line = 0;
        while (start < text.size() && problem.empty()) {
            std::size_t end = text.find('\n', start);
            ++line;
            if (end == std::string_view::npos) {
                // Every record ends in a newline, so a last line without one marks the file as
                // damaged; appending to it would also join two records.
                problem = "line " + std::to_string(line) + " has no line end";
                break;
            }
            const std::string_view row = text.substr(start, end - start);
            // The false argument turns exceptions off, so bad text comes back as a discarded
            // value. An empty line counts as bad too.
            const auto parsed = nlohmann::json::parse(row, nullptr, false);
            if (parsed.is_discarded() || !parsed.is_object())
                problem = "line " + std::to_string(line) + " is not a JSON object";
            else
                ++records;
            start = end + 1;
        }
        if (problem.empty()) {
            // Taken over only after every line has passed; otherwise the contents stay empty and
            // numbering restarts at 1.
            m_Contents.assign(text);
            m_Records = records;
            return;
        }
    }
    std::string movedTo;
    if (SafeFile::MoveAside(m_Path, &movedTo, &error)) {
        Log::Error("Usage file " + m_Path + " " + problem + "; moved it to " + movedTo + " and started a new one");
        return;
    }
    // Writing over a file that could not be set aside would lose it, so this run keeps to memory.
    Log::Error("Usage file " + m_Path + " " + problem + "; it cannot be moved aside (" + error +
               "), so usage records stay in memory this run");
    m_Path.clear();
}

bool UsageLog::Append(std::string_view kind, std::string_view name) {
    if (!m_Opened) OpenExisting();
    nlohmann::json record;
    // Numbered from the count of lines, not from the last stored number: after a file of 3 records
    // the next one is 4.
    record["seq"] = m_Records + 1;
    record["kind"] = kind;
    record["name"] = name;
    record["frame"] = m_Engine.time().frameCount;
    record["time"] = m_Engine.time().time;
    // Without an indent, dump gives a single line and escapes newlines inside strings, so one
    // record stays one line.
    m_Contents += record.dump();
    m_Contents += '\n';
    ++m_Records;
    if (m_Path.empty()) return true;
    std::string error;
    if (!SafeFile::WriteAtomically(m_Path, std::string_view(m_Contents), &error)) {
        if (error != m_LastError) Log::Error("Usage file not written: " + error);
        m_LastError = error;
        return false;
    }
    // Forgetting the error after a success means the same failure is logged again if it comes back
    // later.
    m_LastError.clear();
    return true;
}

}  // namespace hw
