// Objects marked view-only (sound sources, passing effects) are left out of the state hash with their
// children; everything else still counts.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/world.h"

using namespace engine;

namespace {

uint64_t HashWith(bool extra, bool viewOnly, Vec3 extraPos = {1, 2, 3}) {
    Engine eng;
    eng.world().CreateObject("Tower")->transform().SetPosition({4, 0, 4});
    if (extra) {
        GameObject* o = eng.world().CreateObject("Speaker");
        o->SetViewOnly(viewOnly);
        o->transform().SetPosition(extraPos);
        eng.world().CreateObject("Source1", o);
    }
    return eng.StateHash();
}

TEST(ViewOnlyObjects, AreLeftOutOfTheStateHashWithTheirChildren) {
    const uint64_t plain = HashWith(false, false);
    EXPECT_EQ(HashWith(true, true), plain);
    EXPECT_EQ(HashWith(true, true, {9, 9, 9}), plain) << "wherever it is";
    EXPECT_NE(HashWith(true, false), plain) << "an ordinary object still counts";
}

} // namespace
