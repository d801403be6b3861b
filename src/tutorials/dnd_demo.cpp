/*
 * Plays the drag demonstration by switching scene objects on and off. Find looks the parts up and
 * keeps handles to them; dnd_step_show then turns a step number into the set of parts on view. The
 * odd flag carries over between calls and flips at step 5, so animated cycles and cycles with the
 * still picture take turns.
 */
#include "tutorials/dnd_demo.h"

#include <string>

#include "platform/engine/object.h"

namespace ZORV {

namespace {

// The order counts: dnd_step_show reaches the last three by index 4, 5 and 6, so a name moved here
// would switch the wrong part.
constexpr const char* kGroupNames[DndDemo::kGroup] = {"hands_bg", "left_hand", "phone",    "hider",
                                                     "hider_rt", "hider_lt",  "highlight"};

void Show(const engine::ObjectRef& r, bool on) {
    if (engine::GameObject* o = r.get()) {
        o->SetActive(on);
    }
}

} // namespace

void DndDemo::Find(engine::GameObject& root) {
    for (int i = 0; i < kGroup; ++i) {
        group[size_t(i)] = root.Find(kGroupNames[i]);
    }
    tower = root.Find("tower");
    for (int i = 0; i < 4; ++i) {
        s[size_t(i)] = root.Find("s" + std::to_string(i + 1));
    }
    step = root.Find("step");
    picture = root.Find("picture");
}

// Steps 3 and 4 keep the hand, the phone and the hider up but take the side hiders and the highlight
// away, so the card is seen leaving the hand.
void DndDemo::dnd_step_show(int st) {
    new_step = st;
    auto groupOn = [this](bool on) {
        for (auto& g : group) {
            Show(g, on);
        }
    };
    auto only = [this](int k) { // s(k) on, the other captions off; k = 0: all off
        for (int i = 0; i < 4; ++i) {
            Show(s[size_t(i)], i + 1 == k);
        }
    };
    // Must follow groupOn, which sets these three again along with the rest of the group.
    auto sides = [this](bool on) {
        Show(group[4], on); // hider_rt
        Show(group[5], on); // hider_lt
        Show(group[6], on); // highlight
    };
    if (odd) {
        // Steps 1 to 4 change nothing in this cycle: what step 0 put up stays until step 0 of the
        // next cycle takes the picture away.
        if (st == 0) {
            groupOn(false);
            Show(tower, false);
            only(0);
            Show(step, true);
            Show(picture, true);
        } else if (st == 5) {
            odd = !odd;
        }
        return;
    }
    switch (st) {
    case 0:
        groupOn(true);
        Show(tower, false);
        only(0);
        Show(step, true);
        Show(picture, false);
        break;
    case 1:
        groupOn(true);
        Show(tower, false);
        only(1);
        Show(step, true);
        break;
    case 2:
        groupOn(true);
        Show(tower, false);
        only(2);
        Show(step, true);
        break;
    case 3:
        groupOn(true);
        sides(false);
        Show(tower, false);
        only(3);
        Show(step, true);
        break;
    case 4:
        groupOn(true);
        sides(false);
        Show(tower, true);
        only(4);
        Show(step, true);
        break;
    case 5:
        groupOn(false);
        Show(tower, false);
        only(0);
        Show(step, false);
        odd = !odd;
        break;
    default:
        break;
    }
}

} // namespace ZORV
