/*
 * Owns the Bullet world and keeps it in step with the scene's colliders and rigid bodies. A
 * registered collider either becomes a part of the nearest body above it or gets a Bullet object
 * of its own, riding on that body if there is one. Change counters and copies of the last applied
 * settings show what has to be rebuilt or moved. Each step applies authored changes, syncs
 * transforms, feeds velocities to Bullet, simulates, writes poses back and finally delivers
 * contacts. Queries call SyncTransforms as well, so they see current placements between steps.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ProjectSettings.h"

namespace hw {
namespace {

// Given to bodies and separate collider objects alike. Bullet by default multiplies the two values
// of a touching pair, which makes 0.36.
constexpr float kFriction = 0.6f;

// The user pointer must be set before an object enters the world, because the pair filter reads it
// through here as soon as the object is added.
const PhysicsProxy& ProxyOf(const btCollisionObject& object) {
    return *static_cast<const PhysicsProxy*>(object.getUserPointer());
}

/// Which Bullet pairs the world computes contacts for: those whose layers collide, where neither side
/// has collision detection off and the two are not parts of one body, and that can report something:
/// a trigger pair needs a moving side (a body, something riding on one, or a capsule); a solid pair
/// needs a simulated body.
bool PairWanted(const PhysicsProxy& a, const PhysicsProxy& b) {
    if (!a.detectCollisions || !b.detectCollisions) return false;
    // The null check matters: two colliders without a body both hold null here and are not parts
    // of one body.
    if (a.body && a.body == b.body) return false;
    if (!Layers::Collide(a.layer, b.layer)) return false;
    // Decided before the solid rule, so a kinematic body entering a static trigger is wanted,
    // while the same body against a solid static collider is not.
    if (a.trigger || b.trigger) return a.movesWithBody() || b.movesWithBody();
    return a.kind == ProxyKind::Dynamic || b.kind == ProxyKind::Dynamic;
}

// Shifts an unsigned 1 so that layer 31 reaches the top bit without signed overflow. With a filter
// callback installed, Bullet asks it instead of comparing groups and masks.
int LayerGroup(int layer) {
    return static_cast<int>(1u << static_cast<unsigned>(layer));
}

}  // namespace

// Bullet asks this when two bounds start to overlap and then keeps the pair. A later change to a
// proxy's layer or collision switch therefore does not reach existing pairs until the object is
// taken out and added again, as Reinsert does.
class PhysicsWorld::Filter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return PairWanted(ProxyOf(*static_cast<const btCollisionObject*>(a->m_clientObject)),
                          ProxyOf(*static_cast<const btCollisionObject*>(b->m_clientObject)));
    }
};

bool QueryFilter::Accepts(const Collider& collider) const {
    const int layer = collider.sceneObject().layer();
    // Shifts the layer's bit down to the lowest place. With mask binary 101, layer 2 gives 1 and
    // passes, while layer 1 gives 0 and is refused.
    if (!(layerMask >> layer & 1u)) return false;
    // Uses the trigger state the Bullet object was built with, not the live field, so the answer
    // agrees with the object until the next rebuild.
    if (collider.m_BuiltTrigger && !hitTriggers) return false;
    if (collider.destroyed()) return false;
    if (excludeBody && collider.m_Body == excludeBody) return false;
    if (onlyColliding && collider.m_Body && !collider.m_Body->m_Applied.detectCollisions) return false;
    // Left for last because it may have to climb the hierarchy.
    if (excludeHierarchy && collider.transform().IsChildOf(*excludeHierarchy)) return false;
    return true;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : m_Engine(engine), m_Contacts(*this) {
    m_Configuration = std::make_unique<btDefaultCollisionConfiguration>();
    m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Configuration.get());
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(),
                                                        m_Solver.get(), m_Configuration.get());
    m_Filter = std::make_unique<Filter>();
    // Installed while the world is still empty, so each pair formed later goes through the filter.
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    m_Joints = std::make_unique<JointSet>(*m_World);
    // Objects that do not move are not re-bounded every step: the world updates their bounds itself
    // when their transforms change.
    m_World->setForceUpdateAllAabbs(false);
    // Comes after m_World is created, since SetGravity passes the value on to it.
    SetGravity(engine.GetSystem<ProjectSettings>().gravity);
    m_Colliders.reserve(256);
    m_Bodies.reserve(64);
    m_Scratch.reserve(64);
}

// Bodies go first: RemoveBody gives their colliders objects of their own again, and the second
// loop then takes those out as well.
PhysicsWorld::~PhysicsWorld() {
    // The engine unloads every scene before its systems go, so this is a safety net for components
    // that outlive the world in unusual set-ups: they are cut loose rather than left dangling.
    m_Joints->Clear();
    while (!m_Bodies.empty()) RemoveBody(*m_Bodies.back());
    while (!m_Colliders.empty()) RemoveCollider(*m_Colliders.back());
}

PhysicsWorld& PhysicsWorld::Current() {
    return Engine::Current().GetSystem<PhysicsWorld>();
}

// The copy in m_Gravity serves AfterStep, which moves bodies that have no Bullet body. Bullet
// leaves out bodies that RebuildBody flagged as free of world gravity.
void PhysicsWorld::SetGravity(Vec3 gravity) {
    m_Gravity = gravity;
    m_World->setGravity(ToBullet(gravity));
}

bool PhysicsWorld::HitsTriggers(TriggerInteraction triggers) const {
    return triggers == TriggerInteraction::Collide ||
           (triggers == TriggerInteraction::UseGlobal && queriesHitTriggers);
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::AddCollider(Collider& collider) {
    // Adding twice is harmless: a collider that already has a world is left as it is.
    if (collider.m_World) return;
    collider.m_World = this;
    collider.m_WorldIndex = m_Colliders.size();
    m_Colliders.push_back(&collider);
    // Taken anew on each registration, so a collider that is removed and added again gets a higher
    // serial.
    collider.m_Serial = m_NextSerial++;
    // Both seen values are recorded before Home, because CreateOwnObject takes the layer from
    // m_SeenLayer and the next sync should not treat the present placement as a change.
    collider.m_SeenChange = collider.transform().changeCount();
    collider.m_SeenLayer = collider.sceneObject().layer();
    Home(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (collider.m_World != this) return;
    // The exits are queued while the collider still knows its body (whose object hears them too), and
    // delivered once it is out of the world, so hooks that query no longer see it.
    m_Contacts.ColliderLeft(collider);
    Unhome(collider);
    // Removes in constant time by moving the last entry into the gap. Taking A out of A, B, C
    // leaves C, B, and C's stored index becomes 0. If the collider is itself the last entry, the
    // assignments change nothing.
    Collider* last = m_Colliders.back();
    m_Colliders[collider.m_WorldIndex] = last;
    last->m_WorldIndex = collider.m_WorldIndex;
    m_Colliders.pop_back();
    collider.m_World = nullptr;
    m_Contacts.Deliver();
}

// Rebuilds the shape and looks the body up afresh. The collider's place in m_Colliders and its
// serial are kept, and no contact exits are queued from here.
void PhysicsWorld::RefreshCollider(Collider& collider) {
    if (collider.m_World != this) return;
    Unhome(collider);
    Home(collider);
}

// Climbs from the collider's own object upward, so the nearest body wins. Bodies not registered
// with this world are passed over, which lets RemoveBody rehome colliders once it has cleared
// m_World.
RigidBody* PhysicsWorld::FindBodyFor(const Collider& collider) const {
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        for (Component* c : t->sceneObject().components())
            if (auto* body = dynamic_cast<RigidBody*>(c); body && body->m_World == this) return body;
    return nullptr;
}

// Expects a collider without shape, part or object, as AddCollider and Unhome leave it. It finds
// the body, builds the shape and then picks one of two places: a part of the body's shape or an
// object of its own.
void PhysicsWorld::Home(Collider& collider) {
    RigidBody* body = FindBodyFor(collider);
    collider.m_Body = body;
    BuildShape(collider);
    if (!collider.m_Shape) return;  // nothing to collide with (a mesh collider without a usable mesh)
    if (body && collider.JoinsBodyShape()) {
        // The index has to equal the part's position in m_Parts, so it is read just before the
        // append.
        collider.m_Part = static_cast<int>(body->m_Parts.size());
        body->m_Parts.push_back({&collider, body->PartPlacement(collider)});
        RebuildBody(*body);
        return;
    }
    CreateOwnObject(collider, body);
    // Listed after its object exists, because RebuildBody reinserts riders through m_Object.
    if (body) body->m_Riders.push_back(&collider);
}

void PhysicsWorld::Unhome(Collider& collider) {
    RigidBody* body = collider.m_Body;
    if (collider.m_Part >= 0 && body) {
        auto& parts = body->m_Parts;
        parts.erase(parts.begin() + collider.m_Part);
        // Parts behind the gap move down by one, and their stored index with them: removing part 1
        // of 0, 1, 2 turns 2 into 1. ColliderOf and the compound update depend on this match.
        for (std::size_t i = static_cast<std::size_t>(collider.m_Part); i < parts.size(); ++i)
            parts[i].collider->m_Part = static_cast<int>(i);
        collider.m_Part = -1;
        // Must come before DropShape, since the body's Bullet shape still refers to this
        // collider's shape until the rebuild replaces it.
        RebuildBody(*body);
    }
    if (collider.m_Object) DestroyOwnObject(collider);
    if (body) {
        auto& riders = body->m_Riders;
        riders.erase(std::remove(riders.begin(), riders.end(), &collider), riders.end());
    }
    collider.m_Body = nullptr;
    DropShape(collider);
}

// Records shape, scale and trigger state as built, so later checks can tell when the collider has
// changed.
void PhysicsWorld::BuildShape(Collider& collider) {
    collider.m_BuiltShape = collider.shape();
    collider.m_BuiltScale = collider.transform().lossyScale();
    collider.m_BuiltTrigger = collider.isTrigger;
    btBvhTriangleMeshShape* triangles = nullptr;
    if (auto* meshCollider = dynamic_cast<MeshCollider*>(&collider); meshCollider && meshCollider->mesh) {
        std::string problem;
        triangles = m_Meshes.Acquire(meshCollider->mesh, problem);
        if (triangles)
            collider.m_MeshInUse = meshCollider->mesh.get();
        else
            Log::Warning("MeshCollider on " + collider.sceneObject().path() + ": mesh \"" +
                         meshCollider->mesh->name + "\" cannot collide: " + problem);
    }
    // m_Shape may be null, and Home then stops before creating an object.
    collider.m_Shape =
        BuildBulletShape(collider.m_BuiltShape, collider.m_BuiltScale, triangles, collider.m_OwnedShape);
}

void PhysicsWorld::DropShape(Collider& collider) {
    // The scaled wrapper goes before the cached triangles it points at.
    collider.m_Shape = nullptr;
    collider.m_OwnedShape.reset();
    // Releases the mesh that was acquired at build time. The collider's mesh field may name
    // another one by now, which would upset the cache's count.
    if (collider.m_MeshInUse) m_Meshes.Release(collider.m_MeshInUse);
    collider.m_MeshInUse = nullptr;
}

void PhysicsWorld::CreateOwnObject(Collider& collider, RigidBody* body) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.m_Shape);
    PhysicsProxy& proxy = collider.m_Proxy;
    proxy.collider = &collider;
    proxy.body = body;
    // The capsule kind takes precedence even under a body; otherwise a body above makes the object
    // kinematic, and no body makes it static.
    proxy.kind =
        collider.m_UprightOwnObject ? ProxyKind::Capsule : (body ? ProxyKind::Kinematic : ProxyKind::Static);
    proxy.trigger = collider.m_BuiltTrigger;
    proxy.detectCollisions = body ? body->m_Applied.detectCollisions : true;
    proxy.layer = collider.m_SeenLayer;
    // Points into the collider itself, so the collider must stay in place for as long as the
    // object is in the world.
    object->setUserPointer(&proxy);
    int flags = proxy.kind == ProxyKind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (proxy.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->setFriction(kFriction);
    // Placed before being added, so the broadphase starts with the right bounds.
    object->setWorldTransform(collider.OwnPlacement());
    m_World->addCollisionObject(object.get(), LayerGroup(proxy.layer), -1);
    // Static objects sleep so the world does not re-bound them each step; moving ones never sleep.
    object->forceActivationState(proxy.kind == ProxyKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    collider.m_Object = std::move(object);
}

void PhysicsWorld::DestroyOwnObject(Collider& collider) {
    m_World->removeCollisionObject(collider.m_Object.get());
    collider.m_Object.reset();
}

void PhysicsWorld::PlaceOwnObject(Collider& collider) {
    collider.m_Object->setWorldTransform(collider.OwnPlacement());
    // Needed because the world does not refresh the bounds of resting objects by itself; without
    // it, queries and pairs would go by the old place.
    m_World->updateSingleAabb(collider.m_Object.get());
}

// Takes an object out and puts it back so that its pairs are filtered again with the proxy's
// current values. Update the proxy before calling.
void PhysicsWorld::Reinsert(btCollisionObject& object) {
    if (auto* body = btRigidBody::upcast(&object)) {
        m_World->removeRigidBody(body);
        m_World->addRigidBody(body, LayerGroup(ProxyOf(object).layer), -1);
        body->forceActivationState(DISABLE_DEACTIVATION);
        return;
    }
    // Carries the state chosen in CreateOwnObject across the reinsertion: asleep for static
    // objects, never sleeping for the others.
    const int state = object.getActivationState();
    m_World->removeCollisionObject(&object);
    m_World->addCollisionObject(&object, LayerGroup(ProxyOf(object).layer), -1);
    object.forceActivationState(state);
}

void PhysicsWorld::AddBody(RigidBody& body) {
    if (body.m_World) return;
    // Set before the colliders below are looked at, because FindBodyFor accepts only bodies
    // registered with this world.
    body.m_World = this;
    body.m_WorldIndex = m_Bodies.size();
    m_Bodies.push_back(&body);
    body.m_Applied = body.CurrentSettings();
    body.m_SeenChange = body.transform().changeCount();
    body.m_SeenLayer = body.sceneObject().layer();
    body.m_Proxy = {nullptr,
                    &body,
                    body.isKinematic ? ProxyKind::Kinematic : ProxyKind::Dynamic,
                    false,
                    body.m_Applied.detectCollisions,
                    body.m_SeenLayer};
    // Registered colliders below that now belong to this body move over to it.
    m_Scratch.clear();
    body.sceneObject().GetComponentsInChildren<Collider>(m_Scratch);
    // Takes over just the colliders whose nearest body is now this one; those under a nested body
    // stay there. Unhome first detaches each from its former body or from its own object.
    for (Collider* c : m_Scratch)
        if (c->m_World == this && c->m_Body != &body && FindBodyFor(*c) == &body) {
            Unhome(*c);
            Home(*c);
        }
    // Brings the final settings and shape into Bullet. Without any parts, this leaves the body
    // without a Bullet object.
    RebuildBody(body);
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
    if (body.m_World != this) return;
    m_Joints->BodyLeaving(body);  // no constraint may outlive the Bullet body it holds
    if (body.m_InBulletWorld) {
        m_World->removeRigidBody(body.m_Body.get());
        body.m_InBulletWorld = false;
    }
    // Gathers parts and riders before the lists are cleared. The reference shares m_Scratch, so
    // nothing called in the loops below may use that buffer.
    std::vector<Collider*>& released = m_Scratch;
    released.clear();
    for (const RigidBody::Part& part : body.m_Parts) released.push_back(part.collider);
    for (Collider* rider : body.m_Riders) released.push_back(rider);
    body.m_Parts.clear();
    body.m_Riders.clear();
    // Detaches by hand instead of through Unhome, which would rebuild the departing body once for
    // each part.
    for (Collider* c : released) {
        c->m_Part = -1;
        c->m_Body = nullptr;
        if (c->m_Object) DestroyOwnObject(*c);
        DropShape(*c);
    }
    body.m_Body.reset();
    body.m_Compound.reset();
    RigidBody* last = m_Bodies.back();
    m_Bodies[body.m_WorldIndex] = last;
    last->m_WorldIndex = body.m_WorldIndex;
    m_Bodies.pop_back();
    body.m_World = nullptr;
    // The body's m_World is null by now, so each collider finds a body further up or becomes an
    // independent object.
    for (Collider* c : released) Home(*c);
}

// Applies the body's current settings, parts and velocities to Bullet. The body leaves the Bullet
// world first and comes back last, so mass, flags and shape change while it is outside and its
// pairs are filtered anew. It is called after changes to parts, settings or layer.
void PhysicsWorld::RebuildBody(RigidBody& body) {
    if (body.m_InBulletWorld) {
        m_World->removeRigidBody(body.m_Body.get());
        body.m_InBulletWorld = false;
    }
    const RigidBody::Settings settings = body.CurrentSettings();
    body.m_Applied = settings;
    body.m_SeenLayer = body.sceneObject().layer();
    body.m_Proxy.kind = settings.isKinematic ? ProxyKind::Kinematic : ProxyKind::Dynamic;
    body.m_Proxy.detectCollisions = settings.detectCollisions;
    body.m_Proxy.layer = body.m_SeenLayer;
    // Riders carry a copy of the body's collision switch in their own proxies. A changed copy
    // takes effect on pairs only through Reinsert.
    for (Collider* rider : body.m_Riders)
        if (rider->m_Proxy.detectCollisions != settings.detectCollisions) {
            rider->m_Proxy.detectCollisions = settings.detectCollisions;
            Reinsert(*rider->m_Object);
        }
    // Without solid parts there is nothing to simulate in Bullet. Joints let go before the Bullet
    // body is destroyed, and AfterStep moves the body as a point from then on.
    if (body.m_Parts.empty()) {
        m_Joints->BodyLeaving(body);
        body.m_Body.reset();
        body.m_Compound.reset();
        return;
    }

    btCollisionShape* shape = nullptr;
    btTransform identity;
    identity.setIdentity();
    std::unique_ptr<btCompoundShape> compound;
    // One part sitting exactly at the body's origin is used directly, without a compound. Two
    // parts, or one part offset by some amount, need the compound to hold their placements.
    if (body.m_Parts.size() == 1 && body.m_Parts[0].local == identity) {
        shape = body.m_Parts[0].collider->m_Shape;
    } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.m_Parts.size()));
        for (const RigidBody::Part& part : body.m_Parts)
            compound->addChildShape(part.local, part.collider->m_Shape);
        shape = compound.get();
    }
    // Bullet moves a body of mass zero only by its transform and velocity, not by forces or
    // impacts, which is what a kinematic body needs.
    const float mass = settings.isKinematic ? 0.0f : body.safeMass();
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    if (!body.m_Body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        body.m_Body = std::make_unique<btRigidBody>(info);
        body.m_Body->setUserPointer(&body.m_Proxy);
    } else {
        // Reuses the existing Bullet body, so pointers to it stay valid across a rebuild.
        body.m_Body->setCollisionShape(shape);
        body.m_Body->setMassProps(mass, inertia);
    }
    // The former compound is freed here, after the Bullet body has been given its new shape.
    body.m_Compound = std::move(compound);

    btRigidBody& b = *body.m_Body;
    // Both bits are cleared first because Bullet marks a body of zero mass as static; the
    // kinematic bit is then set on its own.
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (settings.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    int bodyFlags = b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!settings.useGravity) bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    b.setFlags(bodyFlags);
    // Content's linear drag (v *= 1 - drag * dt per step) and Bullet's damping (v *= (1 - d)^dt) agree
    // for small steps when d = 1 - e^-drag.
    b.setDamping(1.0f - std::exp(-std::max(settings.drag, 0.0f)),
                 1.0f - std::exp(-std::max(settings.angularDrag, 0.0f)));
    b.setFriction(kFriction);
    // Lets Bullet sweep fast bodies so they do not pass through thin obstacles within a step. For
    // a bounding radius of 1, a move of more than 0.5 in one step is swept with a sphere of radius
    // 0.4. A threshold of 0 switches this off.
    if (settings.collisionDetectionMode != CollisionDetectionMode::Discrete) {
        btVector3 center;
        btScalar radius;
        shape->getBoundingSphere(center, radius);
        b.setCcdMotionThreshold(radius * 0.5f);
        b.setCcdSweptSphereRadius(radius * 0.4f);
    } else {
        b.setCcdMotionThreshold(0);
        b.setCcdSweptSphereRadius(0);
    }
    const btTransform placement = body.Placement();
    b.setWorldTransform(placement);
    b.setInterpolationWorldTransform(placement);
    b.setLinearVelocity(ToBullet(body.velocity));
    b.setAngularVelocity(ToBullet(body.angularVelocity));
    m_World->addRigidBody(&b, LayerGroup(body.m_Proxy.layer), -1);
    // The flag keeps Bullet from assigning world gravity, but a value assigned before useGravity
    // was turned off would remain, so it is zeroed.
    if (!settings.useGravity) b.setGravity(btVector3(0, 0, 0));
    b.forceActivationState(DISABLE_DEACTIVATION);
    // The world-space inertia depends on the rotation just set, and BeforeStep uses it to turn
    // torque into spin.
    b.updateInertiaTensor();
    body.m_InBulletWorld = true;
    // The placement has just been written, so the next SyncBody need not write it again.
    body.m_SeenChange = body.transform().changeCount();
}

// ---------------------------------------------------------------------------------------------
// Keeping Bullet in step with the scene

void PhysicsWorld::SyncTransforms() {
    // Makes repeated queries cheap: if no transform has changed since the last sync, one
    // comparison ends the call.
    if (Transform::globalChangeCount() == m_SyncedChange) return;
    // Bodies go first, so that colliders are then compared with bodies already in their new
    // places.
    for (RigidBody* body : m_Bodies) SyncBody(*body);
    for (std::size_t i = 0; i < m_Colliders.size(); ++i) SyncCollider(*m_Colliders[i]);
    m_SyncedChange = Transform::globalChangeCount();
}

void PhysicsWorld::SyncBody(RigidBody& body) {
    const std::uint64_t change = body.transform().changeCount();
    if (change == body.m_SeenChange) return;
    // Noted even without a Bullet body; RebuildBody reads the placement itself when one is
    // created.
    body.m_SeenChange = change;
    if (!body.m_InBulletWorld) return;
    const btTransform placement = body.Placement();
    // Moves the body without touching its velocity, so a simulated body that is repositioned keeps
    // its speed.
    body.m_Body->setWorldTransform(placement);
    body.m_Body->setInterpolationWorldTransform(placement);
    body.m_Body->updateInertiaTensor();
    m_World->updateSingleAabb(body.m_Body.get());
}

void PhysicsWorld::SyncCollider(Collider& collider) {
    const std::uint64_t change = collider.transform().changeCount();
    if (change == collider.m_SeenChange) return;
    collider.m_SeenChange = change;
    // A reparent may have carried the collider under another body, or out from under its own.
    RigidBody* body = collider.m_Body;
    const bool stillUnder =
        body ? collider.transform().IsChildOf(body->transform()) : FindBodyFor(collider) == nullptr;
    if (!stillUnder || collider.ShapeOutOfDate()) {
        RefreshCollider(collider);
        return;
    }
    if (!collider.m_Shape) return;
    if (collider.m_Part >= 0) {
        RigidBody::Part& part = body->m_Parts[static_cast<std::size_t>(collider.m_Part)];
        const btTransform local = body->PartPlacement(collider);
        // When a body moves as a whole, its parts keep their relative placement and the work ends
        // here.
        if (local == part.local) return;
        // Stored before the branch below, because RebuildBody reads the placement from the part.
        part.local = local;
        if (body->m_Compound) {
            body->m_Compound->updateChildTransform(collider.m_Part, local);
            if (body->m_InBulletWorld) m_World->updateSingleAabb(body->m_Body.get());
        } else {
            // The lone part was used directly, which holds only at the body's origin. Now that it
            // has moved, the rebuild wraps it in a compound.
            RebuildBody(*body);
        }
        return;
    }
    PlaceOwnObject(collider);
}

// Compares with the copies RebuildBody took, so an unchanged body costs two comparisons a step.
void PhysicsWorld::ApplyBodySettings(RigidBody& body) {
    if (body.CurrentSettings() == body.m_Applied && body.sceneObject().layer() == body.m_SeenLayer) return;
    RebuildBody(body);
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::OnStepSimulate() {
    const float dt = m_Engine.time().fixedDeltaTime;
    // Authored changes written straight to fields since the last step.
    for (std::size_t i = 0; i < m_Colliders.size(); ++i) {
        Collider& c = *m_Colliders[i];
        const int layer = c.sceneObject().layer();
        if (layer != c.m_SeenLayer) {
            c.m_SeenLayer = layer;
            if (c.m_Object) {
                // Updated before reinserting, since the pair filter reads the layer from the proxy
                // while the object is being added.
                c.m_Proxy.layer = layer;
                Reinsert(*c.m_Object);
            }
        }
        // Trigger flag and shape are plain values that raise no transform change, so they are
        // compared here each step.
        if (c.isTrigger != c.m_BuiltTrigger || !(c.shape() == c.m_BuiltShape)) RefreshCollider(c);
    }
    for (std::size_t i = 0; i < m_Bodies.size(); ++i) ApplyBodySettings(*m_Bodies[i]);
    SyncTransforms();
    for (std::size_t i = 0; i < m_Bodies.size(); ++i) BeforeStep(*m_Bodies[i], dt);
    SyncTransforms();  // kinematic moves carry their riders along before contacts are computed
    m_Joints->BeforeStep(dt);
    // With no substeps allowed, Bullet advances exactly once by dt and carries no time over to the
    // next call.
    m_World->stepSimulation(dt, 0, dt);
    for (std::size_t i = 0; i < m_Bodies.size(); ++i) AfterStep(*m_Bodies[i], dt);
    m_Joints->AfterStep();
    m_Contacts.Collect(*m_Dispatcher);
    // Delivered last, so contact hooks see poses and velocities of the finished step.
    m_Contacts.Deliver();
}

// Uses up the move targets and forces gathered since the last step and turns them into the
// velocities Bullet starts from. Gravity is not added here: Bullet applies it during the step, or
// AfterStep does for a body outside Bullet.
void PhysicsWorld::BeforeStep(RigidBody& body, float dt) {
    Transform& t = body.transform();
    const bool moves = body.m_HasMoveTarget || body.m_HasTurnTarget;
    const Vec3 from = t.position();
    const Quat fromRotation = t.rotation();
    const Vec3 to = body.m_HasMoveTarget ? body.m_MoveTarget : from;
    const Quat toRotation = body.m_HasTurnTarget ? Normalize(body.m_TurnTarget) : fromRotation;
    // Targets count for one step; without a new one, a kinematic body's velocity falls back to
    // zero.
    body.m_HasMoveTarget = body.m_HasTurnTarget = false;
    if (moves) {
        t.SetPositionAndRotation(to, toRotation);
        SyncBody(body);
    }
    if (body.m_Applied.isKinematic) {
        // A kinematic body moves only where it is put; its velocity is that of its last MovePosition
        // or MoveRotation, which is also what it pushes simulated bodies with.
        body.velocity = moves ? (to - from) / dt : Vec3(0.0f);
        body.angularVelocity = Vec3(0.0f);
        if (moves) {
            // The rotation that leads from the old orientation to the new one, expressed in world
            // space.
            const Quat turn = Normalize(toRotation * Inverse(fromRotation));
            // The absolute value picks the shorter way round, as a quaternion and its negative are
            // the same rotation; the axis below is flipped to match. The clamp keeps rounding from
            // pushing acos out of range. A quarter turn has w of about 0.707, so the angle is
            // 1.571, and dt 0.02 makes it about 78.5 radians per second.
            const float angle = 2.0f * std::acos(Clamp(std::abs(turn.w), 0.0f, 1.0f));
            // Near zero the vector part is too small to give a dependable axis, so the spin stays
            // zero.
            if (angle > 1e-6f) {
                const Vec3 axis = Normalized(Vec3(turn.x, turn.y, turn.z)) * (turn.w < 0 ? -1.0f : 1.0f);
                body.angularVelocity = axis * (angle / dt);
            }
        }
    } else {
        const float mass = body.safeMass();
        // Force is divided by mass and acceleration is not. Force 10 on mass 2 with acceleration 1
        // and dt 0.02 adds (5 + 1) * 0.02 = 0.12.
        body.velocity += (body.m_Force / mass + body.m_Acceleration) * dt;
        Vec3 angularAcceleration = body.m_AngularAcceleration;
        if (body.m_InBulletWorld)
            angularAcceleration +=
                FromBullet(body.m_Body->getInvInertiaTensorWorld() * ToBullet(body.m_Torque));
        else
            angularAcceleration += body.m_Torque / mass;
        body.angularVelocity += angularAcceleration * dt;
    }
    // Cleared for kinematic bodies too, so forces given to one are dropped and do not act later
    // when it becomes simulated.
    body.m_Force = body.m_Acceleration = body.m_Torque = body.m_AngularAcceleration = Vec3(0.0f);
    if (body.m_InBulletWorld) {
        body.m_Body->setLinearVelocity(ToBullet(body.velocity));
        body.m_Body->setAngularVelocity(ToBullet(body.angularVelocity));
    }
}

void PhysicsWorld::AfterStep(RigidBody& body, float dt) {
    // A kinematic body's transform is set by the scene, so there is no simulated pose to read
    // back.
    if (body.m_Applied.isKinematic) return;
    Transform& t = body.transform();
    if (body.m_InBulletWorld) {
        const btTransform& placement = body.m_Body->getWorldTransform();
        const Vec3 position = FromBullet(placement.getOrigin());
        const Quat rotation = FromBullet(placement.getRotation());
        // A body at rest is not written back, so its colliders need no syncing either.
        if (position != t.position() || rotation != t.rotation())
            t.SetPositionAndRotation(position, rotation);
        body.velocity = FromBullet(body.m_Body->getLinearVelocity());
        body.angularVelocity = FromBullet(body.m_Body->getAngularVelocity());
    } else {
        // A body without a solid collider is a point under gravity and drag, colliding with nothing.
        if (body.m_Applied.useGravity) body.velocity += m_Gravity * dt;
        // The same decay as the damping given to Bullet: (1 - d)^dt with d = 1 - e^-drag equals
        // e^(-drag * dt). Drag 1 and dt 0.02 keep about 98 percent of the speed.
        body.velocity *= std::exp(-std::max(body.m_Applied.drag, 0.0f) * dt);
        body.angularVelocity *= std::exp(-std::max(body.m_Applied.angularDrag, 0.0f) * dt);
        Quat rotation = t.rotation();
        const float spin = Magnitude(body.angularVelocity);
        // Angular velocity is in radians per second and the angle is passed in degrees: a spin of
        // pi with dt 0.02 turns 3.6 degrees. Multiplying on the left turns about the world axis,
        // and without spin there is no axis to use.
        if (spin > 0) rotation = AngleAxis(spin * dt * kRad2Deg, body.angularVelocity) * rotation;
        t.SetPositionAndRotation(t.position() + body.velocity * dt, rotation);
    }
    // Marks the pose written above as already known, so the next SyncBody does not push it back
    // into Bullet as an outside change.
    body.m_SeenChange = t.changeCount();
}

}  // namespace hw
