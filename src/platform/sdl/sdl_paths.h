#pragma once
// Where the platform wants the app's saved data: SDL's preference path (on Linux
// $XDG_DATA_HOME/zorv or ~/.local/share/zorv, on a phone the app's internal storage).
#include <filesystem>

namespace engine {

// Empty when SDL cannot name one; the folder exists when it is not empty.
std::filesystem::path PreferenceFolder(const char* app);

} // namespace engine
