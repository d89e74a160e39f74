#pragma once
#include <cstdint>
#include <string>

#include "platform/camerarig/BlendDefinition.h"
#include "platform/camerarig/CameraState.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Component.h"

namespace hw {

template <class T>
class TypeBuilder;

/// Sits on the real camera's object and places it, once per frame after every other after-all-updates
/// hook, from the live virtual camera: the active one of highest priority, a tie going to the one
/// activated most recently. When the live camera changes, the brain blends from what it showed to the
/// new shot with a copy of `defaultBlend` as it is at that moment; blends advance in game time, so
/// they stand still at time scale 0. A change during a blend starts a new blend from the picture
/// of that moment. The first shot a brain shows is a cut. With no active virtual camera the real
/// camera stays where it is.
class CameraBrain final : public Component {
public:
    BlendDefinition defaultBlend;

    /// The live virtual camera (the one shown, or being blended to); nullptr when none.
    VirtualCamera* activeCamera() const { return m_Live.get(); }
    bool isBlending() const { return m_Blending; }
    /// Elapsed share of the blend in force, 0..1; 1 when no blend runs.
    float blendProgress() const;
    /// The blend in force (meaningful while `isBlending`).
    const BlendDefinition& activeBlend() const { return m_Blend; }
    /// What the brain last gave the real camera, field of view included.
    const CameraState& output() const { return m_Output; }
    float fieldOfView() const { return m_Output.fieldOfView; }

    void SetDefaultBlend(BlendDefinition blend) { defaultBlend = std::move(blend); }
    void SetDefaultBlendDuration(float seconds) { defaultBlend.duration = seconds; }
    void SetDefaultBlendStyle(BlendStyle style) { defaultBlend.style = style; }

    /// The rig's per-frame pass: shows `live` (nullptr: none) after `deltaTime` seconds of game time.
    void Place(VirtualCamera* live, float deltaTime);

    static void Describe(TypeBuilder<CameraBrain>& type);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class CameraRigSystem;
    void BeginBlend(VirtualCamera& next);
    std::string activeCameraPath() const;

    Ref<VirtualCamera> m_Live;
    Ref<VirtualCamera> m_From;  // the outgoing camera while it stays active, else empty
    CameraState m_FromState;    // its last shot, or the frozen picture the blend started from
    BlendDefinition m_Blend;
    float m_Elapsed = 0.0f;
    bool m_Blending = false;
    bool m_HasShown = false;
    CameraState m_Output;
    std::int32_t m_RigIndex = -1;
};

}  // namespace hw
