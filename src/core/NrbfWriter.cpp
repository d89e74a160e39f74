/*
 * Builds an MS-NRBF stream by appending to m_Bytes: each record method writes a type byte and then
 * its fields through Byte, Int32 and LengthPrefixedString. For NrbfReader to accept the result,
 * the header must come first and the message end last. Class methods stop before the member
 * values, which the caller appends next.
 */
#include "core/NrbfWriter.h"

namespace hw {

// The root id must belong to an object written later, or the reader refuses the stream.
void NrbfWriter::SerializationHeader(std::int32_t rootId, std::int32_t headerId) {
    RecordType(NrbfRecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(headerId);
    Int32(1);  // major version
    Int32(0);  // minor version
}

void NrbfWriter::BinaryLibrary(std::int32_t libraryId, std::string_view name) {
    RecordType(NrbfRecordType::BinaryLibrary);
    Int32(libraryId);
    LengthPrefixedString(name);
}

// Three passes over the members, because the format wants all names, then all type codes, then the
// extra information of those types that have any. A member that is a String, for example, adds
// nothing in the third pass.
void NrbfWriter::ClassWithMembersAndTypes(std::int32_t objectId, std::string_view className,
                                          const std::vector<Member>& members, std::int32_t libraryId) {
    RecordType(NrbfRecordType::ClassWithMembersAndTypes);
    Int32(objectId);
    LengthPrefixedString(className);
    Int32(static_cast<std::int32_t>(members.size()));
    for (const Member& member : members) LengthPrefixedString(member.name);
    for (const Member& member : members) Byte(static_cast<std::uint8_t>(member.binaryType));
    for (const Member& member : members) {
        switch (member.binaryType) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray:
                Byte(static_cast<std::uint8_t>(member.primitiveType));
                break;
            case NrbfBinaryType::SystemClass:
                LengthPrefixedString(member.className);
                break;
            case NrbfBinaryType::Class:
                LengthPrefixedString(member.className);
                Int32(member.libraryId);
                break;
            default:
                break;
        }
    }
    Int32(libraryId);
}

// Declares no types, so each value must follow as a record: an integer through
// MemberPrimitiveTypedInt32, not a bare Int32.
void NrbfWriter::ClassWithMembers(std::int32_t objectId, std::string_view className,
                                  const std::vector<std::string_view>& memberNames, std::int32_t libraryId) {
    RecordType(NrbfRecordType::ClassWithMembers);
    Int32(objectId);
    LengthPrefixedString(className);
    Int32(static_cast<std::int32_t>(memberNames.size()));
    for (std::string_view name : memberNames) LengthPrefixedString(name);
    Int32(libraryId);
}

// metadataId is the object id of an earlier class record, whose member order the values must
// follow.
void NrbfWriter::ClassWithId(std::int32_t objectId, std::int32_t metadataId) {
    RecordType(NrbfRecordType::ClassWithId);
    Int32(objectId);
    Int32(metadataId);
}

void NrbfWriter::ObjectString(std::int32_t objectId, std::string_view text) {
    RecordType(NrbfRecordType::BinaryObjectString);
    Int32(objectId);
    LengthPrefixedString(text);
}

void NrbfWriter::MemberReference(std::int32_t idRef) {
    RecordType(NrbfRecordType::MemberReference);
    Int32(idRef);
}

void NrbfWriter::MemberPrimitiveTypedInt32(std::int32_t value) {
    RecordType(NrbfRecordType::MemberPrimitiveTyped);
    Byte(static_cast<std::uint8_t>(NrbfPrimitiveType::Int32));
    Int32(value);
}

void NrbfWriter::ObjectNull() {
    RecordType(NrbfRecordType::ObjectNull);
}

void NrbfWriter::MessageEnd() {
    RecordType(NrbfRecordType::MessageEnd);
}

void NrbfWriter::Int32(std::int32_t value) {
    // Shifting the unsigned form gives the two's complement bytes of negative values: -2 becomes
    // FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) m_Bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void NrbfWriter::LengthPrefixedString(std::string_view text) {
    // 7 bits per byte, low bits first, the high bit marking that more follow.
    auto length = static_cast<std::uint32_t>(text.size());
    // The body runs at least once, so an empty text still gets its length byte 0. A length of 300
    // becomes AC 02.
    do {
        std::uint8_t byte = length & 0x7F;
        length >>= 7;
        if (length != 0) byte |= 0x80;
        m_Bytes.push_back(byte);
    } while (length != 0);
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
}

}  // namespace hw
