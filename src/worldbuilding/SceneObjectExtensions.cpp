/*
 * Measures objects by merging the boxes of the renderers found beneath them, and builds flat
 * visual copies from the same search. The measurements differ in the space they use: world, raw
 * mesh, or the object's own axes. GetLocalBounds turns the object for a moment and Dummy creates
 * objects in the current engine; the other two only read.
 */
#include "worldbuilding/SceneObjectExtensions.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace hw {
namespace {

template <class T>
std::vector<T*> RenderersOf(const SceneObject& obj) {
    std::vector<T*> found;
    obj.GetComponentsInChildren<T>(found);
    return found;
}

}  // namespace

Bounds SceneObjectExtensions::GetRendererBounds(const SceneObject& obj) {
    const std::vector<Renderer*> renderers = RenderersOf<Renderer>(obj);
    if (renderers.empty()) return Bounds();
    // Starting from a default box would pull the world origin into the result.
    Bounds box = renderers.front()->bounds();
    for (const Renderer* r : renderers) box.Encapsulate(r->bounds());
    return box;
}

Bounds SceneObjectExtensions::GetMeshBounds(const SceneObject& obj) {
    bool any = false;
    Bounds box;
    for (const MeshRenderer* r : RenderersOf<MeshRenderer>(obj)) {
        if (!r->mesh) continue;  // a holder without a mesh has nothing to measure
        // The first mesh replaces the default box for the same reason; merging it again on the
        // next line changes nothing.
        if (!any) box = r->mesh->bounds();
        box.Encapsulate(r->mesh->bounds());
        any = true;
    }
    return box;
}

Bounds SceneObjectExtensions::GetLocalBounds(SceneObject& obj) {
    Transform& t = obj.transform();
    const Quat rotation = t.rotation();
    // World boxes line up with the object's own axes only while it is unrotated, so this comes
    // before any bounds are read.
    t.SetRotation(QuatIdentity());
    const Vec3 origin = t.position();
    Bounds box;
    // A zero-size box at the origin is the seed. A renderer spanning x from 2 to 4 past the origin
    // therefore gives 0 to 4: centre 2, half size 2.
    box.center = origin;
    for (const Renderer* r : RenderersOf<Renderer>(obj)) box.Encapsulate(r->bounds());
    box.center -= origin;
    t.SetRotation(rotation);
    return box;
}

SceneObject* SceneObjectExtensions::Dummy(const SceneObject* obj) {
    if (!obj) return nullptr;
    Engine& engine = Engine::Current();
    SceneObject& root = engine.CreateObject(obj->name());
    root.transform().SetPositionAndRotation(obj->transform().position(), obj->transform().rotation());
    for (const MeshRenderer* source : RenderersOf<MeshRenderer>(*obj)) {
        const Transform& from = source->transform();
        SceneObject& copy = engine.CreateObject(source->sceneObject().name());
        copy.transform().SetParent(&root.transform(), false);
        copy.transform().SetPositionAndRotation(from.position(), from.rotation());
        // The root is given no scale, so the source's world scale can serve as the local one.
        copy.transform().SetLocalScale(from.lossyScale());
        auto* renderer = copy.AddComponent<MeshRenderer>();
        renderer->mesh = source->mesh;
        if (source->sharedMaterial()) renderer->SetSharedMaterial(source->sharedMaterial());
    }
    return &root;
}

}  // namespace hw
