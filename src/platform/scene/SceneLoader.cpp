/*
 * Loads scene files and swaps them in for the current scene. Asynchronous loads parse on a worker
 * thread and wait in m_Pending; a direct request is just a stored build index.
 * ActivateFinishedLoads carries out either kind, at most one scene per call, and the LoadFileNow
 * and LoadDocumentNow paths skip the wait. They all end in Replace, which builds the new scene
 * beside the old one and removes the old one after the build has succeeded. A worker must be
 * joined before its operation leaves the list.
 */
#include "platform/scene/SceneLoader.h"

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldTraits.h"
#include "platform/engine/Log.h"
#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneBuilder.h"

namespace hw {
namespace {

// May run on a worker thread, so it works through its arguments alone and hands errors back as
// text instead of logging them. `progress` is null for immediate loads.
bool ReadDocument(const std::string& path, Json& out, std::string& problem, std::atomic<float>* progress) {
    if (progress) progress->store(0.45f);
    if (!JsonText::ReadFile(path, out, problem)) return false;
    if (!out.is_object() || !out.contains("objects") || !out["objects"].is_array()) {
        problem = path + ": a scene file needs {\"format\": 1, \"objects\": [...]}";
        return false;
    }
    return true;
}

}  // namespace

SceneLoader& SceneLoader::Current() { return Engine::Current().GetSystem<SceneLoader>(); }

SceneLoader::SceneLoader(Engine& engine) : m_Engine(engine) {}

SceneLoader::~SceneLoader() { CancelAll(); }

// Joins before clearing, because a worker writes into its operation through a raw pointer and a
// std::thread may not be destroyed while joinable. Parsing is not interrupted, so this can block
// until the file is read.
void SceneLoader::CancelAll() {
    for (auto& op : m_Pending) {
        if (op->m_Worker.joinable()) op->m_Worker.join();
        op->m_Discarded = true;
    }
    m_Pending.clear();
    m_DirectRequest = -1;
}

// An empty result means the index is out of range; callers test for that before they use the index
// on the scene list.
std::string SceneLoader::FileOf(int buildIndex) const {
    const ProjectSettings& p = m_Engine.GetSystem<ProjectSettings>();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(p.scenes.size())) return "";
    return (std::filesystem::path(p.contentRoot) / p.scenes[static_cast<std::size_t>(buildIndex)].file).string();
}

bool SceneLoader::LoadBuildSceneNow(int buildIndex) {
    const std::string file = FileOf(buildIndex);
    if (file.empty()) {
        Log::Error("No scene has build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadFileNow(file, m_Engine.GetSystem<ProjectSettings>().scenes[static_cast<std::size_t>(buildIndex)].name,
                       buildIndex);
}

bool SceneLoader::LoadScene(const std::string& nameOrAlias) {
    const int index = m_Engine.GetSystem<ProjectSettings>().IndexOf(nameOrAlias);
    if (index < 0) {
        Log::Error("Scene '" + nameOrAlias + "' is not in the build list (content/project.json)");
        return false;
    }
    return LoadScene(index);
}

// Returning true means the request was accepted, not that the scene loaded. A second call before
// the next ActivateFinishedLoads replaces the first.
bool SceneLoader::LoadScene(int buildIndex) {
    if (FileOf(buildIndex).empty()) {
        Log::Error("No scene has build index " + std::to_string(buildIndex));
        return false;
    }
    m_DirectRequest = buildIndex;
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadSceneAsync(const std::string& nameOrAlias) {
    const int index = m_Engine.GetSystem<ProjectSettings>().IndexOf(nameOrAlias);
    if (index < 0) {
        Log::Error("Scene '" + nameOrAlias + "' is not in the build list (content/project.json)");
        return nullptr;
    }
    return LoadSceneAsync(index);
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadSceneAsync(int buildIndex) {
    const std::string file = FileOf(buildIndex);
    if (file.empty()) {
        Log::Error("No scene has build index " + std::to_string(buildIndex));
        return nullptr;
    }
    // Asking again for a scene that is still pending returns the same operation, so the file is
    // not parsed twice.
    for (auto& op : m_Pending)
        if (op->m_BuildIndex == buildIndex && !op->m_Discarded) return op;
    auto op = std::make_shared<SceneLoadOperation>();
    op->m_Name = m_Engine.GetSystem<ProjectSettings>().scenes[static_cast<std::size_t>(buildIndex)].name;
    op->m_File = file;
    op->m_BuildIndex = buildIndex;
    // The raw pointer stays valid because m_Pending holds the operation, and the code that removes
    // it joins the worker first.
    SceneLoadOperation* raw = op.get();
    const auto parse = [raw] {
        Json document;
        std::string problem;
        if (ReadDocument(raw->m_File, document, problem, &raw->m_Progress)) {
            raw->m_Document = std::move(document);
        } else {
            raw->m_ParseError = problem;
        }
        // m_Parsed is set last: the activating thread reads the document and the error after it
        // has seen this flag.
        raw->m_Progress.store(0.9f);
        raw->m_Parsed.store(true);
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    parse();  // no threads in the web build: the file is parsed now, and activates as usual
#else
    op->m_Worker = std::thread(parse);
#endif
    m_Pending.push_back(op);
    return op;
}

// Waits for the parsing alone. The operations stay pending until ActivateFinishedLoads takes them.
void SceneLoader::FinishParsing() {
    for (auto& op : m_Pending)
        if (op->m_Worker.joinable()) op->m_Worker.join();
}

// Leaves the list alone; the callers loop over m_Pending and clear it afterwards.
void SceneLoader::Discard(SceneLoadOperation& op) {
    if (op.m_Worker.joinable()) op.m_Worker.join();
    op.m_Discarded = true;
}

void SceneLoader::ActivateFinishedLoads() {
    if (m_DirectRequest >= 0) {
        // The request is cleared before loading, so a LoadScene call made during the load is kept
        // for the next round. A direct request also drops all pending asynchronous loads.
        const int index = std::exchange(m_DirectRequest, -1);
        for (auto& op : m_Pending) Discard(*op);
        m_Pending.clear();
        LoadFileNow(FileOf(index), m_Engine.GetSystem<ProjectSettings>().scenes[static_cast<std::size_t>(index)].name, index);
        return;
    }
    for (std::size_t i = 0; i < m_Pending.size(); ++i) {
        // A copy of the pointer, which keeps the operation alive after it is erased from the list.
        std::shared_ptr<SceneLoadOperation> op = m_Pending[i];
        if (!op->m_Parsed.load()) continue;
        if (op->m_Worker.joinable()) op->m_Worker.join();
        if (!op->m_ParseError.empty()) {
            Log::Error(op->m_ParseError);
            op->m_Failed = true;
            m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(i));
            // Cancels the loop's increment, since the next operation has moved into this slot. At
            // index 0 the unsigned value wraps and the increment brings it back to 0.
            --i;
            continue;
        }
        // A parsed scene that may not activate yet stays in the list and does not hold up the ones
        // behind it.
        if (!op->allowSceneActivation) continue;
        // The first finished load wins; the others are dropped.
        m_Pending.erase(m_Pending.begin() + static_cast<std::ptrdiff_t>(i));
        for (auto& other : m_Pending) Discard(*other);
        m_Pending.clear();
        if (Replace(op->m_Document, op->m_File, op->m_Name, op->m_BuildIndex)) {
            op->m_Progress = 1.0f;
            op->m_Done = true;
        } else {
            op->m_Failed = true;
        }
        // Callers may keep the operation for a long time, so the parsed JSON is released here.
        op->m_Document = Json();
        return;
    }
}

// A file that cannot be read or has the wrong shape leaves the current scene in place, with the
// problem in m_LastErrors.
bool SceneLoader::LoadFileNow(const std::string& path, std::string name, int buildIndex) {
    Json document;
    std::string problem;
    m_LastErrors.clear();
    if (!ReadDocument(path, document, problem, nullptr)) {
        m_LastErrors.push_back(problem);
        Log::Error(problem);
        return false;
    }
    if (buildIndex < 0) {
        // A file that is in the build list keeps its index (for reloads by index).
        const ProjectSettings& p = m_Engine.GetSystem<ProjectSettings>();
        // `equivalent` compares the files themselves, so differently spelled paths still match.
        // With the error code a missing build scene counts as no match instead of throwing.
        std::error_code ec;
        for (std::size_t i = 0; i < p.scenes.size(); ++i)
            if (std::filesystem::equivalent(path, FileOf(static_cast<int>(i)), ec)) buildIndex = static_cast<int>(i);
    }
    return Replace(document, path, std::move(name), buildIndex);
}

bool SceneLoader::LoadDocumentNow(const Json& document, const std::string& file, std::string name, int buildIndex) {
    m_LastErrors.clear();
    // Repeats ReadDocument's check, because this document did not come through it and Replace
    // relies on the "objects" array.
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        m_LastErrors.push_back(file + ": a scene file needs {\"format\": 1, \"objects\": [...]}");
        Log::Error(m_LastErrors.back());
        return false;
    }
    return Replace(document, file, std::move(name), buildIndex);
}

bool SceneLoader::Replace(const Json& document, const std::string& file, const std::string& nameIn,
                          int buildIndex) {
    m_LastErrors.clear();
    LoadContext ctx(file, m_Engine.options().contentRoot);
    // The caller's name wins, then the document's "name", then the file name without its
    // extension: "levels/intro.json" gives "intro". A "name" that is not a string is an error even
    // when the caller gave one.
    std::string name = nameIn;
    if (const auto authored = document.find("name"); authored != document.end() && !authored->is_string())
        ctx.Error("name", "expected a string, found " + detail::Describe(*authored));
    else if (name.empty())
        name = authored != document.end() ? authored->get<std::string>()
                                          : std::filesystem::path(file).stem().string();
    for (const auto& [key, value] : document.items())
        if (key != "format" && key != "name" && key != "objects")
            ctx.Error(JsonText::Shorten(key), "unknown scene key");
    // A missing format is accepted; a present one must equal 1.
    if (document.contains("format") && document["format"] != 1) ctx.Error("format", "unsupported format (expected 1)");

    // The new scene is built unborn beside the old one, so a broken file leaves the game as it was.
    Scene& scene = m_Engine.CreateScene(name, file, buildIndex);
    SceneBuilder builder(m_Engine, ctx);
    m_Engine.BeginBuild();
    for (const Json& desc : document["objects"]) builder.Build(desc, nullptr, &scene, "");
    // Needs the ids of all root objects, so it follows the whole loop.
    builder.Finish();
    m_Engine.EndBuild();
    if (ctx.failed()) {
        m_LastErrors = ctx.errors();
        for (const std::string& e : m_LastErrors) Log::Error(e);
        // One recorded error is enough to drop the new scene; the old scenes have not been touched
        // yet.
        m_Engine.UnloadScene(scene);
        return false;
    }
    // Collected first so that unloading does not disturb the list being walked. Survivor scenes
    // stay loaded.
    std::vector<Scene*> old;
    for (const auto& s : m_Engine.loadedScenes())
        if (s.get() != &scene && !s->isSurvivorScene()) old.push_back(s.get());
    for (Scene* s : old) m_Engine.UnloadScene(*s);
    m_Engine.SetActiveScene(scene);
    // A copy, because objects going live may add or remove roots. The check below skips a root
    // that an earlier one destroyed.
    const std::vector<SceneObject*> roots = scene.roots();
    for (SceneObject* root : roots)
        if (!root->destroyed()) m_Engine.GoLive(*root);
    return true;
}

}  // namespace hw
