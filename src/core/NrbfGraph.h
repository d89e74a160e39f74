#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hw {

// The vocabulary of the MS-NRBF object-graph format (the .NET binary formatter's stream). Enum values
// are the format's own byte codes, so they can be written and compared directly.

enum class NrbfRecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class NrbfBinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class NrbfPrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class NrbfArrayShape : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

/// One primitive value as it was stored. Integers of every width (and Boolean, Char as a code point,
/// TimeSpan ticks, the raw 64 bits of a DateTime) sit in `integer`, UInt64 in `unsignedInteger`,
/// Single and Double in `real`, Decimal in `text` (the format stores it as its decimal string).
struct NrbfPrimitive {
    NrbfPrimitiveType type = NrbfPrimitiveType::Int32;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double real = 0.0;
    std::string text;

    bool operator==(const NrbfPrimitive&) const = default;
};

/// A member or array element: nothing, a primitive stored in place, or the id of an object record
/// (a class instance, a string or an array), which may be defined before or after the reference.
struct NrbfValue {
    enum class Kind : std::uint8_t { Null, Primitive, Reference };
    Kind kind = Kind::Null;
    NrbfPrimitive primitive;
    std::int32_t objectId = 0;

    static NrbfValue Null() { return {}; }
    static NrbfValue Of(NrbfPrimitive value) { return {Kind::Primitive, std::move(value), 0}; }
    static NrbfValue To(std::int32_t id) { return {Kind::Reference, {}, id}; }
};

/// What a member's declared type says about its values: the binary type and, for primitives and
/// primitive arrays, the primitive type; for classes, the type name (and library for user classes).
struct NrbfMemberType {
    NrbfBinaryType binaryType = NrbfBinaryType::Object;
    NrbfPrimitiveType primitiveType = NrbfPrimitiveType::Null;
    std::string className;
    std::int32_t libraryId = 0;
};

/// The metadata of a class as its first record declared it; later instances (class-with-id records)
/// share it. `hasTypes` is false for the two forms without member type information, whose values
/// are all records.
struct NrbfClassLayout {
    std::string name;
    std::int32_t libraryId = 0;  // 0 for system classes, which have no library record
    std::vector<std::string> memberNames;
    bool hasTypes = false;
    std::vector<NrbfMemberType> memberTypes;  // empty unless hasTypes
};

struct NrbfClass {
    std::shared_ptr<const NrbfClassLayout> layout;
    std::vector<NrbfValue> members;  // in the order of layout->memberNames

    /// The value of the member called `name`, or nothing if the class has no such member.
    const NrbfValue* Member(std::string_view name) const;
};

struct NrbfArray {
    NrbfArrayShape shape = NrbfArrayShape::Single;
    std::vector<std::int32_t> lengths;
    std::vector<std::int32_t> lowerBounds;  // one per dimension; zeros unless an offset shape
    NrbfMemberType elementType;
    std::int64_t elementCount = 0;
    // Elements of a primitive element type, densely and in row-major order.
    std::vector<NrbfPrimitive> primitives;
    // Elements of every other element type, sparsely: only the non-null ones with their row-major
    // index, ascending. A run of nulls costs nothing, so a huge array of nulls stays small in memory.
    std::vector<std::pair<std::int64_t, NrbfValue>> items;

    /// The element at row-major `index` (null for an index never written); primitives are wrapped.
    NrbfValue Element(std::int64_t index) const;
};

struct NrbfObject {
    enum class Kind : std::uint8_t { Class, String, Array };
    Kind kind = Kind::Class;
    std::int32_t id = 0;
    NrbfClass classValue;  // Kind::Class
    std::string text;      // Kind::String, UTF-8 as stored
    NrbfArray array;       // Kind::Array
};

/// A fully read stream: every object record by id, every library by id, and the root id from the
/// header. Every reference in it has been checked to name an object of the graph, so lookups of
/// ids taken from the graph itself never fail; the graph may contain cycles.
class NrbfGraph {
public:
    std::int32_t rootId = 0;
    std::int32_t headerId = 0;
    std::size_t bytesRead = 0;  // up to and including the message end; later bytes are not part of it

    const NrbfObject* Find(std::int32_t id) const;
    const NrbfObject* Root() const { return Find(rootId); }
    /// The library name recorded under `id`, or nothing.
    const std::string* Library(std::int32_t id) const;
    std::size_t ObjectCount() const { return m_Objects.size(); }

    /// Used by the reader while building the graph. Returns false if `object.id` is already taken.
    bool AddObject(NrbfObject object);
    bool AddLibrary(std::int32_t id, std::string name);

private:
    std::vector<NrbfObject> m_Objects;
    std::unordered_map<std::int32_t, std::size_t> m_IndexById;
    std::unordered_map<std::int32_t, std::string> m_Libraries;
};

}  // namespace hw
