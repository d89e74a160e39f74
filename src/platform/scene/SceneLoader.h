#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/LoadContext.h"
#include "platform/engine/Routine.h"

namespace hw {

class Engine;
class Scene;

/// A background scene load. Progress runs 0 → 0.9 while the files are read and parsed on a worker
/// thread; it stays at 0.9 while activation is held back; the load is done only after the new scene
/// has taken over (at the end of a frame, on the main thread). A load that another load replaced is
/// discarded: it never becomes done.
class SceneLoadOperation {
public:
    float progress() const { return m_Progress.load(); }
    bool isDone() const { return m_Done.load(); }
    bool discarded() const { return m_Discarded.load(); }
    bool failed() const { return m_Failed.load(); }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return m_Name; }

    /// `co_await *operation` inside a routine waits until the load is done.
    auto operator co_await() const {
        return WaitUntil([this] { return isDone() || discarded() || failed(); });
    }

private:
    friend class SceneLoader;
    std::string m_Name;
    std::string m_File;
    int m_BuildIndex = -1;
    std::atomic<float> m_Progress{0.0f};
    std::atomic<bool> m_Parsed{false};
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Discarded{false};
    std::atomic<bool> m_Failed{false};
    Json m_Document;  // written by the worker before m_Parsed is set
    std::string m_ParseError;
    std::thread m_Worker;
};

/// Loads scenes by name (or alias) or build index from the project's build list, or from a file.
/// Direct loads replace the current scene at the end of the frame; background loads parse on a worker
/// thread. Objects marked to survive scene changes move across.
class SceneLoader final : public EngineSystem {
public:
    explicit SceneLoader(Engine& engine);
    ~SceneLoader() override;

    /// The current engine's loader.
    static SceneLoader& Current();

    /// Replaces the loaded scenes at the end of this frame. A pending background load is discarded.
    bool LoadScene(const std::string& nameOrAlias);
    bool LoadScene(int buildIndex);
    /// Starts a background load; a request for a scene already loading returns the same operation.
    /// Returns nullptr (after logging) for a scene not in the build list.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& nameOrAlias);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);

    /// Loads a scene file now (the runner's first scene, tests). On failure every problem is logged
    /// as "file: object path: field: problem" and the previous scenes stay.
    bool LoadFileNow(const std::string& path, std::string name = "", int buildIndex = -1);
    /// Loads scene `buildIndex` of the build list now, under its build-list name (the runner's first
    /// scene); false after logging when there is no such scene or it does not load.
    bool LoadBuildSceneNow(int buildIndex);
    /// Builds a scene from an already parsed document (tests build scenes from strings).
    bool LoadDocumentNow(const Json& document, const std::string& file, std::string name = "", int buildIndex = -1);
    const std::vector<std::string>& lastErrors() const { return m_LastErrors; }

    /// End of frame: performs a requested direct load, or activates the first finished background
    /// load whose activation is allowed.
    void ActivateFinishedLoads();
    /// Waits until every pending background load has read its scene (progress 0.9). Headless runs
    /// call it after each frame, so a load takes the same frames on every run however busy the
    /// machine is, and a scripted run stays in step with its script.
    void FinishParsing();
    void CancelAll();
    void OnSceneChanges() override { ActivateFinishedLoads(); }
    void OnShutdown() override { CancelAll(); }
    std::size_t pendingCount() const { return m_Pending.size(); }

private:
    std::string FileOf(int buildIndex) const;
    bool Replace(const Json& document, const std::string& file, const std::string& name, int buildIndex);
    void Discard(SceneLoadOperation& op);

    Engine& m_Engine;
    std::vector<std::shared_ptr<SceneLoadOperation>> m_Pending;
    int m_DirectRequest = -1;
    std::vector<std::string> m_LastErrors;
};

}  // namespace hw
