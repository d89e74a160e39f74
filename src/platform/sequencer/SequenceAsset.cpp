/*
 * Turns sequence JSON into a SequenceAsset and holds the registry of track kinds that decides how
 * each track is read. Control runs from Load through LoadFile to Parse, which calls ReadTrack for
 * each track, which in turn calls ReadClip for each clip. The readers share one LoadContext, whose
 * object path says where a problem lies, and they mostly carry on after a problem so that one pass
 * reports many. Parse hands out an asset only when that context holds no errors. Kinds must be
 * registered before a sequence using them is parsed, since tracks keep pointers into the registry.
 */
#include "platform/sequencer/SequenceAsset.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/LoadContext.h"
#include "platform/sequencer/TrackKind.h"

namespace hw {
namespace {

// Tracks keep pointers to these entries, which works because a std::map does not move its elements
// on insertion. The transparent std::less<> lets Find look up a string_view without building a
// string.
std::map<std::string, TrackKind, std::less<>>& Kinds() {
    static std::map<std::string, TrackKind, std::less<>> kinds;
    return kinds;
}

// An absent optional key counts as success and leaves `out` at the value it had, so the caller's
// default stands. Zero is accepted here; callers that need more than zero check it themselves.
bool ReadSeconds(const Json& j, const char* key, double& out, bool required, LoadContext& ctx) {
    const auto it = j.find(key);
    if (it == j.end()) {
        if (required) ctx.Error(key, "missing");
        return !required;
    }
    if (!it->is_number()) {
        ctx.Error(key, "expected a number of seconds, found " + detail::Describe(*it));
        return false;
    }
    out = it->get<double>();
    // JSON numbers can be negative, and a NaN or infinity would upset the later sorting and
    // overlap sums, so both are refused here.
    if (!std::isfinite(out) || out < 0.0) {
        ctx.Error(key, "must be a finite number of seconds, not negative");
        return false;
    }
    return true;
}

// An absent key is no error and leaves `out` unchanged; ReadTrack decides afterwards whether an
// empty binding is acceptable.
bool ReadName(const Json& j, const char* key, std::string& out, LoadContext& ctx) {
    const auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) {
        ctx.Error(key, "expected a string, found " + detail::Describe(*it));
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Reports every unknown key instead of stopping at the first, so a misspelt optional field is not
// silently ignored.
bool CheckKeys(const Json& j, std::initializer_list<const char*> known, LoadContext& ctx) {
    bool ok = true;
    // A plain name, not a structured binding: clang 14 (the fuzz build) cannot capture those.
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return key == k; })) {
            ctx.Error(key, "unknown field");
            ok = false;
        }
    }
    return ok;
}

// Fills one clip and returns false if anything was wrong with it. `index` is the clip's place in
// the file, because sorting happens only after all clips are read.
bool ReadClip(const Json& j, const TrackKind& kind, SequenceClip& clip, LoadContext& ctx,
              const std::string& trackLabel, std::size_t index) {
    // The fallback name, such as "clip 0", is set before any check so that even an entry that is
    // not an object can be located in the messages.
    clip.name = "clip " + std::to_string(index);
    if (j.is_object() && j.contains("name") && j["name"].is_string())
        clip.name = j["name"].get<std::string>();
    ctx.SetObjectPath(trackLabel + ": " + clip.name);
    if (!j.is_object()) {
        ctx.Error("", "expected an object, found " + detail::Describe(j));
        return false;
    }
    bool ok = CheckKeys(
        j,
        {"name", "start", "duration", "easeIn", "easeOut", "preExtrapolation", "postExtrapolation", "data"},
        ctx);
    // The read stands to the left of `&& ok` so that it still runs after an earlier failure and
    // reports its own problem.
    ok = ReadSeconds(j, "start", clip.start, true, ctx) && ok;
    ok = ReadSeconds(j, "duration", clip.duration, true, ctx) && ok;
    ok = ReadSeconds(j, "easeIn", clip.easeIn, false, ctx) && ok;
    ok = ReadSeconds(j, "easeOut", clip.easeOut, false, ctx) && ok;
    // ReadSeconds lets 0 through, but a clip must have some length. The test waits for `ok` so
    // that a missing duration is not reported twice.
    if (ok && clip.duration <= 0.0) {
        ctx.Error("duration", "must be above 0");
        ok = false;
    }
    if ((clip.easeIn > 0.0 || clip.easeOut > 0.0) && !Has(kind.caps, ClipCaps::Blending)) {
        ctx.Error(clip.easeIn > 0.0 ? "easeIn" : "easeOut", kind.name + " clips do not blend");
        ok = false;
    }
    // The small tolerance absorbs rounding: eases of 0.1 and 0.2 add up to slightly more than 0.3
    // in doubles, yet they fit a clip of 0.3 seconds.
    if (ok && clip.easeIn + clip.easeOut > clip.duration + 1e-9) {
        ctx.Error("easeOut", "easeIn and easeOut together are longer than the clip");
        ok = false;
    }
    for (const char* key : {"preExtrapolation", "postExtrapolation"}) {
        if (!j.contains(key)) continue;
        // The second letter tells the two keys apart: 'r' in "preExtrapolation", 'o' in
        // "postExtrapolation".
        ClipExtrapolation& mode = key[1] == 'r' ? clip.preExtrapolation : clip.postExtrapolation;
        if (!FieldTraits<ClipExtrapolation>::Read(j[key], mode, ctx, key)) {
            ok = false;
            continue;
        }
        // An explicit None is accepted for every kind; only a real mode needs the capability.
        if (mode != ClipExtrapolation::None && !Has(kind.caps, ClipCaps::Extrapolation)) {
            ctx.Error(key, kind.name + " clips do not extrapolate");
            ok = false;
        }
    }
    // Without "data" the kind's reader gets null and decides whether that is enough. It runs even
    // after earlier errors, so problems in the data show up in the same pass.
    const Json data = j.contains("data") ? j["data"] : Json(nullptr);
    auto behaviour = kind.readClip(data, ctx, "data");
    if (!behaviour) return false;
    clip.clipTemplate = std::move(behaviour);
    return ok;
}

// Reads one track in a fixed order: the kind first, because it decides about the binding and how
// clips are read, then the clips, then the checks between clips.
bool ReadTrack(const Json& j, SequenceTrack& track, LoadContext& ctx, std::size_t index) {
    track.name = "track " + std::to_string(index);
    if (j.is_object() && j.contains("name") && j["name"].is_string())
        track.name = j["name"].get<std::string>();
    ctx.SetObjectPath(track.name);
    if (!j.is_object()) {
        ctx.Error("", "expected an object, found " + detail::Describe(j));
        return false;
    }
    bool ok = CheckKeys(j, {"name", "kind", "binding", "clips"}, ctx);
    std::string kindName;
    if (!j.contains("kind") || !j["kind"].is_string()) {
        ctx.Error("kind", "missing (one of " + TrackKinds::Names() + ")");
        return false;
    }
    kindName = j["kind"].get<std::string>();
    track.kind = TrackKinds::Find(kindName);
    if (!track.kind) {
        ctx.Error("kind", "unknown track kind \"" + kindName + "\" (one of " + TrackKinds::Names() + ")");
        return false;
    }
    ok = ReadName(j, "binding", track.binding, ctx) && ok;
    // A binding name is required exactly when the kind has a `bind` function, and refused
    // otherwise, so a name that would have no effect is noticed.
    if (track.kind->bind && track.binding.empty()) {
        ctx.Error("binding",
                  "a " + kindName + " track binds a " + track.kind->bindingName + "; name its binding");
        ok = false;
    } else if (!track.kind->bind && !track.binding.empty()) {
        ctx.Error("binding", "a " + kindName + " track binds nothing");
        ok = false;
    }
    const auto clips = j.find("clips");
    if (clips == j.end() || !clips->is_array()) {
        ctx.Error("clips", "expected an array of clips");
        return false;
    }
    track.clips.resize(clips->size());
    for (std::size_t i = 0; i < clips->size(); ++i)
        ok = ReadClip((*clips)[i], *track.kind, track.clips[i], ctx, track.name, i) && ok;
    // ReadClip pointed the context at single clips; later messages concern the track again.
    ctx.SetObjectPath(track.name);
    // The steps below compare starts and ends, so they need every clip to have been read properly.
    if (!ok) return false;
    // Clips with equal starts keep their file order, so the result does not vary.
    std::stable_sort(track.clips.begin(), track.clips.end(),
                     [](const SequenceClip& a, const SequenceClip& b) { return a.start < b.start; });
    for (std::size_t i = 0; i + 1 < track.clips.size(); ++i) {
        SequenceClip& a = track.clips[i];
        SequenceClip& b = track.clips[i + 1];
        // With one clip ending at 4 and the next running from 3 to 6, the overlap is min(4, 6) - 3
        // = 1 second. Clips that only touch give 0 and are left alone.
        const double overlap = std::min(a.end(), b.end()) - b.start;
        if (overlap <= 0.0) continue;
        // After sorting, b starts no earlier than a, so ending no later means it lies within a,
        // and there would be no stretch where b carries on alone after the fade. Equal ends count
        // as inside too.
        if (b.end() <= a.end()) {
            ctx.SetObjectPath(track.name + ": " + b.name);
            ctx.Error("start", "lies entirely inside \"" + a.name +
                                   "\"; overlapping clips cross-fade, so one must end later");
            return false;
        }
        // The larger value wins, so an overlap can lengthen a blend but not shorten it.
        a.blendOut = std::max(a.blendOut, overlap);
        b.blendIn = std::max(b.blendIn, overlap);
    }
    // The kind's own check comes last, so it sees clips in start order with their blends already
    // worked out.
    if (track.kind->validate) {
        const std::string problem = track.kind->validate(track);
        if (!problem.empty()) {
            ctx.Error("clips", problem);
            return false;
        }
    }
    return true;
}

}  // namespace

void TrackKinds::Register(TrackKind kind) {
    // Registration runs with every registration of the types (once per test world): the first one
    // stays, so loaded sequences keep pointing at the same kinds.
    std::string key = kind.name;
    // The key is a separate copy because `kind` itself is moved into the map in the same call.
    Kinds().try_emplace(std::move(key), std::move(kind));
}

// Returns nullptr for an unknown name; otherwise the pointer stays usable while the registry
// lives, since entries are not removed.
const TrackKind* TrackKinds::Find(std::string_view name) {
    const auto it = Kinds().find(name);
    return it == Kinds().end() ? nullptr : &it->second;
}

// Lists the names in the map's sorted order, separated by commas, for the error messages of
// ReadTrack.
std::string TrackKinds::Names() {
    std::string names;
    for (const auto& [name, kind] : Kinds()) names += (names.empty() ? "" : ", ") + name;
    return names;
}

// Markers keep their file order and duplicates are not merged, so the first one with the name is
// returned.
const SequenceMarker* SequenceAsset::FindMarker(const std::string& marker) const {
    for (const SequenceMarker& m : markers)
        if (m.name == marker) return &m;
    return nullptr;
}

// Relies on every track having a kind and every clip a template, which Parse ensures for the
// assets it returns. One clip that can hold is enough.
bool SequenceAsset::canHoldForever() const {
    for (const SequenceTrack& track : tracks) {
        if (!track.kind->canHold) continue;
        for (const SequenceClip& clip : track.clips)
            if (track.kind->canHold(*clip.clipTemplate, clip)) return true;
    }
    return false;
}

std::shared_ptr<SequenceAsset> SequenceAsset::Parse(const Json& j, const std::string& file,
                                                    std::vector<std::string>& errors) {
    // Asset paths inside a sequence are relative to the content root, like a scene's.
    LoadContext ctx(file, Engine::HasCurrent() ? Engine::Current().options().contentRoot : std::string());
    auto asset = std::make_shared<SequenceAsset>();
    // The name is the file name without folder or extension: "cutscenes/intro.json" gives "intro".
    asset->name = std::filesystem::path(file).stem().string();
    bool ok = true;
    if (!j.is_object()) {
        ctx.Error("", "expected an object, found " + detail::Describe(j));
        errors = ctx.errors();
        return nullptr;
    }
    ok = CheckKeys(j, {"format", "duration", "tracks", "markers"}, ctx);
    if (!j.contains("format") || j["format"] != 1) {
        ctx.Error("format", "expected 1");
        ok = false;
    }
    const bool hasDuration = j.contains("duration");
    if (hasDuration) ok = ReadSeconds(j, "duration", asset->duration, true, ctx) && ok;
    if (const auto markers = j.find("markers"); markers != j.end()) {
        if (!markers->is_array()) {
            ctx.Error("markers", "expected an array");
            ok = false;
        } else {
            for (std::size_t i = 0; i < markers->size(); ++i) {
                const Json& m = (*markers)[i];
                ctx.SetObjectPath("markers[" + std::to_string(i) + "]");
                SequenceMarker marker;
                if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) {
                    ctx.Error("name", "a marker needs a name");
                    ok = false;
                    continue;
                }
                marker.name = m["name"].get<std::string>();
                // An unknown key leaves the time unread, but the error already logged keeps the
                // asset from being returned.
                ok = CheckKeys(m, {"name", "time"}, ctx) && ReadSeconds(m, "time", marker.time, true, ctx) &&
                     ok;
                asset->markers.push_back(std::move(marker));
            }
        }
        // Leaves the marker's path so that a problem with "tracks" is reported against the file as
        // a whole.
        ctx.SetObjectPath("");
    }
    const auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array()) {
        ctx.Error("tracks", "expected an array of tracks");
        ok = false;
    } else {
        asset->tracks.resize(tracks->size());
        for (std::size_t i = 0; i < tracks->size(); ++i)
            ok = ReadTrack((*tracks)[i], asset->tracks[i], ctx, i) && ok;
    }
    // The end times mean something only if every clip was read, so these checks are skipped after
    // a failure.
    if (ok) {
        double last = 0.0;
        for (const SequenceTrack& t : asset->tracks)
            for (const SequenceClip& c : t.clips) last = std::max(last, c.end());
        // Without a duration the sequence ends with its last clip: clips ending at 4 and 6.5 give
        // 6.5. A given duration is kept as it is.
        if (!hasDuration) asset->duration = last;
        // Catches both a given duration of 0, which ReadSeconds accepts, and a sequence with
        // neither duration nor clips.
        if (asset->duration <= 0.0) {
            ctx.SetObjectPath("");
            ctx.Error("duration", "the sequence is empty (give a duration or a clip)");
        }
        for (const SequenceMarker& m : asset->markers)
            if (m.time > asset->duration) {
                ctx.SetObjectPath("");
                ctx.Error("markers", "marker \"" + m.name + "\" lies past the end");
            }
    }
    errors = ctx.errors();
    // The error list decides, not `ok`, because the duration and marker checks above log errors
    // without clearing `ok`.
    if (!errors.empty()) return nullptr;
    return asset;
}

// Opens the resolved path but passes the authored one to Parse, so the asset is named after the
// path as written. Errors left from an earlier call are cleared first.
std::shared_ptr<SequenceAsset> SequenceAsset::LoadFile(const std::string& resolvedPath,
                                                       const std::string& authoredPath,
                                                       std::vector<std::string>& errors) {
    errors.clear();
    Json description;
    std::string problem;
    if (!JsonText::ReadFile(resolvedPath, description, problem, authoredPath)) {
        errors.push_back(problem);
        return nullptr;
    }
    return Parse(description, authoredPath, errors);
}

std::shared_ptr<SequenceAsset> AssetLoader<SequenceAsset>::Load(const std::string& resolvedPath,
                                                                const std::string& authoredPath,
                                                                std::string& problem) {
    std::vector<std::string> errors;
    auto asset = SequenceAsset::LoadFile(resolvedPath, authoredPath, errors);
    // The asset interface has room for one string, so the errors are joined with "; " after
    // whatever `problem` already holds.
    for (const std::string& e : errors) problem += (problem.empty() ? "" : "; ") + e;
    return asset;
}

}  // namespace hw
