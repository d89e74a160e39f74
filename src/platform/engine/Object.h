#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace hw {

class Object;

/// Thrown when code dereferences an empty handle or one whose target has been destroyed. The engine
/// catches it at the boundary of every hook and callback and logs it; it never crashes the frame.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The table behind every handle: a slot per live object and a generation that moves on when the
/// object is destroyed, so a handle to it tests false from that moment even though the object itself
/// stays readable until the end of the frame.
class ObjectTable {
public:
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    static Object* Lookup(std::uint32_t slot, std::uint32_t generation) {
        const std::vector<Slot>& slots = Slots();
        if (slot >= slots.size()) return nullptr;
        const Slot& s = slots[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    static std::size_t liveCount();

private:
    friend class Object;
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::uint32_t Acquire(Object* object, std::uint32_t& generation);
    static void Kill(std::uint32_t slot);
    static void Release(std::uint32_t slot);
};

/// Anything with a name and a handle: scene objects, components and run-time assets that scenes
/// reference. Objects are never copied; they are created and destroyed through the engine.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Objects of every type live in the engine's object heap (ObjectHeap.h explains why).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment) {
        return ::operator new(size, alignment);
    }
    static void operator delete(void* block, std::size_t, std::align_val_t alignment) noexcept {
        ::operator delete(block, alignment);  // the unsized form: not every compiler declares the sized one
    }

    const std::string& name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    /// True from the moment Destroy is called (the object is still readable until the frame ends).
    bool destroyed() const { return m_Destroyed; }
    /// A number unique among the objects alive now; stable for the object's life.
    std::uint64_t instanceId() const { return (std::uint64_t(m_Generation) << 32) | m_Slot; }

    std::uint32_t handleSlot() const { return m_Slot; }
    std::uint32_t handleGeneration() const { return m_Generation; }

protected:
    /// Called by the engine when destruction is requested; handles die here.
    void MarkDestroyed();

private:
    std::string m_Name;
    std::uint32_t m_Slot = ObjectTable::kNoSlot;
    std::uint32_t m_Generation = 0;
    bool m_Destroyed = false;
    friend class Engine;
};

/// A generational handle to an object. Cheap to copy; tests false once its target is destroyed;
/// `->` on an empty or dead handle throws MissingReference. Compares equal to another handle when
/// both reach the same live object, and to nullptr when it reaches nothing.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT(google-explicit-constructor): handles stand in for pointers
        if (object) {
            m_Slot = object->handleSlot();
            m_Generation = object->handleGeneration();
        }
    }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        Object* object = ObjectTable::Lookup(m_Slot, m_Generation);
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* object = get();
        if (!object)
            throw MissingReference(m_Slot == ObjectTable::kNoSlot ? "reference is not set"
                                                                  : "reference refers to a destroyed object");
        return *object;
    }
    explicit operator bool() const { return get() != nullptr; }

    /// A checked down- or cross-cast; empty when the target is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    void Reset() { *this = Ref(); }
    bool isSet() const { return m_Slot != ObjectTable::kNoSlot; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    std::uint32_t m_Slot = ObjectTable::kNoSlot;
    std::uint32_t m_Generation = 0;
};

}  // namespace hw
