#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class TargetDistributor;

/// One creature's registration with a hero's distributor. The creature writes `requireSlot` and
/// `requiredPoint` (where it would like to stand); the distributor writes `assignedSlot` (-1: none).
struct TargetFollower {
    bool requireSlot = false;
    int assignedSlot = -1;
    Vec3 requiredPoint{0.0f};
    Ref<TargetDistributor> distributor;
};

/// Shares out places round the hero among the creatures chasing it, so that they surround it
/// instead of queueing behind each other. `arcsCount` slots in fixed world directions round its
/// object; each frame every follower that requires a slot and has none takes the free slot whose
/// direction is nearest to its required point, and keeps it while it requires one.
class TargetDistributor final : public Component {
public:
    int arcsCount = 6;

    /// A new registration (the distributor keeps it until unregistered).
    std::shared_ptr<TargetFollower> RegisterNewFollower();
    void UnregisterFollower(const std::shared_ptr<TargetFollower>& follower);
    /// The world direction (horizontal, unit) of `slot`; zero for a slot that does not exist.
    Vec3 GetDirection(int slot) const;
    int followerCount() const { return static_cast<int>(m_Followers.size()); }

    static void Describe(TypeBuilder<TargetDistributor>& type);

    void OnCreate() override;
    void OnFrame() override;

private:
    void Assign();

    std::vector<std::shared_ptr<TargetFollower>> m_Followers;
    std::vector<char> m_Taken;
};

}  // namespace hw
