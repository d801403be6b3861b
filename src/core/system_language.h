#pragma once
// Which language the game speaks this run: the one asked for on the command line, else the system's.
#include <string>
#include <string_view>
#include <vector>

#include "core/language.h"

namespace ZORV {

// `forced` is "ru" or "en" (or empty for none); otherwise the most preferred of `systemLocales` decides:
// Russian for Russian, English for anything else, English when the system says nothing.
Language ChooseLanguage(std::string_view forced, const std::vector<std::string>& systemLocales);

// Asks the platform and makes the choice the current language (labels follow on their next step). A
// language once asked for stays chosen for the run, also when a later call asks for none.
Language ApplyGameLanguage(std::string_view forced = {});

// Whether `value` is a language the command line accepts.
bool IsLanguageOption(std::string_view value);

} // namespace ZORV
