#pragma once
#include <vector>

class btDiscreteDynamicsWorld;

namespace hw {

class Joint;
class RigidBody;

/// The joints of one physics world and their Bullet constraints. The world tells it when a body's
/// Bullet body is about to go (so no constraint is ever left pointing at a freed body), asks it to
/// take hold of what it can before each step and to find broken joints after it.
class JointSet {
public:
    explicit JointSet(btDiscreteDynamicsWorld& world);
    ~JointSet();
    JointSet(const JointSet&) = delete;
    JointSet& operator=(const JointSet&) = delete;

    void Add(Joint& joint);
    void Remove(Joint& joint);
    /// Lets go of every constraint that uses `body`'s Bullet body; they take hold again later.
    void BodyLeaving(RigidBody& body);
    void BeforeStep(float dt);
    /// Joints whose constraint broke in the step let go, run onBreak and are destroyed.
    void AfterStep();
    /// Lets go of everything (the world is going).
    void Clear();

    std::size_t size() const { return m_Joints.size(); }
    std::size_t holdingCount() const;

private:
    void TryHold(Joint& joint, float dt);
    void LetGo(Joint& joint);

    btDiscreteDynamicsWorld& m_World;
    std::vector<Joint*> m_Joints;
    std::vector<Joint*> m_Broken;  // scratch of AfterStep
};

}  // namespace hw
