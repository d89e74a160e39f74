/*
 * Drives what a cutscene shows: a renderer's materials and emission, a light, an image's colour, a
 * label's text and an object's path between two markers. Process casts the binding, blends the
 * clips by weight and writes the result to the target. Apart from the tween, each mixer first
 * captures the target's own values and hands them back in OnGraphStop or OnDestroy. For light,
 * image, text and tween, weight the clips leave free goes to the target's own value, so a clip
 * fades in from it and out to it.
 */
#include "levelflow/cutscene/PictureTracks.h"

#include <cmath>
#include <numbers>

#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace hw {
namespace {
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
// Weights up to this size do not count as an active clip when TextSwitcher chooses its text.
constexpr float kZeroWeight = 1e-6f;
}  // namespace

// ---- MaterialSwitcher -----------------------------------------------------------------------

void MaterialSwitcherBehaviour::Describe(RecordBuilder<MaterialSwitcherBehaviour>& r) {
    r.Field("materialIndexPairs", &MaterialSwitcherBehaviour::materialIndexPairs);
}

// Builds this clip's full material list from the renderer's copied one, with the replacements put
// in. The pairs are checked before anything is changed, so a false return leaves the clip's
// earlier list as it was. With three materials the valid indices are 0 to 2, and a pair naming 3
// fails.
bool MaterialSwitcherBehaviour::SetMaterials(const std::vector<std::shared_ptr<Material>>& copy) {
    for (const MaterialIndexPair& p : materialIndexPairs)
        if (!p.replacementMaterial || p.materialIndexToReplace < 0 ||
            p.materialIndexToReplace >= static_cast<int>(copy.size()))
            return false;
    materials.assign(copy.size(), nullptr);
    for (std::size_t j = 0; j < copy.size(); ++j) {
        const Material* source = copy[j].get();
        // There is no break, so if two pairs name the same index the later one wins.
        for (const MaterialIndexPair& p : materialIndexPairs)
            if (p.materialIndexToReplace == static_cast<int>(j)) source = p.replacementMaterial.get();
        // Each slot gets its own Material object, so changes made to it during the cutscene do not
        // reach the source asset. An empty slot stays empty.
        materials[j] = source ? std::make_shared<Material>(*source) : nullptr;
    }
    setupCorrectly = true;
    return true;
}

// Keeps two lists: m_Initial holds the renderer's own shared materials for OnDestroy to put back,
// and m_DefaultMaterials holds copies to show while no clip is active.
bool MaterialSwitcherMixerBehaviour::Setup(MixerFrame& frame, Renderer& renderer) {
    m_Initial = renderer.sharedMaterials();
    m_DefaultMaterials.clear();
    for (const auto& m : m_Initial)
        m_DefaultMaterials.push_back(m ? std::make_shared<Material>(*m) : nullptr);
    bool ok = true;
    // SetMaterials stands before "&& ok" so that it runs for each clip; the other way round, the
    // first failure would leave the later clips without a set-up.
    for (std::size_t i = 0; i < frame.inputCount(); ++i)
        ok = frame.behaviour<MaterialSwitcherBehaviour>(i).SetMaterials(m_DefaultMaterials) && ok;
    return ok;
}

void MaterialSwitcherMixerBehaviour::Process(MixerFrame& frame, Object* binding) {
    auto* renderer = static_cast<Renderer*>(binding);
    if (!renderer || m_Inert) return;
    if (!m_FirstFrameHappened) {
        // Must be read before Setup fills the list. It is false on the first call, which therefore
        // only prepares the copies and returns. The next call finds them, sets up once more and
        // goes on to apply a list.
        const bool hadCopy = !m_DefaultMaterials.empty();
        const bool ok = Setup(frame, *renderer);
        if (!ok) {
            // The pairs never change, so a set-up that fails once fails for good: stop trying.
            m_Inert = true;
            m_DefaultMaterials.clear();
            return;
        }
        m_Renderer = Ref<Renderer>(renderer);
        m_FirstFrameHappened = hadCopy;
        if (!m_FirstFrameHappened) return;
        // Setup refills the lists in place, so their addresses can match an earlier choice
        // although the contents are new. Null forces the copy below.
        m_Applied = nullptr;
    }
    // The default list stands unless a clip has weight. If several have, the last in input order
    // wins, since materials are switched and not blended.
    const std::vector<std::shared_ptr<Material>>* chosen = &m_DefaultMaterials;
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        const auto& clip = frame.behaviour<MaterialSwitcherBehaviour>(i);
        if (frame.weight(i) > 0.0f && clip.setupCorrectly) chosen = &clip.materials;
    }
    // The renderer's array is refilled in place, and only when the choice changes, so a steady
    // frame copies nothing.
    if (chosen != m_Applied) {
        renderer->materials.assign(chosen->begin(), chosen->end());
        m_Applied = chosen;
    }
}

// Puts the shared materials back only if Process got as far as applying a list; otherwise the
// renderer was never changed.
void MaterialSwitcherMixerBehaviour::OnDestroy(MixerFrame&) {
    if (!m_FirstFrameHappened) return;
    m_FirstFrameHappened = false;
    if (!m_DefaultMaterials.empty()) {
        if (m_Renderer) m_Renderer->SetSharedMaterials(m_Initial);
        m_DefaultMaterials.clear();
    }
    m_Applied = nullptr;
}

// ---- StandardMaterialEmission ---------------------------------------------------------------

void StandardMaterialEmissionBehaviour::Describe(RecordBuilder<StandardMaterialEmissionBehaviour>& r) {
    r.Field("materialIndex", &StandardMaterialEmissionBehaviour::materialIndex)
        .Field("color", &StandardMaterialEmissionBehaviour::color)
        .Field("materialIndicesMatch", &StandardMaterialEmissionBehaviour::materialIndicesMatch);
}

void StandardMaterialEmissionMixerBehaviour::OnGraphStart(MixerFrame&) {
    // Process and OnGraphStop both address the colour by this id, so it has to be looked up before
    // the first frame.
    m_EmissionId = Material::PropertyToID("_EmissionColor");
}

void StandardMaterialEmissionMixerBehaviour::Process(MixerFrame& frame, Object* binding) {
    auto* renderer = static_cast<Renderer*>(binding);
    // The set-up below reads clip 0, so a track without clips must leave here.
    if (!renderer || m_Inert || frame.inputCount() == 0) return;
    if (!m_FirstFrameHappened) {
        // The mixer copies one material only, so the first clip's index is taken as the measure
        // and the others must equal it. The slot must also exist and hold a material, since that
        // material is copied below.
        const int index = frame.behaviour<StandardMaterialEmissionBehaviour>(0).materialIndex;
        const int count = static_cast<int>(renderer->sharedMaterials().size());
        bool match = index >= 0 && index < count && renderer->sharedMaterials()[index];
        for (std::size_t i = 1; i < frame.inputCount(); ++i)
            match = match && frame.behaviour<StandardMaterialEmissionBehaviour>(i).materialIndex == index;
        if (!match) {
            // Stays set, so the warning is logged once and later frames return at the top.
            m_Inert = true;
            for (std::size_t i = 0; i < frame.inputCount(); ++i)
                frame.behaviour<StandardMaterialEmissionBehaviour>(i).materialIndicesMatch = false;
            Log::Warning(
                "StandardMaterialEmission track \"" + frame.track.name +
                "\": its clips must name one material index the renderer has; the track does nothing");
            return;
        }
        std::vector<std::shared_ptr<Material>> array = renderer->sharedMaterials();
        m_Index = index;
        m_Original = array[static_cast<std::size_t>(index)];
        m_Copy = std::make_shared<Material>(*m_Original);
        // Only this renderer gets the copy, so other objects that share the original material keep
        // their emission.
        array[static_cast<std::size_t>(index)] = m_Copy;
        renderer->SetSharedMaterials(std::move(array));
        // Read from the copy before the first SetColor, while it still carries the original's
        // colour.
        m_Default = m_Copy->GetColor(m_EmissionId);
        m_Renderer = Ref<Renderer>(renderer);
        m_FirstFrameHappened = true;
    }
    // Here free weight is not filled with the default, unlike in the light and fader mixers. A
    // colour at weight 0.5 gives half that colour, and with no active clip the emission is
    // Color::Clear().
    Color emission = Color::Clear();
    for (std::size_t i = 0; i < frame.inputCount(); ++i)
        emission = emission + frame.weight(i) * frame.behaviour<StandardMaterialEmissionBehaviour>(i).color;
    m_Copy->SetColor(m_EmissionId, emission);
}

void StandardMaterialEmissionMixerBehaviour::OnGraphStop(MixerFrame&) {
    if (m_Copy) {
        // Whoever still holds the copy sees the original emission again, even if the renderer has
        // let go of it.
        m_Copy->SetColor(m_EmissionId, m_Default);
        // The copy goes, so the renderer must not be left drawing it: its own material comes back.
        if (m_Renderer) {
            const auto& shared = m_Renderer->sharedMaterials();
            // The original returns only if the slot still exists and still holds the copy; a
            // material that something else put there meanwhile is kept.
            if (static_cast<std::size_t>(m_Index) < shared.size() &&
                shared[static_cast<std::size_t>(m_Index)] == m_Copy) {
                std::vector<std::shared_ptr<Material>> array = shared;
                array[static_cast<std::size_t>(m_Index)] = m_Original;
                m_Renderer->SetSharedMaterials(std::move(array));
            }
        }
    }
    m_Copy.reset();
    m_Original.reset();
    // The next play makes a new copy from whatever material the renderer has by then.
    m_FirstFrameHappened = false;
}

// ---- LightControl ---------------------------------------------------------------------------

void LightControlBehaviour::Describe(RecordBuilder<LightControlBehaviour>& r) {
    r.Field("color", &LightControlBehaviour::color)
        .Field("intensity", &LightControlBehaviour::intensity)
        .Field("bounceIntensity", &LightControlBehaviour::bounceIntensity)
        .Field("range", &LightControlBehaviour::range);
}

void LightControlMixerBehaviour::Process(MixerFrame& frame, Object* binding) {
    auto* light = static_cast<Light*>(binding);
    if (!light) return;
    // The light's own values have to be captured before the first write, because they serve both
    // as the rest of the blend and as what OnDestroy puts back.
    if (!m_FirstFrameHappened) {
        m_Light = Ref<Light>(light);
        m_Color = light->color;
        m_Intensity = light->intensity;
        m_Bounce = light->bounceIntensity;
        m_Range = light->range;
        m_FirstFrameHappened = true;
    }
    float total = 0.0f;
    Color color = Color::Clear();
    float intensity = 0.0f, bounce = 0.0f, range = 0.0f;
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        const float w = frame.weight(i);
        const auto& clip = frame.behaviour<LightControlBehaviour>(i);
        total += w;
        color = color + w * clip.color;
        intensity += w * clip.intensity;
        bounce += w * clip.bounceIntensity;
        range += w * clip.range;
    }
    // The share the clips leave to the light's own values. With an own intensity of 1 and a clip
    // of 3 at weight 0.25, the result is 0.75 + 0.75 = 1.5.
    const float rest = 1.0f - total;
    light->color = color + rest * m_Color;
    light->intensity = intensity + rest * m_Intensity;
    light->bounceIntensity = bounce + rest * m_Bounce;
    light->range = range + rest * m_Range;
}

// The values return when the mixer ends, not when the graph stops. The reference is tested first
// because the light may be gone before the mixer.
void LightControlMixerBehaviour::OnDestroy(MixerFrame&) {
    if (m_FirstFrameHappened && m_Light) {
        m_Light->color = m_Color;
        m_Light->intensity = m_Intensity;
        m_Light->bounceIntensity = m_Bounce;
        m_Light->range = m_Range;
    }
    m_FirstFrameHappened = false;
}

// ---- ScreenFader ----------------------------------------------------------------------------

void ScreenFaderMixerBehaviour::Process(MixerFrame& frame, Object* binding) {
    auto* image = static_cast<Image*>(binding);
    if (!image) return;
    // The image's colour at the first frame is the one the fade starts from and returns to, so it
    // is taken before anything is written.
    if (!m_FirstFrameHappened) {
        m_Image = Ref<Image>(image);
        m_Default = image->color;
        m_FirstFrameHappened = true;
    }
    float total = 0.0f;
    Color color = Color::Clear();
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        total += frame.weight(i);
        color = color + frame.weight(i) * frame.behaviour<ScreenFaderBehaviour>(i).color;
    }
    // A channel at 1 in the clip and 0 in the image reaches 0.5 at weight 0.5, and at zero weight
    // the image shows its own colour.
    image->color = color + (1.0f - total) * m_Default;
}

void ScreenFaderMixerBehaviour::OnGraphStop(MixerFrame&) {
    if (m_FirstFrameHappened && m_Image) m_Image->color = m_Default;
    m_FirstFrameHappened = false;
}

// ---- TextSwitcher ---------------------------------------------------------------------------

void TextSwitcherBehaviour::Describe(RecordBuilder<TextSwitcherBehaviour>& r) {
    r.Field("color", &TextSwitcherBehaviour::color)
        .Field("fontSize", &TextSwitcherBehaviour::fontSize)
        .Field("text", &TextSwitcherBehaviour::text);
}

void TextSwitcherMixerBehaviour::Process(MixerFrame& frame, Object* binding) {
    auto* label = static_cast<TextLabel*>(binding);
    if (!label) return;
    if (!m_FirstFrameHappened) {
        m_Label = Ref<TextLabel>(label);
        m_Color = label->color;
        m_FontSize = label->fontSize;
        m_Text = label->text;
        // No text has been written in this play yet, so the first comparison below must not match.
        m_Shown = nullptr;
        m_FirstFrameHappened = true;
    }
    float total = 0.0f, size = 0.0f, greatest = 0.0f;
    int active = 0;
    Color color = Color::Clear();
    const std::string* text = &m_Text;
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        const float w = frame.weight(i);
        const auto& clip = frame.behaviour<TextSwitcherBehaviour>(i);
        total += w;
        color = color + w * clip.color;
        size += w * static_cast<float>(clip.fontSize);
        // Text cannot be blended, so the heaviest clip supplies it. The strict comparison gives a
        // tie to the earlier input.
        if (w > greatest) {
            greatest = w;
            text = &clip.text;
        }
        if (std::fabs(w) > kZeroWeight) ++active;
    }
    const float rest = 1.0f - total;
    // The label's own text returns when it outweighs the clips: at 0.2 and 0.3 the rest is 0.5, so
    // neither clip's text shows. A single active clip is exempt and shows its text even at 0.2, so
    // a lone fade does not change wording half-way.
    if (active != 1 && rest > greatest) text = &m_Text;
    label->color = color + rest * m_Color;
    // Rounded to the nearest whole size: a clip of 41 at weight 0.5 over an own size of 20 gives
    // 20.5 + 10 = 30.5, which becomes 31.
    label->fontSize = static_cast<int>(std::lround(size + rest * static_cast<float>(m_FontSize)));
    // The pointer tells whether the choice changed, and the text comparison catches a label that
    // something else rewrote. A steady frame assigns nothing.
    if (text != m_Shown || label->text != *text) {
        label->text = *text;
        m_Shown = text;
    }
}

void TextSwitcherMixerBehaviour::OnGraphStop(MixerFrame&) {
    if (m_FirstFrameHappened && m_Label) {
        m_Label->color = m_Color;
        m_Label->fontSize = m_FontSize;
        m_Label->text = m_Text;
    }
    m_Shown = nullptr;
    m_FirstFrameHappened = false;
}

// ---- TransformTween -------------------------------------------------------------------------

void TransformTweenBehaviour::Describe(RecordBuilder<TransformTweenBehaviour>& r) {
    r.Field("startLocation", &TransformTweenBehaviour::startLocation)
        .Field("endLocation", &TransformTweenBehaviour::endLocation)
        .Field("tweenPosition", &TransformTweenBehaviour::tweenPosition)
        .Field("tweenRotation", &TransformTweenBehaviour::tweenRotation)
        .Field("tweenType", &TransformTweenBehaviour::tweenType)
        .Field("customStartingSpeed", &TransformTweenBehaviour::customStartingSpeed)
        .Field("customEndingSpeed", &TransformTweenBehaviour::customEndingSpeed);
}

// Gives the progress curve from (0, 0) to (1, 1) that Process evaluates over the clip's length.
// The two speeds matter only for Custom, where they scale a slope of π/2; a start speed of 1 and
// an end speed of 0 yield the same keys as Deceleration.
Curve TransformTweenBehaviour::CurveOf(TweenType type, float s, float e) {
    Curve c;
    switch (type) {
        case TweenType::Linear:
            return Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        case TweenType::Deceleration:
            // These are the end slopes of sin(πt/2): π/2 at t = 0 and 0 at t = 1, so the movement
            // sets off fast and settles gently.
            c.AddKey({0.0f, 0.0f, -kHalfPi, kHalfPi});
            c.AddKey({1.0f, 1.0f, 0.0f, 0.0f});
            return c;
        case TweenType::Harmonic:
            return Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
        case TweenType::Custom:
            c.AddKey({0.0f, 0.0f, -s * kHalfPi, s * kHalfPi});
            c.AddKey({1.0f, 1.0f, e * kHalfPi, e * kHalfPi});
            return c;
    }
    return c;
}

void TransformTweenBehaviour::OnGraphStart(const ClipStart& start) {
    // The duration is a divisor below, so a clip this short is reported and not set up.
    if (std::fabs(start.duration) < 1e-6) {
        Log::Error("A TransformTween cannot have a duration of zero.");
        return;
    }
    // Turns local time into a share of the clip: with a duration of 4 this is 0.25, so local time
    // 1 evaluates the curve at 0.25.
    inverseDuration = static_cast<float>(1.0 / start.duration);
    currentCurve = CurveOf(tweenType, customStartingSpeed, customEndingSpeed);
    // Cleared on each start so that a clip without a start marker takes its starting pose anew.
    // With a marker, the pose is sampled here once, and later movement of the marker is not
    // followed.
    startKnown = false;
    if (startLocation) {
        startingPosition = startLocation->position();
        startingRotation = startLocation->rotation();
        startKnown = true;
    }
}

Quat TransformTweenMixerBehaviour::ScaleQuaternion(Quat q, float s) {
    return Quat(q.w * s, q.x * s, q.y * s, q.z * s);
}
Quat TransformTweenMixerBehaviour::AddQuaternions(Quat a, Quat b) {
    return Quat(a.w + b.w, a.x + b.x, a.y + b.y, a.z + b.z);
}
float TransformTweenMixerBehaviour::QuaternionMagnitude(Quat q) {
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}
Quat TransformTweenMixerBehaviour::NormalizeQuaternion(Quat q) {
    const float m = QuaternionMagnitude(q);
    // Scaling by 1 / m needs a length above zero; without one, the identity rotation stands in.
    if (m <= 0.0f) {
        Log::Warning("Cannot normalize a quaternion with zero magnitude.");
        return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return ScaleQuaternion(q, 1.0f / m);
}

void TransformTweenMixerBehaviour::Process(MixerFrame& frame, Object* binding) {
    auto* t = static_cast<Transform*>(binding);
    if (!t) return;
    // Read anew on each frame, not kept from the first one, so free weight goes to wherever the
    // object stands now.
    const Vec3 defaultPosition = t->position();
    const Quat defaultRotation = t->rotation();
    Vec3 position(0.0f);
    // All four parts are zero, not the identity, because this is a running sum that would
    // otherwise contain an extra rotation.
    Quat rotation(0.0f, 0.0f, 0.0f, 0.0f);
    float positionWeight = 0.0f, rotationWeight = 0.0f;
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        auto& clip = frame.behaviour<TransformTweenBehaviour>(i);
        // A clip without a target adds no weight either, so its share falls to the object's
        // current pose.
        if (!clip.endLocation) continue;
        const float w = frame.weight(i);
        // Every clip without a start marker starts where the object stood when it first got weight
        // (not only the first such clip: a later one would otherwise start from the origin).
        if (!clip.startKnown) {
            if (!(w > 0.0f)) continue;
            clip.startingPosition = defaultPosition;
            clip.startingRotation = defaultRotation;
            clip.startKnown = true;
        }
        // Progress along the curve is not clamped here: a Custom curve that rises above 1 carries
        // the object past the end marker before it comes back.
        const float p =
            clip.currentCurve.Evaluate(static_cast<float>(frame.inputs[i].localTime) * clip.inverseDuration);
        if (clip.tweenPosition) {
            // Position and rotation count their weights apart, so a clip that tweens only one of
            // them leaves the other to the object's current value.
            positionWeight += w;
            position += w * glm::mix(clip.startingPosition, clip.endLocation->position(), p);
        }
        if (clip.tweenRotation) {
            rotationWeight += w;
            // The two rotations are mixed part by part and then brought back to unit length, since
            // such a mix is shorter than 1 whenever they differ.
            Quat q = NormalizeQuaternion(AddQuaternions(ScaleQuaternion(clip.startingRotation, 1.0f - p),
                                                        ScaleQuaternion(clip.endLocation->rotation(), p)));
            // q and -q are the same rotation, but summed with opposite signs they would cancel
            // out. Flipping to the side of the running sum prevents that; for the first clip the
            // dot product is 0 and nothing flips.
            if (glm::dot(rotation, q) < 0.0f) q = ScaleQuaternion(q, -1.0f);
            rotation = AddQuaternions(rotation, ScaleQuaternion(q, w));
        }
    }
    // With a total weight of 1 this adds nothing, and with no active clip the object keeps its
    // place.
    position += (1.0f - positionWeight) * defaultPosition;
    rotation = AddQuaternions(rotation, ScaleQuaternion(defaultRotation, 1.0f - rotationWeight));
    const float m = QuaternionMagnitude(rotation);
    // If the parts cancel to zero length there is no direction to normalize, so the object keeps
    // the rotation it had.
    t->SetPositionAndRotation(position, m > 0.0f ? ScaleQuaternion(rotation, 1.0f / m) : defaultRotation);
}

void TransformTweenMixerBehaviour::OnSkip(MixerFrame& frame, Object* binding) {
    auto* t = static_cast<Transform*>(binding);
    if (!t) return;
    // Doors and platforms a skip jumps over land where their tweens end, never half-way.
    for (std::size_t i = 0; i < frame.inputCount(); ++i) {
        if (!frame.inputs[i].skippedPast) continue;
        auto& clip = frame.behaviour<TransformTweenBehaviour>(i);
        if (!clip.endLocation) continue;
        if (clip.tweenPosition) t->SetPosition(clip.endLocation->position());
        if (clip.tweenRotation) t->SetRotation(clip.endLocation->rotation());
        // Start and end are now the same pose, so if Process still gives this clip weight, it
        // yields the end pose at whatever progress.
        clip.startKnown = true;
        clip.startingPosition = clip.endLocation->position();
        clip.startingRotation = clip.endLocation->rotation();
    }
}

// ---- registration ---------------------------------------------------------------------------

void RegisterPictureTracks() {
    // The last type argument is the binding type, which the mixer's Process assumes in its
    // static_cast. A change to one needs the same change to the other.
    TrackKinds::Register(MakeTrackKind<MaterialSwitcherBehaviour, MaterialSwitcherMixerBehaviour, Renderer>(
        "MaterialSwitcher", ClipCaps::Extrapolation, "renderer"));
    TrackKinds::Register(
        MakeTrackKind<StandardMaterialEmissionBehaviour, StandardMaterialEmissionMixerBehaviour, Renderer>(
            "StandardMaterialEmission", ClipCaps::All, "renderer"));
    TrackKinds::Register(MakeTrackKind<LightControlBehaviour, LightControlMixerBehaviour, Light>(
        "LightControl", ClipCaps::Blending, "light"));
    TrackKinds::Register(MakeTrackKind<ScreenFaderBehaviour, ScreenFaderMixerBehaviour, Image>(
        "ScreenFader", ClipCaps::Blending, "image"));
    TrackKinds::Register(MakeTrackKind<TextSwitcherBehaviour, TextSwitcherMixerBehaviour, TextLabel>(
        "TextSwitcher", ClipCaps::Blending, "text label"));
    TrackKinds::Register(MakeTrackKind<TransformTweenBehaviour, TransformTweenMixerBehaviour, Transform>(
        "TransformTween", ClipCaps::Blending, "transform"));
}

}  // namespace hw
