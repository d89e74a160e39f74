/*
 * Converts the progress record to and from a stream of linked NRBF records. Writing emits one
 * fixed sequence of records. Reading parses the bytes into an object graph, then walks from the
 * root through the player reference and picks out three integers. The reading helpers share one
 * reason string: the first lookup that fails fills it and the later ones are skipped, so a caller
 * gets either a complete record or a single reason.
 */
#include "core/SaveFileCodec.h"

#include "core/NrbfReader.h"
#include "core/NrbfWriter.h"

namespace hw {
namespace {

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
// Used both by the reference inside the root record and by the player record itself; the two must
// agree, and the id must differ from the root's and the library's.
constexpr std::int32_t kPlayerDataId = 3;

std::string Describe(const NrbfObject& object) {
    switch (object.kind) {
        case NrbfObject::Kind::Class:
            return "a " + object.classValue.layout->name;
        case NrbfObject::Kind::String:
            return "a string";
        case NrbfObject::Kind::Array:
            return "an array";
    }
    // Reached only for a kind that none of the cases names.
    return "an object";
}

// The class instance named `className` that `value` refers to, or null with the reason in `error`.
const NrbfClass* ClassAt(const NrbfGraph& graph, const NrbfValue& value, std::string_view className,
                         const std::string& where, std::string& error) {
    if (value.kind != NrbfValue::Kind::Reference) {
        error = where + (value.kind == NrbfValue::Kind::Null ? " is null" : " is a primitive") + ", not a " +
                std::string(className);
        return nullptr;
    }
    const NrbfObject& object = *graph.Find(value.objectId);
    // The kind is tested before the name because only a class object has a layout to compare. The
    // match is exact, including case.
    if (object.kind != NrbfObject::Kind::Class || object.classValue.layout->name != className) {
        error = where + " is " + Describe(object) + ", not a " + std::string(className);
        return nullptr;
    }
    return &object.classValue;
}

// Writes `out` only on success. The stored type must be Int32 itself: a wider integer is refused
// even when its value would fit.
bool ReadInt32(const NrbfClass& instance, std::string_view member, std::int32_t& out, std::string& error) {
    const std::string where = instance.layout->name + "." + std::string(member);
    const NrbfValue* value = instance.Member(member);
    if (value == nullptr) {
        error = instance.layout->name + " has no member " + std::string(member);
        return false;
    }
    if (value->kind != NrbfValue::Kind::Primitive || value->primitive.type != NrbfPrimitiveType::Int32) {
        error = where + " is not an Int32";
        return false;
    }
    out = static_cast<std::int32_t>(value->primitive.integer);
    return true;
}

std::optional<GameData> DecodeRecord(std::span<const std::uint8_t> bytes, std::string& reason) {
    const std::optional<NrbfGraph> graph = NrbfReader::Read(bytes, &reason);
    if (!graph) return std::nullopt;
    // The root id is wrapped as a reference value so that the root passes the same kind and name
    // checks as the player member.
    const NrbfClass* root = ClassAt(*graph, NrbfValue::To(graph->rootId), "GameData", "the root", reason);
    if (root == nullptr) return std::nullopt;
    const NrbfValue* player = root->Member("m_PlayerData");
    if (player == nullptr) {
        reason = "GameData has no member m_PlayerData";
        return std::nullopt;
    }
    const NrbfClass* playerData = ClassAt(*graph, *player, "PlayerData", "GameData.m_PlayerData", reason);
    GameData data;
    // The null test has to stay first, since the next operand dereferences the pointer. Evaluation
    // stops at the first failure, which keeps that failure's reason and discards the partly filled
    // record.
    if (playerData == nullptr ||
        !ReadInt32(*playerData, "PlayerCoins", data.m_PlayerData.PlayerCoins, reason) ||
        !ReadInt32(*root, "CurrentLevel", data.CurrentLevel, reason) ||
        !ReadInt32(*root, "UnlockLevel", data.UnlockLevel, reason)) {
        return std::nullopt;
    }
    return data;
}

}  // namespace

std::vector<std::uint8_t> SaveFileCodec::Encode(const GameData& data) {
    using Member = NrbfWriter::Member;
    NrbfWriter out;
    out.SerializationHeader(kRootId, -1);
    out.BinaryLibrary(kLibraryId, kLibraryName);
    out.ClassWithMembersAndTypes(kRootId, "GameData",
                                 {Member::Class("m_PlayerData", "PlayerData", kLibraryId),
                                  Member::Primitive("CurrentLevel"), Member::Primitive("UnlockLevel")},
                                 kLibraryId);
    // The values follow in the order of the member list above: the player reference, then the two
    // levels. Swapping the two integers would still decode, with the levels exchanged.
    out.MemberReference(kPlayerDataId);
    out.Int32(data.CurrentLevel);
    out.Int32(data.UnlockLevel);
    out.ClassWithMembersAndTypes(kPlayerDataId, "PlayerData", {Member::Primitive("PlayerCoins")}, kLibraryId);
    out.Int32(data.m_PlayerData.PlayerCoins);
    out.MessageEnd();
    return out.Take();
}

std::optional<GameData> SaveFileCodec::Decode(std::span<const std::uint8_t> bytes, std::string* error) {
    std::string reason;
    std::optional<GameData> record = DecodeRecord(bytes, reason);
    // The caller's string is written only on failure; after a success it keeps its earlier
    // content.
    if (!record && error != nullptr) *error = reason;
    return record;
}

}  // namespace hw
