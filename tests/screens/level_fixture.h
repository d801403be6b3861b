#pragma once
// The shipped level scene in an engine of its own, with the game's statics reset around each test, and the
// few steps the level tests take: load a level, play simulated seconds, read a label.
#include <gtest/gtest.h>

#include <string>

#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "screens/register.h"
#include "support/shipped_data.h"

namespace zorv_test {

struct LevelFixture : ::testing::Test {
    engine::Engine eng{ShippedData()};

    LevelFixture() {
        ZORV::ResetGameStatics();
        ZORV::RegisterGameComponents(eng.registry());
    }
    ~LevelFixture() override { ZORV::ResetGameStatics(); }

    void Load(int level) {
        ASSERT_EQ(ZORV::CheckRequiredCatalogues(), "");
        ZORV::GameControl::SetStartLevelOverride(level);
        ASSERT_TRUE(eng.LoadScene("Level"));
    }
    void Play(double seconds) {
        for (double t = 0; t < seconds; t += eng.world().clock().SimulatedFrameTime()) {
            eng.Frame();
        }
    }
    // Every frame until `done` or `seconds` of simulated real time.
    template <class F> void PlayUntil(F done, double seconds) {
        for (double t = 0; t < seconds && !done(); t += eng.world().clock().SimulatedFrameTime()) {
            eng.Frame();
        }
    }
    std::string Label(const char* path) {
        engine::GameObject* o = eng.world().FindPath(path);
        engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<missing>";
    }
    bool Active(const char* path) {
        engine::GameObject* o = eng.world().FindPath(path);
        return o && o->activeInHierarchy();
    }
};

} // namespace zorv_test
