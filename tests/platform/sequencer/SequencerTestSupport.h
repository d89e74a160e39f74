#pragma once
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "platform/sequencer/SequencePlayer.h"

namespace hw::test {

/// Writes `sequence` (a sequence description) as NAME.json into the world's data directory and
/// returns its path, for scenes to name in a `sequence` field.
inline std::string WriteSequence(TestWorld& world, const std::string& name, const nlohmann::json& sequence) {
    const std::string path = world.dataDir() + "/" + name + ".json";
    std::ofstream(path) << sequence.dump(1);
    return path;
}

/// A scene of one "Director" object carrying a SequencePlayer of `sequencePath`, with `objects`
/// (scene object descriptions) beside it and `bindings` ([{"name", "target"}]) on the player.
inline std::string DirectorScene(const std::string& sequencePath, const nlohmann::json& objects,
                                 const nlohmann::json& bindings,
                                 const nlohmann::json& playerFields = nlohmann::json::object()) {
    nlohmann::json player = {{"type", "SequencePlayer"}, {"sequence", sequencePath}, {"bindings", bindings}};
    for (const auto& [k, v] : playerFields.items()) player[k] = v;
    nlohmann::json scene = {{"format", 1}, {"name", "Cutscene"}, {"objects", objects}};
    scene["objects"].push_back({{"id", "director"}, {"name", "Director"}, {"components", {player}}});
    return scene.dump();
}

inline SequencePlayer& Director(TestWorld& world) {
    return world.Find<SequencePlayer>("Director");
}

}  // namespace hw::test
