#pragma once
// Collects the warnings and errors logged while it lives, so a test can check what was reported.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"

namespace zorv_test {

struct Warnings {
    std::vector<std::string> lines;
    Warnings() {
        engine::SetLogSink(
            [](engine::LogLevel l, std::string_view t, void* u) {
                if (l >= engine::LogLevel::Warning) {
                    static_cast<Warnings*>(u)->lines.emplace_back(t);
                }
            },
            this);
    }
    ~Warnings() { engine::SetLogSink(nullptr, nullptr); }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;

    int Count(const std::string& text) const {
        int n = 0;
        for (auto& l : lines) {
            n += l.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // A line holding both `a` and `b`.
    bool Has(const std::string& a, const std::string& b = "") const {
        for (auto& l : lines) {
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

} // namespace zorv_test
