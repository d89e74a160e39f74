/*
 * Gives followers distinct directions round this object. Creatures register once and then write
 * their wishes into the shared TargetFollower; Assign reads these each frame and writes the slots
 * back. Followers choose in order of registration, so an earlier one wins a contested slot.
 */
#include "platform/kit/TargetDistributor.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace hw {

void TargetDistributor::Describe(TypeBuilder<TargetDistributor>& type) {
    type.Field("arcsCount", &TargetDistributor::arcsCount);
    type.State("followers", [](const TargetDistributor& d) { return d.followerCount(); });
}

void TargetDistributor::OnCreate() {
    // At least one slot keeps the division in GetDirection valid.
    arcsCount = std::max(1, arcsCount);
    m_Taken.assign(static_cast<std::size_t>(arcsCount), 0);
    m_Followers.reserve(32);
}

std::shared_ptr<TargetFollower> TargetDistributor::RegisterNewFollower() {
    auto follower = std::make_shared<TargetFollower>();
    follower->distributor = Ref<TargetDistributor>(this);
    m_Followers.push_back(follower);
    return follower;
}

void TargetDistributor::UnregisterFollower(const std::shared_ptr<TargetFollower>& follower) {
    auto it = std::find(m_Followers.begin(), m_Followers.end(), follower);
    if (it == m_Followers.end()) return;
    (*it)->assignedSlot = -1;
    (*it)->requireSlot = false;
    // The slot opens to others at the next Assign, which rebuilds m_Taken from the followers that
    // remain.
    m_Followers.erase(it);
}

Vec3 TargetDistributor::GetDirection(int slot) const {
    if (slot < 0 || slot >= arcsCount) return Vec3(0.0f);
    // Slot 0 points along +z and the angle turns towards +x: with six slots, slot 1 is at 60
    // degrees, about (0.87, 0, 0.5).
    const float angle = static_cast<float>(slot) * (2.0f * kPi / static_cast<float>(arcsCount));
    return Vec3(std::sin(angle), 0.0f, std::cos(angle));
}

void TargetDistributor::OnFrame() { Assign(); }

void TargetDistributor::Assign() {
    if (m_Taken.size() != static_cast<std::size_t>(arcsCount)) m_Taken.assign(static_cast<std::size_t>(arcsCount), 0);
    std::fill(m_Taken.begin(), m_Taken.end(), 0);
    // Held slots are all marked before anyone chooses; otherwise a newcomer could take the slot of
    // a follower later in the list.
    for (auto& f : m_Followers) {
        if (!f->requireSlot) f->assignedSlot = -1;
        if (f->assignedSlot >= 0) m_Taken[static_cast<std::size_t>(f->assignedSlot)] = 1;
    }
    const Vec3 centre = transform().position();
    for (auto& f : m_Followers) {
        if (!f->requireSlot || f->assignedSlot >= 0) continue;
        Vec3 want = f->requiredPoint - centre;
        want.y = 0.0f;
        int best = -1;
        float bestDot = -2.0f;
        for (int s = 0; s < arcsCount; ++s) {
            if (m_Taken[static_cast<std::size_t>(s)]) continue;
            const float d = glm::dot(want, GetDirection(s));
            // The length of want scales every dot product alike, so it need not be normalised. The
            // test on best accepts the first free slot even when its dot is below -2, and ties
            // keep the lower slot.
            if (best < 0 || d > bestDot) {
                best = s;
                bestDot = d;
            }
        }
        if (best < 0) continue;  // every slot is taken
        f->assignedSlot = best;
        m_Taken[static_cast<std::size_t>(best)] = 1;
    }
}

}  // namespace hw
