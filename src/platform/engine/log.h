#pragma once
// Plain-text logging to stderr. Warnings mark repaired data; nothing here carries behaviour.
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

void SetLogLevel(LogLevel level);
LogLevel GetLogLevel();
void LogLine(LogLevel level, std::string_view text);

// Tests capture what would reach stderr; a null sink restores stderr.
using LogSink = void (*)(LogLevel, std::string_view, void* user);
void SetLogSink(LogSink sink, void* user);
// Number of warnings and errors logged since start; lets tests check that bad data was reported.
int WarningCount();

namespace detail {
template <class... A> std::string Concat(A&&... a) {
    std::ostringstream s;
    (s << ... << a);
    return s.str();
}
} // namespace detail

template <class... A> void LogDebug(A&&... a) {
    if (GetLogLevel() <= LogLevel::Debug) {
        LogLine(LogLevel::Debug, detail::Concat(a...));
    }
}
template <class... A> void LogInfo(A&&... a) {
    if (GetLogLevel() <= LogLevel::Info) {
        LogLine(LogLevel::Info, detail::Concat(a...));
    }
}
template <class... A> void LogWarning(A&&... a) { LogLine(LogLevel::Warning, detail::Concat(a...)); }
template <class... A> void LogError(A&&... a) { LogLine(LogLevel::Error, detail::Concat(a...)); }

} // namespace engine
