/*
 * Checks NrbfReader from two sides: recorded streams must decode to the expected object graph, and
 * hand-built malformed ones must be refused with a specific reason. The fixture tests load bytes
 * with ReadFixture, decode them with ReadOrFail, then walk from the root through object references
 * with Target. What RootClass and Target return on success points into the graph, so the graph
 * must stay alive while it is used. The malformed streams are glued together from raw pieces by
 * Stream, Le32 and operator+, around a header that names object 1 as the root.
 */
#include "core/NrbfReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/NrbfWriter.h"

namespace hw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives a failure and empty bytes, not an abort: the fatal ASSERT
// macros need a void function, so a helper that returns a value has to use EXPECT.
Bytes ReadFixture(const std::string& name) {
    std::ifstream in(std::string(HW_TEST_FIXTURES "/save/nrbf/") + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts the reader's own error text into the test output. After a failed read the caller gets an
// empty graph and carries on, so the failure is already recorded when later checks fail too.
NrbfGraph ReadOrFail(const Bytes& bytes) {
    std::string error;
    std::optional<NrbfGraph> graph = NrbfReader::Read(bytes, &error);
    EXPECT_TRUE(graph) << error;
    return graph ? std::move(*graph) : NrbfGraph{};
}

// The fallback object is static because the function returns a reference, which must outlive the
// call. Tests that go on to use the layout first assert that it is set, which stops them on the
// fallback.
const NrbfClass& RootClass(const NrbfGraph& graph) {
    static const NrbfClass none;
    const NrbfObject* root = graph.Root();
    if (root == nullptr || root->kind != NrbfObject::Kind::Class) {
        ADD_FAILURE() << "the root is not a class";
        return none;
    }
    return root->classValue;
}

// The value must come from the same graph, since an object id only has meaning inside its own
// stream. Find's result is dereferenced directly because the reader refuses a stream with a
// dangling reference, as a case in the refusal table checks.
const NrbfObject& Target(const NrbfGraph& graph, const NrbfValue* value) {
    static const NrbfObject none;
    if (value == nullptr || value->kind != NrbfValue::Kind::Reference) {
        ADD_FAILURE() << "not a reference";
        return none;
    }
    return *graph.Find(value->objectId);
}

TEST(NrbfReader, DecodesEveryPrimitiveMemberType) {
    const NrbfGraph graph = ReadOrFail(ReadFixture("primitives.dat"));
    const NrbfClass& root = RootClass(graph);
    ASSERT_TRUE(root.layout);
    EXPECT_EQ(root.layout->name, "TestData.Primitives");
    EXPECT_EQ(*graph.Library(root.layout->libraryId),
              "Program, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    // Fatal on a mismatch, because the loop below indexes members 0 to 13 without a further check.
    ASSERT_EQ(root.members.size(), 14u);
    // Listed in the order in which the members stand in the fixture, since the loop compares by
    // index.
    const NrbfPrimitiveType expected[] = {
        NrbfPrimitiveType::Boolean,  NrbfPrimitiveType::Byte,    NrbfPrimitiveType::SByte,
        NrbfPrimitiveType::Int16,    NrbfPrimitiveType::UInt16,  NrbfPrimitiveType::Int32,
        NrbfPrimitiveType::UInt32,   NrbfPrimitiveType::Int64,   NrbfPrimitiveType::UInt64,
        NrbfPrimitiveType::Single,   NrbfPrimitiveType::Double,  NrbfPrimitiveType::Decimal,
        NrbfPrimitiveType::DateTime, NrbfPrimitiveType::TimeSpan};
    for (std::size_t i = 0; i < 14; ++i) {
        ASSERT_EQ(root.members[i].kind, NrbfValue::Kind::Primitive) << i;
        EXPECT_EQ(root.members[i].primitive.type, expected[i]) << root.layout->memberNames[i];
    }
    EXPECT_EQ(root.Member("bool_v")->primitive.integer, 1);
    // A Decimal is kept as text. This one has 28 significant digits, more than a double can hold,
    // so a conversion on the way would show up here.
    EXPECT_EQ(root.Member("decimal_v")->primitive.text, "4310865659943.575646355933126");
    // The writer left stale bytes after the message end; they are not part of the stream.
    EXPECT_EQ(graph.bytesRead, 0x160u);
}

TEST(NrbfReader, DecodesSingleArraysOfEveryPrimitiveType) {
    const NrbfGraph graph = ReadOrFail(ReadFixture("primitive_arrays.dat"));
    const NrbfClass& root = RootClass(graph);
    ASSERT_TRUE(root.layout);
    ASSERT_EQ(root.members.size(), 14u);
    for (std::size_t i = 0; i < root.members.size(); ++i) {
        // Each member of the root is a reference to an array object of its own, so it has to be
        // resolved before its contents can be checked.
        const NrbfObject& array = Target(graph, &root.members[i]);
        ASSERT_EQ(array.kind, NrbfObject::Kind::Array) << root.layout->memberNames[i];
        EXPECT_EQ(array.array.elementCount, 5) << root.layout->memberNames[i];
        // Primitive elements are held in their own list, so the declared count and the number of
        // values really stored are checked separately.
        EXPECT_EQ(array.array.primitives.size(), 5u) << root.layout->memberNames[i];
    }
    const NrbfArray& ints = Target(graph, root.Member("ints")).array;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ints.Element(i).primitive.integer, i);
    const NrbfArray& bools = Target(graph, root.Member("bools")).array;
    // Two neighbouring elements with different values show that the flags are read one by one and
    // in order.
    EXPECT_EQ(bools.Element(1).primitive.integer, 0);
    EXPECT_EQ(bools.Element(2).primitive.integer, 1);
}

TEST(NrbfReader, DecodesEveryShapeOfBinaryArray) {
    const NrbfGraph graph = ReadOrFail(ReadFixture("binary_arrays.dat"));
    const NrbfClass& root = RootClass(graph);
    const NrbfArray& rect = Target(graph, root.Member("rect")).array;
    EXPECT_EQ(rect.shape, NrbfArrayShape::Rectangular);
    EXPECT_EQ(rect.lengths, (std::vector<std::int32_t>{5, 5}));
    EXPECT_EQ(rect.Element(5 * 2 + 3).primitive.integer, 23);  // row-major [2, 3]
    const NrbfArray& offset = Target(graph, root.Member("rectOffset")).array;
    EXPECT_EQ(offset.shape, NrbfArrayShape::RectangularOffset);
    // An offset array carries a lower bound for each dimension next to its length; here both
    // dimensions start at 1 and not 0.
    EXPECT_EQ(offset.lowerBounds, (std::vector<std::int32_t>{1, 1}));
    const NrbfArray& jagged = Target(graph, root.Member("jagged")).array;
    EXPECT_EQ(jagged.shape, NrbfArrayShape::Jagged);
    ASSERT_EQ(jagged.elementCount, 5);
    for (std::int64_t i = 0; i < 5; ++i) {
        // Kept in a named local because Target takes a pointer to the value.
        const NrbfValue row = jagged.Element(i);
        const NrbfObject& inner = Target(graph, &row);
        // The rows differ in length, 2 for row 0 up to 6 for row 4, so a reader that gave them one
        // common length would fail.
        EXPECT_EQ(inner.array.elementCount, i + 2) << "row " << i;
    }
    EXPECT_EQ(Target(graph, root.Member("singleOffset")).array.shape, NrbfArrayShape::SingleOffset);
}

TEST(NrbfReader, DecodesStringsNestedClassesAndReusedMetadata) {
    const NrbfGraph strings = ReadOrFail(ReadFixture("string_array.dat"));
    // The root of this stream is the array itself, so RootClass does not apply here.
    ASSERT_EQ(strings.Root()->kind, NrbfObject::Kind::Array);
    const NrbfArray& items = strings.Root()->array;
    ASSERT_EQ(items.elementCount, 9);
    const NrbfValue first = items.Element(0);
    // Index 7 lies behind the run of nulls, so it only lands on this reference if the run moved
    // the position on by its full length and not by one.
    const NrbfValue again = items.Element(7);  // a reference back to the first string
    EXPECT_EQ(Target(strings, &first).text, "Hello World");
    EXPECT_EQ(Target(strings, &again).text, "Hello World");
    EXPECT_EQ(items.Element(2).kind, NrbfValue::Kind::Null);
    EXPECT_EQ(items.Element(5).kind, NrbfValue::Kind::Null);  // inside a run of three nulls

    const NrbfGraph entity = ReadOrFail(ReadFixture("empty_string.dat"));
    // An empty string is still an object with an id, reached by a reference; it must not turn into
    // a null value.
    EXPECT_EQ(Target(entity, RootClass(entity).Member("entityName")).text, "");

    const NrbfGraph game = ReadOrFail(ReadFixture("game_data.dat"));
    EXPECT_EQ(RootClass(game).layout->name, "TestData.GameData");
    const NrbfClass& map = Target(game, RootClass(game).Member("map")).classValue;
    ASSERT_TRUE(map.layout);
    EXPECT_EQ(map.layout->name, "TestData.Map");
    const NrbfArray& tiles = Target(game, map.Member("tiles")).array;
    // Ten by ten makes 100 tiles, so the last one is element 99 in the flat numbering used below.
    EXPECT_EQ(tiles.lengths, (std::vector<std::int32_t>{10, 10}));
    // Every tile after the first is a class-with-id sharing the first one's metadata.
    const NrbfValue last = tiles.Element(99);
    const NrbfClass& tile = Target(game, &last).classValue;
    ASSERT_TRUE(tile.layout);
    EXPECT_EQ(tile.layout->name, "TestData.Tile");
    EXPECT_EQ(tile.layout, Target(game, &tiles.items.front().second).classValue.layout);
}

// Builds a stream from raw pieces: a header (root 1), the given bytes, and a message end.
Bytes Stream(const Bytes& body, bool end = true) {
    NrbfWriter out;
    // The header names object 1 as the root, so a body has to define object 1 to be valid. It
    // takes 17 bytes, a record type and four 32-bit integers, which is the offset to add when an
    // expected message quotes a byte position.
    out.SerializationHeader(1, -1);
    Bytes bytes = out.Take();
    bytes.insert(bytes.end(), body.begin(), body.end());
    // Without this byte the stream stops right after the body, which is how the missing message
    // end is tested.
    if (end) bytes.push_back(0x0b);
    return bytes;
}

// Goes through the writer so that the bytes come out in stream order, lowest first: Le32(1) is 01
// 00 00 00.
Bytes Le32(std::int32_t v) {
    NrbfWriter out;
    out.Int32(v);
    return out.Take();
}

void Append(Bytes& a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
}

// Takes the left side by value, so a chain of pieces grows one temporary and leaves named operands
// such as kString1 unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    Append(a, b);
    return a;
}

// The smallest body that satisfies the header: a string record with id 1 and the one-character
// text x, 7 bytes in all. After the 17-byte header it ends at byte 24, the position expected in
// the case without a message end.
const Bytes kString1 = Bytes{0x06} + Le32(1) + Bytes{0x01, 'x'};

// Sizes are chosen to catch careless arithmetic. Two lengths of 0x10000 multiply to 2^32, which is
// 0 in 32 bits, so a check on a 32-bit product would let that array through. A million four-byte
// elements must be weighed as 4000000 bytes against what is left of the stream, and a member count
// as at least one byte per name.
TEST(NrbfReader, RefusesNonsenseWithAReason) {
    struct Case {
        const char* name;
        Bytes bytes;
        // Part of the expected message, not the whole of it, so the surrounding wording may change
        // without touching the table.
        const char* reason;
    };
    // String lengths are stored seven bits to a byte, lowest first, with the high bit meaning that
    // more follows. So ff ff 03 is 127 + 127 * 128 + 3 * 16384 = 65535, and ff ff ff ff 0f is 2^32
    // - 1, over the limit. The DateTime case sets the low 62 bits, about 4.6e18 ticks, where the
    // year 9999 ends near 3.2e18.
    const Case cases[] = {
        {"empty input", {}, "truncated at byte 0"},
        {"not a header", Bytes{0x0b}, "does not begin with a serialization header"},
        {"version 2", Bytes{0x00} + Le32(1) + Le32(-1) + Le32(2) + Le32(0) + Bytes{0x0b},
         "format version 2.0"},
        {"no message end", Stream(kString1, false), "truncated at byte 24: a record type"},
        {"unknown record type", Stream(Bytes{0x15}), "unknown record type 21"},
        {"null outside an object", Stream(Bytes{0x0a}), "an object null record outside any object"},
        {"second header", Stream(Stream({})), "a serialization header record outside any object"},
        {"string length past the end", Stream(Bytes{0x06} + Le32(1) + Bytes{0xff, 0xff, 0x03}),
         "a string needs 65535 bytes"},
        {"string length over 31 bits", Stream(Bytes{0x06} + Le32(1) + Bytes{0xff, 0xff, 0xff, 0xff, 0x0f}),
         "exceeds 2^31 - 1"},
        {"negative member count", Stream(Bytes{0x03} + Le32(1) + Bytes{0x01, 'C'} + Le32(-5)),
         "a member count is negative"},
        {"member count past the end", Stream(Bytes{0x03} + Le32(1) + Bytes{0x01, 'C'} + Le32(0x7fffffff)),
         "the member names needs 2147483647 bytes"},
        {"binary type that does not exist",
         Stream(Bytes{0x04} + Le32(1) + Bytes{0x01, 'C'} + Le32(1) + Bytes{0x01, 'a', 0x09}),
         "binary type 9 does not exist"},
        {"primitive type that does not exist",
         Stream(Bytes{0x04} + Le32(1) + Bytes{0x01, 'C'} + Le32(1) + Bytes{0x01, 'a', 0x00, 0x04}),
         "4 is not a primitive type"},
        {"object id 0", Stream(Bytes{0x06} + Le32(0) + Bytes{0x00}), "object id 0"},
        {"id defined twice", Stream(kString1 + kString1), "object id 1 is defined twice"},
        {"record nested in itself", Stream(Bytes{0x10} + Le32(1) + Le32(1) + kString1),
         "object id 1 is defined twice"},
        {"dangling reference", Stream(Bytes{0x10} + Le32(1) + Le32(1) + Bytes{0x09} + Le32(42)),
         "a reference to object 42, which the stream never defines"},
        {"root never defined", Stream(Bytes{0x06} + Le32(2) + Bytes{0x00}),
         "the root object 1 is not in the stream"},
        {"undefined library", Stream(Bytes{0x03} + Le32(1) + Bytes{0x01, 'C'} + Le32(0) + Le32(7)),
         "a class of library 7, which the stream never defines"},
        {"library defined twice",
         Stream(Bytes{0x0c} + Le32(2) + Bytes{0x00, 0x0c} + Le32(2) + Bytes{0x00} + kString1),
         "library id 2 is defined twice"},
        {"class-with-id without metadata", Stream(Bytes{0x01} + Le32(1) + Le32(5)),
         "refers to metadata 5, which no earlier class record declared"},
        {"class-with-id using its own id as metadata", Stream(Bytes{0x01} + Le32(1) + Le32(1)),
         "refers to metadata 1"},
        {"message end among member values",
         Stream(Bytes{0x02} + Le32(1) + Bytes{0x01, 'C'} + Le32(1) + Bytes{0x01, 'a', 0x0b}),
         "a message end record where a value belongs"},
        {"null run among class members",
         Stream(Bytes{0x02} + Le32(1) + Bytes{0x01, 'C'} + Le32(2) + Bytes{0x01, 'a', 0x01, 'b', 0x0d, 0x02}),
         "a null-multiple record among the members of C"},
        {"array length negative", Stream(Bytes{0x10} + Le32(1) + Le32(-1)), "an array length is negative"},
        {"primitive array longer than the stream",
         Stream(Bytes{0x0f} + Le32(1) + Le32(1000000) + Bytes{0x08}),
         "the array's elements needs 4000000 bytes"},
        {"primitive array of strings", Stream(Bytes{0x0f} + Le32(1) + Le32(1) + Bytes{0x12}),
         "18 is not a primitive type"},
        {"null run past the array's end", Stream(Bytes{0x10} + Le32(1) + Le32(2) + Bytes{0x0d, 0x03}),
         "a run of nulls past the end of its array"},
        {"run of zero nulls", Stream(Bytes{0x10} + Le32(1) + Le32(2) + Bytes{0x0e} + Le32(0)),
         "a run of zero nulls"},
        {"rank 0", Stream(Bytes{0x07} + Le32(1) + Bytes{0x02} + Le32(0)), "an array of rank 0"},
        {"rank 33", Stream(Bytes{0x07} + Le32(1) + Bytes{0x02} + Le32(33)), "an array of rank 33"},
        {"single array of rank 2", Stream(Bytes{0x07} + Le32(1) + Bytes{0x00} + Le32(2)),
         "a single-dimensional array of rank 2"},
        {"shape that does not exist", Stream(Bytes{0x07} + Le32(1) + Bytes{0x06}),
         "array shape 6 does not exist"},
        {"more than 2^31 - 1 elements",
         Stream(Bytes{0x07} + Le32(1) + Bytes{0x02} + Le32(2) + Le32(0x10000) + Le32(0x10000)),
         "an array of more than 2^31 - 1 elements"},
        {"DateTime past the year 9999",
         Stream(Bytes{0x0f} + Le32(1) + Le32(1) + Bytes{0x0d} + Le32(-1) + Le32(0x3fffffff)),
         "a DateTime beyond the year 9999"},
        {"Decimal that is no number",
         Stream(Bytes{0x0f} + Le32(1) + Le32(1) + Bytes{0x05, 0x03, '1', 'e', '5'}),
         "\"1e5\" is not a Decimal"},
        {"Char that is not UTF-8", Stream(Bytes{0x0f} + Le32(1) + Le32(1) + Bytes{0x03, 0xc3, 0x41}),
         "a Char that is not UTF-8"},
    };
    // The reason is compared as well as the refusal; otherwise a case could pass because its bytes
    // broke some other rule first.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(NrbfReader::Read(c.bytes, &error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(NrbfReader, DeepNestingIsRefusedAndNotAStackOverflow) {
    // Object arrays nested in one another, each holding the next as its only element.
    Bytes body;
    // Far above the limit, so a reader that recursed without counting would be likely to exhaust
    // the stack and take the whole test program down.
    const int depth = 100000;
    for (int i = 1; i <= depth; ++i) Append(body, Bytes{0x10} + Le32(i) + Le32(1));
    // A null fills the single slot of the innermost array, so nothing but the depth is wrong with
    // the stream.
    Append(body, Bytes{0x0a});
    std::string error;
    EXPECT_FALSE(NrbfReader::Read(Stream(body), &error));
    EXPECT_NE(error.find("records nested more than 128 deep"), std::string::npos) << error;

    Bytes allowed;
    // Exactly the permitted depth must still be read, which pins the limit from below: a check
    // that is off by one fails here.
    for (int i = 1; i <= NrbfReader::kMaxNesting; ++i) Append(allowed, Bytes{0x10} + Le32(i) + Le32(1));
    EXPECT_TRUE(NrbfReader::Read(Stream(allowed + Bytes{0x0a}), &error)) << error;
}

TEST(NrbfReader, HugeArraysOfNullsCostNothing) {
    // 2^31 - 1 nulls in one run, and a rectangular array of 2^30 with one string at its end.
    const Bytes huge = Stream(Bytes{0x10} + Le32(1) + Le32(0x7fffffff) + Bytes{0x0e} + Le32(0x7fffffff));
    std::string error;
    const std::optional<NrbfGraph> graph = NrbfReader::Read(huge, &error);
    ASSERT_TRUE(graph) << error;
    EXPECT_EQ(graph->Root()->array.elementCount, 0x7fffffff);
    // Nulls leave no entry in items, so the memory used follows the number of real values and not
    // the declared length. The whole stream is 32 bytes long.
    EXPECT_TRUE(graph->Root()->array.items.empty());

    // 0x8000 * 0x8000 is 2^30 elements. The run covers 2^30 - 1 of them, indexes 0 to 0x3ffffffe,
    // which leaves index 0x3fffffff for the string.
    const Bytes rect =
        Stream(Bytes{0x07} + Le32(1) + Bytes{0x02} + Le32(2) + Le32(0x8000) + Le32(0x8000) + Bytes{0x01} +
               Bytes{0x0e} + Le32(0x3fffffff) + Bytes{0x06} + Le32(2) + Bytes{0x01, 'z'});
    const std::optional<NrbfGraph> sparse = NrbfReader::Read(rect, &error);
    ASSERT_TRUE(sparse) << error;
    const NrbfValue last = sparse->Root()->array.Element(0x3fffffff);
    ASSERT_EQ(last.kind, NrbfValue::Kind::Reference);
    EXPECT_EQ(sparse->Find(last.objectId)->text, "z");
    // An index without a stored entry has to read back as null, not as an error or as the nearest
    // entry.
    EXPECT_EQ(sparse->Root()->array.Element(5).kind, NrbfValue::Kind::Null);
}

TEST(NrbfReader, ResolvesCyclesAndReferencesInBothDirections) {
    // Two instances of one class, each referring to the other: a legal graph, read without looping.
    NrbfWriter out;
    out.SerializationHeader(1, -1);
    out.RecordType(NrbfRecordType::SystemClassWithMembers);
    out.Int32(1);
    out.LengthPrefixedString("Node");
    out.Int32(1);
    out.LengthPrefixedString("next");
    out.MemberReference(2);  // forwards
    // Object 2 borrows the name and member list of object 1, so only the value of its one member
    // follows.
    out.ClassWithId(2, 1);
    out.MemberReference(1);  // backwards
    out.MessageEnd();
    std::string error;
    const std::optional<NrbfGraph> graph = NrbfReader::Read(out.bytes(), &error);
    ASSERT_TRUE(graph) << error;
    // The forward reference was read before object 2 existed, so this lookup works only if
    // references are kept as ids and resolved against the finished graph.
    const NrbfObject* second = graph->Find(graph->Root()->classValue.Member("next")->objectId);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->classValue.Member("next")->objectId, 1);
}

TEST(NrbfReader, EveryTruncationOfTheRealStreamsIsAnError) {
    const char* files[] = {"binary_arrays.dat",    "empty_string.dat", "game_data.dat",
                           "primitive_arrays.dat", "primitives.dat",   "string_array.dat"};
    for (const char* file : files) {
        const Bytes full = ReadFixture(file);
        // The end of the message is used and not the file size, because a fixture may carry stale
        // bytes after it. A cut within those bytes would leave a complete stream, which the reader
        // rightly accepts.
        const std::size_t streamLength = ReadOrFail(full).bytesRead;
        // Starts with no bytes at all and stops one short of the full message. For primitives.dat,
        // whose message is 0x160 bytes long, that makes 352 prefixes, 0 to 351 bytes each.
        for (std::size_t length = 0; length < streamLength; ++length) {
            std::string error;
            const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
            // Fatal, so the first bad cut ends the test with its file and length and is not buried
            // under hundreds of similar failures.
            ASSERT_FALSE(NrbfReader::Read(prefix, &error)) << file << " cut to " << length;
            ASSERT_FALSE(error.empty()) << file << " cut to " << length;
        }
    }
}

}  // namespace
}  // namespace hw
