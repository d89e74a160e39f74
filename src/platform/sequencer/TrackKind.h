#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/FieldTraits.h"
#include "platform/engine/SceneObject.h"
#include "platform/sequencer/ClipBehaviour.h"
#include "platform/sequencer/TrackMixer.h"

namespace hw {

/// What a kind's clips may do in the sequence file: blend (ease in and out, overlap with
/// cross-fading weights) and extrapolate (hold before their start or past their end).
enum class ClipCaps : std::uint8_t { None = 0, Blending = 1, Extrapolation = 2, All = 3 };
inline bool Has(ClipCaps caps, ClipCaps what) {
    return (static_cast<std::uint8_t>(caps) & static_cast<std::uint8_t>(what)) != 0;
}

/// A kind of track: how its clips' data is read, what it binds to and how its mixer is made.
struct TrackKind {
    std::string name;
    ClipCaps caps = ClipCaps::None;
    /// What the binding names ("transform", "renderer", …), for messages; "" for kinds that bind nothing.
    std::string bindingName;
    /// The bound object as the mixer wants it (a component of the scene object, or the object).
    Object* (*bind)(SceneObject&) = nullptr;
    /// The clip's template read from its "data" (every field optional, unknown ones are errors).
    std::unique_ptr<ClipBehaviour> (*readClip)(const Json& data, LoadContext& ctx,
                                               const std::string& path) = nullptr;
    std::unique_ptr<TrackMixer> (*createMixer)() = nullptr;
    /// Checks a loaded track beyond its clips' fields (a jump to a marker that exists); returns the
    /// problem or "".
    std::string (*validate)(const SequenceTrack& track) = nullptr;
    /// True when a clip of this kind can keep the sequence from ever reaching its end.
    bool (*canHold)(const ClipBehaviour& clip, const SequenceClip& info) = nullptr;
};

/// Every track kind the sequencer knows, by name. The platform registers the activation track; the
/// game adds its own kinds when its types are registered, before any content loads.
class TrackKinds {
public:
    static void Register(TrackKind kind);
    static const TrackKind* Find(std::string_view name);
    static std::string Names();
};

namespace detail {
template <class T>
Object* BindAs(SceneObject& object) {
    if constexpr (std::is_same_v<T, SceneObject>)
        return &object;
    else
        return object.GetComponent<T>();
}
template <class B>
std::unique_ptr<ClipBehaviour> ReadClipAs(const Json& data, LoadContext& ctx, const std::string& path) {
    auto clip = std::make_unique<B>();
    if (!data.is_null() && !FieldTraits<B>::Read(data, *clip, ctx, path)) return nullptr;
    return clip;
}
}  // namespace detail

/// Registers kind `name` whose clips are `Behaviour`s (a record with `Describe(RecordBuilder&)`),
/// mixed by `Mixer`, bound to a `Binding` (void: no binding).
template <class Behaviour, class Mixer, class Binding = void>
TrackKind MakeTrackKind(const char* name, ClipCaps caps, const char* bindingName = "") {
    TrackKind kind;
    kind.name = name;
    kind.caps = caps;
    kind.bindingName = bindingName;
    if constexpr (!std::is_void_v<Binding>) kind.bind = &detail::BindAs<Binding>;
    kind.readClip = &detail::ReadClipAs<Behaviour>;
    kind.createMixer = [] { return std::unique_ptr<TrackMixer>(std::make_unique<Mixer>()); };
    return kind;
}

}  // namespace hw
