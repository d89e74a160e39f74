#pragma once
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "core/NrbfGraph.h"

namespace hw {

/// Appends MS-NRBF records to a byte buffer, little-endian, strings length-prefixed. It writes what
/// it is told in the order it is told: keeping a stream well-formed (ids, counts, member values
/// that match the declared types) is the caller's part.
class NrbfWriter {
public:
    struct Member {
        std::string_view name;
        NrbfBinaryType binaryType = NrbfBinaryType::Primitive;
        NrbfPrimitiveType primitiveType = NrbfPrimitiveType::Int32;  // Primitive, PrimitiveArray
        std::string_view className;                                  // SystemClass, Class
        std::int32_t libraryId = 0;                                  // Class

        static Member Primitive(std::string_view name, NrbfPrimitiveType type = NrbfPrimitiveType::Int32) {
            return {name, NrbfBinaryType::Primitive, type, {}, 0};
        }
        static Member Class(std::string_view name, std::string_view className, std::int32_t libraryId) {
            return {name, NrbfBinaryType::Class, NrbfPrimitiveType::Null, className, libraryId};
        }
    };

    void SerializationHeader(std::int32_t rootId, std::int32_t headerId);
    void BinaryLibrary(std::int32_t libraryId, std::string_view name);
    /// The record head only; the member values follow, written by the caller in member order.
    void ClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                  const std::vector<Member>& members, std::int32_t libraryId);
    void ClassWithMembers(std::int32_t objectId, std::string_view className,
                          const std::vector<std::string_view>& memberNames, std::int32_t libraryId);
    void ClassWithId(std::int32_t objectId, std::int32_t metadataId);
    void ObjectString(std::int32_t objectId, std::string_view text);
    void MemberReference(std::int32_t idRef);
    void MemberPrimitiveTypedInt32(std::int32_t value);
    void ObjectNull();
    void MessageEnd();

    void RecordType(NrbfRecordType type) { Byte(static_cast<std::uint8_t>(type)); }
    void Byte(std::uint8_t value) { m_Bytes.push_back(value); }
    void Int32(std::int32_t value);
    void LengthPrefixedString(std::string_view text);

    const std::vector<std::uint8_t>& bytes() const { return m_Bytes; }
    std::vector<std::uint8_t> Take() { return std::move(m_Bytes); }

private:
    std::vector<std::uint8_t> m_Bytes;
};

}  // namespace hw
