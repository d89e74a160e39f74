/*
 * Declares the clips and mixers for cutscene tracks that drive materials, emission, lights,
 * images, text and transforms. Each track pairs a clip struct, which carries the values for one
 * stretch of the sequence, with a mixer whose Process gets the frame and the bound object. Apart
 * from the transform mixer, each mixer keeps the bound object, its earlier values and a
 * first-frame flag, and overrides OnGraphStop or OnDestroy for the end of the track.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Curve.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/sequencer/ExposedReference.h"
#include "platform/sequencer/SequenceAsset.h"
#include "platform/sequencer/TrackKind.h"

namespace hw {

class Image;
class Light;
class Renderer;
class TextLabel;

// The cutscene track kinds that change what is seen. The blending ones give each animated value as
// the weight-sum of the clips' values plus the bound object's own value (captured on the first frame
// the mixer processes) times one minus the total weight.

struct MaterialIndexPair {
    std::shared_ptr<Material> replacementMaterial;
    int materialIndexToReplace = 0;
    static void Describe(RecordBuilder<MaterialIndexPair>& r) {
        r.Field("replacementMaterial", &MaterialIndexPair::replacementMaterial)
            .Field("materialIndexToReplace", &MaterialIndexPair::materialIndexToReplace);
    }
};

struct MaterialSwitcherBehaviour final : ClipBehaviourOf<MaterialSwitcherBehaviour> {
    std::vector<MaterialIndexPair> materialIndexPairs;
    std::vector<std::shared_ptr<Material>> materials;
    bool setupCorrectly = false;

    /// Builds `materials` from a copy of the renderer's materials; false when a pair is invalid.
    bool SetMaterials(const std::vector<std::shared_ptr<Material>>& sharedMaterialsCopy);
    static void Describe(RecordBuilder<MaterialSwitcherBehaviour>& r);
};

class MaterialSwitcherMixerBehaviour final : public TrackMixer {
public:
    void Process(MixerFrame& frame, Object* binding) override;
    void OnDestroy(MixerFrame& frame) override;

private:
    bool Setup(MixerFrame& frame, Renderer& renderer);
    Ref<Renderer> m_Renderer;
    std::vector<std::shared_ptr<Material>> m_Initial;
    std::vector<std::shared_ptr<Material>> m_DefaultMaterials;
    // Points at a list and owns nothing, so the vector it refers to must neither move nor be
    // destroyed while this is set.
    const std::vector<std::shared_ptr<Material>>* m_Applied = nullptr;
    bool m_FirstFrameHappened = false;
    bool m_Inert = false;  // a clip's pair can never be valid: the track applies nothing
};

struct StandardMaterialEmissionBehaviour final : ClipBehaviourOf<StandardMaterialEmissionBehaviour> {
    // Each clip names its own slot, but the mixer has room for one index and one material copy, so
    // a track can drive only a single slot and its clips have to agree on it.
    int materialIndex = 0;
    Color color = Color::Black();
    bool materialIndicesMatch = true;
    static void Describe(RecordBuilder<StandardMaterialEmissionBehaviour>& r);
};

class StandardMaterialEmissionMixerBehaviour final : public TrackMixer {
public:
    void OnGraphStart(MixerFrame& frame) override;
    void Process(MixerFrame& frame, Object* binding) override;
    void OnGraphStop(MixerFrame& frame) override;

private:
    int m_EmissionId = -1;
    Ref<Renderer> m_Renderer;
    // Materials are shared by pointer, so a colour written to the original would show on
    // everything else using it; the copy keeps the change to this renderer.
    std::shared_ptr<Material> m_Copy;
    std::shared_ptr<Material> m_Original;  // the material the copy stands in for
    int m_Index = 0;
    Color m_Default;
    bool m_FirstFrameHappened = false;
    bool m_Inert = false;
};

struct LightControlBehaviour final : ClipBehaviourOf<LightControlBehaviour> {
    Color color = Color::White();
    float intensity = 1.0f;
    float bounceIntensity = 1.0f;
    float range = 10.0f;
    static void Describe(RecordBuilder<LightControlBehaviour>& r);
};

class LightControlMixerBehaviour final : public TrackMixer {
public:
    void Process(MixerFrame& frame, Object* binding) override;
    void OnDestroy(MixerFrame& frame) override;

private:
    Ref<Light> m_Light;
    Color m_Color;
    // By the blending rule at the top, an own intensity of 2 under one clip of intensity 6 at
    // weight 0.25 gives 6 * 0.25 + 2 * 0.75 = 3.
    float m_Intensity = 1.0f, m_Bounce = 1.0f, m_Range = 10.0f;
    bool m_FirstFrameHappened = false;
};

struct ScreenFaderBehaviour final : ClipBehaviourOf<ScreenFaderBehaviour> {
    Color color = Color::Black();
    static void Describe(RecordBuilder<ScreenFaderBehaviour>& r) {
        r.Field("color", &ScreenFaderBehaviour::color);
    }
};

class ScreenFaderMixerBehaviour final : public TrackMixer {
public:
    void Process(MixerFrame& frame, Object* binding) override;
    void OnGraphStop(MixerFrame& frame) override;

private:
    Ref<Image> m_Image;
    Color m_Default;
    bool m_FirstFrameHappened = false;
};

struct TextSwitcherBehaviour final : ClipBehaviourOf<TextSwitcherBehaviour> {
    Color color = Color::White();
    int fontSize = 14;
    std::string text;
    static void Describe(RecordBuilder<TextSwitcherBehaviour>& r);
};

class TextSwitcherMixerBehaviour final : public TrackMixer {
public:
    void Process(MixerFrame& frame, Object* binding) override;
    void OnGraphStop(MixerFrame& frame) override;

private:
    Ref<TextLabel> m_Label;
    Color m_Color;
    int m_FontSize = 14;
    std::string m_Text;
    // Tracks the text by address without owning it, so the string pointed at must stay in place
    // while this is set.
    const std::string* m_Shown = nullptr;  // which text the label holds, so it is copied only on change
    bool m_FirstFrameHappened = false;
};

enum class TweenType { Linear = 0, Deceleration = 1, Harmonic = 2, Custom = 3 };
// A new TweenType enumerator needs its pair in this list too, or it has no name.
HW_ENUM_NAMES(TweenType, {"Linear", TweenType::Linear}, {"Deceleration", TweenType::Deceleration},
              {"Harmonic", TweenType::Harmonic}, {"Custom", TweenType::Custom});

struct TransformTweenBehaviour final : ClipBehaviourOf<TransformTweenBehaviour> {
    ExposedReference<Transform> startLocation;
    ExposedReference<Transform> endLocation;
    bool tweenPosition = true;
    bool tweenRotation = true;
    TweenType tweenType = TweenType::Linear;
    float customStartingSpeed = 0.0f;
    float customEndingSpeed = 0.0f;

    float inverseDuration = 0.0f;
    Vec3 startingPosition{0.0f};
    Quat startingRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Curve currentCurve;
    /// The clip has its start: its start location, or where the object stood when it first got weight.
    bool startKnown = false;

    static Curve CurveOf(TweenType type, float startingSpeed, float endingSpeed);
    // Both locations are scene objects named through exposed references. A further
    // ExposedReference field must be added here, or this clip leaves it unresolved.
    void ResolveReferences(const ExposedResolver& r) override {
        r.Resolve(startLocation);
        r.Resolve(endLocation);
    }
    void OnGraphStart(const ClipStart& start) override;
    static void Describe(RecordBuilder<TransformTweenBehaviour>& r);
};

// Unlike the other mixers it has no fields: the starting position and rotation live in each clip,
// guarded by startKnown. It overrides no stop or destroy hook, but does override OnSkip.
class TransformTweenMixerBehaviour final : public TrackMixer {
public:
    void Process(MixerFrame& frame, Object* binding) override;
    void OnSkip(MixerFrame& frame, Object* binding) override;

    // Rotations are blended as a weighted sum of quaternions, which is generally shorter than unit
    // length and must be normalised before use. Half of no turn plus half of a 90 degree turn has
    // length about 0.92; dividing by that gives the 45 degree turn.
    static Quat NormalizeQuaternion(Quat q);
    static Quat ScaleQuaternion(Quat q, float s);
    static Quat AddQuaternions(Quat a, Quat b);
    static float QuaternionMagnitude(Quat q);
};

void RegisterPictureTracks();

}  // namespace hw
