#pragma once

namespace hw {

/// Per-physics-step work for the hub's fixed tick list (`GameManager::m_FixedTickUpdate`), which the
/// hub calls once per physics step. Nothing in the game registers there yet; the list stays empty.
class IFixedUpdateOptimizer {
public:
    virtual void FixedTickUpdate() = 0;

protected:
    ~IFixedUpdateOptimizer() = default;
};

}  // namespace hw
