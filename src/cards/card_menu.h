#pragma once
// Two smaller behaviours beside the card drag: the ring of cards around a build spot in point-and-build
// mode, and the breathing card of the two drag lessons.
#include <functional>
#include <vector>

#include "platform/engine/math.h"

namespace ZORV {

class CardHand;

// Ring positions for `num` cards around `screenPos`: one above, two either side, or more on an arc that
// leaves a gap of `cutoff` degrees centred straight below, at a radius of num x 0.35 x `size`. `scale`
// is the canvas scale factor (the one- and two-card layouts use it).
std::vector<engine::Vec3> GetPieMenuPos(float num, engine::Vec3 screenPos, float cutoff, int size, float scale);

// A drag lesson's frame counter and its highlight frame.
struct PulseLesson {
    bool second = false;      // the second lesson: the attack card in left code 3, else right code 2
    int counter = 0;          // frames since the lesson was shown, 0 ... 499
    bool frameActive = false;
    engine::Vec2 frameSize;
};

// What a lesson frame asks of the lessons and the HUD. Empty hooks do nothing.
struct PulseHooks {
    std::function<void(int step)> dnd_step_show;
    std::function<void()> show_money; // raises the money event so the HUD shows it
    std::function<void()> marker_show;
    std::function<void()> marker_enemy_map;
    std::function<void()> marker_rotate;
};

// One frame of a lesson: the counter, the step captions, the frame shrinking onto the card, then the card
// (and the frame) breathing in width while the player can afford it. False when there is no card to
// pulse, which ends the panel's frame.
bool PulseStep(CardHand& hand, PulseLesson& lesson, float money, const PulseHooks& hooks);

} // namespace ZORV
