// libFuzzer target for the save-file decoding path: the general MS-NRBF reader and the mapping of
// its graph onto a `GameData`. Beyond "no crash, no sanitizer report" it checks the readers'
// contracts: a refusal always says why, every reference of an accepted graph resolves, and an
// accepted record survives being written and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "core/NrbfReader.h"
#include "core/SaveFileCodec.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckResolves(const hw::NrbfGraph& graph, const hw::NrbfValue& value) {
    if (value.kind == hw::NrbfValue::Kind::Reference) Check(graph.Find(value.objectId) != nullptr);
}

void CheckGraph(const hw::NrbfGraph& graph, std::size_t size) {
    Check(graph.Root() != nullptr);
    Check(graph.bytesRead <= size);
    for (std::int32_t id = -64; id <= 64; ++id) {
        const hw::NrbfObject* object = graph.Find(id);
        if (object == nullptr) continue;
        Check(object->id == id);
        if (object->kind == hw::NrbfObject::Kind::Class) {
            Check(object->classValue.members.size() == object->classValue.layout->memberNames.size());
            for (const hw::NrbfValue& member : object->classValue.members) CheckResolves(graph, member);
        } else if (object->kind == hw::NrbfObject::Kind::Array) {
            const hw::NrbfArray& array = object->array;
            for (const auto& [index, item] : array.items) {
                Check(index >= 0 && index < array.elementCount);
                CheckResolves(graph, item);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::string error;
    const std::optional<hw::NrbfGraph> graph = hw::NrbfReader::Read(bytes, &error);
    if (graph) {
        CheckGraph(*graph, size);
    } else {
        Check(!error.empty());
    }

    error.clear();
    const std::optional<hw::GameData> record = hw::SaveFileCodec::Decode(bytes, &error);
    Check(record.has_value() == error.empty());
    if (record) {
        Check(graph.has_value());
        Check(hw::SaveFileCodec::Decode(hw::SaveFileCodec::Encode(*record)) == record);
    }
    return 0;
}
