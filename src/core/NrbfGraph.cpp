/*
 * Stores the objects of a decoded stream and answers lookups by id, member name and array index.
 * AddObject and AddLibrary fill the graph; the lookups report an absent entry as null.
 */
#include "core/NrbfGraph.h"

#include <algorithm>

namespace hw {

const NrbfValue* NrbfClass::Member(std::string_view name) const {
    if (!layout) return nullptr;
    // Stops at the shorter of the two lists, so a name without a stored value yields null.
    for (std::size_t i = 0; i < layout->memberNames.size() && i < members.size(); ++i) {
        if (layout->memberNames[i] == name) return &members[i];
    }
    return nullptr;
}

NrbfValue NrbfArray::Element(std::int64_t index) const {
    if (elementType.binaryType == NrbfBinaryType::Primitive) {
        if (index < 0 || index >= static_cast<std::int64_t>(primitives.size())) return NrbfValue::Null();
        return NrbfValue::Of(primitives[static_cast<std::size_t>(index)]);
    }
    // Relies on items being in ascending index order: with entries at 2 and 7, asking for 5 lands
    // on 7 and gives null.
    const auto found = std::lower_bound(items.begin(), items.end(), index,
                                        [](const auto& item, std::int64_t i) { return item.first < i; });
    if (found == items.end() || found->first != index) return NrbfValue::Null();
    return found->second;
}

// The pointer leads into m_Objects, so a later AddObject can invalidate it.
const NrbfObject* NrbfGraph::Find(std::int32_t id) const {
    const auto found = m_IndexById.find(id);
    return found == m_IndexById.end() ? nullptr : &m_Objects[found->second];
}

const std::string* NrbfGraph::Library(std::int32_t id) const {
    const auto found = m_Libraries.find(id);
    return found == m_Libraries.end() ? nullptr : &found->second;
}

bool NrbfGraph::AddObject(NrbfObject object) {
    // Records the position the object is about to take; a duplicate id leaves the first object in
    // place.
    if (!m_IndexById.emplace(object.id, m_Objects.size()).second) return false;
    m_Objects.push_back(std::move(object));
    return true;
}

bool NrbfGraph::AddLibrary(std::int32_t id, std::string name) {
    return m_Libraries.emplace(id, std::move(name)).second;
}

}  // namespace hw
