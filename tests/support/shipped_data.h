#pragma once
// Engine options that load the game's own content from the source tree's data folder.
#include "platform/engine/engine.h"

namespace zorv_test {

inline engine::EngineOptions ShippedData() {
    engine::EngineOptions o;
    o.dataDir = ZORV_SOURCE_DIR "/data";
    return o;
}

} // namespace zorv_test
