#pragma once
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "levelflow/UIManager.h"
#include "platform/engine/Time.h"
#include "platform/services/UsageLog.h"

namespace hw::test {

/// The level-flow fixture: a hub, the real hero and HUD templates and seven activities 0..6 whose
/// OnInit (0.5 s after the start) logs "level N began".
inline const char* const kHudLevel = "levelflow/fixtures/hud_level.json";

/// The "name" of every record of `kind` in the data directory's usage file, in order.
inline std::vector<std::string> UsageNames(const TestWorld& world, const std::string& kind = "screen_view") {
    std::vector<std::string> names;
    std::ifstream in(world.dataDir() + UsageLog::kFileName);
    std::string line;
    while (std::getline(in, line)) {
        const auto record = nlohmann::json::parse(line);
        if (record.at("kind") == kind) names.push_back(record.at("name").get<std::string>());
    }
    return names;
}

/// Steps until `done` holds or `frames` frames have passed; true when it held.
template <class F>
bool StepUntil(TestWorld& world, int frames, F done) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        world.Step(1);
    }
    return done();
}

inline UIManager& Hud(TestWorld& world) { return world.Find<UIManager>("HUD"); }

}  // namespace hw::test
