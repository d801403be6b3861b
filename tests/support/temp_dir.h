#pragma once
// A scratch folder of the running test. ctest runs every test as its own process, several at once, so
// the name carries the process id and the test's name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace zorv_test {

inline std::filesystem::path UniqueTempDir(const std::string& prefix) {
    std::string name = prefix + "_" + std::to_string(::getpid());
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name += std::string("_") + info->test_suite_name() + "_" + info->name();
    }
    return std::filesystem::temp_directory_path() / name;
}

} // namespace zorv_test
