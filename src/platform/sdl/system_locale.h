#pragma once
// The user's preferred languages as the operating system reports them, most preferred first.
#include <string>
#include <vector>

namespace engine {

// Locale names such as "ru_RU" or "en"; empty when the system says nothing. Asks SDL (which asks the
// operating system); when SDL answers nothing, the POSIX locale variables answer.
std::vector<std::string> SystemLocales();
// The answer of the POSIX locale variables alone (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG).
std::vector<std::string> EnvironmentLocales();

} // namespace engine
