#include "platform/services/Device.h"

#include <spawn.h>
#include <sys/wait.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"

extern char** environ;

namespace hw {

Device::Device(Engine& engine) : m_Engine(engine) {}

Device::~Device() {
    // Openers still running are left to finish on their own; init reaps them once we are gone.
    ReapOpeners();
}

Device& Device::Current() {
    return Engine::Current().GetSystem<Device>();
}

bool Device::isMobilePlatform() const {
    const PreferenceStore& prefs = m_Engine.GetSystem<PreferenceStore>();
    if (prefs.HasKey(kMobilePreference)) return prefs.GetInt(kMobilePreference) != 0;
    return m_Touchscreen;
}

int Device::screenWidth() const {
    return m_Engine.GetSystem<InputSystem>().screenWidth();
}

int Device::screenHeight() const {
    return m_Engine.GetSystem<InputSystem>().screenHeight();
}

void Device::ReapOpeners() {
    std::erase_if(m_Openers, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;  // finished, or no longer ours
    });
}

void Device::OpenURL(const std::string& url) {
    ReapOpeners();
    const bool control = std::any_of(
        url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (control || (!url.empty() && url.front() == '-')) {
        Log::Error("Open link: refused a link that starts with '-' or holds control characters");
        return;
    }
    Log::Info("Open link: " + url);
    if (url.empty() || !m_Display) return;

#ifdef __EMSCRIPTEN__
    // In a page the link opens in a new tab; node (headless runs) has no window, and the log line is all.
    EM_ASM({ if (typeof window === 'object') window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
#else
    std::string program = m_Opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Error("Open link: cannot start " + program + ": " + std::strerror(error));
        return;
    }
    m_Openers.push_back(pid);
#endif
}

}  // namespace hw
