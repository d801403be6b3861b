#pragma once
// Scenes and prefabs as JSON files. A scene file lists root objects; each object has a name, optional
// "active", "layer", "position", "rotation" (Euler degrees), "scale", "components" and "children", or
// "prefab": NAME to place a copy of data/prefabs/NAME.json there. A component is {"type": NAME, field:
// value}. A reference field holds the path of an object in the same file ("Map/Path_1"), "prefab:NAME" for a
// template, or null. Unknown types, unknown fields and values of the wrong type are reported with the file
// and object name and skipped; loading never stops for them.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

class World;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    template <class T> void Register() {
        entries_[T::StaticTypeName()] = {[] { return std::make_unique<T>(); }, CallbackMaskOf<T>()};
    }
    bool Has(const std::string& type) const { return entries_.count(type) != 0; }
    // Adds a component of the named type to `obj`; null (and a warning by the caller) when unknown.
    Component* Add(GameObject& obj, const std::string& type) const;
    std::vector<std::string> Names() const;

private:
    struct Entry {
        Factory make;
        uint32_t mask;
    };
    std::map<std::string, Entry> entries_;
};

// Registers the engine's own components (colliders, cameras, ...).
void RegisterEngineComponents(ComponentRegistry& r);

// Asset names (scenes, prefabs, catalogues such as "DB/TowerDB") come from data and the command line:
// letters, digits, '_', '-', ' ' and '/' between folders, never absolute or climbing out with "..".
bool IsValidAssetName(const std::string& name);

class SceneLoader {
public:
    SceneLoader(World& world, const ComponentRegistry& registry, std::filesystem::path dataDir);

    // Builds data/scenes/NAME.json into the world (the caller clears the old scene first). False when the
    // file is missing or not a scene; the reason is logged.
    bool LoadScene(const std::string& name);
    // Builds a scene from JSON text; `source` names it in messages. Used by tests and tools.
    bool LoadSceneText(const std::string& text, const std::string& source);
    // The template of data/prefabs/NAME.json, loaded once and kept for the process.
    GameObject* Prefab(const std::string& name);
    // Builds a template from JSON text under the given name (tests, generated content).
    GameObject* PrefabFromText(const std::string& name, const std::string& text);
    // Why the prefab NAME exists but could not be built (not JSON, not an object, unreadable); empty when
    // it loaded or simply is not there.
    std::string PrefabProblem(const std::string& name) const;
    const std::filesystem::path& dataDir() const { return dataDir_; }
    int problems() const { return problems_; }

private:
    friend class JsonSceneBuilder;
    void BrokenPrefab(const std::string& name, const std::string& why);
    std::map<std::string, std::string> brokenPrefabs_;
    World& world_;
    const ComponentRegistry& registry_;
    std::filesystem::path dataDir_;
    std::map<std::string, ObjectRef> prefabs_;
    std::vector<std::string> loadingPrefabs_;
    int problems_ = 0;
};

} // namespace engine
