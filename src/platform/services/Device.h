#pragma once
#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineSystem.h"

namespace hw {

class Engine;

/// What the game asks of the device it runs on: whether it is a phone or tablet, the screen size,
/// the screen-sleep timeout and opening links. One per engine (`Engine::GetSystem<Device>()`,
/// `Device::Current()`). The runner tells it what the machine has (a touchscreen, a display);
/// the engine layer itself never looks at the window system.
///
/// Mobile: the preference "Device.Mobile" when it is set (non-zero: mobile; `--pref Device.Mobile=1`
/// tries the touch controls on a desktop), else whether a touchscreen is present.
///
/// Links: every link is logged as "Open link: URL". With a display the link is also handed to the
/// desktop's opener (`xdg-open`) as one argument of a spawned process, never through a shell;
/// headless, or without a display, the log line is all. The opener is not waited for (a browser
/// may stay open for hours); finished openers are reaped on later calls.
class Device final : public EngineSystem {
public:
    /// Screen-sleep timeouts in the platform's values: never sleep, or the system's own setting.
    static constexpr int kSleepNever = -1;
    static constexpr int kSleepSystemSetting = -2;
    static constexpr std::string_view kMobilePreference = "Device.Mobile";
    static constexpr const char* kDefaultOpener = "xdg-open";

    explicit Device(Engine& engine);
    ~Device() override;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    /// The current engine's device.
    static Device& Current();

    /// A phone or tablet: the preference, else a touchscreen (see above).
    bool isMobilePlatform() const;
    /// The screen in the pixels touches are reported in.
    int screenWidth() const;
    int screenHeight() const;

    /// Seconds of inactivity before the screen sleeps, or kSleepNever / kSleepSystemSetting. The
    /// desktop window keeps the screen awake while it is open whatever the value.
    int sleepTimeout() const { return m_SleepTimeout; }
    void SetSleepTimeout(int seconds) { m_SleepTimeout = seconds; }

    /// Logs the link and, with a display, opens it (see above). A link that starts with '-' or holds
    /// control characters is refused with a log line: the opener would read it as an option.
    void OpenURL(const std::string& url);

    // Told by the runner (tests set them too).
    void SetTouchscreen(bool present) { m_Touchscreen = present; }
    bool touchscreen() const { return m_Touchscreen; }
    void SetDisplay(bool present) { m_Display = present; }
    bool display() const { return m_Display; }
    /// The program that opens links ("xdg-open"; another desktop's opener, or a test's).
    void SetLinkOpener(std::string program) { m_Opener = std::move(program); }
    const std::string& linkOpener() const { return m_Opener; }

private:
    void ReapOpeners();

    Engine& m_Engine;
    bool m_Touchscreen = false;
    bool m_Display = false;
    int m_SleepTimeout = kSleepSystemSetting;
    std::string m_Opener = kDefaultOpener;
    std::vector<pid_t> m_Openers;  // spawned and not yet reaped
};

}  // namespace hw
