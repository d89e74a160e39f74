/*
 * Turns authored calls into bound ones and runs them together with run-time listeners. Reading
 * content stores each call's text and defers its target; once the target is resolved, Bind looks
 * up the operation and binds the arguments, and Invoke uses the result. A depth counter shared by
 * the invoking, adding and removing methods keeps the listener list from shifting while it is
 * being walked, and the outermost invocation applies the postponed changes.
 */
#include "platform/engine/EventHook.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {
namespace {

const TypeInfo* TargetType(const Object& target) { return TypeRegistry::Global().TypeOf(target); }

// Leaves call.call null on each early return, which is how Invoke and AddPersistentCall recognise
// a call that could not be bound.
void Bind(EventHook::PersistentCall& call, Object* target, LoadContext& ctx, const std::string& path) {
    call.target = Ref<Object>(target);
    if (!target) return;  // reported by the resolver; the call is skipped when invoked
    const TypeInfo* type = TargetType(*target);
    const std::size_t given = detail::ArgumentCount(call.args);
    const OperationDesc* op = type ? type->FindOperation(call.operation, given, &call.owner) : nullptr;
    if (!op) {
        ctx.Error(path, "\"" + (type ? type->name : std::string("object")) + "\" has no operation \"" +
                              call.operation + "\"");
        return;
    }
    // The lookup can return an operation whose argument count differs. With overloads taking 1 and
    // 2 arguments and 3 given, the message says "1 or 2"; with a single candidate the mismatch is
    // left to op->bind below.
    if (op->arity != given) {
        // With overloads, name every count the operation takes rather than the first one's.
        std::string counts;
        std::size_t overloads = 0;
        // Walks up the base types too, since an overload may be declared on any of them.
        for (const TypeInfo* t = type; t; t = t->base)
            for (const OperationDesc& other : t->operations)
                if (other.name == call.operation) {
                    counts += (overloads++ ? " or " : "") + std::to_string(other.arity);
                }
        if (overloads > 1) {
            ctx.Error(path + ".args", "\"" + call.operation + "\" takes " + counts + " argument(s), found " +
                                          std::to_string(given));
            return;
        }
    }
    call.op = op;
    call.call = op->bind(call.args, ctx, path);
}

}  // namespace

// Defaulted here because deleting through the unique_ptr in PersistentCall needs the complete
// BoundCall, which the header only forward-declares.
EventHook::~EventHook() = default;

void EventHook::Invoke() {
    ++m_Depth;
    // The count is taken up front so that calls appended by a running call wait for the next
    // invocation; the second test in the loop covers a list that has become shorter meanwhile.
    const std::size_t calls = m_Calls.size();
    for (std::size_t i = 0; i < calls && i < m_Calls.size(); ++i) {
        const PersistentCall& c = m_Calls[i];
        Object* target = c.target.get();
        if (!target) {
            Log::Warning("Event hook: the target of \"" + c.operation + "\" is missing; the call is skipped");
            continue;
        }
        if (!c.call) continue;
        // Null when the target is not a component, for example a SceneObject; the call then runs
        // without a context component.
        const Component* context = dynamic_cast<const Component*>(target);
        // The operation may belong to a base of the target's type, so the owner found by Bind
        // converts the pointer to the type the operation expects.
        Engine::Guard(context, c.operation.c_str(), [&] { c.call->Call(c.owner->toSelf(target)); });
    }
    // No second bounds test is needed here: while the depth is above zero, additions go to m_Added
    // and removals only empty a slot, so the list keeps its length.
    const std::size_t listeners = m_Listeners.size();
    for (std::size_t i = 0; i < listeners; ++i) {
        if (!m_Listeners[i].second) continue;
        Engine::Guard(nullptr, "Event listener", m_Listeners[i].second);
    }
    // Only the outermost invocation tidies up. If a listener invokes this hook again, the inner
    // run brings the depth from 2 to 1 and moves nothing, because the outer loop is still using
    // its indices.
    if (--m_Depth == 0) {
        if (m_NeedsCompaction) {
            m_Listeners.erase(std::remove_if(m_Listeners.begin(), m_Listeners.end(),
                                             [](const auto& l) { return !l.second; }),
                              m_Listeners.end());
            m_NeedsCompaction = false;
        }
        for (auto& added : m_Added) m_Listeners.push_back(std::move(added));
        m_Added.clear();
    }
}

EventHook::ListenerId EventHook::AddListener(std::function<void()> listener) {
    const ListenerId id = m_NextId++;
    // While the hook runs, a listener being called must not move, so additions wait.
    (m_Depth > 0 ? m_Added : m_Listeners).emplace_back(id, std::move(listener));
    return id;
}

// An unknown id is ignored. During an invocation the slot is emptied rather than erased, so a
// listener not yet reached is skipped in the same run; a pending addition can be erased at once
// because no loop walks m_Added.
void EventHook::RemoveListener(ListenerId id) {
    for (auto* list : {&m_Listeners, &m_Added})
        for (auto it = list->begin(); it != list->end(); ++it)
            if (it->first == id) {
                if (m_Depth > 0 && list == &m_Listeners) {
                    it->second = nullptr;
                    m_NeedsCompaction = true;
                } else {
                    list->erase(it);
                }
                return;
            }
}

void EventHook::RemoveAllListeners() {
    m_Added.clear();
    if (m_Depth > 0) {
        for (auto& l : m_Listeners) l.second = nullptr;
        m_NeedsCompaction = true;
    } else {
        m_Listeners.clear();
    }
}

// Counts pending additions and leaves out emptied slots: three listeners with one removed and one
// added during a run give 1 + 2 = 3.
std::size_t EventHook::listenerCount() const {
    std::size_t n = m_Added.size();
    for (const auto& l : m_Listeners) n += l.second ? 1 : 0;
    return n;
}

// Binds immediately, as the target already exists. On failure the first error is logged and the
// list stays unchanged.
bool EventHook::AddPersistentCall(Object& target, const std::string& operation, const Json& args) {
    PersistentCall call;
    call.operation = operation;
    call.args = args;
    LoadContext ctx("(run time)", "");
    Bind(call, &target, ctx, "call");
    if (!call.call) {
        if (!ctx.errors().empty()) Log::Error(ctx.errors().front());
        return false;
    }
    m_Calls.push_back(std::move(call));
    return true;
}

// Keeps going after a bad call so that one load reports as many errors as possible. A rejected
// call still occupies its slot, unbound.
bool FieldTraits<EventHook>::Read(const Json& j, EventHook& out, LoadContext& ctx, const std::string& path) {
    const Json* calls = &j;
    if (j.is_object()) {
        if (!j.contains("calls") || j.size() != 1) {
            ctx.Error(path, "expected {\"calls\": [...]}");
            return false;
        }
        calls = &j["calls"];
    }
    if (!calls->is_array()) {
        ctx.Error(path, "expected an array of calls, found " + detail::Describe(*calls));
        return false;
    }
    out.m_Calls.clear();
    // Sized once before the loop because the deferred callbacks below hold references to the
    // elements; growing or clearing the list before they have run would leave those references
    // dangling.
    out.m_Calls.resize(calls->size());
    bool ok = true;
    for (std::size_t i = 0; i < calls->size(); ++i) {
        const Json& c = (*calls)[i];
        const std::string callPath = path + "[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("target") || !c.contains("operation") || !c["operation"].is_string()) {
            ctx.Error(callPath, "a call needs \"target\" and \"operation\"");
            ok = false;
            continue;
        }
        for (const auto& [key, value] : c.items())
            if (key != "target" && key != "operation" && key != "args") {
                ctx.Error(callPath + "." + key, "unknown key in a call");
                ok = false;
            }
        EventHook::PersistentCall& call = out.m_Calls[i];
        call.operation = c["operation"].get<std::string>();
        call.args = c.value("args", Json::array());
        ReferenceSpec spec;
        if (!detail::ReadReferenceSpec(c["target"], spec, ctx, callPath + ".target")) {
            ok = false;
            continue;
        }
        // The arguments are bound once the target exists; references among them are scoped like the
        // target, by the template instance the call was written in.
        ctx.DeferReference(std::move(spec), callPath + ".target",
                           [&call, &ctx, callPath, scope = ctx.idNamespace()](Object* target) {
                               // By the time this runs the context may be in another namespace, so
                               // the captured one is put in place for Bind and the previous one
                               // restored afterwards.
                               const std::string outer = ctx.idNamespace();
                               ctx.SetIdNamespace(scope);
                               Bind(call, target, ctx, callPath);
                               ctx.SetIdNamespace(outer);
                           });
    }
    return ok;
}

// Writes the arguments as authored, not the bound call, in the plain array form that Read accepts.
Json FieldTraits<EventHook>::Write(const EventHook& v, const WriteContext& w) {
    Json calls = Json::array();
    for (const EventHook::PersistentCall& c : v.m_Calls)
        calls.push_back({{"target", w.Reference(c.target.get())}, {"operation", c.operation}, {"args", c.args}});
    return calls;
}

}  // namespace hw
