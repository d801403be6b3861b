#pragma once
// The drag demonstration of the two drag lessons: a hand on a phone that takes a card and drops it on the
// map, shown in ten frames of 50 (captions s1-s4 walk the steps), alternating with a still picture on
// every other cycle of 500 frames.
#include <array>

#include "platform/engine/handle.h"

namespace ZORV {

struct DndDemo {
    // The moving group, in this order: hands_bg, left_hand, phone, hider, hider_rt, hider_lt, highlight.
    static constexpr int kGroup = 7;
    std::array<engine::ObjectRef, kGroup> group;
    engine::ObjectRef tower;
    std::array<engine::ObjectRef, 4> s; // s1 ... s4
    engine::ObjectRef step;             // the step label
    engine::ObjectRef picture;          // the still picture
    bool odd = false;                   // this cycle shows the still picture
    int new_step = 0;

    // Finds the parts by their child names under `root`.
    void Find(engine::GameObject& root);
    // One frame of the demonstration: `st` is the frame counter / 50 (0 at the wrap).
    void dnd_step_show(int st);
};

} // namespace ZORV
