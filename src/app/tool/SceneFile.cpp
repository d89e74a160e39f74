/*
 * Edits a scene or template file through the objects built from it. Open parses the file twice,
 * once with key order for editing and once for the builder, then pairs built objects and
 * components with JSON pointers into the ordered document. Reset runs the components' reset
 * functions, compares field values before and after, and writes the differences through those
 * pointers; Save prints the document. Open must succeed before Reset, since Reset relies on the
 * pairing. Failures collect in m_Problems, remarks in m_Notes, and m_Changed tells whether the
 * document was edited.
 */
#include "app/tool/SceneFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/tool/JsonPrinter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/SafeFile.h"
#include "platform/scene/SceneBuilder.h"

namespace hw {

/// References as this file names them: by id, or by an ancestor's id and a child path.
class FileReferences final : public WriteContext {
public:
    explicit FileReferences(SceneFile& file) : m_File(file) {}
    // A component is named by its object plus its type name. A transform gets no "component" key,
    // since naming the object is enough to reach it. ReferenceTo can fail and return null, so the
    // key is added only to an object.
    Json Reference(const Object* target) const override {
        if (!target) return nullptr;
        const auto* object = dynamic_cast<const SceneObject*>(target);
        const auto* component = dynamic_cast<const Component*>(target);
        if (component) object = &component->sceneObject();
        if (!object) return nullptr;
        Json reference = m_File.ReferenceTo(*object);
        if (component && !dynamic_cast<const Transform*>(component) && reference.is_object())
            reference["component"] = component->type().name;
        return reference;
    }

private:
    // Not const, because naming a target may give it a new id and so edit the document, even from
    // the const Reference.
    SceneFile& m_File;
};

namespace {

/// References by handle, to tell whether a field changed without naming anything in the file.
class HandleReferences final : public WriteContext {
public:
    // Slot 5 with generation 2 reads "@5.2". Comparing through this form leaves the document
    // alone, whereas FileReferences could add ids for fields that turn out unchanged.
    Json Reference(const Object* target) const override {
        if (!target) return nullptr;
        return Json{{"object", "@" + std::to_string(target->handleSlot()) + "." +
                                   std::to_string(target->handleGeneration())}};
    }
};

using OrderedJson = nlohmann::ordered_json;

/// Written values in file order: references read "object", "path", "component"; the rest of an
/// object's keys as the reflection wrote them.
OrderedJson ToOrdered(const Json& value) {
    if (value.is_object()) {
        OrderedJson out = OrderedJson::object();
        // The three keys move to the front only when "object" is present, so another value that
        // merely has a "path" key keeps its own order.
        for (const char* first : {"object", "path", "component"})
            if (value.contains(first) && value.contains("object")) out[first] = ToOrdered(value[first]);
        for (const auto& [key, member] : value.items())
            if (!out.contains(key)) out[key] = ToOrdered(member);
        return out;
    }
    if (value.is_array()) {
        OrderedJson out = OrderedJson::array();
        for (const Json& element : value) out.push_back(ToOrdered(element));
        return out;
    }
    // Plain values cross between the two JSON types as text.
    return OrderedJson::parse(value.dump());
}

/// `update` laid over `existing`: keys the file has keep their places, new keys go last.
OrderedJson Merge(const OrderedJson& existing, const OrderedJson& update) {
    // Only objects merge; an array or plain value is replaced whole. Laying {"a": {"y": 2}, "c":
    // 3} over {"b": 1, "a": {"x": 1}} gives {"b": 1, "a": {"x": 1, "y": 2}, "c": 3}. Keys absent
    // from the update stay.
    if (!existing.is_object() || !update.is_object()) return update;
    OrderedJson out = existing;
    for (const auto& [key, value] : update.items())
        out[key] = out.contains(key) ? Merge(out[key], value) : value;
    return out;
}

/// The type and its bases, base first, with the fields each declares.
std::vector<const TypeInfo*> TypeChain(const TypeInfo& type) {
    // Snapshot and WriteComponent both walk this order, which is what lets them match fields by
    // position.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = &type; t; t = t->base) chain.push_back(t);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Holds one text per authored field, without names. WriteComponent must skip the same fields in
// the same order, or it would compare one field with another.
std::vector<std::string> Snapshot(Component& c) {
    std::vector<std::string> values;
    const HandleReferences handles;
    for (const TypeInfo* t : TypeChain(c.type()))
        for (const FieldDesc& f : t->fields)
            if (f.authored) values.push_back(f.write(f.member.data(), t->toSelfConst(&c), handles).dump());
    return values;
}

// q and -q are the same rotation, so w = -1 counts as identity too. This assumes a unit
// quaternion, where w near 1 in size leaves almost nothing for x, y and z.
bool IsQuatIdentity(Quat q) {
    return std::abs(std::abs(q.w) - 1.0f) < 1e-7f;
}

}  // namespace

SceneFile::SceneFile(Engine& engine, std::string path)
    : m_Engine(engine), m_Path(std::move(path)), m_ContentRoot(engine.options().contentRoot) {}

bool SceneFile::Open() {
    std::ifstream in(m_Path, std::ios::binary);
    if (!in) {
        m_Problems.push_back(m_Path + ": cannot be read");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        m_Document = OrderedJson::parse(text.str());
    } catch (const std::exception& e) {
        m_Problems.push_back(m_Path + ": invalid JSON: " + e.what());
        return false;
    }
    LoadContext ctx(m_Path, m_ContentRoot);
    if (!m_Document.is_object()) {
        ctx.Error("",
                  "expected a scene {\"format\": 1, \"objects\": […]} or a template {\"format\": 1, "
                  "\"root\": {…}}");
        m_Problems = ctx.errors();
        return false;
    }
    // A file with both "root" and "objects" counts as a scene, and its "root" is then reported as
    // an unknown key.
    m_IsTemplate = m_Document.contains("root") && !m_Document.contains("objects");
    for (const auto& [key, value] : m_Document.items())
        if (key != "format" && (m_IsTemplate ? key != "root" : key != "name" && key != "objects"))
            ctx.Error(key, m_IsTemplate ? "unknown template key" : "unknown scene key");
    // A missing format is accepted; one that is present must equal 1.
    if (m_Document.contains("format") && m_Document["format"] != 1)
        ctx.Error("format", "unsupported format (expected 1)");
    const char* list = m_IsTemplate ? "root" : "objects";
    if (!m_Document.contains(list) ||
        !(m_IsTemplate ? m_Document[list].is_object() : m_Document[list].is_array()))
        ctx.Error(list, m_IsTemplate ? "expected the root object" : "expected an array of objects");
    // The checks above gather their errors first, so one run shows them together. Building needs
    // the list to have the right shape, so it waits for this test.
    if (ctx.failed()) {
        m_Problems = ctx.errors();
        return false;
    }
    // Must happen before NewId is used, which avoids only the ids recorded here or made by itself.
    CollectIds(m_Document);

    // Build exactly as the loader does, but never let the objects go live: no hook runs.
    const Json document = Json::parse(text.str());
    // An unnamed scene or template takes the file's name without its extension.
    const std::string name = document.value("name", std::filesystem::path(m_Path).stem().string());
    Scene& scene = m_Engine.CreateScene(name, m_Path, -1);
    SceneBuilder builder(m_Engine, ctx);
    LogCapture capture;
    m_Engine.BeginBuild();
    // pointers[i] is where the i-th root was described; the pairing below relies on the roots
    // coming in that same order.
    std::vector<OrderedJson::json_pointer> pointers;
    if (m_IsTemplate) {
        builder.Build(document["root"], nullptr, &scene, "");
        pointers.push_back(OrderedJson::json_pointer("/root"));
    } else {
        for (std::size_t i = 0; i < document["objects"].size(); ++i) {
            builder.Build(document["objects"][i], nullptr, &scene, "");
            pointers.push_back(OrderedJson::json_pointer("/objects/" + std::to_string(i)));
        }
    }
    builder.Finish();
    m_Engine.EndBuild();
    m_Problems = ctx.errors();
    // Warnings and errors logged during the build count as problems too, so Open can return false
    // at its end although ctx holds no error.
    for (const LogEntry& e : capture.entries())
        if (e.level != LogLevel::Info) m_Problems.push_back(e.text);
    if (ctx.failed()) return false;
    m_Roots = builder.roots();
    for (std::size_t i = 0; i < m_Roots.size() && i < pointers.size(); ++i)
        if (!Pair(pointers[i], *m_Roots[i])) {
            m_Problems.push_back(m_Path + ": " + m_Roots[i]->path() +
                                 ": the built object does not match its description");
            return false;
        }
    return m_Problems.empty();
}

// Takes any string under an "id" key at any depth, whatever it belongs to. An extra entry merely
// makes NewId avoid one more name.
void SceneFile::CollectIds(const OrderedJson& node) {
    if (node.is_object()) {
        if (node.contains("id") && node["id"].is_string()) m_Ids.push_back(node["id"].get<std::string>());
        for (const auto& [key, value] : node.items()) CollectIds(value);
    } else if (node.is_array()) {
        for (const OrderedJson& element : node) CollectIds(element);
    }
}

// Walks the description and the built object side by side, recording where each described object
// and component lives. Returns false when the counts disagree, because positions would then point
// at the wrong entries.
bool SceneFile::Pair(const OrderedJson::json_pointer& at, SceneObject& object) {
    const OrderedJson& desc = m_Document[at];
    m_Objects[&object] = at;
    const bool instance = desc.contains("template");
    const std::size_t builtComponents = object.components().size() - 1;  // after the transform
    const std::size_t authoredComponents = desc.contains("components") ? desc["components"].size() : 0;
    const auto builtChildren = static_cast<std::size_t>(object.transform().childCount());
    const std::size_t authoredChildren = desc.contains("children") ? desc["children"].size() : 0;
    // An instance may have more than its description lists, the surplus coming from its template;
    // a plain object must match exactly.
    if (instance ? builtComponents < authoredComponents || builtChildren < authoredChildren
                 : builtComponents != authoredComponents || builtChildren != authoredChildren)
        return false;
    // An instance's own components and children follow those of its template.
    const std::size_t firstComponent = 1 + builtComponents - authoredComponents;
    for (std::size_t i = 1; i < firstComponent; ++i) m_FromTemplate.push_back(object.components()[i]);
    for (std::size_t i = 0; i < authoredComponents; ++i) {
        Component* c = object.components()[firstComponent + i];
        m_Components[c] = at / std::string("components") / i;
        // Keeps file order, an object's components before those of its children; Reset runs in
        // this order.
        m_ComponentOrder.push_back(c);
    }
    const std::size_t firstChild = builtChildren - authoredChildren;
    for (std::size_t i = 0; i < firstChild; ++i)
        MarkFromTemplate(object.transform().GetChild(static_cast<int>(i))->sceneObject());
    for (std::size_t i = 0; i < authoredChildren; ++i)
        if (!Pair(at / std::string("children") / i,
                  object.transform().GetChild(static_cast<int>(firstChild + i))->sceneObject()))
            return false;
    return true;
}

// Records a whole subtree that has no description of its own in this file, so that
// DescribeNewObjects does not take it for something a reset made.
void SceneFile::MarkFromTemplate(SceneObject& object) {
    m_TemplateObjects.push_back(&object);
    for (std::size_t i = 1; i < object.components().size(); ++i)
        m_FromTemplate.push_back(object.components()[i]);
    for (int i = 0; i < object.transform().childCount(); ++i)
        MarkFromTemplate(object.transform().GetChild(i)->sceneObject());
}

// "Cave/Lamp/Glow" looks for a root named Cave, then asks its transform for "Lamp/Glow". When
// roots share a name, a failed search goes on to the next one; a path without a slash gives the
// first match.
SceneObject* SceneFile::FindByPath(const std::string& path) const {
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (SceneObject* root : m_Roots) {
        if (root->name() != first) continue;
        if (slash == std::string::npos) return root;
        if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->sceneObject();
    }
    return nullptr;
}

// Ids given out during this run are kept in m_NewIds, apart from the object's authored id, so both
// places are searched.
std::string SceneFile::IdOf(const SceneObject& object) const {
    if (!object.authoredId().empty()) return object.authoredId();
    const auto it = m_NewIds.find(&object);
    return it == m_NewIds.end() ? std::string() : it->second;
}

// Joins the names from the root down with dashes, dropping characters other than letters, digits,
// "_" and "-". "Lamp #2" under "Old Cave" gives OldCave-Lamp2, and if that is taken,
// OldCave-Lamp2-2, then -3 and so on.
std::string SceneFile::NewId(const SceneObject& object) {
    std::string base;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        std::string part;
        for (char ch : t->sceneObject().name())
            if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-') part += ch;
        base = part + (base.empty() ? "" : "-" + base);
    }
    if (base.empty()) base = "object";
    std::string id = base;
    for (int n = 2; std::find(m_Ids.begin(), m_Ids.end(), id) != m_Ids.end(); ++n)
        id = base + "-" + std::to_string(n);
    // Recorded at once, so that the next call cannot give out the same id.
    m_Ids.push_back(id);
    return id;
}

// Tries the target's own id, then the nearest ancestor with an id plus a child path, and as a last
// resort gives the target a new id. With an id on Cave, the lamp's glow becomes {"object": "Cave's
// id", "path": "Lamp/Glow"}.
Json SceneFile::ReferenceTo(const SceneObject& target) {
    if (std::string id = IdOf(target); !id.empty()) return Json{{"object", id}};
    std::string path = target.name();
    for (const Transform* t = target.transform().parent(); t; t = t->parent()) {
        const std::string id = IdOf(t->sceneObject());
        if (!id.empty()) {
            // The path is looked up again to make sure it leads back to the target and not to a
            // namesake found first.
            if (t->Find(path) == &target.transform()) return Json{{"object", id}, {"path", path}};
            break;  // a sibling of the same name hides it: the target needs an id of its own
        }
        path = t->sceneObject().name() + "/" + path;
    }
    const auto it = m_Objects.find(&target);
    // Without a description in this file there is nowhere to put an id.
    if (it == m_Objects.end()) {
        m_Problems.push_back(m_Path + ": " + target.path() +
                             ": cannot be named from this file (it comes from a template)");
        return nullptr;
    }
    const std::string id = NewId(target);
    m_NewIds[&target] = id;
    OrderedJson& desc = m_Document[it->second];
    // Assigning a new key to an ordered object appends it, so the description is rebuilt to have
    // "id" first.
    OrderedJson withId = OrderedJson::object();
    withId["id"] = id;
    for (const auto& [key, value] : desc.items()) withId[key] = value;
    desc = std::move(withId);
    m_Changed = true;
    return Json{{"object", id}};
}

// Visits an object before its children, so a new parent already has its entry when its new
// children look it up. Known objects are walked as well, since a reset may have added children
// below them.
void SceneFile::DescribeNewObjects(SceneObject& object) {
    const bool known =
        m_Objects.contains(&object) ||
        std::find(m_TemplateObjects.begin(), m_TemplateObjects.end(), &object) != m_TemplateObjects.end();
    if (!known) {
        Transform* parent = object.transform().parent();
        const auto parentAt = parent ? m_Objects.find(&parent->sceneObject()) : m_Objects.end();
        if (parent && parentAt == m_Objects.end()) {
            m_Problems.push_back(m_Path + ": " + object.path() +
                                 ": made under an object from a template; not written");
            // Leaves the subtree too: children of an undescribed object would have no place in the
            // document either.
            return;
        }
        if (!parent && m_IsTemplate) {
            m_Problems.push_back(m_Path + ": " + object.path() + ": a template has one root; not written");
            return;
        }
        // Only values that differ from the defaults are written: an untagged, active object on
        // layer 0 with an identity transform yields just its name.
        const Transform& t = object.transform();
        OrderedJson desc = OrderedJson::object();
        desc["name"] = object.name();
        if (object.tag() != "Untagged") desc["tag"] = object.tag();
        if (object.layer() != 0) desc["layer"] = object.layer();
        const WriteContext plain;
        if (t.localPosition() != Vec3(0.0f))
            desc["position"] = ToOrdered(FieldTraits<Vec3>::Write(t.localPosition(), plain));
        if (!IsQuatIdentity(t.localRotation()))
            desc["rotation"] = ToOrdered(FieldTraits<Vec3>::Write(t.localEulerAngles(), plain));
        if (t.localScale() != Vec3(1.0f))
            desc["scale"] = ToOrdered(FieldTraits<Vec3>::Write(t.localScale(), plain));
        if (!object.activeSelf()) desc["active"] = false;
        OrderedJson::json_pointer listAt =
            parent ? parentAt->second / std::string("children") : OrderedJson::json_pointer("/objects");
        OrderedJson& list = m_Document[listAt];
        // Looking up a missing "children" key creates it as null, which becomes an array here.
        if (list.is_null()) list = OrderedJson::array();
        list.push_back(desc);
        // Entries are only appended, so pointers stored earlier keep their indexes.
        const OrderedJson::json_pointer at = listAt / (list.size() - 1);
        m_Objects[&object] = at;
        if (!parent) m_Roots.push_back(&object);
        // Components made with a new object are written whole after the resets.
        for (std::size_t i = 1; i < object.components().size(); ++i) {
            Component* c = object.components()[i];
            m_NewComponents.push_back(c);
            // The transform at index 0 is not listed in the file, so component 1 goes to entry 0.
            // The entries themselves are filled in by WriteComponent.
            m_Components[c] = at / std::string("components") / (i - 1);
        }
        if (object.components().size() > 1) m_Document[at]["components"] = OrderedJson::array();
        m_Changed = true;
    }
    for (int i = 0; i < object.transform().childCount(); ++i)
        DescribeNewObjects(object.transform().GetChild(i)->sceneObject());
}

// Writes the fields whose value differs from the one in before. An empty list means there is
// nothing to compare with, so every authored field is written.
void SceneFile::WriteComponent(Component& c, const std::vector<std::string>& before) {
    const FileReferences references(*this);
    const HandleReferences handles;
    OrderedJson& desc = m_Document[m_Components.at(&c)];
    // A new component has no entry yet and starts with its type name, ahead of its fields.
    if (desc.is_null()) desc = OrderedJson{{"type", c.type().name}};
    std::size_t index = 0;
    for (const TypeInfo* t : TypeChain(c.type()))
        for (const FieldDesc& f : t->fields) {
            if (!f.authored) continue;
            const void* self = t->toSelfConst(&c);
            // Counts authored fields only, as Snapshot does. With before holding "1" and "2" and
            // the fields now 1 and 3, only the second is written.
            const std::size_t i = index++;
            if (i < before.size() && f.write(f.member.data(), self, handles).dump() == before[i]) continue;
            const OrderedJson value = ToOrdered(f.write(f.member.data(), self, references));
            // Merging keeps the key order of the file, and the keys that the written value does
            // not mention.
            desc[f.name] = desc.contains(f.name) ? Merge(desc[f.name], value) : value;
            m_Changed = true;
        }
}

// An empty path selects the whole file. Returns the number of components selected, or -1 when the
// path names no object; a reset that throws is still counted and shows up in m_Problems.
int SceneFile::Reset(const std::string& objectPath) {
    const SceneObject* only = nullptr;
    if (!objectPath.empty()) {
        only = FindByPath(objectPath);
        if (!only) {
            m_Problems.push_back(m_Path + ": " + objectPath + ": no such object");
            return -1;
        }
    }
    // These have no entry in this file to write to, so they are reported and left out of the
    // targets.
    for (Component* c : m_FromTemplate)
        if (c->type().reset && (!only || &c->sceneObject() == only))
            m_Notes.push_back(m_Path + ": " + c->sceneObject().path() + ": " + c->type().name +
                              ": comes from a template file; reset the template instead");
    std::vector<Component*> targets;
    for (Component* c : m_ComponentOrder)
        if (c->type().reset && (!only || &c->sceneObject() == only)) targets.push_back(c);

    std::vector<std::vector<std::string>> before;
    LogCapture capture;
    m_Engine.BeginBuild();  // objects the resets make stay unborn like the rest
    for (Component* c : targets) {
        // Pushed before the reset is tried, so before[i] still belongs to targets[i] after one
        // that throws.
        before.push_back(Snapshot(*c));
        try {
            c->type().reset(c->type().toSelf(c));
        } catch (const std::exception& e) {
            m_Problems.push_back(m_Path + ": " + c->sceneObject().path() + ": " + c->type().name +
                                 ": the reset failed: " + e.what());
        }
    }
    m_Engine.EndBuild();
    for (const LogEntry& e : capture.entries()) m_Notes.push_back(e.text);

    // New objects are entered first: a field written afterwards may refer to one of them, and
    // ReferenceTo can give an id only to an object it finds in m_Objects.
    for (std::size_t i = 0; i < m_Roots.size(); ++i) DescribeNewObjects(*m_Roots[i]);
    for (Component* c : m_NewComponents) WriteComponent(*c, {});
    for (std::size_t i = 0; i < targets.size(); ++i) WriteComponent(*targets[i], before[i]);
    return static_cast<int>(targets.size());
}

// Writes whatever the document now holds, without looking at m_Changed or m_Problems; deciding
// whether to save is left to the caller.
bool SceneFile::Save() {
    std::string error;
    if (!SafeFile::WriteAtomically(m_Path, JsonPrinter::Print(m_Document), &error)) {
        m_Problems.push_back(m_Path + ": cannot be written: " + error);
        return false;
    }
    return true;
}

}  // namespace hw
