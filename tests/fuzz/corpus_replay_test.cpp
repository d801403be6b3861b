// Every input kept in tests/fuzz/corpus/TARGET goes once more through its harness entry: the inputs that
// once crashed a reader, or reached a new part of it, keep doing no harm. Under make test-sanitize the
// same run is watched by the sanitizers.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "platform/engine/log.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzCorpus, EveryKeptInputRunsCleanThroughItsHarness) {
    const fs::path root = ZORV_SOURCE_DIR "/tests/fuzz/corpus";
    for (const zorv_fuzz::Target& t : zorv_fuzz::Targets()) {
        SCOPED_TRACE(t.name);
        const fs::path dir = root / t.name;
        ASSERT_TRUE(fs::is_directory(dir)) << "every harness keeps a corpus";
        int inputs = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            SCOPED_TRACE(entry.path().filename().string());
            const std::vector<uint8_t> bytes = ReadBytes(entry.path());
            EXPECT_EQ(t.run(bytes.data(), bytes.size()), 0);
            ++inputs;
        }
        EXPECT_GT(inputs, 0);
    }
    engine::SetLogSink(nullptr, nullptr);
}

} // namespace
