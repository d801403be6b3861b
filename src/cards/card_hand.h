#pragma once
// The player's build cards: two hands (attack cards = factories on the left, tower cards on the right),
// each with a deck pile, a discard pile and two to four hand slots. A card's place in a hand is one
// integer code per hand (-1 not in this hand, 0 discard, 1 deck, 2 and up hand slots). Every move writes
// the code at once and then animates the card element over a fixed number of frames; one animation runs
// at a time and its completion callback starts the next move, so a deal is a chain of single-card moves.
//
// This is the model and flow without a scene: the card elements are plain records the scene component
// copies onto its widgets, and the prototypes are plain records it fills from the tower manager.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace ZORV {

class UnitTower;

enum class Hand { Left, Right };

// What the hand needs from a buildable prototype; card id = index into the buildable list.
struct CardProto {
    std::string unitName;
    bool is_enemy = false;
    bool is_resource = false; // attack card (left hand) when true
    float cost = 0;           // money, the first entry of the build cost
    int prefabID = -1;
    UnitTower* tower = nullptr; // the prototype itself, where a scene has one
};

// The visible state of one card element, in reference-canvas units (x right, y up).
struct CardElement {
    engine::Vec2 pos;
    bool active = true;
    bool faceUp = false;
    int depth = 0;             // drawing order among the card panel's children
    float cannotBuyAlpha = 0;  // 0.45 when the card is dimmed
    float width = 77;          // the tutorial pulse breathes it
    bool towerLook = false;    // right-hand back and border colours
    bool interactable = true;  // the tower limit of its prototype allows another one
};

class CardHand {
public:
    using Callback = std::function<void()>;

    static constexpr int MAX_AVAILABLE_HAND_SLOTS = 4;
    static constexpr int MAX_CARD_IDS = 30;
    static constexpr int DECK_SLOT_INDEX = 1;
    static constexpr int OUT_SLOT_INDEX = 0;
    static constexpr engine::Vec2 CARD_SIZE{70, 144};
    static constexpr engine::Vec2 TEMP_SLOT_COORD{-70, 0};
    static constexpr int CARD_X_GAP = 35;
    static constexpr float kDisabledAlpha = 0.45f;
    static constexpr int kDealFrames = 10;
    static constexpr int kRecycleFrames = 10;
    static constexpr int kGapFrames = 5;
    static constexpr int kShiftFrames = 5;
    static constexpr int kDragLowering = 95;
    static constexpr float kPulseRestWidth = 77;

    // Kept for the process, across scene reloads.
    static inline std::array<int, MAX_CARD_IDS> cur_card_left_slots{};
    static inline std::array<int, MAX_CARD_IDS> cur_card_right_slots{};
    static inline int available_player_hand_slots = 2;
    static inline bool is_cards_in_normal_position = true;
    static inline CardHand* instance = nullptr;

    // Scene data.
    std::vector<CardProto> buildableList;
    std::vector<CardElement> buildButtons;
    engine::Vec2 canvas{1366, 768}; // reference width and height (scale factor x screen size)
    int parent_y = 150;

    // Geometry, per slot code 0 ... MAX_AVAILABLE_HAND_SLOTS + 1.
    std::array<engine::Vec2, MAX_AVAILABLE_HAND_SLOTS + 2> left_slots_coords{};
    std::array<engine::Vec2, MAX_AVAILABLE_HAND_SLOTS + 2> right_slots_coords{};
    engine::Vec2 temp_slot_coord;
    engine::Vec2 left_hand_base_coord, right_hand_base_coord;

    // Hands and flow.
    std::vector<int> attack_cards_ids;
    std::vector<int> towers_cards_ids;
    int temp_card_id = -1;
    int last_dnd_card = -1; // card being dragged (the element of `last_dnd_game_obj`)
    bool is_card_inited = false;
    int last_sended_left_card_id = -1;
    int last_sended_right_card_id = -1;
    int left_cards_base_depth = 0;
    int right_cards_base_depth = 0;

    // The animation engine.
    std::vector<int> animate_ids;
    std::vector<engine::Vec2> animate_start_positions;
    std::vector<engine::Vec2> animate_end_positions;
    Callback animation_complete;
    int animation_frames_count = -1;
    int animation_current_frames_count = 0;
    bool is_animation_running = false;
    bool animate_is_ui_hide_needed = false;
    bool is_success_dnd_stop_call_needed = false;
    bool is_fail_dnd_stop_call_needed = false;

    // Drag state.
    bool is_pause_was_set_by_zoom = true;
    bool is_dnd_in_progress = false;
    bool is_no_need_to_process_release = false;
    // The deferred end of a drag; installed by the drag code.
    std::function<void(bool success)> stop_dnd_deferred;

    // Affordability.
    static inline int del = 3;

    // The drag lessons' breathing card (-1 none) and its direction.
    int pulse_card = -1;
    bool is_need_to_scale_up = true;
    bool is_need_to_scale_down = false;

    // Process-start values of the class-wide fields.
    static void ResetStatics();

    // ---- model queries (no animation)
    // Refuses ids outside 0 ... MAX_CARD_IDS - 1 with a warning: -1 for a read, nothing written.
    static int get_slot_index_by_card(Hand h, int card_id);
    static void set_card_to_slot(Hand h, int card_id, int to_slot_index);
    static void set_card_to_player_hand_slot(Hand h, int card_id, int hand_index) {
        set_card_to_slot(h, card_id, hand_index + 1);
    }
    static int get_left_slot_index_by_card(int id) { return get_slot_index_by_card(Hand::Left, id); }
    static int get_right_slot_index_by_card(int id) { return get_slot_index_by_card(Hand::Right, id); }
    static bool is_hand_card(Hand h, int id) { return get_slot_index_by_card(h, id) >= 0; }
    static bool is_deck_slot(Hand h, int id) { return get_slot_index_by_card(h, id) == DECK_SLOT_INDEX; }
    static bool is_out_slot(Hand h, int id) { return get_slot_index_by_card(h, id) == OUT_SLOT_INDEX; }
    static bool is_hand_slot(Hand h, int id) { return get_slot_index_by_card(h, id) > DECK_SLOT_INDEX; }
    static bool is_deck_slot(int id) { return is_deck_slot(Hand::Left, id) || is_deck_slot(Hand::Right, id); }
    static bool is_out_slot(int id) { return is_out_slot(Hand::Left, id) || is_out_slot(Hand::Right, id); }
    // The hand a card belongs to; false when in neither.
    static bool HandOf(int id, Hand& out);

    const std::vector<int>& cards(Hand h) const { return h == Hand::Left ? attack_cards_ids : towers_cards_ids; }
    std::vector<int>& cards(Hand h) { return h == Hand::Left ? attack_cards_ids : towers_cards_ids; }
    int get_card_id_by_slot_index(Hand h, int slot_index, bool is_random) const;
    int get_card_id_by_hand_index(Hand h, int hand_index) const {
        return get_card_id_by_slot_index(h, hand_index + 1, false);
    }
    int get_deck_card_id(Hand h, bool is_random) const;
    int get_deck_cards_count(Hand h) const { return CountCode(h, [](int c) { return c == DECK_SLOT_INDEX; }); }
    int get_out_cards_count(Hand h) const { return CountCode(h, [](int c) { return c == OUT_SLOT_INDEX; }); }
    int get_hand_cards_count(Hand h) const { return CountCode(h, [](int c) { return c > DECK_SLOT_INDEX; }); }
    int get_free_hand_slots_count(Hand h) const;
    // Hand index of the outermost free slot (lowest code on the left, highest on the right), or -1.
    int get_last_free_hand_slot_index(Hand h) const;
    int get_in_game_card_count() const { return int(buildButtons.size()); }
    engine::Vec2 get_slot_coord_by_index(Hand h, int code) const;
    // Deck or hand slot position of a card in either hand; (0, 0) with an error line otherwise.
    engine::Vec2 get_slot_coord_by_card(int card_id) const;
    engine::Vec2 get_card_coord(int card_id) const;
    void set_card_coord(int card_id, engine::Vec2 p);

    // ---- hand geometry
    void ComputeHandSlots();
    void ComputePiles();

    // Withheld at `level`: the card type of the unlock list from position `level` on (levels 1 ... 9).
    static bool IsWithheld(const std::string& unitName, int level);

    // ---- flow
    void setup_slots();
    void card_init(bool with_shuffle);
    static std::vector<int>& shuffle(std::vector<int>& list);
    void shuffle_and_move_all_cards_to_decks();
    void fill_user_hand();
    void send_card_from_out_to_deck(Hand h);
    void update_all_cards_coords();
    // One more hand slot per hand, up to MAX_AVAILABLE_HAND_SLOTS; beyond it only a log line.
    void update_available_cards();
    void move_to_temp_slot(int card_id);
    void animate_vertical_cards_shift(int delta, Callback callback);
    void shift_cards();
    // A card added after the hands were built joins its own hand's deck.
    void JoinDeck(int card_id);

    // ---- animation engine
    void anim_start(std::vector<int> ids, int frames_count, std::vector<engine::Vec2> start_positions,
                    std::vector<engine::Vec2> end_positions, Callback complete, bool is_ui_hide_needed);
    void anim_processing();
    void anim_stop();

    // ---- affordability and drag
    // Dims what the player cannot buy with `cur_cash`, counts down to the help button, then gives the
    // computer opponent one purchase attempt.
    void update_availability_to_buy(int cur_cash);
    // The dimming and the help-button countdown alone; answers the affordable cards in hand slots.
    int dim_cards(int cur_cash);
    // The money manager has `cost`; otherwise false with the money message once the level takes input.
    static bool CheckCost(const std::vector<float>& cost);
    // May a press on the card start a drag (tutorial step, pause, piles, money; none while a card
    // animation runs or another card is dragged).
    bool OnBuildButton(int card_id);
    void start_dnd(int card_id);
    void stop_dnd(bool success_build);
    void on_ui_btn_released(bool success_build) { stop_dnd(success_build); }
    // A play of the card `card_id` from its hand slot: `build` builds and pays (false when refused).
    // Without a running drag (a replay) the card is taken up at once; the end of the play is the same.
    bool PlayCard(int card_id, const std::function<bool()>& build);

    void set_visible_img_and_label(int id, bool is_visible, bool is_tower_type_card);
    void set_disabled(int id, bool is_disabled);

private:
    template <class F> int CountCode(Hand h, F f) const {
        int n = 0;
        for (int id : cards(h)) {
            n += f(get_slot_index_by_card(h, id)) ? 1 : 0;
        }
        return n;
    }
    void DealOne(Hand h);
    void LessonDragEnd(bool success);
    void UpdateLook(Hand h, int card_id, int k);
    bool Valid(int id) const { return id >= 0 && id < int(buildButtons.size()); }
};

} // namespace ZORV
