#include "platform/camerarig/CameraBrain.h"

#include "platform/render/Camera.h"

#include "platform/camerarig/CameraRigSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {
namespace {
// Frame times summed in single precision fall a hair short of round durations; a blend this close
// to its end has ended.
constexpr float kEndTolerance = 1e-5f;
}  // namespace

float CameraBrain::blendProgress() const {
    if (!m_Blending) return 1.0f;
    return Clamp01(m_Elapsed / m_Blend.duration);
}

void CameraBrain::BeginBlend(VirtualCamera& next) {
    // Blending on from a blend: the picture of this moment is the start, frozen. Otherwise the
    // outgoing camera keeps being followed for as long as it stays active.
    const VirtualCamera* previous = m_Live.get();
    if (m_Blending || !previous || !previous->isActiveAndEnabled()) {
        m_From.Reset();
        m_FromState = m_Output;
    } else {
        m_From = m_Live;
        m_FromState = previous->state();
    }
    m_Live = &next;
    m_Blend = defaultBlend;
    m_Elapsed = 0.0f;
    m_Blending = m_HasShown && !m_Blend.IsCut();
}

void CameraBrain::Place(VirtualCamera* live, float deltaTime) {
    if (!live) {
        m_Live.Reset();
        m_From.Reset();
        m_Blending = false;
        return;
    }
    if (live != m_Live.get()) {
        BeginBlend(*live);
    } else if (m_Blending) {
        m_Elapsed += deltaTime;
        if (m_Elapsed >= m_Blend.duration - kEndTolerance) m_Blending = false;
    }

    if (m_Blending) {
        if (const VirtualCamera* from = m_From.get(); from && from->isActiveAndEnabled())
            m_FromState = from->state();
        m_Output = CameraState::Blend(m_FromState, live->state(), m_Blend.Weight(blendProgress()));
    } else {
        m_From.Reset();
        m_Output = live->state();
    }
    m_HasShown = true;
    transform().SetPositionAndRotation(m_Output.position, m_Output.rotation);
    if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = m_Output.fieldOfView;
}

std::string CameraBrain::activeCameraPath() const {
    const VirtualCamera* live = m_Live.get();
    return live ? live->sceneObject().path() : std::string();
}

void CameraBrain::OnActivate() {
    Engine::Current().GetSystem<CameraRigSystem>().Add(*this);
}

void CameraBrain::OnDeactivate() {
    Engine::Current().GetSystem<CameraRigSystem>().Remove(*this);
    // A brain that comes back cuts to whatever is live then.
    m_Live.Reset();
    m_From.Reset();
    m_Blending = false;
    m_HasShown = false;
}

void CameraBrain::Describe(TypeBuilder<CameraBrain>& type) {
    type.Field("defaultBlend", &CameraBrain::defaultBlend)
        .Op("SetDefaultBlend", &CameraBrain::SetDefaultBlend)
        .Op("SetDefaultBlendDuration", &CameraBrain::SetDefaultBlendDuration)
        .Op("SetDefaultBlendStyle", &CameraBrain::SetDefaultBlendStyle)
        .State("activeCamera", [](const CameraBrain& b) { return b.activeCameraPath(); })
        .State("blending", [](const CameraBrain& b) { return b.isBlending(); })
        .State("blendProgress", [](const CameraBrain& b) { return b.blendProgress(); })
        .State("fieldOfView", [](const CameraBrain& b) { return b.fieldOfView(); });
}

}  // namespace hw
