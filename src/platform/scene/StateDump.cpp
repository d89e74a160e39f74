/*
 * Builds a JSON snapshot of the running engine by walking its scene objects once. DumpState writes
 * each object's identity, flags and world transform itself and hands the components to
 * DumpComponent, which reads their values through the type descriptions. One WriteContext serves
 * the whole walk, and the frame, times and preferences are added at the end.
 */
#include "platform/scene/StateDump.h"

#include "platform/engine/Engine.h"
#include "platform/prefs/PreferenceStore.h"

namespace hw {
namespace {

nlohmann::json DumpComponent(const Component& c, const WriteContext& writer) {
    nlohmann::json fields = nlohmann::json::object();
    // Walks from the component's own type up to its bases, so a name declared twice keeps the most
    // derived value. Within one type, fields come before states, so a state sharing a field's name
    // is left out.
    for (const TypeInfo* type = &c.type(); type; type = type->base) {
        // Each level needs its own self pointer, because the members in that TypeInfo belong to
        // that type.
        const void* self = type->toSelfConst(&c);
        for (const FieldDesc& f : type->fields)
            if (!fields.contains(f.name)) fields[f.name] = f.write(f.member.data(), self, writer);
        for (const StateDesc& s : type->states)
            if (!fields.contains(s.name)) fields[s.name] = s.read(self);
    }
    return {{"type", c.type().name}, {"enabled", c.enabled()}, {"fields", std::move(fields)}};
}

}  // namespace

nlohmann::json DumpState(Engine& engine) {
    WriteContext writer;
    nlohmann::json objects = nlohmann::json::array();
    engine.ForEachObject(
        [&](SceneObject& o) {
            if (o.destroyed()) return true;
            const Transform& t = o.transform();
            nlohmann::json components = nlohmann::json::array();
            // The transform is skipped here because its values are written on the object itself.
            for (const Component* c : o.components())
                if (c != &t) components.push_back(DumpComponent(*c, writer));
            objects.push_back({{"path", o.path()},
                               {"id", o.authoredId().empty() ? std::to_string(o.instanceId()) : o.authoredId()},
                               {"name", o.name()},
                               {"scene", o.scene() ? o.scene()->name() : ""},
                               {"tag", o.tag()},
                               {"layer", o.layer()},
                               {"activeSelf", o.activeSelf()},
                               {"activeInHierarchy", o.activeInHierarchy()},
                               {"position", FieldTraits<Vec3>::Write(t.position(), writer)},
                               {"rotation", FieldTraits<Vec3>::Write(t.eulerAngles(), writer)},
                               {"scale", FieldTraits<Vec3>::Write(t.lossyScale(), writer)},
                               {"components", std::move(components)}});
            return true;
        },
        true);
    return {{"frame", engine.time().frameCount},
            {"time", engine.time().time},
            {"timeScale", engine.time().timeScale},
            {"objects", std::move(objects)},
            {"prefs", engine.GetSystem<PreferenceStore>().Dump()}};
}

}  // namespace hw
