#pragma once
#include <optional>
#include <string>
#include <vector>

// What the command line asked for. Parsing never exits; `error` says what was wrong.
struct AppOptions {
    bool help = false;
    bool headless = false;
    bool summary = false;
    std::string scene = "demo";
    std::string dataDir;
    std::string prefsDir;
    std::optional<long long> frames;
    std::optional<double> seconds;
    unsigned long long seed = 1;
    std::string intent;
    std::string error;
};

AppOptions ParseOptions(const std::vector<std::string>& args);
const char* UsageText();
