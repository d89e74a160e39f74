#include "app/hollowick/SdlAudioDevice.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>

#include "platform/audio/AudioRenderer.h"

namespace hw {

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

bool SdlAudioDevice::TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    m_Started = true;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = AudioRenderer::kChannels;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (m_Device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_Started = false;
        return false;
    }
    m_Rate = have.freq;
    const char* driver = SDL_GetCurrentAudioDriver();
    m_Driver = driver ? driver : "unknown";
    return true;
}

bool SdlAudioDevice::Open(std::string& problem) {
    Close();
    // With no sound hardware and no sound server in sight, go straight to the dummy driver rather
    // than let ALSA print its failures.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const bool server = runtime && (std::filesystem::exists(std::string(runtime) + "/pulse/native") ||
                                    std::filesystem::exists(std::string(runtime) + "/pipewire-0"));
    if (!std::getenv("SDL_AUDIODRIVER") && !server && !std::filesystem::exists("/dev/snd"))
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (TryOpen()) return true;
    const std::string first = SDL_GetError();
    // No sound card or sound server: SDL's dummy driver consumes sound at the real rate.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (TryOpen()) return true;
    problem = "cannot open a sound device (" + first + ")";
    return false;
}

void SdlAudioDevice::Start(AudioRenderer& renderer) {
    m_Renderer.store(&renderer);
    if (m_Device) SDL_PauseAudioDevice(m_Device, 0);
}

void SdlAudioDevice::Stop() {
    if (!m_Device) return;
    // After the lock no callback is running, and the next one sees no renderer.
    SDL_PauseAudioDevice(m_Device, 1);
    SDL_LockAudioDevice(m_Device);
    m_Renderer.store(nullptr);
    SDL_UnlockAudioDevice(m_Device);
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    AudioRenderer* renderer = device->m_Renderer.load();
    std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
    if (renderer)
        renderer->Render(out);
    else
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
}

void SdlAudioDevice::Close() {
    if (m_Device) {
        Stop();
        SDL_CloseAudioDevice(m_Device);
    }
    m_Device = 0;
    if (m_Started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_Started = false;
}

}  // namespace hw
