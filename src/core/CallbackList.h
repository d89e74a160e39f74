#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"

namespace hw {

namespace detail {
template <class M>
struct CallbackMember;
template <class C>
struct CallbackMember<void (C::*)()> {
    using Class = C;
};
}  // namespace detail

/// An ordered list of (object, parameterless operation) pairs: the hub's init list and tick lists.
/// Registrants rely on these rules:
/// - Add appends; a pair added twice is called twice per pass until it is removed twice.
/// - Remove deletes the last entry equal to the pair (same object, same operation); removing an absent
///   pair does nothing.
/// - Call runs over the list as it stood when the call began: adds and removes made by the callbacks
///   take effect when the outermost call returns (a re-entrant call sees the same entries).
/// - A callback that throws is logged, naming the list and the object, and ends that pass; the next
///   call runs the whole list again.
/// - An entry whose object has been destroyed is skipped and dropped (its handle dies at Destroy, before
///   the owner's deactivation hook removes it; removing it then finds nothing, which is harmless).
/// Calling allocates nothing; adding allocates only when the list outgrows its reserve.
class CallbackList {
public:
    /// `name` labels failure lines; it must outlive the list (a string literal).
    explicit CallbackList(const char* name, std::size_t reserve = 16);

    template <auto Method>
    void Add(typename detail::CallbackMember<decltype(Method)>::Class& object) {
        Change(MakeEntry<Method>(object), true);
    }
    template <auto Method>
    void Remove(typename detail::CallbackMember<decltype(Method)>::Class& object) {
        Change(MakeEntry<Method>(object), false);
    }

    void Call();

    bool empty() const { return m_Entries.empty(); }
    std::size_t size() const { return m_Entries.size(); }
    /// True while a call of this list is running.
    bool calling() const { return m_Depth > 0; }

private:
    using Thunk = void (*)(Object&);
    struct Entry {
        Ref<Object> target;
        std::uint64_t objectId;  // identifies the pair even after the object's handle has died
        Thunk thunk;             // one per operation, so it names the operation too
        bool SamePair(const Entry& other) const { return objectId == other.objectId && thunk == other.thunk; }
    };
    struct PendingChange {
        Entry entry;
        bool add;
    };

    template <auto Method>
    static void Invoke(Object& object) {
        using Class = typename detail::CallbackMember<decltype(Method)>::Class;
        (static_cast<Class&>(object).*Method)();
    }
    template <auto Method, class Class>
    static Entry MakeEntry(Class& object) {
        static_assert(std::is_base_of_v<Object, Class>, "callback lists hold operations of engine objects");
        return Entry{Ref<Object>(&object), object.instanceId(), &Invoke<Method>};
    }

    void Change(const Entry& entry, bool add);
    void Apply(const Entry& entry, bool add);
    void DropDeadEntries();

    const char* m_Name;
    std::vector<Entry> m_Entries;
    std::vector<PendingChange> m_Pending;  // changes made during a call, applied in order afterwards
    std::uint32_t m_Depth = 0;
    bool m_SawDeadEntry = false;
};

}  // namespace hw
