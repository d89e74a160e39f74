/*
 * Updates the shot of the joined virtual cameras once a frame, picks the live one from the results
 * and hands it to the joined brains. The lists hold bare pointers, and virtual cameras enter and
 * leave them through OnActivate and OnDeactivate. List order carries no meaning, since the live
 * camera is found by priority and activation order alone.
 */
#include "platform/camerarig/CameraRigSystem.h"

#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Engine.h"

namespace hw {
template <class T>
void CameraRigSystem::Join(std::vector<T*>& list, T& item) {
    if (item.m_RigIndex >= 0) return;
    item.m_RigIndex = static_cast<std::int32_t>(list.size());
    list.push_back(&item);
}

template <class T>
void CameraRigSystem::Leave(std::vector<T*>& list, T& item) {
    // An index of -1 means not listed, so leaving twice does nothing.
    if (item.m_RigIndex < 0) return;
    const auto at = static_cast<std::size_t>(item.m_RigIndex);
    // The last entry fills the gap and takes over its index: removing A from [A, B, C] gives [C,
    // B] with C at 0. If the item is itself last, this changes nothing, and -1 is written at the
    // end so it sticks.
    list[at] = list.back();
    list[at]->m_RigIndex = item.m_RigIndex;
    list.pop_back();
    item.m_RigIndex = -1;
}

CameraRigSystem::CameraRigSystem(Engine& engine) : m_Engine(engine) {
    m_Cameras.reserve(32);
    m_Brains.reserve(4);
}

void CameraRigSystem::Add(VirtualCamera& camera) {
    // Renewed even when the camera is already listed, so adding it again makes it win ties.
    camera.m_ActivationOrder = m_NextActivation++;
    Join(m_Cameras, camera);
}

void CameraRigSystem::Remove(VirtualCamera& camera) {
    Leave(m_Cameras, camera);
    camera.m_ActivationOrder = 0;
}

void CameraRigSystem::Add(CameraBrain& brain) {
    Join(m_Brains, brain);
}

void CameraRigSystem::Remove(CameraBrain& brain) {
    Leave(m_Brains, brain);
}

VirtualCamera* CameraRigSystem::LiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : m_Cameras) {
        if (!best || camera->priority > best->priority ||
            (camera->priority == best->priority && camera->m_ActivationOrder > best->m_ActivationOrder))
            best = camera;
    }
    return best;
}

void CameraRigSystem::OnAfterLateFrame() {
    const float deltaTime = m_Engine.time().deltaTime;
    // Indexing with a fresh size() stays valid if a call adds or removes entries, where iterators
    // would not.
    for (std::size_t i = 0; i < m_Cameras.size(); ++i) {
        VirtualCamera* camera = m_Cameras[i];
        Engine::Guard(camera, "camera shot", [&] { camera->UpdateShot(deltaTime); });
    }
    // Picked after the shots, so the brains blend from this frame's state; may be nullptr.
    VirtualCamera* live = LiveCamera();
    for (std::size_t i = 0; i < m_Brains.size(); ++i) {
        CameraBrain* brain = m_Brains[i];
        Engine::Guard(brain, "camera brain", [&] { brain->Place(live, deltaTime); });
    }
}

}  // namespace hw
