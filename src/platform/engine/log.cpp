/*
 * Keeps the process-wide log state and sends each line either to an installed sink or to stderr.
 * Warnings and errors are counted before that choice, so the count includes lines that the level
 * then drops.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace engine {
namespace {
LogLevel g_level = LogLevel::Info;
LogSink g_sink = nullptr;
void* g_sinkUser = nullptr;
int g_warnings = 0;
const char* Prefix(LogLevel l) {
    switch (l) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    default:
        return "";
    }
}
} // namespace

void SetLogLevel(LogLevel level) { g_level = level; }
LogLevel GetLogLevel() { return g_level; }
void SetLogSink(LogSink sink, void* user) {
    g_sink = sink;
    g_sinkUser = user;
}
int WarningCount() { return g_warnings; }

void LogLine(LogLevel level, std::string_view text) {
    if (level >= LogLevel::Warning) {
        ++g_warnings;
    }
    // The sink comes before the level check, so with the level at Error it still receives
    // warnings.
    if (g_sink) {
        g_sink(level, text, g_sinkUser);
        return;
    }
    if (level < g_level) {
        return;
    }
    // A string_view need not end in a null, so its length is passed as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

} // namespace engine
