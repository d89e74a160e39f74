#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/EventHook.h"
#include "platform/engine/FieldTraits.h"
#include "platform/engine/SceneObject.h"
#include "platform/math/Curve.h"
#include "platform/math/Math.h"
#include "platform/tween/Easing.h"

namespace hw {

/// What a tween drives on its target object. Position is the UI anchored position on an object
/// with a RectTransform, else the local position; Scale the local scale; Rotation the local Euler
/// angles (degrees, so a tween can spin past 360); Opacity a panel group's opacity, else a UI
/// graphic's alpha; Color a UI graphic's colour, else the renderer's own material colour.
enum class TweenProperty : std::uint8_t { Position, Scale, Rotation, Opacity, Color };
/// How repeats run: from the start again, back and forth, or each repeat carrying on from where the
/// last one ended.
enum class TweenLoopMode : std::uint8_t { Restart, Yoyo, Incremental };

HW_ENUM_NAMES(TweenProperty, {"Position", TweenProperty::Position}, {"Scale", TweenProperty::Scale},
              {"Rotation", TweenProperty::Rotation}, {"Opacity", TweenProperty::Opacity},
              {"Color", TweenProperty::Color});
HW_ENUM_NAMES(TweenLoopMode, {"Restart", TweenLoopMode::Restart}, {"Yoyo", TweenLoopMode::Yoyo},
              {"Incremental", TweenLoopMode::Incremental});

/// A tween's end value: one to four numbers, as the property needs them. In content a number or an
/// array; `count` 0 means not authored.
struct TweenValue {
    Vec4 value{0.0f};
    int count = 0;
};

template <>
struct FieldTraits<TweenValue> {
    static bool Read(const Json& j, TweenValue& out, LoadContext& ctx, const std::string& path);
    static Json Write(const TweenValue& v, const WriteContext&);
    static constexpr const char* kName = "tween value";
};

/// One tween as authored on a TweenPlayer. Without `from` the tween starts from the value the
/// property has when the tween first plays. With `relative`, `from` and `to` are offsets from that
/// first value. `loops` counts plays (−1: for ever); the delay comes once per restart.
struct AuthoredTween {
    std::string id;
    TweenProperty property = TweenProperty::Position;
    /// The object driven; the player's own object when not set.
    Ref<SceneObject> target;
    TweenValue from;
    TweenValue to;
    bool relative = false;
    float duration = 1.0f;
    float delay = 0.0f;
    TweenEase ease = TweenEase::OutQuad;
    Curve curve;
    int loops = 1;
    TweenLoopMode loopMode = TweenLoopMode::Restart;
    bool autoPlay = true;
    EventHook onComplete;

    static void DescribeFields(RecordBuilder<AuthoredTween>& b);
    /// The number of values the property takes (1 for Opacity, 4 for Color, 3 otherwise).
    static int ValueCount(TweenProperty property);
};

/// Reads the record and checks it as a whole: the values fit the property (a single number scales
/// uniformly; a colour without alpha is opaque), the times are not negative, the loop count is
/// positive or −1, and a Custom ease has a curve.
template <>
struct FieldTraits<AuthoredTween> {
    static const std::vector<FieldDesc>& Fields();
    static bool Read(const Json& j, AuthoredTween& out, LoadContext& ctx, const std::string& path);
    static Json Write(const AuthoredTween& v, const WriteContext& w) {
        return detail::WriteRecordFields(Fields(), &v, w);
    }
    static constexpr const char* kName = "tween";
};

}  // namespace hw
