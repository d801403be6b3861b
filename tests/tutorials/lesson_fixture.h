#pragma once
// The shipped level scene with the lessons registered, played through the same player commands the
// window sends: presses of the lesson buttons, card plays, the map switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/ui_build_button.h"
#include "core/catalogue_check.h"
#include "core/game_control.h"
#include "core/language.h"
#include "economy/tower_manager.h"
#include "platform/engine/engine.h"
#include "screens/register.h"
#include "support/shipped_data.h"
#include "tutorials/register.h"
#include "tutorials/select2.h"
#include "tutorials/tutorial_panels.h"
#include "ui/command_runner.h"
#include "ui/game_freeze.h"

namespace zorv_test {

struct LessonFixture : ::testing::Test {
    engine::Engine eng{ShippedData()};
    ZORV::PlayerCommands runner;
    size_t eventMark = 0;

    LessonFixture() {
        ZORV::ResetGameStatics();
        ZORV::ResetTutorialStatics();
        ZORV::RegisterGameComponents(eng.registry());
        ZORV::RegisterTutorialComponents(eng.registry());
        ZORV::SetCurrentLanguage(ZORV::Language::English);
    }
    ~LessonFixture() override {
        ZORV::ResetGameStatics();
        ZORV::ResetTutorialStatics();
    }

    void Load(int level) {
        ASSERT_EQ(ZORV::CheckRequiredCatalogues(), "");
        ZORV::GameControl::SetStartLevelOverride(level);
        // A reload in the same test starts at the normal speed, as the game's own reloads do.
        ZORV::GameFreeze::ResetStatics();
        ZORV::GameControl::SetNormalSpeed();
        ASSERT_TRUE(eng.LoadScene("Level"));
    }
    void Frame() {
        runner.BeginFrame(eng);
        eng.Frame(1.0 / 60);
    }
    // Frames until `done`, at most `frames` of them; the answer is `done()`.
    template <class F> bool FramesUntil(F done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            Frame();
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }
    void Press(const char* button) {
        ZORV::PlayerCommand c;
        c.action = ZORV::CommandAction::Press;
        c.button = button;
        runner.Queue(c);
        Frame();
    }
    // Takes the card in the lesson's slot up, as a press on it does, and drops it on `target` (a world
    // point), or off the map without one.
    void PlayLessonCard(bool towerHand, const engine::Vec3* target) {
        ZORV::CardHand* h = ZORV::UIBuildButton::Hand();
        ASSERT_NE(h, nullptr);
        ZORV::PlayerCommand c;
        c.action = ZORV::CommandAction::Card;
        c.rightHand = towerHand;
        c.card = towerHand ? h->get_card_id_by_slot_index(ZORV::Hand::Right, 2, false)
                           : h->get_card_id_by_slot_index(ZORV::Hand::Left, 3, false);
        ZORV::PlayerCommand take = c;
        take.take = true;
        runner.Queue(take);
        Frames(10); // the hands go down
        if (target) {
            c.point = *target;
        }
        runner.Queue(c);
        Frames(10); // and come up again before the drop is told

    }
    // The analytics events since the last call, by name; the step events as "step N".
    std::vector<std::string> NewEvents() {
        std::vector<std::string> out;
        const auto& all = eng.analytics().Recent();
        const size_t total = size_t(eng.analytics().EventCount());
        const size_t fresh = std::min(total - eventMark, all.size());
        for (size_t i = all.size() - fresh; i < all.size(); ++i) {
            const auto& e = all[i];
            if (e.name == "tutorial_step") {
                out.push_back("step " + std::to_string(std::get<int>(e.params.at(0).second)));
            } else {
                out.push_back(e.name);
            }
        }
        eventMark = total;
        return out;
    }
    // Only the lesson events among them (the level's own, such as drags and waves, left out).
    static std::vector<std::string> LessonEvents(const std::vector<std::string>& all) {
        static const std::vector<std::string> lesson = {"tutorial_3_2", "tutorial_3_5", "tutorial_end",
                                                        "help_ended",   "tutorial_upgrade", "tutorial_again",
                                                        "skip1",        "skip2",        "skip2_5", "skip3"};
        std::vector<std::string> out;
        for (const std::string& e : all) {
            if (e.rfind("step ", 0) == 0 || std::find(lesson.begin(), lesson.end(), e) != lesson.end()) {
                out.push_back(e);
            }
        }
        return out;
    }
    int TowerCount() const {
        ZORV::TowerManager* m = ZORV::TowerManager::instance.get();
        return m ? int(m->activeTowerList.size()) : 0;
    }
    bool Frozen() const { return ZORV::GameFreeze::IsFrozen(); }
};

} // namespace zorv_test
