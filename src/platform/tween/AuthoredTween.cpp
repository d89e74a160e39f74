/*
 * Reads and writes tweens authored as JSON. The record's fields are read first through a shared
 * field table; then from and to are brought to the number of components their property needs, and
 * the ranges are checked. A tween value carries its own component count, and a count of 0 means it
 * was not authored.
 */
#include "platform/tween/AuthoredTween.h"

namespace hw {

bool FieldTraits<TweenValue>::Read(const Json& j, TweenValue& out, LoadContext& ctx,
                                   const std::string& path) {
    // Filled in locally and copied to out at the end, so a failed read leaves out as it was.
    TweenValue v;
    if (j.is_null()) {  // not authored (as dumps and clones write it)
        out = v;
        return true;
    }
    if (j.is_number()) {
        v.count = 1;
        if (!FieldTraits<float>::Read(j, v.value.x, ctx, path)) return false;
        out = v;
        return true;
    }
    if (!j.is_array() || j.empty() || j.size() > 4) {
        ctx.Error(path, "expected a number or an array of 1 to 4 numbers, found " + detail::Describe(j));
        return false;
    }
    v.count = static_cast<int>(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!FieldTraits<float>::Read(j[i], v.value[static_cast<int>(i)], ctx,
                                      path + "[" + std::to_string(i) + "]"))
            return false;
    out = v;
    return true;
}

// A single number is written as an array of one, which reads back with the same count of 1.
Json FieldTraits<TweenValue>::Write(const TweenValue& v, const WriteContext&) {
    if (v.count == 0) return nullptr;
    Json a = Json::array();
    for (int i = 0; i < v.count; ++i) a.push_back(detail::WriteFloat(v.value[i]));
    return a;
}

void AuthoredTween::DescribeFields(RecordBuilder<AuthoredTween>& b) {
    b.Field("id", &AuthoredTween::id)
        .Field("property", &AuthoredTween::property)
        .Field("target", &AuthoredTween::target)
        .Field("from", &AuthoredTween::from)
        .Field("to", &AuthoredTween::to)
        .Field("relative", &AuthoredTween::relative)
        .Field("duration", &AuthoredTween::duration)
        .Field("delay", &AuthoredTween::delay)
        .Field("ease", &AuthoredTween::ease)
        .Field("curve", &AuthoredTween::curve)
        .Field("loops", &AuthoredTween::loops)
        .Field("loopMode", &AuthoredTween::loopMode)
        .Field("autoPlay", &AuthoredTween::autoPlay)
        .Field("onComplete", &AuthoredTween::onComplete);
}

int AuthoredTween::ValueCount(TweenProperty property) {
    switch (property) {
        case TweenProperty::Opacity:
            return 1;
        case TweenProperty::Color:
            return 4;
        default:
            return 3;
    }
}

const std::vector<FieldDesc>& FieldTraits<AuthoredTween>::Fields() {
    // The table is built on the first call and shared by all later reads.
    static const std::vector<FieldDesc> fields = [] {
        std::vector<FieldDesc> f;
        RecordBuilder<AuthoredTween> builder(f);
        AuthoredTween::DescribeFields(builder);
        return f;
    }();
    return fields;
}

namespace {

/// Brings an authored value to the property's number of components, or names what is wrong.
std::string Normalise(TweenValue& v, TweenProperty property) {
    // An absent value is no error here: from may be left out, and a missing to is reported by the
    // caller.
    if (v.count == 0) return "";
    const int need = AuthoredTween::ValueCount(property);
    if (v.count == need) return "";
    // The short forms are filled in: a scale of 2 becomes (2, 2, 2), a position of (5, 3) becomes
    // (5, 3, 0), and a colour without alpha gets 1. Other mismatches are refused, such as a single
    // number for a colour: "expected 4 numbers, found 1".
    if (property == TweenProperty::Scale && v.count == 1) {
        v.value = Vec4(v.value.x, v.value.x, v.value.x, 0.0f);
    } else if (property == TweenProperty::Position && v.count == 2) {
        v.value.z = 0.0f;
    } else if (property == TweenProperty::Color && v.count == 3) {
        v.value.w = 1.0f;
    } else {
        return "expected " + std::to_string(need) + (need == 1 ? " number" : " numbers") + ", found " +
               std::to_string(v.count);
    }
    v.count = need;
    return "";
}

}  // namespace

bool FieldTraits<AuthoredTween>::Read(const Json& j, AuthoredTween& out, LoadContext& ctx,
                                      const std::string& path) {
    if (!detail::ReadRecordFields(Fields(), &out, j, ctx, path)) return false;
    bool ok = true;
    // Records the problem and lets the checks go on, so one load reports every fault of the tween.
    // The result is false, although out already holds the values read.
    auto fail = [&](const std::string& field, const std::string& problem) {
        ctx.Error(path + "." + field, problem);
        ok = false;
    };
    if (out.to.count == 0) fail("to", "a tween needs \"to\"");
    // Done after all fields are read, because the number of components depends on the property.
    if (std::string p = Normalise(out.from, out.property); !p.empty()) fail("from", p);
    if (std::string p = Normalise(out.to, out.property); !p.empty()) fail("to", p);
    // Zero is accepted for both duration and delay.
    if (out.duration < 0) fail("duration", "must not be negative");
    if (out.delay < 0) fail("delay", "must not be negative");
    // Zero loops is refused, and -1 is the one negative count allowed.
    if (out.loops == 0 || out.loops < -1) fail("loops", "must be a positive count or -1 (for ever)");
    if (out.ease == TweenEase::Custom && out.curve.empty()) fail("curve", "the Custom ease needs a curve");
    return ok;
}

}  // namespace hw
