#pragma once
// The one way to the game's shipped data. Everything under the data root (catalogues, scenes, prefabs,
// fonts, sprites) is read here as bytes by its name below the root, so that a build whose data lives
// somewhere that is not a folder (a phone's application package) only has to swap where bytes come from.
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

enum class AssetStatus { Ok, Missing, Unreadable, BadName };

struct AssetRead {
    AssetStatus status = AssetStatus::Missing;
    std::string bytes;
    std::string where; // the full path asked of the source, for messages
    std::string error;
    bool ok() const { return status == AssetStatus::Ok; }
};

// Names are relative ("DB/TowerDB.json", "fonts/DejaVuSans.ttf"): no "..", no leading '/' or '\\'.
bool IsValidAssetPath(const std::string& name);

// Reads below the running engine's data root, or the process default root when no engine runs.
AssetRead ReadAsset(const std::string& name);
// Reads below an explicit root, through the same source.
AssetRead ReadAssetAt(const std::filesystem::path& root, const std::string& name);

void SetDefaultAssetRoot(std::filesystem::path root);
std::filesystem::path AssetRoot();

// Where bytes come from: `path` is the root joined with the name. Plain files unless replaced; a window
// build installs SDL's file streams. Returns the previous source so tests can put it back.
using AssetSource = std::function<AssetRead(const std::string& path)>;
AssetSource SetAssetSource(AssetSource source);
AssetRead ReadPlainFile(const std::string& path);

// Reads served since start; lets tests see that loaders came through here.
long long AssetReadCount();

} // namespace engine
