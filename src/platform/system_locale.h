#pragma once
// The user's preferred languages as the operating system reports them, most preferred first.
#include <string>
#include <vector>

namespace engine {

// Locale names such as "ru_RU" or "en"; empty when the system says nothing. The window backend asks
// the OS; without one, the POSIX locale variables answer.
std::vector<std::string> SystemLocales();

} // namespace engine
