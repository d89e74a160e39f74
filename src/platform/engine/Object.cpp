/*
 * Gives every object a table slot while it exists and a generation by which handles tell it from
 * other users of that slot. The constructor acquires the slot, MarkDestroyed makes handles stale,
 * and the destructor frees the slot for reuse. Memory for objects without extra alignment comes
 * from the shared ObjectHeap.
 */
#include "platform/engine/Object.h"

#include "platform/engine/ObjectHeap.h"

namespace hw {
namespace {
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
std::size_t g_LiveCount = 0;
}  // namespace

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    static std::vector<Slot> slots;
    return slots;
}

std::size_t ObjectTable::liveCount() { return g_LiveCount; }

std::uint32_t ObjectTable::Acquire(Object* object, std::uint32_t& generation) {
    std::vector<Slot>& slots = Slots();
    std::uint32_t index;
    if (!FreeSlots().empty()) {
        index = FreeSlots().back();
        FreeSlots().pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    generation = slots[index].generation;
    ++g_LiveCount;
    return index;
}

void ObjectTable::Kill(std::uint32_t slot) {
    if (slot < Slots().size()) ++Slots()[slot].generation;
}

void ObjectTable::Release(std::uint32_t slot) {
    std::vector<Slot>& slots = Slots();
    if (slot >= slots.size()) return;
    slots[slot].object = nullptr;
    // Bumped here too, for an object deleted without MarkDestroyed. With both bumps, a slot at
    // generation 1 is reused at 3.
    ++slots[slot].generation;
    FreeSlots().push_back(slot);
    --g_LiveCount;
}

void* Object::operator new(std::size_t size) { return ObjectHeap::Global().Allocate(size); }

// The size must match the one allocated, because the heap picks the free list from it.
void Object::operator delete(void* block, std::size_t size) noexcept { ObjectHeap::Global().Free(block, size); }

Object::Object() { m_Slot = ObjectTable::Acquire(this, m_Generation); }

Object::~Object() { ObjectTable::Release(m_Slot); }

void Object::MarkDestroyed() {
    if (m_Destroyed) return;
    m_Destroyed = true;
    ObjectTable::Kill(m_Slot);
}

}  // namespace hw
