/*
 * Sends each line, under one lock, to standard error if enabled, to an optional copy file and to
 * the live captures. These sinks sit in one shared state that Write reads and the setup calls
 * change. A LogCapture adds itself on construction and removes itself on destruction, and its
 * queries search the lines it holds.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

namespace hw {
namespace {

struct LogState {
    std::mutex mutex;  // scene loads log from their worker thread
    // Not owned: each capture takes its own pointer out in its destructor.
    std::vector<LogCapture*> captures;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> copy{nullptr, &std::fclose};
    bool toStderr = true;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view text, const Object* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(std::string_view text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(std::string_view text, const Object* context) { Write(LogLevel::Error, text, context); }

void Log::Write(LogLevel level, std::string_view text, const Object*) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.toStderr) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (state.copy) {
        std::fwrite(text.data(), 1, text.size(), state.copy.get());
        std::fputc('\n', state.copy.get());
        // Flushed per line so that lines already written reach the file even if the program then
        // crashes.
        std::fflush(state.copy.get());
    }
    for (LogCapture* capture : state.captures) capture->m_Entries.push_back({level, std::string(text)});
}

bool Log::CopyToFile(const std::string& path) {
    // Mode "w" empties an existing file; if opening fails, an earlier copy file stays in use.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    std::lock_guard lock(State().mutex);
    // Closes the previous copy file, under the lock so that no Write is using it.
    State().copy.reset(file);
    return true;
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().toStderr = enabled;
}

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    auto& captures = State().captures;
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

// Matches a whole line exactly, unlike ContainsSubstring.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::ContainsSubstring(std::string_view fragment) const {
    return std::any_of(m_Entries.begin(), m_Entries.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

std::size_t LogCapture::Count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(m_Entries.begin(), m_Entries.end(), [&](const LogEntry& e) { return e.text == text; }));
}

}  // namespace hw
