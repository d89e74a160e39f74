/*
 * Reads synthesiser presets from JSON and refuses unknown fields, wrong types and numbers out of
 * range. ReadSynth handles the top level and calls ReadLayer for each layer, which calls ReadCurve
 * for its curves; the path of the current field is passed down with the value. A problem found on
 * the way goes through Fail, and Read or Parse catches it and builds a message naming file, field
 * and problem. Values are collected in a separate Fields object first, so a failed Load or Parse
 * leaves the synthesiser unchanged.
 */
#include "sfx/SfxPreset.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include "platform/engine/JsonText.h"

namespace hw {
namespace {

// The position of a name is the OscType value it stands for, both when reading and in OscTypeName,
// so the order must follow the enum.
constexpr std::array<const char*, 7> kOscNames = {"Sin", "Tan", "Square", "Saw", "Triangle", "PWM", "Random"};
// Ordered by FilterType value in the same way: "Lowpass" is at index 2, as in the enum.
constexpr std::array<const char*, 6> kFilterNames = {"PassThru", "Highpass", "Lowpass",
                                                     "Bandpass", "Bandstop", "Allpass"};

// Thrown inside the reader only; Parse turns it into the one-line error.
struct PresetError {
    std::string field;
    std::string problem;
};

[[noreturn]] void Fail(std::string field, std::string problem) {
    throw PresetError{std::move(field), std::move(problem)};
}

// An empty path means the top level and adds no dot; "layers[0]" and "oscType" give
// "layers[0].oscType".
std::string Join(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "." + name;
}

std::string Quoted(const nlohmann::json& value) {
    return JsonText::Quote(value);
}

float ReadFloat(const nlohmann::json& value, const std::string& field) {
    if (!value.is_number()) Fail(field, "expected a number, got " + Quoted(value));
    // Read as a double first so the range can be tested before narrowing: 1e39 fits a double but
    // no float. The negated comparison refuses not-a-number too.
    const double number = value.get<double>();
    // Beyond the float range the conversion itself would be undefined.
    if (!(std::abs(number) <= std::numeric_limits<float>::max()))
        Fail(field, "number " + Quoted(value) + " is out of range");
    return static_cast<float>(number);
}

// Accepts either the exact, case-sensitive name or its index, so "Saw" and 3 select the same
// waveform.
template <typename Enum, std::size_t N>
Enum ReadEnum(const nlohmann::json& value, const std::string& field, const std::array<const char*, N>& names,
              const char* what) {
    std::string expected;
    // Builds the list for the error text; three names would read "A, B or C".
    for (std::size_t i = 0; i < N; ++i)
        expected += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(names[i]);
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        for (std::size_t i = 0; i < N; ++i) {
            if (text == names[i]) return static_cast<Enum>(i);
        }
        Fail(field, std::string("unknown ") + what + " " + Quoted(value) + " (expected " + expected + ")");
    }
    // A number written as 3.0 is not an integer to the JSON library and is refused. Unsigned
    // values too large for 64 signed bits turn negative in the conversion and fail the first test.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
        value.get<std::int64_t>() < static_cast<std::int64_t>(N)) {
        return static_cast<Enum>(value.get<std::int64_t>());
    }
    Fail(field, std::string("unknown ") + what + " " + Quoted(value) + " (expected " + expected + ")");
}

// Makes a misspelt optional field an error; otherwise it would go unnoticed and the default would
// stay in force.
void RejectUnknown(const nlohmann::json& object, const std::string& path,
                   std::initializer_list<const char*> known) {
    for (const auto& [key, value] : object.items()) {
        bool found = false;
        for (const char* name : known) found = found || key == name;
        if (!found) Fail(Join(path, JsonText::Shorten(key)), "unknown field");
    }
}

const nlohmann::json& RequireObject(const nlohmann::json& value, const std::string& field, const char* what) {
    if (!value.is_object()) Fail(field, std::string("expected ") + what + ", got " + Quoted(value));
    return value;
}

Curve ReadCurve(const nlohmann::json& value, const std::string& field) {
    // A bare number is shorthand for a constant curve, so 440 needs no key list.
    if (value.is_number()) return Curve::Constant(ReadFloat(value, field));
    if (!value.is_object())
        Fail(field, "expected a curve ({\"keys\": [...]}) or a number, got " + Quoted(value));
    RejectUnknown(value, field, {"keys"});
    if (!value.contains("keys")) Fail(field, "curve has no keys");
    const nlohmann::json& keys = value["keys"];
    const std::string keysField = field + ".keys";
    if (!keys.is_array()) Fail(keysField, "expected an array of keys, got " + Quoted(keys));
    // A curve that is returned from a key list therefore has at least one key.
    if (keys.empty()) Fail(field, "curve has no keys");
    Curve curve;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string keyField = keysField + "[" + std::to_string(i) + "]";
        const nlohmann::json& key = RequireObject(keys[i], keyField, "a key object");
        RejectUnknown(key, keyField, {"time", "value", "inTangent", "outTangent"});
        for (const char* required : {"time", "value"}) {
            if (!key.contains(required)) Fail(Join(keyField, required), "missing");
        }
        Keyframe frame;
        frame.time = ReadFloat(key["time"], keyField + ".time");
        frame.value = ReadFloat(key["value"], keyField + ".value");
        // Tangents are optional; one that is absent keeps the default of Keyframe.
        if (key.contains("inTangent")) frame.inTangent = ReadFloat(key["inTangent"], keyField + ".inTangent");
        if (key.contains("outTangent"))
            frame.outTangent = ReadFloat(key["outTangent"], keyField + ".outTangent");
        // Only a step back in time is refused: keys at 0, 0.5 and 0.5 pass, while 0.5 followed by
        // 0.2 fails. The first key has nothing to be compared with.
        if (!curve.keys.empty() && frame.time < curve.keys.back().time) {
            Fail(keyField + ".time", "keys must be in time order");
        }
        curve.keys.push_back(frame);
    }
    return curve;
}

SynthLayer ReadLayer(const nlohmann::json& value, const std::string& path) {
    const nlohmann::json& object = RequireObject(value, path, "a layer object");
    RejectUnknown(object, path,
                  {"oscType", "oscillatorFrequency", "volumeEnvelope", "filterType", "cutoffEnvelope",
                   "resonanceEnvelope"});
    // Starts from the defaults of SynthLayer, which remain for each field the object does not
    // contain.
    SynthLayer layer;
    if (object.contains("oscType")) {
        layer.oscType = ReadEnum<OscType>(object["oscType"], Join(path, "oscType"), kOscNames, "waveform");
    }
    if (object.contains("filterType")) {
        layer.filterType =
            ReadEnum<FilterType>(object["filterType"], Join(path, "filterType"), kFilterNames, "filter type");
    }
    // Pairs each field name with the member it fills. A name added here must also be in the list
    // given to RejectUnknown above, or it is refused before this point.
    const std::pair<const char*, Curve*> curves[] = {
        {"oscillatorFrequency", &layer.oscillatorFrequency},
        {"volumeEnvelope", &layer.volumeEnvelope},
        {"cutoffEnvelope", &layer.cutoffEnvelope},
        {"resonanceEnvelope", &layer.resonanceEnvelope},
    };
    for (const auto& [name, curve] : curves) {
        if (object.contains(name)) *curve = ReadCurve(object[name], Join(path, name));
    }
    return layer;
}

// The fields of a synthesiser, read completely before any is set.
using SynthFields = SfxPreset::Fields;

SynthFields ReadSynth(const nlohmann::json& json) {
    // Must come first, since the lookups by name below need an object. The text in brackets takes
    // the place of a field path in the message.
    RequireObject(json, "(top level)", "an object");
    RejectUnknown(json, "", {"fxName", "duration", "playOnStart", "layers"});
    SynthFields synth;
    if (json.contains("fxName")) {
        if (!json["fxName"].is_string()) Fail("fxName", "expected a string, got " + Quoted(json["fxName"]));
        synth.fxName = json["fxName"].get<std::string>();
    }
    if (json.contains("duration")) {
        synth.duration = ReadFloat(json["duration"], "duration");
        // Zero is accepted, and so is exactly kMaxDuration.
        if (synth.duration < 0.0f) Fail("duration", "must not be negative, got " + Quoted(json["duration"]));
        if (synth.duration > SfxPreset::kMaxDuration) {
            Fail("duration", "must be at most " + std::to_string(static_cast<int>(SfxPreset::kMaxDuration)) +
                                 " seconds, got " + Quoted(json["duration"]));
        }
    }
    if (json.contains("playOnStart")) {
        if (!json["playOnStart"].is_boolean()) {
            Fail("playOnStart", "expected true or false, got " + Quoted(json["playOnStart"]));
        }
        synth.playOnStart = json["playOnStart"].get<bool>();
    }
    if (json.contains("layers")) {
        const nlohmann::json& layers = json["layers"];
        if (!layers.is_array()) Fail("layers", "expected an array of layers, got " + Quoted(layers));
        for (std::size_t i = 0; i < layers.size(); ++i) {
            // The index becomes part of the path, so an error deep inside reads like
            // "layers[2].cutoffEnvelope.keys[0].time". An empty array is valid and adds no layers.
            synth.layers.push_back(ReadLayer(layers[i], "layers[" + std::to_string(i) + "]"));
        }
    }
    return synth;
}

}  // namespace

bool SfxPreset::Read(const std::string& path, Fields& fields, std::string& error) {
    nlohmann::json json;
    if (!JsonText::ReadFile(path, json, error)) return false;
    try {
        // ReadSynth throws before the assignment happens, so `fields` keeps its old content when
        // the preset is refused.
        fields = ReadSynth(json);
    } catch (const PresetError& e) {
        error = path + ": " + e.field + ": " + e.problem;
        return false;
    }
    // Only an absent name is replaced, by the file name without folder and extension:
    // "sfx/jump.json" gives "jump". An fxName that is present but empty stays empty.
    if (!json.contains("fxName")) fields.fxName = std::filesystem::path(path).stem().string();
    return true;
}

bool SfxPreset::Load(const std::string& path, SimpleFXSynth& synth, std::string& error) {
    Fields fields;
    if (!Read(path, fields, error)) return false;
    // Reached only once the whole preset has been read, so the synthesiser gets all four fields or
    // none.
    synth.fxName = std::move(fields.fxName);
    synth.duration = fields.duration;
    synth.playOnStart = fields.playOnStart;
    synth.layers = std::move(fields.layers);
    return true;
}

// Works on JSON that is already loaded; `file` is used only in the error text. Unlike Read, it
// does not derive a missing fxName from the file name, so the default of Fields is what gets
// stored.
bool SfxPreset::Parse(const nlohmann::json& json, const std::string& file, SimpleFXSynth& synth,
                      std::string& error) {
    try {
        SynthFields fields = ReadSynth(json);
        synth.fxName = std::move(fields.fxName);
        synth.duration = fields.duration;
        synth.playOnStart = fields.playOnStart;
        synth.layers = std::move(fields.layers);
        return true;
    } catch (const PresetError& e) {
        error = file + ": " + e.field + ": " + e.problem;
        return false;
    }
}

// A value outside the table gives "?" rather than reading past its end.
const char* SfxPreset::OscTypeName(OscType type) {
    const auto index = static_cast<std::size_t>(type);
    return index < kOscNames.size() ? kOscNames[index] : "?";
}

const char* SfxPreset::FilterTypeName(FilterType type) {
    // The unsigned cast turns a negative value into a very large one, so the single comparison
    // below covers both ends of the range.
    const auto index = static_cast<std::size_t>(type);
    return index < kFilterNames.size() ? kFilterNames[index] : "?";
}

}  // namespace hw
