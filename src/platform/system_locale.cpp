#include "platform/system_locale.h"

#include <cstdlib>

namespace engine {

std::vector<std::string> SystemLocales() {
    // POSIX order of precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG. LANGUAGE is a
    // colon-separated preference list that GNU programs honour before all of them.
    std::vector<std::string> out;
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string s(list);
        size_t start = 0;
        while (start <= s.size()) {
            size_t end = s.find(':', start);
            if (end == std::string::npos) {
                end = s.size();
            }
            if (end > start) {
                out.push_back(s.substr(start, end - start));
            }
            start = end + 1;
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(name); v && *v) {
            std::string value(v);
            if (value != "C" && value != "POSIX") {
                out.push_back(value);
            }
            break;
        }
    }
    return out;
}

} // namespace engine
