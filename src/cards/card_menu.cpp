/*
 * Lays cards out on a ring and advances the drag lessons one frame at a time. Both functions keep
 * no state of their own: the layout depends only on its arguments, while the lesson reads and
 * changes the counter and frame in its lesson record and the pulse flags and card width in the
 * hand. One call is one frame, so the lesson's speed follows the call rate.
 */
#include "cards/card_menu.h"

#include <cmath>

#include "cards/card_hand.h"

namespace ZORV {

namespace {

constexpr float kPi = 3.14159265358979f;

// The point (0, -r) turned `degrees` counter-clockwise about the screen's normal.
engine::Vec3 Below(float r, float degrees) {
    const float a = degrees * kPi / 180.f;
    return {r * std::sin(a), -r * std::cos(a), 0};
}

} // namespace

std::vector<engine::Vec3> GetPieMenuPos(float num, engine::Vec3 screenPos, float cutoff, int size, float scale) {
    std::vector<engine::Vec3> out;
    const float s = float(size);
    if (num == 1) {
        out.push_back(screenPos + engine::Vec3{0, s, 0} * scale);
    } else if (num == 2) {
        out.push_back(screenPos + engine::Vec3{s, 10, 0} * scale);
        out.push_back(screenPos + engine::Vec3{-s, 10, 0} * scale);
    } else if (num > 2) {
        // A positive cutoff puts cards on both edges of the gap, so there is one step fewer than
        // cards: 4 cards with cutoff 60 step by 100 and stand at 30, 130, 230 and 330 degrees.
        // With no cutoff the circle closes, and 4 cards step by 90 from straight below.
        const float step = cutoff > 0 ? (360 - cutoff) / (num - 1) : (360 - cutoff) / num;
        const float r = num * 0.35f * s;
        float angle = cutoff * 0.5f;
        for (int i = 0; i < int(num); ++i) {
            out.push_back(screenPos + Below(r, angle));
            angle += step;
        }
    }
    return out;
}

bool PulseStep(CardHand& hand, PulseLesson& l, float money, const PulseHooks& hooks) {
    const int c = ++l.counter;
    if (c % 50 == 0) {
        if (c == 500) {
            l.counter = 0;
        }
        if (hooks.dnd_step_show) {
            hooks.dnd_step_show(c == 500 ? 0 : c / 50);
        }
    }
    if (c == 15 && hooks.show_money) {
        hooks.show_money();
    }
    if (c >= 210 && c <= 240) {
        l.frameActive = true;
        // Shrinks from 665 x 840 at frame 210 to 95 x 120 at frame 240.
        l.frameSize = {float((240 - c) * 19 + 95), float((240 - c) * 24 + 120)};
    }
    if (c > 240 && (c < 295 || c > 304)) {
        const int id = l.second ? hand.get_card_id_by_slot_index(Hand::Left, 3, false)
                                : hand.get_card_id_by_slot_index(Hand::Right, 2, false);
        if (id < 0 || id >= hand.get_in_game_card_count() || id >= int(hand.buildableList.size())) {
            return false;
        }
        hand.pulse_card = id;
        CardElement& e = hand.buildButtons[size_t(id)];
        // Between 77 and 90 the flags keep their last direction, so the width swings between the
        // limits instead of trembling at one.
        if (e.width > 90) {
            hand.is_need_to_scale_up = false;
            hand.is_need_to_scale_down = true;
        } else if (e.width < 77) {
            hand.is_need_to_scale_up = true;
            hand.is_need_to_scale_down = false;
        }
        // Strictly below: a card that costs exactly the money stays still.
        if (hand.buildableList[size_t(id)].cost < money) {
            const float d = hand.is_need_to_scale_up ? 1.f : hand.is_need_to_scale_down ? -1.f : 0.f;
            e.width += d;
            l.frameSize.x += d;
        }
    }
    if (c >= 295 && c <= 304) {
        if (c == 295) {
            if (l.second && hooks.marker_enemy_map) {
                hooks.marker_enemy_map();
            }
            if (hooks.marker_show) {
                hooks.marker_show();
            }
        }
        if (hooks.marker_rotate) {
            hooks.marker_rotate();
        }
    }
    return true;
}

} // namespace ZORV
