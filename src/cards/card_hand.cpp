/*
 * Holds the slot codes of both hands and runs the chain of moves that shuffles, deals, discards
 * and recycles cards. setup_slots fills the decks and calls fill_user_hand, which deals one card
 * by changing its code and starting an animation. anim_processing advances that animation by one
 * frame per call, and anim_stop runs the callback that deals the next card, until a call finds
 * nothing to deal. A played card enters through shift_cards, which closes the gap and rejoins the
 * chain. Codes and slot count are static and outlive a hand object, while the card lists and the
 * running animation belong to the instance.
 */
#include "cards/card_hand.h"

#include <algorithm>
#include <cmath>

#include "cards/card_hooks.h"
#include "core/game_control.h"
#include "economy/enemy_panel.h"
#include "economy/enemy_purchase.h"
#include "economy/tower_manager.h"
#include "economy/rsc_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace ZORV {

namespace {

// One card type is unlocked per level, in this order.
constexpr const char* kUnlockOrder[] = {
    "Common Slowdown Tower", "Rare Slowdown Tower",  "Common Support Tower",
    "Rare Support Tower",    "Rare Resource Factory", "Teleport Power Plant",
    "Factory Power Plant",   "Guidance System",       "Tank Units Factory",
};
// Must equal the number of names above, since IsWithheld reads index pos - 1 up to this level.
constexpr int kLastUnlockLevel = 9;

// Returns the array itself, so callers write through it. There is no range check here: an id has
// to pass InRange first.
std::array<int, CardHand::MAX_CARD_IDS>& Codes(Hand h) {
    return h == Hand::Left ? CardHand::cur_card_left_slots : CardHand::cur_card_right_slots;
}

bool InRange(int id) { return id >= 0 && id < CardHand::MAX_CARD_IDS; }

} // namespace

// An empty hook makes the hand skip a step or use its fallback. A new hook needs a line here too,
// or its callback stays installed after a clear.
void CardHooks::Clear() {
    move_hud = {};
    show_drag_preview = {};
    hide_panel = {};
    fly_camera_to_map = {};
    set_screen_scroll = {};
    set_pause_mode = {};
    set_play_mode = {};
    help_button_x = {};
    help_button_activate = {};
    is_upgrade_tutor_shown = {};
    analytics = {};
    enemy_side = {};
    drag_view_settled = {};
    fade_panel = {};
    take_card = {};
    marker_hide = {};
    show_lesson = {};
    camera_to = {};
    tutorial_step_event = {};
}

// The fill value 0 is the discard code, not absence, so until the card lists are built and -1 is
// written, an id reads as belonging to both hands.
void CardHand::ResetStatics() {
    cur_card_left_slots.fill(0);
    cur_card_right_slots.fill(0);
    available_player_hand_slots = 2;
    is_cards_in_normal_position = true;
    instance = nullptr;
    del = 3;
}

// ------------------------------------------------------------------------------------ model

int CardHand::get_slot_index_by_card(Hand h, int card_id) {
    // A negative id is the lookups' own answer for no card and gets -1 silently; only ids past the
    // end are logged.
    if (!InRange(card_id)) {
        if (card_id >= MAX_CARD_IDS) {
            engine::LogWarning("card hand: card id ", card_id, " is beyond the ", MAX_CARD_IDS, " the hand holds");
        }
        return -1;
    }
    return Codes(h)[size_t(card_id)];
}

void CardHand::set_card_to_slot(Hand h, int card_id, int to_slot_index) {
    if (!InRange(card_id)) {
        engine::LogWarning("card hand: card id ", card_id, " refused, the hand holds ids 0 to ",
                           MAX_CARD_IDS - 1);
        return;
    }
    Codes(h)[size_t(card_id)] = to_slot_index;
}

// Code 0 counts as membership, so discarded cards are found too. When the answer is false, out is
// left untouched.
bool CardHand::HandOf(int id, Hand& out) {
    if (is_hand_card(Hand::Left, id)) {
        out = Hand::Left;
        return true;
    }
    if (is_hand_card(Hand::Right, id)) {
        out = Hand::Right;
        return true;
    }
    return false;
}

int CardHand::get_card_id_by_slot_index(Hand h, int slot_index, bool is_random) const {
    if (!is_random) {
        // A hand slot holds at most one card, so the first match is the card; for a pile it is the
        // first in list order.
        for (int id : cards(h)) {
            if (get_slot_index_by_card(h, id) == slot_index) {
                return id;
            }
        }
        return -1;
    }
    std::vector<int> found;
    for (int id : cards(h)) {
        if (get_slot_index_by_card(h, id) == slot_index) {
            found.push_back(id);
        }
    }
    // The shuffle draws once per candidate, so an added random lookup would change the deals that
    // follow in a seeded run.
    return found.empty() ? -1 : shuffle(found).front();
}

// Looks from one end of the list. With deck cards 4, 7, 9 in list order a plain call returns 9, a
// random one 9 or 4 but never 7. The short-circuit keeps a plain call from using up a draw.
int CardHand::get_deck_card_id(Hand h, bool is_random) const {
    const std::vector<int>& list = cards(h);
    if (!is_random || engine::Rand().Value() < 0.5f) {
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (get_slot_index_by_card(h, *it) == DECK_SLOT_INDEX) {
                return *it;
            }
        }
        return -1;
    }
    for (int id : list) {
        if (get_slot_index_by_card(h, id) == DECK_SLOT_INDEX) {
            return id;
        }
    }
    return -1;
}

int CardHand::get_free_hand_slots_count(Hand h) const {
    int n = 0;
    // Hand slots are codes 2 to n + 1, as 0 and 1 are the piles: two slots use codes 2 and 3.
    for (int code = 2; code <= available_player_hand_slots + 1; ++code) {
        n += get_card_id_by_slot_index(h, code, false) < 0 ? 1 : 0;
    }
    return n;
}

// The answer is a hand index, one less than the code. With two empty slots the left hand gives 1
// (code 2) and the right hand 2 (code 3), so both fill from the outer edge inwards.
int CardHand::get_last_free_hand_slot_index(Hand h) const {
    const int n = available_player_hand_slots;
    if (h == Hand::Left) {
        for (int code = 2; code <= n + 1; ++code) {
            if (get_card_id_by_slot_index(h, code, false) < 0) {
                return code - 1;
            }
        }
    } else {
        for (int code = n + 1; code >= 2; --code) {
            if (get_card_id_by_slot_index(h, code, false) < 0) {
                return code - 1;
            }
        }
    }
    return -1;
}

engine::Vec2 CardHand::get_slot_coord_by_index(Hand h, int code) const {
    if (code < 0 || code > MAX_AVAILABLE_HAND_SLOTS + 1) {
        return {};
    }
    return (h == Hand::Left ? left_slots_coords : right_slots_coords)[size_t(code)];
}

// The tests start at the deck code, so a discarded card ends in the error; its position has to
// come from get_slot_coord_by_index.
engine::Vec2 CardHand::get_slot_coord_by_card(int card_id) const {
    const int l = get_slot_index_by_card(Hand::Left, card_id);
    if (l >= DECK_SLOT_INDEX) {
        return get_slot_coord_by_index(Hand::Left, l);
    }
    const int r = get_slot_index_by_card(Hand::Right, card_id);
    if (r >= DECK_SLOT_INDEX) {
        return get_slot_coord_by_index(Hand::Right, r);
    }
    engine::LogError("ERROR: !trying to get slot coord, no slot contains this card id");
    return {};
}

engine::Vec2 CardHand::get_card_coord(int card_id) const {
    return Valid(card_id) ? buildButtons[size_t(card_id)].pos : engine::Vec2{};
}

void CardHand::set_card_coord(int card_id, engine::Vec2 p) {
    if (Valid(card_id)) {
        buildButtons[size_t(card_id)].pos = p;
    }
}

// Matches by substring, so a longer unit name containing a listed one is withheld too. At level 3
// the names from position 3 on are withheld and the first two are free; outside levels 1 to 9
// nothing is.
bool CardHand::IsWithheld(const std::string& unitName, int level) {
    if (level < 1 || level > kLastUnlockLevel) {
        return false;
    }
    for (int pos = level; pos <= kLastUnlockLevel; ++pos) {
        if (unitName.find(kUnlockOrder[pos - 1]) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------------------------ geometry

void CardHand::ComputeHandSlots() {
    const float W = CARD_SIZE.x, H = CARD_SIZE.y, G = float(CARD_X_GAP);
    const float R = canvas.x, V = canvas.y;
    const int n = available_player_hand_slots;
    left_hand_base_coord = {R / 3 - W, H * 0.5f - V + float(parent_y)};
    right_hand_base_coord = {W * 1.35f - G + 2 * R / 3, left_hand_base_coord.y};
    // Each slot beyond two moves the base outwards by a card and a gap, 70 + 35 = 105, so the
    // innermost slot stays in place and the hand grows towards the canvas edge.
    if (n > 2) {
        const float shift = (W + G) * float(n - 2);
        left_hand_base_coord.x -= shift;
        right_hand_base_coord.x += shift;
    }
    for (int c = 2; c <= MAX_AVAILABLE_HAND_SLOTS + 1; ++c) {
        left_slots_coords[size_t(c)] = {left_hand_base_coord.x - W * 0.5f + (W + G) * float(c - 2),
                                        left_hand_base_coord.y};
        // Counted back from the outermost slot, code n + 1, where the factor is 0.
        right_slots_coords[size_t(c)] = {right_hand_base_coord.x + W * 0.5f - (W + G) * float(n - c + 1),
                                         right_hand_base_coord.y};
    }
}

// Reads the base coordinates, so ComputeHandSlots has to run first. On a canvas 1366 wide the
// decks lie at x -95 and 1437 and the discard piles at -70 and 1436, outside the range 0 to 1366.
void CardHand::ComputePiles() {
    const float W = CARD_SIZE.x, H = CARD_SIZE.y, R = canvas.x;
    temp_slot_coord = TEMP_SLOT_COORD;
    left_slots_coords[DECK_SLOT_INDEX] = {W * 0.5f + (-2 * W + 10), left_hand_base_coord.y + 7};
    left_slots_coords[OUT_SLOT_INDEX] = {-W, left_hand_base_coord.y + H};
    right_slots_coords[DECK_SLOT_INDEX] = {2 * W - 4 + R - W + 5, right_hand_base_coord.y};
    right_slots_coords[OUT_SLOT_INDEX] = {R + W, right_hand_base_coord.y + H};
}

// ------------------------------------------------------------------------------------ flow

void CardHand::setup_slots() {
    engine::LogInfo("card hand: setup_slots");
    card_init(true);
}

// Without the shuffle the codes stay as they are and only free slots are filled, which is what an
// added slot needs.
void CardHand::card_init(bool with_shuffle) {
    ComputeHandSlots();
    if (with_shuffle) {
        shuffle_and_move_all_cards_to_decks();
    }
    engine::LogInfo("instance.fill_user_hand();");
    fill_user_hand();
}

// Fisher-Yates from the front, drawing from the platform's seeded generator so a replay deals alike.
std::vector<int>& CardHand::shuffle(std::vector<int>& list) {
    const int count = int(list.size());
    engine::Random& rnd = engine::Rand();
    // The last pass can only swap a card with itself but still asks the generator; a shorter loop
    // could change the draws that follow.
    for (int i = 0; i < count; ++i) {
        const int r = rnd.Range(i, count);
        std::swap(list[size_t(r)], list[size_t(i)]);
    }
    return list;
}

void CardHand::shuffle_and_move_all_cards_to_decks() {
    // The lists are built when one of them is empty and kept afterwards, so later calls only
    // reorder them.
    if (attack_cards_ids.empty() || towers_cards_ids.empty()) {
        attack_cards_ids.clear();
        towers_cards_ids.clear();
        for (int i = 0; i < int(buildableList.size()); ++i) {
            if (InRange(i)) {
                // Written before any card is skipped, so enemy and withheld cards belong to
                // neither hand.
                cur_card_left_slots[size_t(i)] = -1;
                cur_card_right_slots[size_t(i)] = -1;
            }
            const CardProto& p = buildableList[size_t(i)];
            if (p.is_enemy || IsWithheld(p.unitName, GameControl::current_lvl) || !InRange(i)) {
                if (Valid(i)) {
                    buildButtons[size_t(i)].active = false;
                }
                if (!InRange(i)) {
                    engine::LogWarning("card hand: card id ", i, " refused, the hand holds ", MAX_CARD_IDS);
                }
                continue;
            }
            (p.is_resource ? attack_cards_ids : towers_cards_ids).push_back(i);
        }
    }
    // The enemy's purchase lists come from the same classification of the same prototypes.
    std::vector<UnitTower*> towers;
    for (const CardProto& p : buildableList) {
        towers.push_back(p.tower);
    }
    // A single prototype without a tower skips the whole call, so BuildEnemyCards is given no null
    // pointers.
    if (!towers.empty() && std::all_of(towers.begin(), towers.end(), [](UnitTower* t) { return t; })) {
        EnemyPurchase::BuildEnemyCards(towers);
    }
    shuffle(attack_cards_ids);
    shuffle(towers_cards_ids);
    for (Hand h : {Hand::Left, Hand::Right}) {
        for (int id : cards(h)) {
            set_card_to_slot(h, id, DECK_SLOT_INDEX);
            set_card_coord(id, get_slot_coord_by_index(h, DECK_SLOT_INDEX));
        }
    }
    // Needed after the loop as well, because this is what computes the pile coordinates; on a
    // first run the loop above read them before they were set.
    update_all_cards_coords();
}

// Deals at most one card per call and is called again when that card's animation ends. The left
// hand fills up first, and only while the enemy side is available.
void CardHand::fill_user_hand() {
    const int freeL = get_free_hand_slots_count(Hand::Left), freeR = get_free_hand_slots_count(Hand::Right);
    const int deckL = get_deck_cards_count(Hand::Left), deckR = get_deck_cards_count(Hand::Right);
    engine::LogInfo("card hand: free slots ", freeL, " left, ", freeR, " right");
    const bool enemySide = CardHooks::enemy_side ? CardHooks::enemy_side() : enemy_panel::is_enemy_mode_avaiable();
    if (freeL > 0 && deckL > 0 && enemySide) {
        DealOne(Hand::Left);
        return;
    }
    if (freeR > 0 && deckR > 0) {
        DealOne(Hand::Right);
        return;
    }
    // A hand with no card in its slots takes its discard pile back; a hand with nothing to take back
    // would only come here again, so it ends the deal instead.
    if (enemySide && get_hand_cards_count(Hand::Left) == 0 && get_out_cards_count(Hand::Left) > 0) {
        send_card_from_out_to_deck(Hand::Left);
    }
    if (get_hand_cards_count(Hand::Right) == 0 && get_out_cards_count(Hand::Right) > 0) {
        send_card_from_out_to_deck(Hand::Right);
    }
    // Reached only by a call that dealt nothing, so the hand is not marked ready between two cards
    // of one deal.
    is_card_inited = true;
    RscManager::check_cards(true);
}

void CardHand::DealOne(Hand h) {
    const bool left = h == Hand::Left;
    const int id = get_deck_card_id(h, !left);
    (left ? last_sended_left_card_id : last_sended_right_card_id) = id;
    if (id < 0) {
        return;
    }
    // Read before the code changes; afterwards the lookup would give the hand slot and the card
    // would start at its destination.
    const engine::Vec2 start = get_slot_coord_by_card(id);
    set_card_to_slot(h, id, get_last_free_hand_slot_index(h) + 1);
    // With no free slot the sum above is -1 + 1 = 0, the discard code, so the card is given back
    // to the deck.
    if (get_slot_index_by_card(h, id) <= 0) {
        set_card_to_slot(h, id, DECK_SLOT_INDEX);
    }
    engine::LogInfo("card hand: card ", id, " (", Valid(id) ? buildableList[size_t(id)].unitName : "", ", ",
                    Valid(id) ? buildableList[size_t(id)].cost : 0.f, ") dealt to the ", left ? "left" : "right",
                    " hand, code ", get_slot_index_by_card(h, id));
    // The empty end list lets anim_processing find the target through the new code.
    anim_start({id}, kDealFrames, {start}, {}, [this] { fill_user_hand(); }, false);
}

// Recycles one card per animation and calls itself from the callback. The code changes before the
// move starts, so each round counts one card fewer until the empty pile leads to fill_user_hand.
void CardHand::send_card_from_out_to_deck(Hand h) {
    const int n = get_out_cards_count(h);
    engine::LogInfo("card hand: ", n, " cards in the ", h == Hand::Left ? "left" : "right", " discard pile");
    if (n == 0) {
        fill_user_hand();
        return;
    }
    update_all_cards_coords();
    // The left pile gives back a random card, the right one the first in list order.
    const int id = get_card_id_by_slot_index(h, OUT_SLOT_INDEX, h == Hand::Left);
    const engine::Vec2 start = get_slot_coord_by_index(h, OUT_SLOT_INDEX);
    set_card_to_slot(h, id, DECK_SLOT_INDEX);
    anim_start({id}, kRecycleFrames, {start}, {get_slot_coord_by_index(h, DECK_SLOT_INDEX)},
               [this, h] { send_card_from_out_to_deck(h); }, false);
}

void CardHand::update_all_cards_coords() {
    ComputePiles();
    for (Hand h : {Hand::Left, Hand::Right}) {
        const std::vector<int>& list = cards(h);
        for (size_t k = 0; k < list.size(); ++k) {
            const int id = list[k];
            const int code = get_slot_index_by_card(h, id);
            if (code >= 0) {
                set_card_coord(id, get_slot_coord_by_index(h, code));
            }
            // Runs after the plain placing because it replaces a pile card's position with the
            // stacked one.
            UpdateLook(h, id, int(k));
        }
    }
    temp_card_id = -1;
}

// Leaves a card alone when its code in this hand is -1, so anim_processing can call it for both
// hands. k is the place in the hand's whole list, not in the pile.
void CardHand::UpdateLook(Hand h, int id, int k) {
    if (!Valid(id)) {
        return;
    }
    const int code = get_slot_index_by_card(h, id);
    CardElement& e = buildButtons[size_t(id)];
    int& base = h == Hand::Left ? left_cards_base_depth : right_cards_base_depth;
    if (code == DECK_SLOT_INDEX || code == OUT_SLOT_INDEX) {
        // A first list card lying in a pile lends its own depth as the base. With base 5 the card
        // at k = 3 gets depth 8 and lies 6 to the right of and 3 above the pile's spot.
        if (k == 0) {
            base = e.depth;
        } else {
            e.depth = base + k;
        }
        e.pos = get_slot_coord_by_index(h, code) + engine::Vec2{2, 1} * float(k);
        set_visible_img_and_label(id, false, h == Hand::Right);
    } else if (code > DECK_SLOT_INDEX) {
        e.depth = 0;
        set_visible_img_and_label(id, true, h == Hand::Right);
    }
}

void CardHand::update_available_cards() {
    if (available_player_hand_slots >= MAX_AVAILABLE_HAND_SLOTS) {
        engine::LogInfo("card hand: already ", MAX_AVAILABLE_HAND_SLOTS, " hand slots, no more");
        return;
    }
    engine::LogInfo("card hand: one more hand slot");
    // Raised before card_init, which computes the geometry and deals by this count.
    available_player_hand_slots += 1;
    card_init(false);
    // Left slots move with the count, code 2 from about x 350 to 245 when a third slot opens, so
    // cards already held have to be placed again.
    update_all_cards_coords();
}

// Only the position changes. The kept slot code leaves the card in the loops over its hand during
// a drag.
void CardHand::move_to_temp_slot(int card_id) {
    temp_card_id = card_id;
    set_card_coord(card_id, temp_slot_coord);
}

void CardHand::animate_vertical_cards_shift(int delta, Callback callback) {
    std::vector<int> ids;
    std::vector<engine::Vec2> starts, ends;
    for (Hand h : {Hand::Left, Hand::Right}) {
        for (int code = 2; code <= available_player_hand_slots + 1; ++code) {
            const int id = get_card_id_by_slot_index(h, code, false);
            if (id < 0) {
                continue;
            }
            ids.push_back(id);
            starts.push_back(get_card_coord(id));
            ends.push_back(starts.back() + engine::Vec2{0, float(delta)});
        }
    }
    // With nothing to move no animation would ever finish, so the callback runs at once and the
    // chain goes on.
    if (ids.empty()) {
        if (callback) {
            callback();
        }
        return;
    }
    anim_start(std::move(ids), kShiftFrames, std::move(starts), std::move(ends), std::move(callback), true);
}

void CardHand::shift_cards() {
    // Taken and cleared at once, so a second call cannot discard the same card again.
    const int played = last_dnd_card;
    last_dnd_card = -1;
    Hand h;
    if (played < 0 || !HandOf(played, h)) {
        engine::LogInfo("card hand: shift_cards without a played card");
        return;
    }
    const int u = get_slot_index_by_card(h, played);
    // Discarding first frees code u for the slides below.
    set_card_to_slot(h, played, OUT_SLOT_INDEX);
    set_card_coord(played, get_slot_coord_by_index(h, OUT_SLOT_INDEX));
    set_visible_img_and_label(played, false, h == Hand::Right);
    std::vector<int> ids;
    std::vector<engine::Vec2> starts;
    auto slide = [&](int from, int to) {
        const int id = get_card_id_by_slot_index(h, from, false);
        if (id >= 0) {
            ids.push_back(id);
            starts.push_back(get_card_coord(id));
            set_card_to_slot(h, id, to);
        }
    };
    // Cards on the outer side of the gap step inwards, nearest first, so each target code is
    // already free. With left codes 2 to 5 held and 4 played, 3 goes to 4 and 2 to 3, which leaves
    // 2 for the next deal. The right hand mirrors this and frees its highest code.
    if (h == Hand::Left) {
        for (int s = u - 1; s >= 2; --s) {
            slide(s, s + 1);
        }
    } else {
        for (int s = u + 1; s <= available_player_hand_slots + 1; ++s) {
            slide(s, s - 1);
        }
    }
    // Playing the outermost card leaves nothing to slide, so the deal starts directly.
    if (ids.empty()) {
        fill_user_hand();
        return;
    }
    anim_start(std::move(ids), kGapFrames, std::move(starts), {}, [this] { fill_user_hand(); }, false);
}

void CardHand::JoinDeck(int card_id) {
    if (!Valid(card_id) || !InRange(card_id)) {
        engine::LogWarning("card hand: card id ", card_id, " cannot join a hand");
        if (Valid(card_id)) {
            buildButtons[size_t(card_id)].active = false;
        }
        return;
    }
    const CardProto& p = buildableList[size_t(card_id)];
    cur_card_left_slots[size_t(card_id)] = -1;
    cur_card_right_slots[size_t(card_id)] = -1;
    if (p.is_enemy || IsWithheld(p.unitName, GameControl::current_lvl)) {
        buildButtons[size_t(card_id)].active = false;
        return;
    }
    const Hand h = p.is_resource ? Hand::Left : Hand::Right;
    // Joins at the end of the list. The left hand deals from the back, so a new left card is its
    // next one; nothing is dealt before a later fill_user_hand.
    cards(h).push_back(card_id);
    set_card_to_slot(h, card_id, DECK_SLOT_INDEX);
    set_card_coord(card_id, get_slot_coord_by_index(h, DECK_SLOT_INDEX));
    set_visible_img_and_label(card_id, false, h == Hand::Right);
}

// ------------------------------------------------------------------------------------ animation

void CardHand::anim_start(std::vector<int> ids, int frames_count, std::vector<engine::Vec2> start_positions,
                          std::vector<engine::Vec2> end_positions, Callback complete, bool is_ui_hide_needed) {
    // The new callback is lost with the move, and a chain relying on it would stop there. This is
    // why presses are refused and drag ends deferred while cards move.
    if (is_animation_running) {
        engine::LogInfo("card hand: an animation runs, the new one is dropped");
        return;
    }
    animate_ids = std::move(ids);
    animate_start_positions = std::move(start_positions);
    animate_end_positions = std::move(end_positions);
    animation_complete = std::move(complete);
    animation_frames_count = frames_count;
    animate_is_ui_hide_needed = is_ui_hide_needed;
    animation_current_frames_count = 0;
    is_animation_running = true;
    TowerManager::is_need_to_process_animation = true;
}

// Frame-counted on purpose: a move of N frames shows N - 2 equal steps of 1/N and then jumps to its end on
// frame N - 1, so the HUD, which has no final jump, travels (N - 2)/N of the way.
void CardHand::anim_processing() {
    if (!is_animation_running) {
        return;
    }
    const int f = ++animation_current_frames_count;
    const size_t count = animate_ids.size();
    // Without end positions the target follows the card's current slot code, which works for deck
    // and hand slots but not for the discard pile.
    auto endOf = [&](size_t i) {
        return animate_end_positions.empty() ? get_slot_coord_by_card(animate_ids[i]) : animate_end_positions[i];
    };
    // A five-frame shift of 95 adds 19 on each of frames 1 to 3, reaching 57, and lands on 95 in
    // frame 4.
    if (f >= animation_frames_count - 1) {
        for (size_t i = 0; i < count; ++i) {
            const int id = animate_ids[i];
            set_card_coord(id, endOf(i));
            UpdateLook(Hand::Left, id, 0);
            UpdateLook(Hand::Right, id, 0);
        }
        anim_stop();
        return;
    }
    for (size_t i = 0; i < count && i < animate_start_positions.size(); ++i) {
        const engine::Vec2 step = (endOf(i) - animate_start_positions[i]) / float(animation_frames_count);
        // Tied to the first card so that the HUD moves once per frame and not once per card.
        if (i == 0 && animate_is_ui_hide_needed && CardHooks::move_hud) {
            CardHooks::move_hud(step);
        }
        set_card_coord(animate_ids[i], get_card_coord(animate_ids[i]) + step);
    }
}

void CardHand::anim_stop() {
    TowerManager::is_need_to_process_animation = false;
    animate_ids.clear();
    animate_start_positions.clear();
    animate_end_positions.clear();
    // Cleared before the callback runs, because that often starts the next move and anim_start
    // refuses while this is set.
    is_animation_running = false;
    // Moved to a local and emptied before the call, since the callback may install its successor
    // in animation_complete.
    Callback done = std::move(animation_complete);
    animation_complete = {};
    if (done) {
        done();
        return;
    }
    // Only an animation without a callback gets this far, such as the lowering of start_dnd. The
    // flag is cleared before the call, because a drag end can raise it again.
    if (is_success_dnd_stop_call_needed) {
        is_success_dnd_stop_call_needed = false;
        if (stop_dnd_deferred) {
            stop_dnd_deferred(true);
        }
    }
    if (is_fail_dnd_stop_call_needed) {
        is_fail_dnd_stop_call_needed = false;
        if (stop_dnd_deferred) {
            stop_dnd_deferred(false);
        }
    }
}

void CardHand::set_visible_img_and_label(int id, bool is_visible, bool is_tower_type_card) {
    if (Valid(id)) {
        buildButtons[size_t(id)].faceUp = is_visible;
        buildButtons[size_t(id)].towerLook = is_tower_type_card;
    }
}

// Changes the look alone: OnBuildButton does not read the alpha and makes its own tests.
void CardHand::set_disabled(int id, bool is_disabled) {
    if (Valid(id)) {
        buildButtons[size_t(id)].cannotBuyAlpha = is_disabled ? kDisabledAlpha : 0.f;
    }
}

} // namespace ZORV
