/*
 * Checks the save-file encoder against bytes written by hand, and the decoder against streams
 * joined from small NrbfWriter fragments. The fragments carry no links of their own: a test must
 * give the header the id of its root, give Ref the id of the player part, and use library id 2
 * throughout. A refused stream must also give the expected reason, so a test does not pass when
 * Decode fails for some other cause.
 */
#include "core/SaveFileCodec.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/NrbfWriter.h"

namespace hw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened records a failure but does not stop the test; the result is then
// empty.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Hex(const std::string& hex) {
    Bytes out;
    // Spaces are skipped only between bytes, so the two digits of a byte must stand together: "08
    // 0a" gives 8 and 10. A lone digit at the end is dropped.
    for (std::size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The save layout written out by hand, record by record, independently of the encoder.
Bytes ExpectedSave(const std::string& coins, const std::string& current, const std::string& unlock) {
    // Each argument is the four bytes of an Int32 in hex, low byte first. The byte before each
    // name is its length, such as 0x40 for the 64 characters of the library name, so changing a
    // name means changing that byte too. The root holds only a reference to object 3; the player
    // record follows after both levels.
    return Concat({
        Hex("00 01000000 ffffffff 01000000 00000000"),
        Hex("0c 02000000 40"),
        Text("Hollowick, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"),
        Hex("05 01000000 08"),
        Text("GameData"),
        Hex("03000000"),
        Hex("0c"),
        Text("m_PlayerData"),
        Hex("0c"),
        Text("CurrentLevel"),
        Hex("0b"),
        Text("UnlockLevel"),
        Hex("04 00 00 0a"),
        Text("PlayerData"),
        Hex("02000000 08 08 02000000"),
        Hex("09 03000000"),
        Hex(current),
        Hex(unlock),
        Hex("05 03000000 0a"),
        Text("PlayerData"),
        Hex("01000000 0b"),
        Text("PlayerCoins"),
        Hex("00 08 02000000"),
        Hex(coins),
        Hex("0b"),
    });
}

TEST(SaveFileCodec, EncodesTheExactRecordLayout) {
    EXPECT_EQ(SaveFileCodec::Encode(GameData{}), ExpectedSave("00000000", "00000000", "00000000"));
    // The stored file ties the layout to bytes on disk, so the encoder and the hand-written text
    // cannot drift together unnoticed.
    EXPECT_EQ(SaveFileCodec::Encode(GameData{}), ReadFile(HW_TEST_FIXTURES "/save/default.Hollowick.Data"));

    GameData data;
    // A negative number shows two's complement: -30 is 0xffffffe2, stored as e2 ff ff ff.
    data.m_PlayerData.PlayerCoins = -30;
    data.CurrentLevel = 2;
    // Four different bytes make the byte order visible: they must come out as 04 03 02 01.
    data.UnlockLevel = 0x01020304;
    EXPECT_EQ(SaveFileCodec::Encode(data), ExpectedSave("e2ffffff", "02000000", "04030201"));
}

TEST(SaveFileCodec, RoundTripsEveryInt32) {
    const std::int32_t values[] = {0, 1, -1, 500, INT_MAX, INT_MIN};
    for (std::int32_t value : values) {
        GameData data;
        data.m_PlayerData.PlayerCoins = value;
        // The complement cannot overflow, whereas negating INT_MIN would. With the half below, 500
        // gives 500, -501 and 250, so mixed-up fields would show.
        data.CurrentLevel = ~value;
        data.UnlockLevel = value / 2;
        std::string error;
        EXPECT_EQ(SaveFileCodec::Decode(SaveFileCodec::Encode(data), &error), data) << value << ": " << error;
    }
}

TEST(SaveFileCodec, EveryTruncationIsAnErrorWithAReason) {
    GameData data;
    data.m_PlayerData.PlayerCoins = 1234;
    const Bytes full = SaveFileCodec::Encode(data);
    // Runs from the empty stream to one that lacks only its last byte, so even a missing end
    // record must be reported.
    for (std::size_t length = 0; length < full.size(); ++length) {
        std::string error;
        const Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(SaveFileCodec::Decode(prefix, &error)) << "length " << length;
        EXPECT_NE(error.find("truncated at byte"), std::string::npos) << "length " << length << ": " << error;
    }
}

TEST(SaveFileCodec, TheRealStreamsDecodeButAreNoRecord) {
    const char* files[] = {"binary_arrays.dat",    "empty_string.dat", "game_data.dat",
                           "primitive_arrays.dat", "primitives.dat",   "string_array.dat"};
    for (const char* file : files) {
        std::string error;
        EXPECT_FALSE(
            SaveFileCodec::Decode(ReadFile(std::string(HW_TEST_FIXTURES "/save/nrbf/") + file), &error))
            << file;
        // Both fragments belong to the complaint about the root's class. A stream refused earlier,
        // for instance as truncated, would fail here although Decode returned nothing.
        EXPECT_NE(error.find("the root is a"), std::string::npos) << file << ": " << error;
        EXPECT_NE(error.find(", not a GameData"), std::string::npos) << file << ": " << error;
    }
}

// Streams that a .NET formatter could write for the same record in other ways, and streams that
// are well-formed but are not the record.
struct Variant {
    const char* name;
    Bytes bytes;
    // Decides which checks the loop makes: the decoded values when true, the error text when
    // false.
    bool isRecord;
    const char* reason;  // expected fragment of the error when it is not
};

// The root is found by this id, not by its position, so the player part may come first. The
// library name differs from the one in ExpectedSave, and the accepted cases show that this does
// not matter.
Bytes Header(std::int32_t rootId = 1) {
    NrbfWriter out;
    out.SerializationHeader(rootId, -1);
    out.BinaryLibrary(2, "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    return out.Take();
}

// Writes the class description without values. The caller must append them in the declared order:
// the player part, then the two levels. levelType changes only the declared type of CurrentLevel;
// UInt32 is also four bytes wide, so the values from Ints still fit and the stream stays
// well-formed.
Bytes RootTyped(const char* className, std::int32_t id = 1,
                NrbfPrimitiveType levelType = NrbfPrimitiveType::Int32) {
    using M = NrbfWriter::Member;
    NrbfWriter out;
    out.ClassWithMembersAndTypes(id, className,
                                 {M::Class("m_PlayerData", "PlayerData", 2),
                                  M::Primitive("CurrentLevel", levelType), M::Primitive("UnlockLevel")},
                                 2);
    return out.Take();
}

// Unlike RootTyped this is a complete object, value included. It can stand alone as the target of
// a Ref with the same id, or directly in the place of the root's player member.
Bytes PlayerTyped(std::int32_t id, std::int32_t coins, const char* className = "PlayerData") {
    NrbfWriter out;
    out.ClassWithMembersAndTypes(id, className, {NrbfWriter::Member::Primitive("PlayerCoins")}, 2);
    out.Int32(coins);
    return out.Take();
}

// The id may belong to an object that comes later in the stream.
Bytes Ref(std::int32_t id) {
    NrbfWriter out;
    out.MemberReference(id);
    return out.Take();
}

// Bare values without a type byte, which is right only after RootTyped, where the types are
// already declared.
Bytes Ints(std::int32_t a, std::int32_t b) {
    NrbfWriter out;
    out.Int32(a);
    out.Int32(b);
    return out.Take();
}

const Bytes kEnd = Hex("0b");

TEST(SaveFileCodec, AcceptsOtherFormsOfTheRecordAndRefusesLookalikes) {
    NrbfWriter untyped;
    // This record lists names but no types, so each value below brings its own, in the order of
    // the names: UnlockLevel 4, player part 9, CurrentLevel 3, Extra null. The decoder must
    // therefore match members by name. Ids 7 and 9 must agree with Header and PlayerTyped in the
    // table.
    untyped.ClassWithMembers(7, "GameData", {"UnlockLevel", "m_PlayerData", "CurrentLevel", "Extra"}, 2);
    untyped.MemberPrimitiveTypedInt32(4);
    untyped.MemberReference(9);
    untyped.MemberPrimitiveTypedInt32(3);
    untyped.ObjectNull();

    NrbfWriter nullPlayer;
    nullPlayer.ObjectNull();

    // Every accepted form must carry 50 coins, current level 3 and unlocked level 4, because the
    // loop below expects these same numbers for all of them.
    const Variant variants[] = {
        {"player part after the root",
         Concat({Header(), RootTyped("GameData"), Ref(3), Ints(3, 4), PlayerTyped(3, 50), kEnd}), true, ""},
        {"player part before the root",
         Concat({Header(), PlayerTyped(3, 50), RootTyped("GameData"), Ref(3), Ints(3, 4), kEnd}), true, ""},
        {"player part inline",
         Concat({Header(), RootTyped("GameData"), PlayerTyped(5, 50), Ints(3, 4), kEnd}), true, ""},
        {"untyped members in another order, other ids, an extra member",
         Concat({Header(7), untyped.bytes(), PlayerTyped(9, 50), kEnd}), true, ""},
        {"root class renamed",
         Concat({Header(), RootTyped("GameDatb"), Ref(3), Ints(3, 4), PlayerTyped(3, 50), kEnd}), false,
         "the root is a GameDatb, not a GameData"},
        {"root class qualified",
         Concat({Header(), RootTyped("Game.GameData"), Ref(3), Ints(3, 4), PlayerTyped(3, 50), kEnd}), false,
         "not a GameData"},
        {"player part of another class",
         Concat({Header(), RootTyped("GameData"), Ref(3), Ints(3, 4), PlayerTyped(3, 50, "Player"), kEnd}),
         false, "GameData.m_PlayerData is a Player, not a PlayerData"},
        {"player part refers back to the root",
         Concat({Header(), RootTyped("GameData"), Ref(1), Ints(3, 4), kEnd}), false,
         "GameData.m_PlayerData is a GameData, not a PlayerData"},
        {"player part null", Concat({Header(), RootTyped("GameData"), nullPlayer.bytes(), Ints(3, 4), kEnd}),
         false, "GameData.m_PlayerData is null"},
        {"level of another type",
         Concat({Header(), RootTyped("GameData", 1, NrbfPrimitiveType::UInt32), Ref(3), Ints(3, 4),
                 PlayerTyped(3, 50), kEnd}),
         false, "GameData.CurrentLevel is not an Int32"},
    };
    for (const Variant& v : variants) {
        std::string error;
        const std::optional<GameData> record = SaveFileCodec::Decode(v.bytes, &error);
        // ASSERT ends the test at the first wrong verdict, so below it a present record always
        // means a case marked as one.
        ASSERT_EQ(record.has_value(), v.isRecord) << v.name << ": " << error;
        if (record) {
            EXPECT_EQ(record->m_PlayerData.PlayerCoins, 50) << v.name;
            EXPECT_EQ(record->CurrentLevel, 3) << v.name;
            EXPECT_EQ(record->UnlockLevel, 4) << v.name;
        } else {
            EXPECT_NE(error.find(v.reason), std::string::npos) << v.name << ": " << error;
        }
    }
}

TEST(SaveFileCodec, RefusesARecordWithoutItsMembers) {
    NrbfWriter noUnlock;
    noUnlock.SerializationHeader(1, -1);
    noUnlock.ClassWithMembers(1, "GameData", {"m_PlayerData", "CurrentLevel"}, 2);
    noUnlock.MemberReference(3);
    noUnlock.MemberPrimitiveTypedInt32(0);
    // The library record comes after the class that names it, and the exact messages below require
    // that this order alone is no error.
    noUnlock.BinaryLibrary(2, "L");
    NrbfWriter noCoins;
    noCoins.ClassWithMembers(3, "PlayerData", {"Coins"}, 2);
    noCoins.MemberPrimitiveTypedInt32(0);

    std::string error;
    EXPECT_FALSE(SaveFileCodec::Decode(Concat({noUnlock.bytes(), PlayerTyped(3, 1), kEnd}), &error));
    EXPECT_EQ(error, "GameData has no member UnlockLevel");
    // Both members are missing now, and the player's is the one reported, so the player part is
    // checked before UnlockLevel. The error string is reused, so Decode must replace its text, not
    // append to it.
    EXPECT_FALSE(SaveFileCodec::Decode(Concat({noUnlock.bytes(), noCoins.bytes(), kEnd}), &error));
    EXPECT_EQ(error, "PlayerData has no member PlayerCoins");
}

}  // namespace
}  // namespace hw
