/*
 * Turns JSON object descriptions into scene objects and writes live subtrees back out in the same
 * form. BuildObject merges a template with the instance's changes, creates the object, reads its
 * components and recurses into its children, while ids gather in one map. Finish runs after the
 * last Build, because a reference may name an object that is built later. The load context carries
 * the current file, object path and id namespace, so these are set before each part is read and
 * put back afterwards. Describe numbers a subtree first and writes it second, in the form that
 * Build and Finish read.
 */
#include "platform/scene/SceneBuilder.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/scene/Template.h"

namespace hw {
namespace {

// An instance at the top level has template depth 0 and the check refuses depth 16, so a chain of
// 16 nested instances builds and the 17th is an error.
constexpr int kMaxTemplateDepth = 16;  // templates inside templates; deeper means a cycle
/// The "type" of an override that sets an object key of the copy ("Lamp/Object.active") rather than
/// a component field; no component is called that.
constexpr const char* kObjectOverride = "Object";

// The keys BuildObject accepts on an object; it reports others as unknown. A new key has to be
// added here as well as read there.
const char* const kObjectKeys[] = {"id",    "name",       "tag",      "layer",    "position", "rotation", "scale",
                                   "active", "components", "children", "template", "overrides"};

/// The text of `desc[key]` when that is a string, else `fallback`; the key's type is checked where
/// it is read.
std::string StringOr(const Json& desc, const char* key, const std::string& fallback) {
    const auto it = desc.find(key);
    return it != desc.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool IsObjectKey(const std::string& key) {
    for (const char* k : kObjectKeys)
        if (key == k) return true;
    return false;
}

/// Writes references for a clone: inside the copied subtree by local id, outside by handle.
class CloneWriter final : public WriteContext {
public:
    // Must hold the whole subtree before the first field is written, or a reference to an object
    // that comes later would be written as a handle to the original.
    std::unordered_map<const Object*, std::string> ids;
    // Null stays null. A target outside the copy becomes a handle string: slot 12, generation 3
    // gives "@12.3", which Finish parses back into the same live object.
    Json Reference(const Object* target) const override {
        if (!target) return nullptr;
        if (auto it = ids.find(target); it != ids.end()) return Json{{"object", it->second}};
        // A component has no id of its own, so it is written as its owner's id plus its type name.
        // A destroyed component falls through to the handle form.
        if (auto* c = dynamic_cast<const Component*>(target))
            if (auto it = ids.find(&c->sceneObject()); it != ids.end() && !c->destroyed())
                return Json{{"object", it->second}, {"component", c->type().name}};
        return Json{{"object", "@" + std::to_string(target->handleSlot()) + "." +
                                   std::to_string(target->handleGeneration())}};
    }
    bool forClone() const override { return true; }
};

}  // namespace

// Template depth starts at 0 and object depth at 1. Objects built under an existing parent are not
// listed as roots.
SceneObject* SceneBuilder::Build(const Json& desc, Transform* parent, Scene* scene, const std::string& parentPath) {
    SceneObject* o = BuildObject(desc, parent, scene, parentPath, 0, 1);
    if (o && !parent) m_Roots.push_back(o);
    return o;
}

// Returns nullptr when the description is not an object or its template part cannot be prepared.
// Other problems are recorded in the context and building goes on, so one pass can report many
// mistakes; the caller has to check the context before using the result.
SceneObject* SceneBuilder::BuildObject(const Json& descIn, Transform* parent, Scene* scene,
                                       const std::string& parentPath, int templateDepth, int depth) {
    if (!descIn.is_object()) {
        m_Ctx.SetObjectPath(parentPath.empty() ? "(root)" : parentPath);
        m_Ctx.Error("", "an object must be a JSON object, found " + detail::Describe(descIn));
        return nullptr;
    }
    // Points at the caller's description, or at `merged` for an instance. `merged` lives in this
    // call's frame and stays alive while the children are built, which the pointers kept in
    // m_Overridden rely on.
    const Json* descPtr = &descIn;
    Json merged;
    // The namespace, file and number of override entries on entry. Nested builds change all three,
    // and the end of this method puts them back for the caller's next sibling.
    const std::string outerNamespace = m_Ctx.idNamespace();
    const std::string outerFile = m_Ctx.file();
    const std::size_t overriddenBefore = m_Overridden.size();
    std::string instanceId;
    bool isInstance = false;
    // An instance mixes two files: the template's root and the keys, components and children that
    // the instance adds. Each part is reported against the file it was written in.
    std::string templateFile;
    // Keys whose value came from the instance and replaced the template's; fileOf uses them to
    // pick the file for a message.
    std::vector<std::string> instanceKeys;
    std::size_t templateComponents = 0;
    std::size_t templateChildren = 0;

    if (descIn.contains("template")) {
        // The final name is unknown until the merge is done, so template errors use a provisional
        // path: the instance's own name, or at the top level its id when it has no name.
        const std::string at = JsonText::Shorten(
            parentPath.empty() ? StringOr(descIn, "name", StringOr(descIn, "id", "(template)"))
                               : parentPath + "/" + StringOr(descIn, "name", "(template)"));
        m_Ctx.SetObjectPath(at);
        if (templateDepth >= kMaxTemplateDepth) {
            m_Ctx.Error("template", "templates nest too deeply (a template that contains itself?)");
            return nullptr;
        }
        std::shared_ptr<Template> tmpl;
        if (!FieldTraits<std::shared_ptr<Template>>::Read(descIn["template"], tmpl, m_Ctx, "template")) return nullptr;
        if (descIn.contains("id") && !descIn["id"].is_string()) {
            m_Ctx.Error("id", "expected a string, found " + detail::Describe(descIn["id"]));
            return nullptr;
        }
        // Works on a copy, so the changes below do not reach the loaded template, which other
        // instances may share.
        merged = tmpl->root;
        templateFile = tmpl->path;
        auto countOf = [&merged](const char* key) {
            return merged.contains(key) && merged[key].is_array() ? merged[key].size() : std::size_t{0};
        };
        // Counted before the instance's items are appended, because position is later the one sign
        // of where an item was written. With 2 template components and 1 added, indexes 0 and 1
        // belong to the template and index 2 to the instance.
        templateComponents = countOf("components");
        templateChildren = countOf("children");
        for (const auto& [key, value] : descIn.items()) {
            // The instance's id is left out of the merge so that an id on the template's root
            // survives and can be registered separately.
            if (key == "template" || key == "overrides" || key == "id") continue;
            if (key == "children" || key == "components") {
                if (!value.is_array()) {
                    m_Ctx.Error(key, "expected an array, found " + detail::Describe(value));
                    return nullptr;
                }
                // Lists are extended, while other keys replace the template's value. The
                // template's items stay in front, as the counts above require.
                if (!merged.contains(key)) merged[key] = Json::array();
                // A template whose list is not an array is reported when its root is read.
                if (merged[key].is_array())
                    for (const Json& item : value) merged[key].push_back(item);
            } else {
                merged[key] = value;
                instanceKeys.push_back(key);
            }
        }
        // Comes after the merge: overrides store pointers into the component array, and appending
        // to it later could move the elements. It also lets an override reach children that the
        // instance added.
        if (descIn.contains("overrides") && !ApplyOverrides(merged, descIn["overrides"])) return nullptr;
        // An instance without an id is numbered by the ids registered so far, for example "#4"
        // after four, so the ids inside its template still get a namespace prefix.
        instanceId =
            descIn.contains("id") ? descIn["id"].get<std::string>() : "#" + std::to_string(m_Ids.size());
        isInstance = true;
        descPtr = &merged;
    }
    const Json& desc = *descPtr;
    // Takes a key, not an item: appended components and children are told apart by index further
    // down.
    auto fileOf = [&](const std::string& key) -> const std::string& {
        if (templateFile.empty() ||
            std::find(instanceKeys.begin(), instanceKeys.end(), key) != instanceKeys.end())
            return outerFile;
        return templateFile;
    };
    // The value of `key`, with the context set to the file that wrote it; nullptr when absent.
    auto field = [&](const char* key) -> const Json* {
        const auto it = desc.find(key);
        if (it == desc.end()) return nullptr;
        m_Ctx.SetFile(fileOf(key));
        return &*it;
    };

    // The name is read before the rest because the path in later messages is made from it. A name
    // of the wrong type is reported once the path is set, and the default name stays.
    std::string name = "GameObject";
    const Json* nameValue = field("name");
    const bool badName = nameValue && !nameValue->is_string();
    if (nameValue && !badName) name = nameValue->get<std::string>();
    // A "Lamp" under "Room" becomes "Room/Lamp"; a root has no leading slash.
    const std::string path = (parentPath.empty() ? "" : parentPath + "/") + JsonText::Shorten(name);
    m_Ctx.SetObjectPath(path);
    if (badName) m_Ctx.Error("name", "expected a string, found " + detail::Describe(*nameValue));

    for (const auto& [key, value] : desc.items()) {
        if (IsObjectKey(key)) continue;
        m_Ctx.SetFile(fileOf(key));
        m_Ctx.Error(JsonText::Shorten(key), "unknown object key");
    }

    SceneObject& object = m_Engine.CreateObject(name, scene);
    if (parent) object.transform().SetParent(parent, false);

    // The first key registered becomes the object's authored id. A duplicate is reported and the
    // map keeps the earlier object, since emplace does not overwrite.
    auto registerId = [&](const std::string& ns, const Json& id) {
        if (!id.is_string()) {
            m_Ctx.Error("id", "expected a string, found " + detail::Describe(id));
            return;
        }
        const std::string key = ns + id.get<std::string>();
        if (object.m_AuthoredId.empty()) object.m_AuthoredId = key;
        if (!m_Ids.emplace(key, &object).second) m_Ctx.Error("id", "duplicate id " + JsonText::Quote(id));
    };
    if (isInstance) {
        // An instance can be found under two ids. With id "lamp1" at the top level and "bulb" on
        // the template's root, "lamp1" and "lamp1/bulb" both lead to this object, and ids of the
        // template's children get the prefix "lamp1/" too.
        m_Ids[outerNamespace + instanceId] = &object;
        object.m_AuthoredId = outerNamespace + instanceId;
        m_Ctx.SetIdNamespace(outerNamespace + instanceId + "/");
        if (const Json* id = field("id")) registerId(m_Ctx.idNamespace(), *id);
    } else if (const Json* id = field("id")) {
        registerId(outerNamespace, *id);
    }

    if (const Json* tagValue = field("tag")) {
        std::string tag;
        if (FieldTraits<std::string>::Read(*tagValue, tag, m_Ctx, "tag")) object.SetTag(tag);
    }
    // A name must be known to Layers and a number must lie in 0..31; otherwise the object keeps
    // the layer it was created with.
    if (const Json* layerValue = field("layer")) {
        const Json& layer = *layerValue;
        if (layer.is_string()) {
            const int index = Layers::NameToLayer(layer.get<std::string>());
            if (index < 0)
                m_Ctx.Error("layer", "unknown layer " + JsonText::Quote(layer));
            else
                object.SetLayer(index);
        } else if (layer.is_number_integer() && layer.get<long long>() >= 0 && layer.get<long long>() < 32) {
            object.SetLayer(layer.get<int>());
        } else {
            m_Ctx.Error("layer", "expected a layer name or a number 0..31");
        }
    }
    Vec3 position{0.0f}, scale{1.0f};
    Quat rotation = QuatIdentity();
    // The setter runs after a successful read, so a missing or bad value leaves the new object's
    // transform untouched. Rotation and scale below follow the same rule.
    if (const Json* v = field("position"); v && FieldTraits<Vec3>::Read(*v, position, m_Ctx, "position"))
        object.transform().SetLocalPosition(position);
    if (const Json* v = field("rotation"); v && FieldTraits<Quat>::Read(*v, rotation, m_Ctx, "rotation"))
        object.transform().SetLocalRotation(rotation);
    if (const Json* v = field("scale"); v && FieldTraits<Vec3>::Read(*v, scale, m_Ctx, "scale"))
        object.transform().SetLocalScale(scale);
    if (const Json* v = field("active")) {
        bool active = true;
        if (FieldTraits<bool>::Read(*v, active, m_Ctx, "active")) object.m_ActiveSelf = active;
    }
    if (const Json* componentsValue = field("components")) {
        const Json& components = *componentsValue;
        if (!components.is_array()) {
            m_Ctx.Error("components", "expected an array");
        } else {
            for (std::size_t i = 0; i < components.size(); ++i) {
                // The index in the message is the one in the author's own file: with 2 template
                // components, merged index 2 is reported as components[0] of the instance's file.
                const bool fromTemplate = i < templateComponents;
                m_Ctx.SetFile(fromTemplate ? templateFile : outerFile);
                m_Ctx.SetObjectPath(path);
                ReadComponent(
                    object, components[i],
                    "components[" + std::to_string(fromTemplate ? i : i - templateComponents) + "]");
            }
        }
    }
    if (const Json* childrenValue = field("children")) {
        const Json& children = *childrenValue;
        m_Ctx.SetObjectPath(path);
        if (!children.is_array()) {
            m_Ctx.Error("children", "expected an array");
        } else if (!children.empty() && depth >= kMaxObjectDepth) {
            // A root counts as 1, so an object at level 100 is still built, but a non-empty child
            // list on it is refused as a whole.
            m_Ctx.Error("children",
                        "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        } else {
            for (std::size_t i = 0; i < children.size(); ++i) {
                // The child takes the current file as its outer file, so this must be set again
                // before each child; the previous one may have come from the other file.
                m_Ctx.SetFile(i < templateChildren ? templateFile : outerFile);
                // Template depth grows by one below an instance, also for children the instance
                // added itself. A child that fails returns nullptr, which is ignored here so that
                // its siblings are still checked.
                BuildObject(children[i], &object.transform(), scene, path,
                            templateDepth + (isInstance ? 1 : 0), depth + 1);
            }
        }
    }
    // Restores what the caller's loop depends on. The override entries added here point into
    // `merged`, which ends with this call, so they must be dropped now.
    m_Ctx.SetFile(outerFile);
    m_Ctx.SetIdNamespace(outerNamespace);
    m_Overridden.resize(overriddenBefore);
    return &object;
}

// The component is added before its fields are read, and a bad field does not stop the others. The
// context must already name the file the component was written in.
void SceneBuilder::ReadComponent(SceneObject& object, const Json& desc, const std::string& at) {
    if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string()) {
        m_Ctx.Error(at, "a component needs a \"type\"");
        return;
    }
    const std::string typeName = desc["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Global().Find(typeName);
    // A type without a create function cannot be added from content and is reported like an
    // unknown one.
    if (!type || !type->create) {
        m_Ctx.Error(at, "unknown component type " + JsonText::Quote(desc["type"]));
        return;
    }
    Component& c = m_Engine.AddComponent(object, *type);
    const std::string componentFile = m_Ctx.file();
    for (const auto& [key, value] : desc.items()) {
        if (key == "type") continue;
        m_Ctx.SetFile(componentFile);
        // Entries are matched by the address of the description, so `desc` must be the element
        // inside the merged JSON and not a copy. When several entries match, the last one decides
        // the file.
        for (const Overridden& o : m_Overridden)
            if (o.component == &desc && o.field == key) m_Ctx.SetFile(o.file);
        // Handled before the field lookup because it belongs to the component itself; a type's own
        // field of that name would not be reached.
        if (key == "enabled") {
            bool enabled = true;
            if (FieldTraits<bool>::Read(value, enabled, m_Ctx, typeName + ".enabled")) c.SetEnabled(enabled);
            continue;
        }
        const TypeInfo* owner = nullptr;
        // The field may be declared by a base type. `owner` receives the declaring type, and its
        // toSelf converts the component pointer to the one the field's reader works on.
        const FieldDesc* field = type->FindField(key, &owner);
        if (!field || !field->authored) {
            m_Ctx.Error(typeName + "." + JsonText::Shorten(key), "unknown field");
            continue;
        }
        field->read(field->member.data(), owner->toSelf(&c), value, m_Ctx, typeName + "." + key);
    }
    m_Ctx.SetFile(componentFile);
}

// Applies overrides to the merged description before anything is built from it. A bad entry is
// reported and the rest are still checked, but the result is then false and BuildObject creates no
// object for the instance.
bool SceneBuilder::ApplyOverrides(Json& root, const Json& overrides) {
    if (!overrides.is_object()) {
        m_Ctx.Error("overrides", "expected an object {\"[child/path/]Type.field\": value}");
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : overrides.items()) {
        // Splitting at the last dot lets child names contain dots: "v1.2/Light.range" gives the
        // path "v1.2", the type "Light" and the field "range".
        const std::size_t dot = key.rfind('.');
        const std::size_t slash = key.rfind('/', dot);
        if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) {
            m_Ctx.Error("overrides." + JsonText::Shorten(key), "expected \"[child/path/]Type.field\" or \"[child/path/]Object.key\"");
            ok = false;
            continue;
        }
        const std::string childPath = slash == std::string::npos ? "" : key.substr(0, slash);
        const std::string type = key.substr(slash == std::string::npos ? 0 : slash + 1, dot - (slash == std::string::npos ? 0 : slash + 1));
        const std::string field = key.substr(dot + 1);
        Json* target = &root;
        std::size_t start = 0;
        // For "Arm/Lamp", `start` goes from 0 to 4 to 8 and the loop ends; an empty path leaves
        // the root as target. A nested instance is not expanded yet, so the walk sees the children
        // written on it, not those of its template.
        while (target && start < childPath.size()) {
            const std::size_t next = childPath.find('/', start);
            const std::string part = childPath.substr(start, next == std::string::npos ? std::string::npos : next - start);
            Json* found = nullptr;
            if (target->contains("children"))
                for (Json& child : (*target)["children"])
                    if (child.is_object() && StringOr(child, "name", "") == part) found = &child;
            target = found;
            start = next == std::string::npos ? childPath.size() : next + 1;
        }
        // Object keys sit on the description itself, so this case is settled before the search for
        // a component.
        if (type == kObjectOverride) {
            if (!target) {
                m_Ctx.Error("overrides." + JsonText::Shorten(key),
                            "the template has no child " + JsonText::Shorten(childPath));
                ok = false;
            } else if (!ReadObjectOverride(*target, field, value, "overrides." + JsonText::Shorten(key))) {
                ok = false;
            }
            continue;
        }
        // Takes the first component whose type name is exactly the same; a base type's name does
        // not match. A missing child also ends here with no component.
        Json* component = nullptr;
        if (target && target->contains("components"))
            for (Json& c : (*target)["components"])
                if (c.is_object() && StringOr(c, "type", "") == type) {
                    component = &c;
                    break;
                }
        if (!component) {
            m_Ctx.Error("overrides." + JsonText::Shorten(key),
                        "the template has no " + JsonText::Shorten(type) +
                            (childPath.empty() ? "" : " at " + JsonText::Shorten(childPath)));
            ok = false;
            continue;
        }
        (*component)[field] = value;
        // Remembers who wrote the value, since the merged JSON no longer shows it. ReadComponent
        // uses the entry to report a bad value against the instance's file.
        m_Overridden.push_back({component, field, m_Ctx.file()});
    }
    return ok;
}

// Parses the value into a temporary just to check it, then stores the raw JSON, which BuildObject
// reads again. On failure the target stays as it was.
bool SceneBuilder::ReadObjectOverride(Json& target, const std::string& key, const Json& value,
                                      const std::string& at) {
    // Checked here, against the file that holds the instance: once merged into the template's
    // description the value would be reported against the template file.
    bool valid = false;
    if (key == "position" || key == "scale") {
        Vec3 v{0.0f};
        valid = FieldTraits<Vec3>::Read(value, v, m_Ctx, at);
    } else if (key == "rotation") {
        Quat q = QuatIdentity();
        valid = FieldTraits<Quat>::Read(value, q, m_Ctx, at);
    } else if (key == "active") {
        bool b = true;
        valid = FieldTraits<bool>::Read(value, b, m_Ctx, at);
    } else if (key == "tag") {
        std::string tag;
        valid = FieldTraits<std::string>::Read(value, tag, m_Ctx, at);
    } else if (key == "layer") {
        // The same rule as in BuildObject, so a layer accepted here is accepted there: 31 passes
        // and 32 does not.
        valid = (value.is_string() && Layers::NameToLayer(value.get<std::string>()) >= 0) ||
                (value.is_number_integer() && value.get<long long>() >= 0 && value.get<long long>() < 32);
        if (!valid) m_Ctx.Error(at, "expected a layer name or a number 0..31");
    } else {
        // Other object keys, such as name, id or children, cannot be set through an override.
        m_Ctx.Error(at, "an object override sets position, rotation, scale, active, tag or layer");
        return false;
    }
    if (valid) target[key] = value;
    return valid;
}

// The callback narrows the target in three steps: find the object, follow an optional child path,
// then pick an optional component. A step that finds nothing sets `problem` and leaves the target
// null, which skips the steps after it.
void SceneBuilder::Finish() {
    m_Ctx.ResolveReferences([this](const ReferenceDescription& reference, std::string& problem) -> Object* {
        Object* target = nullptr;
        if (!reference.object.empty() && reference.object[0] == '@') {
            char* end = nullptr;
            // For "@12.3" the first parse stops at the dot, giving slot 12, and the second gives
            // generation 3. Without a dot the generation is 0.
            const unsigned long slot = std::strtoul(reference.object.c_str() + 1, &end, 10);
            const unsigned long gen = *end == '.' ? std::strtoul(end + 1, nullptr, 10) : 0;
            target = ObjectTable::Lookup(static_cast<std::uint32_t>(slot), static_cast<std::uint32_t>(gen));
            if (!target) problem = "the referenced object no longer exists";
        } else {
            // Ids are scoped by template instance: look in the innermost scope first, then outwards.
            std::string scope = reference.scope;
            // With scope "house/lamp1/" and id "bulb" this tries "house/lamp1/bulb", "house/bulb"
            // and then "bulb". A scope is empty or ends in a slash, which is why one character is
            // removed before the next slash is searched.
            while (true) {
                if (auto it = m_Ids.find(scope + reference.object); it != m_Ids.end()) {
                    target = it->second;
                    break;
                }
                if (scope.empty()) break;
                scope.pop_back();
                const std::size_t slash = scope.rfind('/');
                scope = slash == std::string::npos ? std::string() : scope.substr(0, slash + 1);
            }
            if (!target)
                problem = "reference to " + JsonText::Quote(reference.object) +
                          " does not resolve (no object has that id)";
        }
        // A path can be followed from a scene object; a target that is a component fails the cast
        // and is reported.
        if (target && !reference.path.empty()) {
            auto* o = dynamic_cast<SceneObject*>(target);
            Transform* child = o ? o->transform().Find(reference.path) : nullptr;
            target = child ? &child->sceneObject() : nullptr;
            if (!target)
                problem = JsonText::Quote(reference.object) + " has no child " + JsonText::Quote(reference.path);
        }
        if (target && !reference.component.empty()) {
            const TypeInfo* type = TypeRegistry::Global().Find(reference.component);
            auto* o = dynamic_cast<SceneObject*>(target);
            // A handle may lead straight to a component, in which case the search runs over its
            // owner's components.
            if (auto* c = dynamic_cast<Component*>(target)) o = &c->sceneObject();
            target = nullptr;
            if (type && o)
                for (Component* c : o->components())
                    if (c->type().IsA(*type)) {
                        target = c;
                        break;
                    }
            if (!target) problem = JsonText::Quote(reference.object) + " has no " + reference.component;
        }
        return target;
    });
}

// The first pass gives ids to the objects of the subtree, the second writes them, so references
// forwards, backwards and to the parent can all use local ids.
Json SceneBuilder::Describe(const SceneObject& root) {
    CloneWriter writer;
    std::vector<const SceneObject*> stack{&root};
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        // The size is read before the new entry is added, so the root is "#0". The last child is
        // taken from the stack first; the numbers need to be distinct, not in child order.
        writer.ids[o] = "#" + std::to_string(writer.ids.size());
        const Transform& t = o->transform();
        for (int i = 0; i < t.childCount(); ++i) stack.push_back(&t.GetChild(i)->sceneObject());
    }
    // A std::function because the lambda calls itself by name for the children.
    std::function<Json(const SceneObject&)> write = [&](const SceneObject& o) {
        const Transform& t = o.transform();
        Json desc{{"id", writer.ids[&o]},
                  {"name", o.name()},
                  {"tag", o.tag()},
                  {"layer", o.layer()},
                  {"active", o.activeSelf()},
                  {"position", FieldTraits<Vec3>::Write(t.localPosition(), writer)},
                  {"rotation", FieldTraits<Quat>::Write(t.localRotation(), writer)},
                  {"scale", FieldTraits<Vec3>::Write(t.localScale(), writer)}};
        Json components = Json::array();
        for (const Component* c : o.components()) {
            // The transform is already written as position, rotation and scale. Types without a
            // create function are left out because ReadComponent would reject them.
            if (c == &t || c->destroyed() || !c->type().create) continue;
            Json cj{{"type", c->type().name}, {"enabled", c->enabled()}};
            // Goes from the component's own type up to its bases. The contains check keeps the
            // most derived of two fields with the same name, and protects "type" and "enabled".
            for (const TypeInfo* type = &c->type(); type; type = type->base)
                for (const FieldDesc& f : type->fields)
                    if (f.authored && !cj.contains(f.name)) cj[f.name] = f.write(f.member.data(), type->toSelfConst(c), writer);
            components.push_back(std::move(cj));
        }
        desc["components"] = std::move(components);
        Json children = Json::array();
        for (int i = 0; i < t.childCount(); ++i) {
            const SceneObject& child = t.GetChild(i)->sceneObject();
            if (!child.destroyed()) children.push_back(write(child));
        }
        desc["children"] = std::move(children);
        return desc;
    };
    return write(root);
}

}  // namespace hw
