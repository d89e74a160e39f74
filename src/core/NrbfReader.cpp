/*
 * Turns a byte span holding an MS-NRBF stream into an NrbfGraph, or into a message naming the byte
 * where decoding stopped. One Parser makes a single forward pass: Run takes the header, then
 * dispatches on each record's type byte until the message end. An object written inline inside
 * another goes through ReadObjectRecord by recursion and lands in the graph as its own entry,
 * while the enclosing value keeps only its id. Layouts, claimed ids, references and library uses
 * gather in the Parser on the way, and ResolveReferences checks the last two at the end. Failures
 * travel as DecodeError up to Read.
 */
#include "core/NrbfReader.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace hw {
namespace {

// Largest tick count of a .NET DateTime (the last tick of the year 9999).
constexpr std::uint64_t kMaxDateTimeTicks = 3155378975999999999ULL;

// Thrown by Fail and Need to unwind out of any depth of recursion at once, and caught in
// NrbfReader::Read, so it does not leave this source file.
struct DecodeError {
    std::string message;
};

// The record type with its article, as it reads in an error message.
const char* RecordName(std::uint8_t code) {
    switch (static_cast<NrbfRecordType>(code)) {
        case NrbfRecordType::SerializedStreamHeader:
            return "a serialization header";
        case NrbfRecordType::ClassWithId:
            return "a class-with-id";
        case NrbfRecordType::SystemClassWithMembers:
            return "a system-class-with-members";
        case NrbfRecordType::ClassWithMembers:
            return "a class-with-members";
        case NrbfRecordType::SystemClassWithMembersAndTypes:
            return "a system-class-with-members-and-types";
        case NrbfRecordType::ClassWithMembersAndTypes:
            return "a class-with-members-and-types";
        case NrbfRecordType::BinaryObjectString:
            return "a string";
        case NrbfRecordType::BinaryArray:
            return "a binary array";
        case NrbfRecordType::MemberPrimitiveTyped:
            return "a member-primitive-typed";
        case NrbfRecordType::MemberReference:
            return "a member reference";
        case NrbfRecordType::ObjectNull:
            return "an object null";
        case NrbfRecordType::MessageEnd:
            return "a message end";
        case NrbfRecordType::BinaryLibrary:
            return "a library";
        case NrbfRecordType::ObjectNullMultiple256:
            return "an object-null-multiple-256";
        case NrbfRecordType::ObjectNullMultiple:
            return "an object-null-multiple";
        case NrbfRecordType::ArraySinglePrimitive:
            return "a single primitive array";
        case NrbfRecordType::ArraySingleObject:
            return "a single object array";
        case NrbfRecordType::ArraySingleString:
            return "a single string array";
    }
    // Null for a code outside the enumeration. Callers rely on this to tell a known record in the
    // wrong place from an unknown type, so they must test for it before building a string.
    return nullptr;
}

// True for the records that carry an object id and define an object: the class records, the string
// and the arrays. It must accept exactly the codes that the switch in ReadObjectRecord handles; a
// code accepted here but not there ends in "not an object record".
bool IsObjectRecord(std::uint8_t code) {
    return (code >= 1 && code <= 7) || (code >= 15 && code <= 17);
}

// The fewest bytes one value of a primitive type can take; used to check element counts against
// the bytes that remain before reserving storage for them.
std::size_t MinimumSize(NrbfPrimitiveType type) {
    switch (type) {
        case NrbfPrimitiveType::Int16:
        case NrbfPrimitiveType::UInt16:
            return 2;
        case NrbfPrimitiveType::Int32:
        case NrbfPrimitiveType::UInt32:
        case NrbfPrimitiveType::Single:
            return 4;
        case NrbfPrimitiveType::Int64:
        case NrbfPrimitiveType::UInt64:
        case NrbfPrimitiveType::Double:
        case NrbfPrimitiveType::TimeSpan:
        case NrbfPrimitiveType::DateTime:
            return 8;
        // Boolean, Byte and SByte take exactly one byte, a Char takes one when it is ASCII, and a
        // Decimal has at least its length byte. For the last two this is a lower bound, not the
        // true size.
        default:
            return 1;
    }
}

// The decimal string of a .NET Decimal: an optional minus, digits, optionally a point and digits.
bool IsDecimalText(const std::string& text) {
    // A leading minus is skipped here, so one anywhere later fails in the loop. "-1.50" passes,
    // while "-", "1.2.3" and "1-2" do not.
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++digits;
        } else if (text[i] == '.' && !point && digits > 0) {
            // Accepted once, and only after a digit, so ".5" is refused.
            point = true;
        } else {
            return false;
        }
    }
    // The digit test comes first because back() must not be called on an empty string. The second
    // test refuses a trailing point, as in "5.".
    return digits > 0 && text.back() != '.';
}

// Holds the state of one decoding pass. Run moves the graph out at the end, so an instance serves
// for one stream only. The bytes are borrowed and must outlive the call to Run.
class Parser {
public:
    explicit Parser(std::span<const std::uint8_t> bytes) : m_Bytes(bytes) {}

    // Drives the pass. The offset of each record is taken before its type byte is consumed, so
    // that an error points at the start of the record and not into its body.
    NrbfGraph Run() {
        ReadHeader();
        for (;;) {
            const std::size_t at = m_Pos;
            const std::uint8_t code = U8("a record type");
            // The message end is the only way out of the loop besides an exception; a stream that
            // just stops fails in U8 as truncated.
            if (code == static_cast<std::uint8_t>(NrbfRecordType::MessageEnd)) break;
            if (code == static_cast<std::uint8_t>(NrbfRecordType::BinaryLibrary)) {
                ReadLibrary();
            } else if (IsObjectRecord(code)) {
                ReadObjectRecord(code, at);
            } else if (RecordName(code) != nullptr) {
                // Nulls, references and typed primitives only make sense as a member or an
                // element, so at the top level they are errors, as is a second header.
                Fail(at, std::string(RecordName(code)) + " record outside any object");
            } else {
                Fail(at, "unknown record type " + std::to_string(code));
            }
        }
        // Taken right after the message end, so bytes that follow it are not counted.
        m_Graph.bytesRead = m_Pos;
        ResolveReferences();
        // A member is not moved implicitly on return; without std::move the whole graph would be
        // copied.
        return std::move(m_Graph);
    }

private:
    // What ReadValueRecord hands back. A single null has nullRun 0 and a null value, whereas a
    // null-multiple record has nullRun of at least 1, even for a run of one.
    struct ValueRead {
        NrbfValue value;
        std::int64_t nullRun = 0;  // > 0: a null-multiple record standing for this many values
    };

    [[noreturn]] void Fail(std::size_t at, const std::string& what) const {
        throw DecodeError{"at byte " + std::to_string(at) + ": " + what};
    }

    // Cannot wrap, because m_Pos only advances over bytes that Need has already confirmed and so
    // stays at or below the size.
    std::size_t Remaining() const { return m_Bytes.size() - m_Pos; }

    // Must run before bytes are touched or storage is reserved for a count from the stream.
    // Comparing with Remaining() avoids the overflow that m_Pos + count could have with a huge
    // count.
    void Need(std::size_t count, const char* what) const {
        if (count > Remaining()) {
            throw DecodeError{"truncated at byte " + std::to_string(m_Pos) + ": " + what + " needs " +
                              std::to_string(count) + " bytes, " + std::to_string(Remaining()) + " remain"};
        }
    }

    // Builds the value by shifting, so the result does not depend on the byte order of the host:
    // the bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234. The size may be at most 8. The position
    // moves only after the check has passed.
    std::uint64_t LittleEndian(std::size_t size, const char* what) {
        Need(size, what);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(m_Bytes[m_Pos + i]) << (8 * i);
        m_Pos += size;
        return value;
    }

    std::uint8_t U8(const char* what) { return static_cast<std::uint8_t>(LittleEndian(1, what)); }
    std::int32_t I32(const char* what) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(4, what)));
    }

    // A 32-bit count that may be zero but not negative, which lets callers cast it to std::size_t
    // without it turning into an enormous number.
    std::int32_t Count(const char* what) {
        const std::size_t at = m_Pos;
        const std::int32_t count = I32(what);
        if (count < 0) Fail(at, std::string(what) + " is negative (" + std::to_string(count) + ")");
        return count;
    }

    // The length comes in groups of 7 bits, lowest first, with the high bit saying that another
    // byte follows: AC 02 is 0x2C + (2 << 7) = 300. The text is copied out of the stream byte for
    // byte, with no check of its encoding.
    std::string LengthPrefixedString(const char* what) {
        const std::size_t at = m_Pos;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t byte = U8(what);
            // The fifth byte supplies bits 28 to 30, so a value above 7 would pass 2^31 - 1. As
            // this also refuses a set high bit, the loop ends here at the latest and the shift
            // never exceeds 28.
            if (i == 4 && byte > 0x07) Fail(at, std::string("the length of ") + what + " exceeds 2^31 - 1");
            length |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0) break;
        }
        Need(length, what);
        std::string text(reinterpret_cast<const char*>(m_Bytes.data() + m_Pos), length);
        m_Pos += length;
        return text;
    }

    // Marks the id as taken before the body of its record is read, so a nested record that repeats
    // the id of an enclosing one is caught although the outer object is not yet in the graph.
    // Negative ids are accepted.
    std::int32_t ClaimId(std::size_t at, std::int32_t id) {
        if (id == 0) Fail(at, "object id 0 is reserved for no object");
        if (!m_Ids.insert(id).second) Fail(at, "object id " + std::to_string(id) + " is defined twice");
        return id;
    }

    // Lets through only the types that Primitive can decode. Codes 0 and 4 name no type, and the
    // upper bound at UInt64 shuts out the Null and String codes, which have no bare value to read.
    NrbfPrimitiveType PrimitiveTypeCode(const char* what) {
        const std::size_t at = m_Pos;
        const std::uint8_t code = U8(what);
        if (code == 0 || code == 4 || code > static_cast<std::uint8_t>(NrbfPrimitiveType::UInt64)) {
            Fail(at, std::string(what) + " " + std::to_string(code) + " is not a primitive type");
        }
        return static_cast<NrbfPrimitiveType>(code);
    }

    // Reads one bare value, with no record type before it; the caller must know the type already.
    // Integers, characters and times end up in integer, UInt64 in unsignedInteger, Single and
    // Double in real, and Decimal in text.
    NrbfPrimitive Primitive(NrbfPrimitiveType type) {
        NrbfPrimitive value;
        value.type = type;
        const std::size_t at = m_Pos;
        switch (type) {
            case NrbfPrimitiveType::Boolean:
                // Any nonzero byte counts as true and is normalized to 1.
                value.integer = U8("a Boolean") != 0 ? 1 : 0;
                break;
            case NrbfPrimitiveType::Byte:
                value.integer = U8("a Byte");
                break;
            case NrbfPrimitiveType::SByte:
                value.integer = static_cast<std::int8_t>(U8("an SByte"));
                break;
            case NrbfPrimitiveType::Char:
                value.integer = Utf8Char();
                break;
            case NrbfPrimitiveType::Int16:
                // The narrowing cast restores the sign before the value widens to 64 bits: FE FF
                // is read as 0xFFFE and becomes -2, not 65534.
                value.integer = static_cast<std::int16_t>(LittleEndian(2, "an Int16"));
                break;
            case NrbfPrimitiveType::UInt16:
                value.integer = static_cast<std::int64_t>(LittleEndian(2, "a UInt16"));
                break;
            case NrbfPrimitiveType::Int32:
                value.integer = I32("an Int32");
                break;
            case NrbfPrimitiveType::UInt32:
                value.integer = static_cast<std::int64_t>(LittleEndian(4, "a UInt32"));
                break;
            case NrbfPrimitiveType::Int64:
                value.integer = static_cast<std::int64_t>(LittleEndian(8, "an Int64"));
                break;
            case NrbfPrimitiveType::TimeSpan:
                value.integer = static_cast<std::int64_t>(LittleEndian(8, "a TimeSpan"));
                break;
            case NrbfPrimitiveType::DateTime: {
                const std::uint64_t raw = LittleEndian(8, "a DateTime");
                // Only the low 62 bits are ticks, so the upper two are masked off for the range
                // check. The value stored below keeps all 64 bits, and whoever wants the ticks
                // must mask them again.
                if ((raw & 0x3FFFFFFFFFFFFFFFULL) > kMaxDateTimeTicks)
                    Fail(at, "a DateTime beyond the year 9999");
                value.integer = static_cast<std::int64_t>(raw);
                break;
            }
            case NrbfPrimitiveType::UInt64:
                // Kept apart from the signed types because values above 2^63 - 1 do not fit in
                // integer.
                value.unsignedInteger = LittleEndian(8, "a UInt64");
                break;
            case NrbfPrimitiveType::Single: {
                const auto bits = static_cast<std::uint32_t>(LittleEndian(4, "a Single"));
                float real = 0.0f;
                // Copies the bit pattern rather than converting the number, so NaN payloads and
                // signed zeros are not disturbed at this step.
                std::memcpy(&real, &bits, sizeof real);
                value.real = real;
                break;
            }
            case NrbfPrimitiveType::Double: {
                const std::uint64_t bits = LittleEndian(8, "a Double");
                std::memcpy(&value.real, &bits, sizeof value.real);
                break;
            }
            case NrbfPrimitiveType::Decimal:
                value.text = LengthPrefixedString("a Decimal");
                if (!IsDecimalText(value.text)) Fail(at, "\"" + value.text + "\" is not a Decimal");
                break;
            case NrbfPrimitiveType::Null:
            case NrbfPrimitiveType::String:
                Fail(at, "a value of primitive type Null or String");
        }
        return value;
    }

    // Decodes one character of one to four bytes to its code point. The lead byte tells how many
    // continuation bytes follow, and each adds 6 bits: E2 82 AC starts with 2, becomes 0x82 and
    // ends as 0x20AC.
    std::int64_t Utf8Char() {
        const std::size_t at = m_Pos;
        const std::uint8_t lead = U8("a Char");
        int extra = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) return lead;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            Fail(at, "a Char that is not UTF-8");
        }
        for (int i = 0; i < extra; ++i) {
            const std::uint8_t next = U8("a Char");
            // A continuation byte has the form 10xxxxxx. The error points at the lead byte, where
            // the character began.
            if ((next & 0xC0) != 0x80) Fail(at, "a Char that is not UTF-8");
            code = (code << 6) | (next & 0x3F);
        }
        return code;
    }

    // Must run first, as it expects the header at offset 0. The root id is only stored here;
    // whether such an object exists can be told only at the end of the stream.
    void ReadHeader() {
        const std::uint8_t code = U8("the serialization header");
        if (code != static_cast<std::uint8_t>(NrbfRecordType::SerializedStreamHeader)) {
            Fail(0, "the stream does not begin with a serialization header (record type " +
                        std::to_string(code) + ")");
        }
        m_Graph.rootId = I32("the root id");
        m_Graph.headerId = I32("the header id");
        const std::size_t at = m_Pos;
        const std::int32_t major = I32("the major version");
        const std::int32_t minor = I32("the minor version");
        if (major != 1 || minor != 0) {
            Fail(at, "format version " + std::to_string(major) + "." + std::to_string(minor) +
                         " (only 1.0 exists)");
        }
    }

    void ReadLibrary() {
        const std::size_t at = m_Pos;
        const std::int32_t id = I32("a library id");
        std::string name = LengthPrefixedString("a library name");
        // AddLibrary reports a repeated id by returning false, and the offset in the message is
        // that of the id.
        if (!m_Graph.AddLibrary(id, std::move(name)))
            Fail(at, "library id " + std::to_string(id) + " is defined twice");
    }

    // Notes the use for ResolveReferences instead of looking the library up now, since its record
    // may come later in the stream. The offset is kept so that a late error still points at the
    // use.
    void UseLibrary(std::int32_t id, std::size_t at) { m_LibraryUses.emplace_back(id, at); }

    // Reads the extra information that follows a binary type code: a primitive type, a class name,
    // or a class name with its library id. The remaining binary types have none, and for them no
    // byte is consumed.
    NrbfMemberType MemberTypeOf(NrbfBinaryType type) {
        NrbfMemberType member;
        member.binaryType = type;
        switch (type) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray:
                member.primitiveType = PrimitiveTypeCode("a member's primitive type");
                break;
            case NrbfBinaryType::SystemClass:
                member.className = LengthPrefixedString("a system class name");
                break;
            case NrbfBinaryType::Class: {
                member.className = LengthPrefixedString("a class name");
                const std::size_t at = m_Pos;
                member.libraryId = I32("a class's library id");
                UseLibrary(member.libraryId, at);
                break;
            }
            default:
                break;
        }
        return member;
    }

    NrbfBinaryType BinaryTypeCode() {
        const std::size_t at = m_Pos;
        const std::uint8_t code = U8("a binary type");
        if (code > static_cast<std::uint8_t>(NrbfBinaryType::PrimitiveArray)) {
            Fail(at, "binary type " + std::to_string(code) + " does not exist");
        }
        return static_cast<NrbfBinaryType>(code);
    }

    // Reads the record whose type byte, at offset at, the caller has already consumed, and returns
    // the id of the new object. The object stays a local until its body is complete, so additions
    // to the graph by nested records cannot invalidate the references passed to the helpers.
    // Nested objects are therefore added before the one enclosing them.
    std::int32_t ReadObjectRecord(std::uint8_t code, std::size_t at) {
        // With 128 records open the next one is refused, so at most 128 of these frames are on the
        // stack. The matching decrement is skipped when an exception passes through, which does no
        // harm as the Parser is then discarded.
        if (m_Depth >= NrbfReader::kMaxNesting) {
            Fail(at, "records nested more than " + std::to_string(NrbfReader::kMaxNesting) + " deep");
        }
        ++m_Depth;
        NrbfObject object;
        object.id = ClaimId(at, I32("an object id"));
        switch (static_cast<NrbfRecordType>(code)) {
            case NrbfRecordType::ClassWithId:
                ReadClassWithId(object);
                break;
            case NrbfRecordType::SystemClassWithMembers:
                ReadClass(object, false, false);
                break;
            case NrbfRecordType::ClassWithMembers:
                ReadClass(object, false, true);
                break;
            case NrbfRecordType::SystemClassWithMembersAndTypes:
                ReadClass(object, true, false);
                break;
            case NrbfRecordType::ClassWithMembersAndTypes:
                ReadClass(object, true, true);
                break;
            case NrbfRecordType::BinaryObjectString:
                object.kind = NrbfObject::Kind::String;
                object.text = LengthPrefixedString("a string");
                break;
            case NrbfRecordType::BinaryArray:
                ReadBinaryArray(object);
                break;
            case NrbfRecordType::ArraySinglePrimitive:
                ReadSingleArray(object, NrbfBinaryType::Primitive);
                break;
            case NrbfRecordType::ArraySingleObject:
                ReadSingleArray(object, NrbfBinaryType::Object);
                break;
            case NrbfRecordType::ArraySingleString:
                ReadSingleArray(object, NrbfBinaryType::String);
                break;
            default:
                Fail(at, "not an object record");
        }
        // Saved first, because the object is moved from on the next line.
        const std::int32_t id = object.id;
        m_Graph.AddObject(std::move(object));
        --m_Depth;
        return id;
    }

    // An instance that repeats the layout of an earlier class record, named by that record's
    // object id, and so carries only values. Both objects share one layout through the shared_ptr.
    void ReadClassWithId(NrbfObject& object) {
        const std::size_t at = m_Pos;
        const std::int32_t metadataId = I32("a metadata id");
        const auto found = m_Layouts.find(metadataId);
        if (found == m_Layouts.end()) {
            Fail(at, "class-with-id refers to metadata " + std::to_string(metadataId) +
                         ", which no earlier class record declared");
        }
        object.kind = NrbfObject::Kind::Class;
        object.classValue.layout = found->second;
        ReadClassValues(object.classValue);
    }

    // Reads a class record that declares its own layout: names, then types and a library id if the
    // record kind has them, then the values. Without types, ReadClassValues expects a full record
    // for every member.
    void ReadClass(NrbfObject& object, bool withTypes, bool withLibrary) {
        auto layout = std::make_shared<NrbfClassLayout>();
        layout->name = LengthPrefixedString("a class name");
        const std::int32_t count = Count("a member count");
        // Each member name takes at least its one length byte.
        Need(static_cast<std::size_t>(count), "the member names");
        layout->memberNames.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            layout->memberNames.push_back(LengthPrefixedString("a member name"));
        layout->hasTypes = withTypes;
        if (withTypes) {
            Need(static_cast<std::size_t>(count), "the member types");
            // The codes of all members come first and their extra information after that, so the
            // codes must be collected before MemberTypeOf may run. Reading the two alternately
            // would take the second member's code for the first one's details.
            std::vector<NrbfBinaryType> binaryTypes;
            binaryTypes.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) binaryTypes.push_back(BinaryTypeCode());
            layout->memberTypes.reserve(binaryTypes.size());
            for (NrbfBinaryType type : binaryTypes) layout->memberTypes.push_back(MemberTypeOf(type));
        }
        if (withLibrary) {
            const std::size_t at = m_Pos;
            layout->libraryId = I32("a class's library id");
            UseLibrary(layout->libraryId, at);
        }
        // Registered before the values, so that a value may be an instance of the same class.
        m_Layouts.emplace(object.id, layout);
        object.kind = NrbfObject::Kind::Class;
        object.classValue.layout = std::move(layout);
        ReadClassValues(object.classValue);
    }

    // Fills members in the order of memberNames, so index i means the same member in both. The
    // layout must be complete before this is called.
    void ReadClassValues(NrbfClass& instance) {
        const NrbfClassLayout& layout = *instance.layout;
        const std::size_t count = layout.memberNames.size();
        // Every member value takes at least one byte: null runs are refused among members.
        Need(count, "the member values");
        instance.members.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            // hasTypes has to be tested first, as memberTypes is empty without it. A member
            // declared primitive is stored bare, with no record type byte; the others arrive as
            // records.
            if (layout.hasTypes && layout.memberTypes[i].binaryType == NrbfBinaryType::Primitive) {
                instance.members.push_back(NrbfValue::Of(Primitive(layout.memberTypes[i].primitiveType)));
                continue;
            }
            const std::size_t at = m_Pos;
            ValueRead read = ReadValueRecord();
            if (read.nullRun > 0) Fail(at, "a null-multiple record among the members of " + layout.name);
            instance.members.push_back(std::move(read.value));
        }
    }

    // Reads one member or element that is written as a record. It returns the value itself, or a
    // null with the length of its run, and leaves it to the caller to decide whether a run is
    // allowed there.
    ValueRead ReadValueRecord() {
        for (;;) {
            const std::size_t at = m_Pos;
            const std::uint8_t code = U8("a value record");
            switch (static_cast<NrbfRecordType>(code)) {
                case NrbfRecordType::BinaryLibrary:
                    // A library record may stand in front of a value without being one, so the
                    // loop goes on to the next record.
                    ReadLibrary();
                    continue;
                case NrbfRecordType::MemberPrimitiveTyped:
                    return {NrbfValue::Of(Primitive(PrimitiveTypeCode("a typed member's primitive type"))),
                            0};
                case NrbfRecordType::MemberReference: {
                    const std::int32_t id = I32("a referenced id");
                    // Not looked up here, since the target may be defined later; the id and offset
                    // wait for ResolveReferences.
                    m_References.emplace_back(id, at);
                    return {NrbfValue::To(id), 0};
                }
                case NrbfRecordType::ObjectNull:
                    return {NrbfValue::Null(), 0};
                case NrbfRecordType::ObjectNullMultiple256: {
                    const std::uint8_t count = U8("a null count");
                    // A run of zero would come back with nullRun 0 and be mistaken for a single
                    // null, which would shift every element after it.
                    if (count == 0) Fail(at, "a run of zero nulls");
                    return {NrbfValue::Null(), count};
                }
                case NrbfRecordType::ObjectNullMultiple: {
                    const std::int32_t count = Count("a null count");
                    if (count == 0) Fail(at, "a run of zero nulls");
                    return {NrbfValue::Null(), count};
                }
                default:
                    break;
            }
            // An inline object is read completely and replaced by a reference to its id, so
            // consumers see it just as they see a MemberReference. Its id is not added to
            // m_References, as the object is in the graph by now.
            if (IsObjectRecord(code)) return {NrbfValue::To(ReadObjectRecord(code, at)), 0};
            if (RecordName(code) != nullptr)
                Fail(at, std::string(RecordName(code)) + " record where a value belongs");
            Fail(at, "unknown record type " + std::to_string(code));
        }
    }

    // Reads the general array record: shape, rank, one length per dimension, lower bounds if the
    // shape has them, the element type, then the elements. These are kept as one flat sequence,
    // with elementCount as the product of the lengths.
    void ReadBinaryArray(NrbfObject& object) {
        object.kind = NrbfObject::Kind::Array;
        NrbfArray& array = object.array;
        std::size_t at = m_Pos;
        const std::uint8_t shape = U8("an array shape");
        if (shape > static_cast<std::uint8_t>(NrbfArrayShape::RectangularOffset)) {
            Fail(at, "array shape " + std::to_string(shape) + " does not exist");
        }
        array.shape = static_cast<NrbfArrayShape>(shape);
        at = m_Pos;
        const std::int32_t rank = Count("an array rank");
        if (rank < 1 || rank > NrbfReader::kMaxRank) Fail(at, "an array of rank " + std::to_string(rank));
        const bool single =
            array.shape == NrbfArrayShape::Single || array.shape == NrbfArrayShape::SingleOffset;
        if (single && rank != 1) Fail(at, "a single-dimensional array of rank " + std::to_string(rank));
        std::int64_t total = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            at = m_Pos;
            array.lengths.push_back(Count("an array length"));
            total *= array.lengths.back();
            // Checked after every factor, so both sides of the next product are below 2^31 and it
            // fits in 64 bits. Lengths 65536 and 32768 give 2^31 and fail. A length of zero makes
            // the array empty whatever the others are.
            if (total > NrbfReader::kMaxArrayElements) Fail(at, "an array of more than 2^31 - 1 elements");
        }
        const bool offset = array.shape == NrbfArrayShape::SingleOffset ||
                            array.shape == NrbfArrayShape::JaggedOffset ||
                            array.shape == NrbfArrayShape::RectangularOffset;
        for (std::int32_t i = 0; i < rank; ++i)
            array.lowerBounds.push_back(offset ? I32("a lower bound") : 0);
        // The argument is evaluated first, so the type code is read before its extra information,
        // as the stream has them.
        array.elementType = MemberTypeOf(BinaryTypeCode());
        array.elementCount = total;
        ReadElements(array);
    }

    // The short form for one dimension with lower bound 0. The record type already tells the kind
    // of element, so only a primitive array has a type code to read, and it comes after the
    // length.
    void ReadSingleArray(NrbfObject& object, NrbfBinaryType elementType) {
        object.kind = NrbfObject::Kind::Array;
        NrbfArray& array = object.array;
        array.lengths.push_back(Count("an array length"));
        array.lowerBounds.push_back(0);
        array.elementCount = array.lengths.back();
        array.elementType.binaryType = elementType;
        if (elementType == NrbfBinaryType::Primitive)
            array.elementType.primitiveType = PrimitiveTypeCode("an element type");
        ReadElements(array);
    }

    // Expects elementType and elementCount to be set. Primitive elements follow bare and fill
    // primitives densely; others are records and fill items sparsely.
    void ReadElements(NrbfArray& array) {
        if (array.elementType.binaryType == NrbfBinaryType::Primitive) {
            const NrbfPrimitiveType type = array.elementType.primitiveType;
            const auto count = static_cast<std::size_t>(array.elementCount);
            // Dividing avoids a product for ordinary counts. With 15 bytes left, four Int32 values
            // fail as 4 > 15 / 4 = 3, and Need then throws because 16 bytes are wanted.
            if (count > Remaining() / MinimumSize(type))
                Need(count * MinimumSize(type), "the array's elements");
            array.primitives.reserve(count);
            for (std::size_t i = 0; i < count; ++i) array.primitives.push_back(Primitive(type));
            return;
        }
        std::int64_t index = 0;
        // Nothing is reserved from elementCount, as a few bytes can stand for a very long run of
        // nulls. Each turn consumes at least one byte, so a false count ends in a truncation
        // error.
        while (index < array.elementCount) {
            const std::size_t at = m_Pos;
            ValueRead read = ReadValueRecord();
            if (read.nullRun > 0) {
                // Compared with what is left, so index cannot pass the end: with 5 elements and
                // index 3, a run of 2 fits and a run of 3 fails.
                if (read.nullRun > array.elementCount - index)
                    Fail(at, "a run of nulls past the end of its array");
                index += read.nullRun;
                continue;
            }
            // Nulls are not stored; an index absent from items means null. An object, a run of
            // three nulls and an object give entries at 0 and 4, with elementCount 5.
            if (read.value.kind != NrbfValue::Kind::Null)
                array.items.emplace_back(index, std::move(read.value));
            ++index;
        }
    }

    // Runs after the message end, when all objects and libraries are known, which is what permits
    // forward references. Both lists are in stream order, so the first bad entry of a list is the
    // one reported.
    void ResolveReferences() {
        for (const auto& [id, at] : m_References) {
            if (m_Graph.Find(id) == nullptr) {
                Fail(at, "a reference to object " + std::to_string(id) + ", which the stream never defines");
            }
        }
        for (const auto& [id, at] : m_LibraryUses) {
            if (m_Graph.Library(id) == nullptr) {
                Fail(at, "a class of library " + std::to_string(id) + ", which the stream never defines");
            }
        }
        if (m_Graph.Root() == nullptr) {
            // Offset 1 is where the root id stands in the header, just after its record type byte.
            Fail(1, "the root object " + std::to_string(m_Graph.rootId) + " is not in the stream");
        }
    }

    std::span<const std::uint8_t> m_Bytes;
    std::size_t m_Pos = 0;
    int m_Depth = 0;
    NrbfGraph m_Graph;
    // Layouts by the object id of the class record that declared them. They are const here because
    // several instances share them.
    std::unordered_map<std::int32_t, std::shared_ptr<const NrbfClassLayout>> m_Layouts;
    std::unordered_set<std::int32_t> m_Ids;  // also holds the ids of records still being read
    // Referenced id and the offset of the reference record; m_LibraryUses pairs a library id with
    // the offset of that id.
    std::vector<std::pair<std::int32_t, std::size_t>> m_References;
    std::vector<std::pair<std::int32_t, std::size_t>> m_LibraryUses;
};

}  // namespace

// On failure no partial graph is returned, and error, if given, receives the reason; on success
// error is left untouched. Only DecodeError is caught, so a failed allocation still reaches the
// caller as an exception.
std::optional<NrbfGraph> NrbfReader::Read(std::span<const std::uint8_t> bytes, std::string* error) {
    try {
        return Parser(bytes).Run();
    } catch (const DecodeError& failure) {
        if (error != nullptr) *error = failure.message;
        return std::nullopt;
    }
}

}  // namespace hw
