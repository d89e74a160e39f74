#include "sfx/SimpleFXSynth.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {
namespace {

constexpr float kMaxLength = 1099511627776.0f;  // 2^40: far past any memory, safely inside size_t
// Whether the game is running rather than a scene being edited; our runtime has no editor, so
// cached clips are always reused.
constexpr bool kGameIsRunning = true;

std::size_t FloorToSize(float value) {
    if (!(value >= 0.0f)) return 0;
    const float whole = std::floor(value);
    if (whole > kMaxLength) throw std::length_error("sound effect duration is too long to render");
    return static_cast<std::size_t>(whole);
}

}  // namespace

std::size_t SimpleFXSynth::BufferLength(float seconds) {
    return FloorToSize(seconds * static_cast<float>(kSampleRate) * static_cast<float>(kChannels));
}

std::size_t SimpleFXSynth::ClipFrames(float seconds) {
    return FloorToSize(seconds * static_cast<float>(kSampleRate));
}

std::vector<float> SimpleFXSynth::DrawNoise(const std::vector<SynthLayer>& layers, float duration) {
    const auto drawing = static_cast<std::size_t>(std::count_if(
        layers.begin(), layers.end(), [](const SynthLayer& layer) { return layer.oscType == OscType::Random; }));
    const std::size_t frames = BufferLength(duration) / 2;
    std::vector<float> noise(frames * drawing);
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t d = 0; d < drawing; ++d) noise[d * frames + i] = 2.0f * Random::Shared().Value() - 1.0f;
    return noise;
}

std::vector<float> SimpleFXSynth::RenderAudio() {
    // Frame by frame, the layers that draw random numbers draw them in layer order. With two or
    // more of them the numbers are drawn first in that order, one row per frame, and each layer
    // then renders in blocks from its column; a single one draws its own, in the same order.
    const auto drawing = std::count_if(layers.begin(), layers.end(),
                                       [](const SynthLayer& layer) { return layer.oscType == OscType::Random; });
    if (drawing > 1) {
        const std::vector<float> noise = DrawNoise(layers, duration);
        return Render(layers, duration, &noise);
    }
    return Render(layers, duration, nullptr);
}

std::vector<float> SimpleFXSynth::Render(std::vector<SynthLayer>& layers, float duration,
                                         const std::vector<float>* noise) {
    for (SynthLayer& layer : layers) layer.Reset();
    std::vector<float> buffer(BufferLength(duration), 0.0f);
    const std::size_t frames = buffer.size() / 2;
    const bool drawn = noise && !noise->empty();
    // The mono sum is built in the buffer's right half, then spread over the whole of it from the
    // front: frame i's pair never overtakes the mono value of a later frame.
    float* mono = buffer.data() + (buffer.size() - frames);
    std::size_t column = 0;
    for (SynthLayer& layer : layers) {
        const bool draws = drawn && layer.oscType == OscType::Random;
        layer.RenderAdd(duration, mono, frames, draws ? noise->data() + frames * column++ : nullptr);
    }
    for (std::size_t i = 0; i < frames; ++i) {
        const float s = mono[i];
        buffer[2 * i] = s;
        buffer[2 * i + 1] = s;
    }
    if (buffer.size() % 2 != 0) buffer.back() = 0.0f;  // held the last mono value
    return buffer;
}

std::unordered_map<std::string, std::shared_ptr<AudioClip>>& SimpleFXSynth::Clips() {
    static std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips;  // never cleared
    return clips;
}

std::shared_ptr<AudioClip> SimpleFXSynth::CachedClip(const std::string& name) {
    const auto found = Clips().find(name);
    return found == Clips().end() ? nullptr : found->second;
}

void SimpleFXSynth::Init() {
    if (!audio) audio = Ref<AudioSource>(GetComponent<AudioSource>());
    if (!audio) return;
    if (kGameIsRunning) {
        if (auto cached = CachedClip(fxName)) {
            m_Clip = std::move(cached);
            audio->clip = m_Clip;
            return;
        }
    }
    auto made = AudioClip::Create(sceneObject().name(), ClipFrames(duration), kChannels, kSampleRate, false);
    Clips()[fxName] = made;
    made->SetData(RenderAudio(), 0);
    m_Clip = std::move(made);
    audio->clip = m_Clip;
}

void SimpleFXSynth::Play() {
    Init();
    if (audio) audio->Play();
}

Routine SimpleFXSynth::Start() {
    if (!playOnStart) co_return;
    co_await Wait(2.0f * Random::Shared().Value());
    Play();
}

void SimpleFXSynth::OnActivate() {
    Init();
}

void SimpleFXSynth::OnStart() {
    StartRoutine(Start());
}

void SimpleFXSynth::Describe(TypeBuilder<SimpleFXSynth>& type) {
    type.Field("fxName", &SimpleFXSynth::fxName)
        .Field("duration", &SimpleFXSynth::duration)
        .Field("playOnStart", &SimpleFXSynth::playOnStart)
        .Field("layers", &SimpleFXSynth::layers)
        .Field("audio", &SimpleFXSynth::audio)
        .Op("Init", &SimpleFXSynth::Init)
        .Op("Play", &SimpleFXSynth::Play)
        .State("clip", [](const SimpleFXSynth& synth) { return synth.m_Clip ? synth.m_Clip->name() : ""; });
}

}  // namespace hw
