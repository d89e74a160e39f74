/*
 * Reads project.json into plain settings and hands the layer part to the global `Layers` table.
 * Construction fixes the order: built-in defaults, then `Load`, then `Apply`, then the engine's
 * fixed timestep. `Load` handles keys one at a time and collects errors instead of stopping at the
 * first bad entry, so the rest is still used. Checks that need two settings wait until the keys
 * have been read. Scene lookups return positions in `scenes`.
 */
#include "platform/scene/ProjectSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldTraits.h"
#include "platform/engine/Layers.h"

namespace hw {

ProjectSettings::ProjectSettings() {
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
}

// The result of `Load` is not tested: the settings are applied even when it reports errors, which
// stay in `m_Errors`.
ProjectSettings::ProjectSettings(Engine& engine) : ProjectSettings() {
    if (!engine.options().contentRoot.empty()) Load(engine.options().contentRoot);
    Apply();
    engine.time().fixedDeltaTime = fixedTimestep;
}

ProjectSettings& ProjectSettings::Current() { return Engine::Current().GetSystem<ProjectSettings>(); }

// Returns true when no error was recorded; false can still leave settings changed. A file that
// cannot be read or is not an object changes nothing but `contentRoot` and the errors.
bool ProjectSettings::Load(const std::string& root) {
    contentRoot = root;
    m_Errors.clear();
    const std::string file = (std::filesystem::path(root) / "project.json").string();
    auto fail = [&](const std::string& field, const std::string& problem) {
        m_Errors.push_back(file + ": " + (field.empty() ? "" : field + ": ") + problem);
    };
    Json j;
    std::string problem;
    if (!JsonText::ReadFile(file, j, problem)) {
        m_Errors.push_back(problem);
        return false;
    }
    if (!j.is_object()) {
        fail("", "expected a JSON object, found " + detail::Describe(j));
        return false;
    }
    bool defaultQualityRefused = false;  // one line for a bad index, not a second for the default left
    for (const auto& [key, value] : j.items()) {
        if (key == "format") continue;
        if (key == "scenes") {
            if (!value.is_array()) {
                fail(key, "expected an array");
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                const Json& s = value[i];
                const std::string at = "scenes[" + std::to_string(i) + "]";
                if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("file") ||
                    !s["file"].is_string()) {
                    fail(at, "a scene needs \"name\" and \"file\" strings");
                    continue;
                }
                BuildScene entry{s["name"].get<std::string>(), s["file"].get<std::string>(), {}};
                if (s.contains("aliases")) {
                    if (!s["aliases"].is_array()) {
                        fail(at + ".aliases", "expected an array of names");
                        // Drops the whole scene, whereas a single alias that is not a string costs
                        // only that alias. Scenes after a dropped one move down an index.
                        continue;
                    }
                    for (const Json& a : s["aliases"])
                        if (a.is_string()) entry.aliases.push_back(a.get<std::string>());
                        else fail(at + ".aliases", "expected names");
                }
                scenes.push_back(std::move(entry));
            }
        } else if (key == "layers") {
            if (!value.is_object()) {
                fail(key, "expected an object {\"index\": \"name\"}");
                continue;
            }
            for (const auto& [index, name] : value.items()) {
                char* end = nullptr;
                const long n = std::strtol(index.c_str(), &end, 10);
                // `end` must reach the terminator, so `12a` is refused. A number too big for
                // `long` comes back as its limit and fails the 0..31 test.
                if (*end != '\0' || n < 0 || n > 31 || !name.is_string()) {
                    fail("layers." + JsonText::Shorten(index),
                         "expected a layer index 0..31 naming a string");
                    continue;
                }
                layers[static_cast<std::size_t>(n)] = name.get<std::string>();
            }
        } else if (key == "ignoreCollisions") {
            if (!value.is_array()) {
                fail(key, "expected an array of layer-name pairs");
                continue;
            }
            for (const Json& pair : value) {
                if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                    fail(key, "expected pairs of layer names");
                    continue;
                }
                // Kept as names because `layers` may not have been read yet; they are checked
                // after the loop and turned into indices in `Apply`.
                ignoredLayerPairs.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
            }
        } else if (key == "tags") {
            if (!value.is_array()) {
                fail(key, "expected an array of names");
                continue;
            }
            for (const Json& t : value)
                if (t.is_string() && !HasTag(t.get<std::string>())) tags.push_back(t.get<std::string>());
        } else if (key == "gravity") {
            if (!value.is_array() || value.size() != 3 ||
                !std::all_of(value.begin(), value.end(), [](const Json& v) {
                    // Tested as a double first: 1e39 fits there but exceeds the largest float,
                    // about 3.4e38, and is refused before the narrowing read.
                    return v.is_number() && std::abs(v.get<double>()) <= std::numeric_limits<float>::max();
                })) {
                fail(key, "expected [x, y, z]");
                continue;
            }
            gravity = Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
        } else if (key == "fixedTimestep") {
            if (!value.is_number() || value.get<double>() <= 0 || value.get<double>() > 0.1) {
                fail(key, "expected a number of seconds in (0, 0.1]");
                continue;
            }
            fixedTimestep = value.get<float>();
        } else if (key == "qualityLevels") {
            if (!value.is_array() || value.empty()) {
                fail(key, "expected a non-empty array of names");
                continue;
            }
            qualityLevels.clear();
            // The placeholder keeps positions: in ["Low", 3, "High"] the last name stays at index
            // 2.
            for (const Json& q : value) qualityLevels.push_back(q.is_string() ? q.get<std::string>() : "?");
        } else if (key == "defaultQualityLevel") {
            if (!value.is_number_integer()) {
                fail(key, "expected an integer");
                continue;
            }
            // Read wide first: a narrowing read would turn 4294967296 into 0.
            const bool huge = value.is_number_unsigned() && value.get<std::uint64_t>() > 0x7fffffffu;
            // -1 stands for too large, so the test below refuses it along with real negatives; an
            // unsigned value beyond the `long long` range never reaches the conversion.
            const long long index = huge ? -1 : value.get<long long>();
            if (index < 0 || index > 0x7fffffff) {
                fail(key, "expected an index into qualityLevels, found " + JsonText::Quote(value));
                defaultQualityRefused = true;
                continue;
            }
            defaultQualityLevel = static_cast<int>(index);
        } else {
            fail(JsonText::Shorten(key), "unknown setting");
        }
    }
    // Waits for the loop because the check needs both keys. With three names the indices 0 to 2
    // pass; an index the file did not set is checked too, as a shorter `qualityLevels` can leave
    // it out of range.
    if (!defaultQualityRefused && static_cast<std::size_t>(defaultQualityLevel) >= qualityLevels.size())
        fail("defaultQualityLevel", "expected an index into qualityLevels (0 to " +
                                        std::to_string(qualityLevels.size() - 1) + "), found " +
                                        std::to_string(defaultQualityLevel));
    // Checked against the final names, so a pair may use a layer that the same file names.
    for (const auto& [a, b] : ignoredLayerPairs)
        for (const std::string& name : {a, b})
            if (std::find(layers.begin(), layers.end(), name) == layers.end())
                fail("ignoreCollisions", "unknown layer " + JsonText::Quote(name));
    return m_Errors.empty();
}

void ProjectSettings::Apply() const {
    Layers::ResetToDefaults();
    // Names go in before the pairs, since `NameToLayer` has to find the project's own names.
    for (int i = 0; i < 32; ++i) Layers::SetName(i, layers[static_cast<std::size_t>(i)]);
    for (const auto& [a, b] : ignoredLayerPairs) Layers::SetCollide(Layers::NameToLayer(a), Layers::NameToLayer(b), false);
}

// The first scene in the list wins, and its aliases are tried before the next scene's name: an
// alias `Menu` on scene 0 hides a scene 1 named `Menu`.
int ProjectSettings::IndexOf(const std::string& nameOrAlias) const {
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i].name == nameOrAlias) return static_cast<int>(i);
        for (const std::string& a : scenes[i].aliases)
            if (a == nameOrAlias) return static_cast<int>(i);
    }
    return -1;
}

// An exact match settles it at once. Otherwise a match ignoring case counts only when a single
// scene has it: with scenes `Main` and `main`, asking for `MAIN` returns -1 and adds both names to
// `ambiguous`, which may be null.
int ProjectSettings::IndexOfIgnoringCase(const std::string& nameOrAlias,
                                         std::vector<std::string>* ambiguous) const {
    if (const int exact = IndexOf(nameOrAlias); exact >= 0) return exact;
    const auto same = [&nameOrAlias](const std::string& other) {
        return other.size() == nameOrAlias.size() &&
               std::equal(other.begin(), other.end(), nameOrAlias.begin(), [](char a, char b) {
                   // `std::tolower` is undefined for most negative values, which a plain `char`
                   // can hold.
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    std::vector<int> found;
    // A scene matching by both name and alias is entered once, so it does not count as ambiguous.
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (same(scenes[i].name) || std::any_of(scenes[i].aliases.begin(), scenes[i].aliases.end(), same))
            found.push_back(static_cast<int>(i));
    if (found.size() == 1) return found[0];
    if (ambiguous && found.size() > 1)
        for (int i : found) ambiguous->push_back(scenes[static_cast<std::size_t>(i)].name);
    return -1;
}

bool ProjectSettings::HasTag(const std::string& tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace hw
