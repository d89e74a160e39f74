/*
 * Moves an upright capsule by sweeping its Bullet shape through the world and shifting its object
 * by the result. Move() brings pending transform writes in, then Attempt() goes up, sideways and
 * down, in that order, on a local copy of the capsule's centre. Move() applies the displacement
 * and stores the flags and velocity. The flags feed back: the next Move() climbs steps if this one
 * touched ground below.
 */
#include "platform/physics/CharacterCapsule.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace hw {
namespace {

constexpr int kSlideIterations = 4;
constexpr float kMinMove = 1e-6f;

Json WriteVec3(Vec3 v) {
    return FieldTraits<Vec3>::Write(v, WriteContext());
}

}  // namespace

CharacterCapsule::CharacterCapsule() {
    m_UprightOwnObject = true;
}
CharacterCapsule::~CharacterCapsule() = default;

ColliderShape CharacterCapsule::shape() const {
    ColliderShape s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    // A capsule cannot be shorter than its two caps: radius 0.5 with height 0.6 gives 1.0 here, a
    // sphere.
    s.height = std::max(height, 2.0f * radius);
    s.direction = CapsuleDirection::Y;
    s.center = center;
    return s;
}

void CharacterCapsule::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void CharacterCapsule::SetHeight(float value) {
    height = value;
    ShapeChanged();
}

void CharacterCapsule::SetCenter(Vec3 value) {
    center = value;
    ShapeChanged();
}

void CharacterCapsule::Describe(TypeBuilder<CharacterCapsule>& type) {
    type.Field("radius", &CharacterCapsule::radius)
        .Field("height", &CharacterCapsule::height)
        .Field("center", &CharacterCapsule::center)
        .Field("slopeLimit", &CharacterCapsule::slopeLimit)
        .Field("stepOffset", &CharacterCapsule::stepOffset)
        .Field("skinWidth", &CharacterCapsule::skinWidth);
    type.Op("Move", &CharacterCapsule::Move)
        .Op("SetRadius", &CharacterCapsule::SetRadius)
        .Op("SetHeight", &CharacterCapsule::SetHeight)
        .Op("SetCenter", &CharacterCapsule::SetCenter);
    type.State("isGrounded", [](const CharacterCapsule& c) { return c.isGrounded(); });
    type.State("collisionFlags",
               [](const CharacterCapsule& c) { return static_cast<int>(c.collisionFlags()); });
    type.State("velocity", [](const CharacterCapsule& c) { return WriteVec3(c.velocity()); });
}

// Built anew for each query, so a changed object layer counts from the next sweep. Sweeps start
// inside the capsule's own collider, hence the excluded hierarchy.
QueryFilter CharacterCapsule::MoveFilter() const {
    QueryFilter filter;
    filter.layerMask = Layers::CollisionMask(sceneObject().layer());
    filter.hitTriggers = false;
    filter.excludeHierarchy = &transform();
    filter.onlyColliding = true;
    return filter;
}

CollisionFlags CharacterCapsule::Move(Vec3 motion) {
    if (!std::isfinite(motion.x + motion.y + motion.z)) {
        if (!m_WarnedNonFinite)
            Log::Warning("CharacterCapsule on " + sceneObject().path() +
                         ": Move with a motion that is not finite is ignored");
        m_WarnedNonFinite = true;
        // A zero motion still runs the rest, so the flags and velocity are cleared instead of
        // keeping the last move's values.
        motion = Vec3(0.0f);
    }
    if (!m_World || !m_Object) {
        m_Flags = CollisionFlags::None;
        m_Velocity = Vec3(0.0f);
        return m_Flags;
    }
    m_World->SyncTransforms();
    const Vec3 start = FromBullet(m_Object->getWorldTransform().getOrigin());
    const bool moving = SqrMagnitude(motion) > kMinMove * kMinMove;
    CollisionFlags flags = CollisionFlags::None;
    Vec3 end = start;
    if (moving) {
        // Steps are climbed only from the ground, and only when going somewhere.
        const bool sideways = motion.x * motion.x + motion.z * motion.z > kMinMove * kMinMove;
        // isGrounded() still tells about the previous move here, as m_Flags is written at the end.
        const float lift = isGrounded() && sideways ? std::max(stepOffset, 0.0f) : 0.0f;
        bool steep = false;
        end = Attempt(start, motion, lift, flags, steep);
        // A lift that ends on ground too steep to walk was climbing a slope, not a step.
        if (lift > 0 && steep) end = Attempt(start, motion, 0.0f, flags, steep);
    }
    // The sweeps track the capsule's centre, which `center` may set apart from the object's
    // position, so the displacement is carried over and not the place.
    const Vec3 delta = end - start;
    if (delta != Vec3(0.0f)) transform().SetPosition(transform().position() + delta);
    const float dt = Time::deltaTime();
    // Uses the distance achieved, not the one asked for, so a capsule held by a wall reports no
    // speed into it.
    m_Velocity = dt > 0 ? delta / dt : Vec3(0.0f);
    m_Flags = flags;
    return flags;
}

Vec3 CharacterCapsule::Attempt(Vec3 start, Vec3 motion, float lift, CollisionFlags& flags,
                               bool& steepGround) const {
    Vec3 position = start;
    flags = CollisionFlags::None;
    steepGround = false;
    const float vertical = motion.y;
    const Vec3 sideways(motion.x, 0.0f, motion.z);

    // Up: the lift for a step, then any upward motion.
    float lifted = 0.0f;
    const float up = lift + std::max(vertical, 0.0f);
    if (up > 0) {
        const float before = position.y;
        RaycastHit hit;
        // A ceiling met by the step lift alone is not reported; Above needs upward motion that was
        // asked for.
        if (Sweep(position, Vec3(0.0f, up, 0.0f), hit) && vertical > 0) flags = flags | CollisionFlags::Above;
        // Keeps the lift's share of the climb, to be undone later: lift 0.3 plus vertical 0.2
        // rising the full 0.5 gives 0.3, while a ceiling after 0.1 gives 0.1.
        lifted = std::min(lift, position.y - before);
    }
    if (SqrMagnitude(sideways) > kMinMove * kMinMove && SlideSideways(position, sideways))
        flags = flags | CollisionFlags::Sides;
    // Down: undo the lift, then any downward motion.
    const float down = lifted + std::max(-vertical, 0.0f);
    bool touchedSteep = false;
    if (down > 0 && SettleDown(position, down, steepGround, touchedSteep))
        flags = flags | CollisionFlags::Below;
    // Ground too steep to stand on held the capsule back like a wall.
    if (touchedSteep) flags = flags | CollisionFlags::Sides;
    return position;
}

bool CharacterCapsule::Sweep(Vec3& position, Vec3 motion, RaycastHit& hit) const {
    const float length = Magnitude(motion);
    if (length < kMinMove) return false;
    const Vec3 direction = motion / length;
    const float skin = std::max(skinWidth, 0.001f);
    const auto& capsule = static_cast<const btConvexShape&>(*m_Shape);
    // Casts `skin` farther than the move, so a surface just past its end still holds the capsule
    // off.
    if (!m_World->SweepShape(capsule, ToBullet(position, QuatIdentity()), direction * (length + skin),
                             MoveFilter(), hit)) {
        position += motion;
        return false;
    }
    // With skin 0.08 and length 0.5, a hit at 0.4 moves 0.32. A hit at 0.05 moves nothing: the
    // clamp keeps the capsule from being pushed backwards.
    position += direction * std::clamp(hit.distance - skin, 0.0f, length);
    return true;
}

bool CharacterCapsule::SlideSideways(Vec3& position, Vec3 motion) const {
    // The y of a unit normal is the cosine of the slope, so a limit of 45 degrees makes a surface
    // below about 0.707 a wall.
    const float walkable = std::cos(Clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    const Vec3 wanted = motion;
    Vec3 remaining = motion;
    bool touched = false;
    for (int i = 0; i < kSlideIterations && SqrMagnitude(remaining) > kMinMove * kMinMove; ++i) {
        const Vec3 before = position;
        RaycastHit hit;
        if (!Sweep(position, remaining, hit)) break;
        touched = true;
        Vec3 normal = hit.normal;
        // Too steep to walk: slide along it as if it were vertical, never up it.
        if (normal.y < walkable) {
            const Vec3 flat(normal.x, 0.0f, normal.z);
            if (SqrMagnitude(flat) > 1e-8f) normal = Normalized(flat);
        }
        Vec3 rest = remaining - (position - before);
        const float into = Dot(rest, normal);
        // Removes the part of the motion that runs into the surface. Motion (1, 0, 0) against a
        // 30-degree slope with normal (-0.5, 0.866, 0) becomes (0.75, 0.433, 0), which climbs it.
        if (into < 0) rest -= normal * into;
        if (Dot(rest, wanted) <= 0) break;  // a corner: going on would turn back
        remaining = rest;
    }
    return touched;
}

bool CharacterCapsule::SettleDown(Vec3& position, float distance, bool& steepGround,
                                  bool& touchedSteep) const {
    const float walkable = std::cos(Clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
    Vec3 remaining(0.0f, -distance, 0.0f);
    bool touched = false;
    for (int i = 0; i < kSlideIterations && SqrMagnitude(remaining) > kMinMove * kMinMove; ++i) {
        const Vec3 before = position;
        RaycastHit hit;
        if (!Sweep(position, remaining, hit)) break;
        if (hit.normal.y <= 1e-3f) {
            // Brushing a wall or an overhang on the way down: slide past it.
            const Vec3 rest = remaining - (position - before);
            remaining = rest - hit.normal * std::min(Dot(rest, hit.normal), 0.0f);
            continue;
        }
        touched = true;
        // Holds the latest ground touched, so a slide that ends on walkable ground clears it while
        // touchedSteep stays set.
        steepGround = SurfaceNormalY(hit, position) < walkable;
        if (!steepGround) break;
        touchedSteep = true;
        // Too steep to stand on: slide down along it.
        Vec3 rest = remaining - (position - before);
        rest -= hit.normal * std::min(Dot(rest, hit.normal), 0.0f);
        // Stops once the slide no longer leads down. On a 60-degree slope with normal (0.866, 0.5,
        // 0), a remainder of (0, -0.4, 0) becomes (0.173, -0.3, 0) and goes on.
        if (rest.y >= -kMinMove) break;
        remaining = rest;
    }
    return touched;
}

float CharacterCapsule::SurfaceNormalY(const RaycastHit& contact, Vec3 capsuleCenter) const {
    Vec3 outward(contact.point.x - capsuleCenter.x, 0.0f, contact.point.z - capsuleCenter.z);
    outward = Normalized(outward);
    // The ray starts 0.02 outward from the contact, away from the capsule's axis, and runs from
    // 0.05 above it to 0.05 below. At a step's edge that lands on the step's top. A miss, or a hit
    // on another collider, falls back to the contact's own normal.
    const Vec3 origin = contact.point + outward * 0.02f + Vec3(0.0f, 0.05f, 0.0f);
    RaycastHit surface;
    if (m_World->RaycastWith(origin, Vec3Down(), 0.1f, MoveFilter(), surface) &&
        surface.collider == contact.collider)
        return surface.normal.y;
    return contact.normal.y;
}

}  // namespace hw
