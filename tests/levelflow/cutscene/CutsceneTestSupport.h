#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/sequencer/SequencerTestSupport.h"

namespace hw::test {

/// `{x}` of one JSON value is that value, not an array of it: lists given that way are wrapped.
inline nlohmann::json List(const nlohmann::json& items) {
    return items.is_array() ? items : nlohmann::json::array({items});
}

/// A sequence description of `duration` seconds with `tracks`.
inline nlohmann::json Sequence(double duration, const nlohmann::json& tracks) {
    return {{"format", 1}, {"duration", duration}, {"tracks", List(tracks)}};
}

inline nlohmann::json Track(const std::string& kind, const nlohmann::json& clips,
                            const std::string& binding = "") {
    nlohmann::json t = {{"name", kind}, {"kind", kind}, {"clips", List(clips)}};
    if (!binding.empty()) t["binding"] = binding;
    return t;
}

inline nlohmann::json Clip(double start, double duration,
                           const nlohmann::json& data = nlohmann::json::object(),
                           const nlohmann::json& extra = nlohmann::json::object()) {
    nlohmann::json c = {{"start", start}, {"duration", duration}, {"data", data}};
    for (const auto& [k, v] : extra.items()) c[k] = v;
    return c;
}

/// `{"name": name, "target": {"object": id}}` for a player's bindings.
inline nlohmann::json Bind(const std::string& name, const std::string& id) {
    return {{"name", name}, {"target", {{"object", id}}}};
}

}  // namespace hw::test
