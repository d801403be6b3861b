#include <gtest/gtest.h>

#include "platform/engine/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Repaired-data warnings are expected in many tests; keep the output readable.
    engine::SetLogLevel(engine::LogLevel::Error);
    return RUN_ALL_TESTS();
}
