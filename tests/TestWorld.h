#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "GameRegistration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/SceneLoader.h"

namespace hw {

struct TestWorldOptions {
    std::string contentRoot = HW_SOURCE_DIR "/content";
    std::string dataDir;  // "" makes a fresh temporary directory, removed with the world
    std::uint64_t seed = 1;
    bool quiet = true;    // keep the log off standard error; it is captured either way
};

/// A headless engine for tests: builds a scene from JSON text or a fixture file, steps frames of
/// 1/60 s, and exposes the objects, the captured log and the preference store.
class TestWorld {
public:
    TestWorld() : TestWorld(std::string()) {}
    /// `scene` is JSON text (starting with '{'), a path under tests/ ("fixtures/x.json"), or "" for none.
    explicit TestWorld(const std::string& scene, TestWorldOptions options = {});
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Engine& engine() { return *m_Engine; }
    InputSystem& input() { return m_Engine->GetSystem<InputSystem>(); }
    PreferenceStore& prefs() { return m_Engine->GetSystem<PreferenceStore>(); }
    LogCapture& log() { return m_Log; }
    const std::string& dataDir() const { return m_DataDir; }
    bool loaded() const { return m_Loaded; }

    /// Builds another scene (replacing the current one); false when it does not load.
    bool Load(const std::string& scene);
    void Step(int frames = 1, float frameTime = 1.0f / 60.0f);

    /// An object by path ("A/B") or, failing that, by name among active objects; throws when absent.
    SceneObject& Object(const std::string& pathOrName);
    SceneObject* FindObject(const std::string& pathOrName);
    template <class T>
    T& Find(const std::string& pathOrName) {
        T* c = Object(pathOrName).GetComponent<T>();
        if (!c) throw std::runtime_error("object \"" + pathOrName + "\" has no such component");
        return *c;
    }

private:
    LogCapture m_Log;
    std::string m_DataDir;
    bool m_OwnsDataDir = false;
    bool m_Quiet = true;
    std::unique_ptr<Engine> m_Engine;
    bool m_Loaded = false;
};

}  // namespace hw
