/*
 * Sets up an engine for one test, loads scenes into it, steps it and finds its objects. The
 * constructor registers the types and settles the data directory before it creates the engine, and
 * loads the scene last. A scene that fails to load through a false result does not throw; the
 * result is kept for loaded().
 */
#include "TestWorld.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hw {

TestWorld::TestWorld(const std::string& scene, TestWorldOptions options) : m_Quiet(options.quiet) {
    // Comes first so that registration and engine start-up are quiet too.
    if (m_Quiet) Log::SetStderrEnabled(false);
    RegisterAllTypes();
    m_DataDir = options.dataDir;
    if (m_DataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "hollowick-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string, which then
        // holds the real name.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data directory");
        m_DataDir = pattern;
        // Set only for a directory made here; one given by the caller is not deleted.
        m_OwnsDataDir = true;
    }
    EngineOptions engineOptions;
    engineOptions.contentRoot = options.contentRoot;
    engineOptions.dataDir = m_DataDir;
    engineOptions.seed = options.seed;
    m_Engine = std::make_unique<Engine>(engineOptions);
    if (!scene.empty()) m_Loaded = Load(scene);
}

TestWorld::~TestWorld() {
    // Members are destroyed after this body, so without the explicit reset the engine would
    // outlive its data directory.
    m_Engine.reset();
    if (m_OwnsDataDir) {
        // With an error code, a failed removal is ignored and does not throw out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_DataDir, ec);
    }
    if (m_Quiet) Log::SetStderrEnabled(true);
}

bool TestWorld::Load(const std::string& scene) {
    // Only the very first character decides: JSON text with leading white space would be taken for
    // a path.
    if (!scene.empty() && scene.front() == '{') {
        const Json document = Json::parse(scene, nullptr, false);
        if (document.is_discarded()) {
            Log::Error("test scene: bad JSON");
            return false;
        }
        return m_Engine->GetSystem<SceneLoader>().LoadDocumentNow(document, "test scene", "Test");
    }
    std::string path = scene;
    if (!std::filesystem::path(path).is_absolute()) path = std::string(HW_SOURCE_DIR "/tests/") + scene;
    return m_Engine->GetSystem<SceneLoader>().LoadFileNow(path);
}

void TestWorld::Step(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i) m_Engine->Frame(frameTime);
}

SceneObject* TestWorld::FindObject(const std::string& pathOrName) {
    SceneObject* found = nullptr;
    m_Engine->ForEachObject(
        [&](SceneObject& o) {
            if (!o.destroyed() && o.path() == pathOrName) {
                found = &o;
                return false;
            }
            return true;
        },
        true);
    // A path match wins; the name is tried only when no path matches.
    return found ? found : m_Engine->FindObjectByName(pathOrName);
}

SceneObject& TestWorld::Object(const std::string& pathOrName) {
    SceneObject* o = FindObject(pathOrName);
    if (!o) throw std::runtime_error("no object \"" + pathOrName + "\"");
    return *o;
}

}  // namespace hw
