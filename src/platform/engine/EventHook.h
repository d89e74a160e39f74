#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/FieldTraits.h"

namespace hw {

class BoundCall;
struct OperationDesc;
struct TypeInfo;

/// A scene-authored, ordered list of calls {target, operation, arguments} plus run-time listeners.
/// Invoking runs the authored calls in order, then the listeners in the order they were added. A call
/// whose target is gone is skipped with a log line; a failing call is logged and the rest still run.
/// Changes made while the hook runs take effect from the next invocation.
class EventHook {
public:
    using ListenerId = std::uint32_t;

    EventHook() = default;
    EventHook(const EventHook&) = delete;
    EventHook& operator=(const EventHook&) = delete;
    EventHook(EventHook&&) noexcept = default;
    EventHook& operator=(EventHook&&) noexcept = default;
    ~EventHook();

    void Invoke();

    ListenerId AddListener(std::function<void()> listener);
    void RemoveListener(ListenerId id);
    /// Removes the run-time listeners only; authored calls stay (as in the UI toolkits the game expects).
    void RemoveAllListeners();

    std::size_t persistentCallCount() const { return m_Calls.size(); }
    std::size_t listenerCount() const;

    /// Appends an authored call at run time; false (and a log line) if the operation is unknown or the
    /// arguments do not fit.
    bool AddPersistentCall(Object& target, const std::string& operation, const Json& args = Json::array());

    struct PersistentCall {
        Ref<Object> target;
        std::string operation;
        Json args;  // as authored, for dumps and clones
        const OperationDesc* op = nullptr;
        const TypeInfo* owner = nullptr;
        std::unique_ptr<BoundCall> call;
    };
    const std::vector<PersistentCall>& calls() const { return m_Calls; }

private:
    friend struct FieldTraits<EventHook>;
    std::vector<PersistentCall> m_Calls;
    std::vector<std::pair<ListenerId, std::function<void()>>> m_Listeners;
    ListenerId m_NextId = 1;
    std::vector<std::pair<ListenerId, std::function<void()>>> m_Added;  // added during an invocation
    std::uint32_t m_Depth = 0;  // nested invocations in progress
    bool m_NeedsCompaction = false;
};

/// An event hook in content: {"calls": [{"target": {"object": "id", "component": "Type"},
/// "operation": "SetActive", "args": [true]}, …]} or just the array of calls.
template <>
struct FieldTraits<EventHook> {
    static bool Read(const Json& j, EventHook& out, LoadContext& ctx, const std::string& path);
    static Json Write(const EventHook& v, const WriteContext& w);
    static constexpr const char* kName = "event hook";
};

}  // namespace hw
