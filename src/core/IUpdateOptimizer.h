#pragma once

namespace hw {

/// A component whose per-frame work the hub calls from its frame tick list instead of a frame hook of
/// its own: `AddUpdate` puts `TickUpdate` on `GameManager::Instance()->m_TickUpdate` when the component
/// is activated, `RemoveUpdate` takes it off when it is deactivated, so a deactivated registrant costs
/// nothing per frame. Both do nothing in a scene without a GameManager.
class IUpdateOptimizer {
public:
    virtual void AddUpdate() = 0;
    virtual void RemoveUpdate() = 0;
    virtual void TickUpdate() = 0;

protected:
    ~IUpdateOptimizer() = default;
};

}  // namespace hw
