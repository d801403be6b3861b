/*
 * Judges whether a card can be taken up and carries it through a drag to a build or back to the
 * hand. Dimming compares cards with the current cash, while a press is judged on its own by
 * tutorial step, pause, pile and full cost. A drag goes from OnBuildButton through start_dnd to
 * stop_dnd, which also starts the discard and the next deal; PlayCard enters the same state by
 * itself when no drag runs. The scene's card hooks are optional and each is tested before its
 * call.
 */
#include <cmath>

#include "cards/card_hand.h"
#include "cards/card_hooks.h"
#include "core/game_control.h"
#include "core/text_localization.h"
#include "economy/economy_hooks.h"
#include "economy/enemy_panel.h"
#include "economy/enemy_purchase.h"
#include "economy/rsc_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "units/battle_hooks.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

// Costs are whole in the data and dimming compares the truncated cost; a fractional cost (perk
// multipliers) is dimmed by the cost check's own test, so a bright card is never refused for money.
bool Unaffordable(float cost, int cash) {
    if (cost == std::trunc(cost)) {
        // Strictly greater, so exact money is enough: a card of 30 is bright at 30 cash and dim at
        // 29.
        return int(std::trunc(cost)) > cash;
    }
    // A cost of 10.5 is dim at 10 cash and bright at 11; truncated to 10 it would look affordable
    // at 10.
    return cost > float(cash);
}

void Pause() {
    if (CardHooks::set_pause_mode) {
        CardHooks::set_pause_mode();
    } else {
        GameControl::SetPauseSpeed();
    }
}

void Resume() {
    if (CardHooks::set_play_mode) {
        CardHooks::set_play_mode();
    } else {
        GameControl::SetNormalSpeed();
    }
}

void Analytics(const char* name, const char* key, const std::string& value) {
    if (CardHooks::analytics) {
        CardHooks::analytics(name, key, value);
    }
}

} // namespace

void CardHand::update_availability_to_buy(int cur_cash) {
    dim_cards(cur_cash);
    EnemyPurchase::try_to_enemy_buy();
}

// Both lists are indexed by card id, so the loop ends with the shorter one. The count covers
// hand-slot cards outside the tutorial; in the tutorial it stays 0, which also keeps the help
// button from being activated.
int CardHand::dim_cards(int cur_cash) {
    int affordable = 0;
    const bool interact = EconomyHooks::IsInteractAvailable();
    for (int c = 0; c < int(buildableList.size()) && c < int(buildButtons.size()); ++c) {
        const CardProto& p = buildableList[size_t(c)];
        if (p.is_enemy) {
            continue;
        }
        if (is_deck_slot(c) || !interact) {
            set_disabled(c, true);
            continue;
        }
        if (!GameControl::is_in_tutorial_mode) {
            const bool dim = Unaffordable(p.cost, cur_cash);
            if (!dim && (is_hand_slot(Hand::Left, c) || is_hand_slot(Hand::Right, c))) {
                ++affordable;
            }
            set_disabled(c, dim);
            continue;
        }
        // Lesson steps replace the price test: up to step 1 the cards are dim, at step 2 only
        // right-hand cards in slots (code 2 and up) are bright, at step 3 whatever is not in a
        // deck. Later steps leave the alpha as it was.
        const int step = GameControl::tutorial_step;
        if (step <= 1) {
            set_disabled(c, true);
        } else if (step == 2) {
            set_disabled(c, get_slot_index_by_card(Hand::Right, c) < 2);
        } else if (step == 3) {
            set_disabled(c, false);
        }
    }
    // The reload and the decrement fall in the same call, so checks lie current_lvl + 2 calls
    // apart. On level 1 del is set to 3 and leaves as 2, then 1, then 0, and every third call
    // checks.
    if (del == 0) {
        del = GameControl::current_lvl + 2;
        if (affordable >= 3 && CardHooks::help_button_x &&
            (CardHooks::enemy_side ? CardHooks::enemy_side() : enemy_panel::is_enemy_mode_avaiable())) {
            const float x = CardHooks::help_button_x();
            if ((x <= -80 || x == 163) && CardHooks::help_button_activate) {
                CardHooks::help_button_activate();
            }
        }
    }
    --del;
    return affordable;
}

// Without a battle hook any cost passes. The message depends on interaction being available, the
// refusal does not.
bool CardHand::CheckCost(const std::vector<float>& cost) {
    if (!BattleHooks::hasSufficientRsc || BattleHooks::hasSufficientRsc(cost, false)) {
        return true;
    }
    if (EconomyHooks::IsInteractAvailable()) {
        GameControl::InvalidAction(text_localization::get_locale(text_localization::insuffiecent_res));
    }
    return false;
}

// Money is tested last because CheckCost may show a message, which belongs only to a card that
// could otherwise be taken.
bool CardHand::OnBuildButton(int card_id) {
    // One drag at a time, and none while the cards move: a card taken up then would be the one the
    // running chain discards.
    if (is_animation_running || is_dnd_in_progress) {
        engine::LogInfo("card hand: press ignored, a card moves or is dragged");
        return false;
    }
    const bool upgradeHint = CardHooks::is_upgrade_tutor_shown && CardHooks::is_upgrade_tutor_shown();
    if ((GameControl::is_in_tutorial_mode && GameControl::tutorial_step != 2 && GameControl::tutorial_step != 3) ||
        upgradeHint) {
        engine::LogInfo("card hand: no building at this tutorial step");
        return false;
    }
    // During a lesson a press counts only while the game runs at its pause speed, compared
    // exactly.
    if (GameControl::is_in_tutorial_mode && GameControl::pause_time_scale != float(engine::Time::timeScale())) {
        return false;
    }
    // Valid comes first because it guards the index. It looks at buildButtons alone, so
    // buildableList must have an entry for each button.
    if (!Valid(card_id) || is_deck_slot(card_id) || !buildButtons[size_t(card_id)].interactable) {
        return false;
    }
    const CardProto& p = buildableList[size_t(card_id)];
    std::vector<float> cost;
    if (p.tower) {
        p.tower->GetCost(cost);
    } else {
        cost = {p.cost};
    }
    if (!CheckCost(cost)) {
        is_no_need_to_process_release = true;
        return false;
    }
    return true;
}

// No animation may be running on entry, or anim_start would drop the lowering at the end.
void CardHand::start_dnd(int card_id) {
    if (is_dnd_in_progress) {
        return;
    }
    if (Valid(pulse_card)) {
        buildButtons[size_t(pulse_card)].width = kPulseRestWidth;
    }
    Pause();
    is_pause_was_set_by_zoom = true;
    Hand h;
    if (!Valid(card_id) || !HandOf(card_id, h)) {
        return;
    }
    if (CardHooks::fly_camera_to_map) {
        CardHooks::fly_camera_to_map(h == Hand::Right, {});
    }
    Analytics("start_dnd", "tower", buildableList[size_t(card_id)].unitName);
    is_dnd_in_progress = true;
    if (CardHooks::show_drag_preview) {
        CardHooks::show_drag_preview(buildableList[size_t(card_id)].tower);
    }
    last_dnd_card = card_id;
    if (CardHooks::set_screen_scroll) {
        CardHooks::set_screen_scroll(false);
    }
    // Done before the lowering, because the dragged card keeps its hand code and is lowered with
    // the rest: its start is read at the temp slot, y 0, so it ends at -95.
    move_to_temp_slot(card_id);
    // The callback is empty on purpose of the flow: anim_stop passes on a drag end that arrived
    // meanwhile only after an animation without one.
    animate_vertical_cards_shift(-kDragLowering, {});
    is_cards_in_normal_position = false;
}

// While cards move, only a flag is set and anim_stop later hands the result to stop_dnd_deferred,
// since a rise started now would be dropped.
void CardHand::stop_dnd(bool success_build) {
    if (is_animation_running) {
        (success_build ? is_success_dnd_stop_call_needed : is_fail_dnd_stop_call_needed) = true;
        return;
    }
    if (!is_dnd_in_progress) {
        return;
    }
    is_dnd_in_progress = false;
    Analytics("stop_dnd", "success_build", success_build ? "True" : "False");
    if (is_pause_was_set_by_zoom) {
        Resume();
        is_pause_was_set_by_zoom = false;
    }
    // The lesson part needs the lessons: without them nothing would ever let a paused game run again.
    const bool lesson = GameControl::is_in_tutorial_mode && CardHooks::show_lesson;
    const bool lessonFailed = lesson && !success_build;
    // Has to follow Resume, because LessonDragEnd pauses again; the other way round a failed
    // lesson drop would leave the game running.
    if (lesson) {
        LessonDragEnd(success_build);
    }
    // On success last_dnd_card stays set, as shift_cards reads it after the rise. On failure it is
    // cleared and the card returns to the place its unchanged slot code names.
    if (success_build) {
        animate_vertical_cards_shift(kDragLowering, [this] { shift_cards(); });
        temp_card_id = -1;
    } else {
        last_dnd_card = -1;
        animate_vertical_cards_shift(kDragLowering, [this] { update_all_cards_coords(); });
    }
    is_cards_in_normal_position = true;
    if (CardHooks::set_screen_scroll && !lessonFailed) {
        CardHooks::set_screen_scroll(true);
    }
    if (CardHooks::hide_panel) {
        CardHooks::hide_panel();
    }
}

// The drag lessons (steps 2 and 3): a good drop moves the lesson on and lets the game run; a failed one
// stays paused, flies back to the lesson's spot and shows its hint again.
void CardHand::LessonDragEnd(bool success) {
    Pause();
    const int step = GameControl::tutorial_step;
    if (step != 2 && !(step == 3 && GameControl::current_lvl != 1)) {
        return;
    }
    if (success) {
        if (CardHooks::marker_hide) {
            CardHooks::marker_hide();
        }
        // The local step keeps the old number: finishing step 2 reports 3 to the event hook and
        // then shows tutorial2_2.
        GameControl::tutorial_step += 1;
        if (CardHooks::tutorial_step_event) {
            CardHooks::tutorial_step_event(GameControl::tutorial_step);
        }
        Resume();
        if (CardHooks::show_lesson) {
            CardHooks::show_lesson(step == 2 ? "tutorial2_2" : "tutorial_4", "");
        }
        return;
    }
    if (CardHooks::camera_to) {
        CardHooks::camera_to(step == 2 ? engine::Vec3{-1.5f, -1.73f, 2.5f} : engine::Vec3{3.5f, 0, -18.4f});
    }
    if (CardHooks::show_lesson) {
        CardHooks::show_lesson(step == 2 ? "tutorial_2" : "tutorial_3", step == 2 ? "tutor_dnd" : "tutor_dnd2");
    }
    if (step == 2 && CardHooks::set_screen_scroll) {
        CardHooks::set_screen_scroll(false);
    }
}

// The build function is called without a test, so it must not be empty. HandOf also accepts deck
// and discard cards, hence the extra slot test.
bool CardHand::PlayCard(int card_id, const std::function<bool()>& build) {
    Hand h;
    if (!Valid(card_id) || !HandOf(card_id, h) || !is_hand_slot(h, card_id)) {
        engine::LogInfo("card hand: card ", card_id, " is not in a hand slot");
        return false;
    }
    if (is_dnd_in_progress && last_dnd_card != card_id) {
        engine::LogInfo("card hand: card ", card_id, " played while card ", last_dnd_card, " is dragged");
        return false;
    }
    if (!is_dnd_in_progress) {
        if (is_animation_running) {
            engine::LogInfo("card hand: card ", card_id, " played while the cards move");
            return false;
        }
        // Taken up and lowered at once: the drag's own lowering has no frames to run in here. The freeze
        // is the drag's too, so that its end returns to the speed it interrupted.
        Pause();
        is_dnd_in_progress = true;
        is_pause_was_set_by_zoom = true;
        last_dnd_card = card_id;
        move_to_temp_slot(card_id);
        for (Hand side : {Hand::Left, Hand::Right}) {
            for (int code = 2; code <= available_player_hand_slots + 1; ++code) {
                const int id = get_card_id_by_slot_index(side, code, false);
                if (id >= 0) {
                    set_card_coord(id, get_card_coord(id) - engine::Vec2{0, float(kDragLowering)});
                }
            }
        }
        if (CardHooks::move_hud) {
            // The HUD gets the share a frame animation would give it, (5 - 2) / 5 = 0.6, so 57 of
            // 95. The rise in stop_dnd brings back the same 57; a full 95 here would leave it 38
            // too low.
            const float hudShare = float(kShiftFrames - 2) / float(kShiftFrames);
            CardHooks::move_hud({0, -float(kDragLowering) * hudShare});
        }
        is_cards_in_normal_position = false;
    }
    const bool ok = build();
    stop_dnd(ok);
    return ok;
}

} // namespace ZORV
