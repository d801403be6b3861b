// The card widgets: one clone of the scene's card 0 per card, with a flat glyph of its kind of building,
// its cost, its name while the pointer is on it, the dimming, and the face-down look in the piles. And the
// pointer on the cards: a press on a card in a hand slot starts its drag.
#include <cstdio>

#include "cards/card_hooks.h"
#include "cards/ui_build_button.h"
#include "core/game_control.h"
#include "core/text_localization.h"
#include "economy/select_control.h"
#include "economy/tower_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/ui/ui_events.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_widgets.h"
#include "units/unit_tower.h"

namespace ZORV {

namespace {

// Splits a 0xRRGGBB number into channels from 0 to 1: 0x2F7CF6 gives 47/255, 124/255 and 246/255.
// Being constexpr, it lets the palette below be built at compile time.
constexpr engine::Color Rgb(unsigned hex, float a = 1) {
    return {float((hex >> 16) & 0xff) / 255.f, float((hex >> 8) & 0xff) / 255.f, float(hex & 0xff) / 255.f, a};
}

constexpr engine::Color kBlue = Rgb(0x2F7CF6), kBlueDark = Rgb(0x1D4FA8), kGold = Rgb(0xF2C94C);
constexpr engine::Color kLight = Rgb(0xE8ECF2), kFrost = Rgb(0x9FD0FF), kViolet = Rgb(0x9B6BF2);
constexpr engine::Color kValid = Rgb(0x45C46A), kOutline = Rgb(0x11151C);

using Part = UIBuildButton::GlyphPart;

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Gives null when the parent, the named child or its component is missing. Widget fields filled
// from it can therefore be null and are tested before use.
template <class T> T* Child(engine::GameObject* o, const char* name) {
    engine::GameObject* c = o ? o->Find(name) : nullptr;
    return c ? c->GetComponent<T>() : nullptr;
}

void SetAlpha(engine::Graphic* g, float a) {
    if (g) {
        g->color.a = a;
    }
}

} // namespace

// Silhouettes after the buildings' meshes: barrels, a crystal, a dish, a mast, a hall with a chimney, a
// coil, an antenna; each on a dark outline.
const std::vector<Part>& UIBuildButton::GlyphFor(const std::string& n) {
    // Each part is a shape, the x and y of its centre from the icon's centre, its width and
    // height, and its colour. Parts are created in list order, so a later one lies over an earlier
    // one. The lists are static because the function returns references to them, which have to
    // outlive the call.
    static const std::vector<Part> gun = {{"", 0, -12, 30, 14, kBlueDark}, {"", 0, 6, 8, 34, kBlue},
                                          {"", 0, 24, 12, 4, kLight}};
    static const std::vector<Part> cannon = {{"circle", 0, -6, 30, 30, kBlueDark}, {"", 8, 8, 26, 12, kBlue},
                                             {"circle", 0, -6, 10, 10, kLight}};
    static const std::vector<Part> laser = {{"", 0, -16, 28, 8, kBlueDark}, {"diamond", 0, 6, 24, 36, kViolet},
                                            {"diamond", 0, 6, 8, 14, kLight}};
    static const std::vector<Part> slow = {{"", 0, -16, 8, 16, kBlueDark}, {"circle", 0, 6, 40, 18, kFrost},
                                           {"diamond", 0, 6, 12, 12, kLight}};
    static const std::vector<Part> support = {{"", 0, -4, 8, 44, kBlueDark}, {"", 0, 14, 26, 8, kValid},
                                              {"", 0, 14, 8, 26, kValid}};
    static const std::vector<Part> factory = {{"", -4, -8, 40, 24, kBlue}, {"", 12, 12, 8, 18, kBlueDark},
                                              {"", -10, -10, 8, 10, kLight}, {"", 4, -10, 8, 10, kLight}};
    static const std::vector<Part> resource = {{"circle", 0, 0, 36, 36, kGold}, {"circle", 0, 0, 20, 20, kLight},
                                               {"", 0, 0, 4, 14, kGold}};
    static const std::vector<Part> power = {{"", 0, -16, 30, 8, kBlueDark}, {"diamond", -4, 6, 16, 26, kGold},
                                            {"diamond", 4, -4, 16, 26, kGold}};
    static const std::vector<Part> guidance = {{"", 0, -8, 6, 34, kBlueDark}, {"circle", 0, 14, 26, 26, kBlue},
                                               {"diamond", 0, 14, 8, 22, kLight}};
    static const std::vector<Part> base = {{"", 0, 0, 32, 32, kBlue}};
    // The match is a case-sensitive substring and the first hit wins, so the order of these tests
    // matters. A factory whose name also holds one of the words tested before "Factory" gets that
    // word's glyph instead of the hall.
    if (Has(n, "Machine Gun")) {
        return gun;
    }
    if (Has(n, "Cannon")) {
        return cannon;
    }
    if (Has(n, "Laser")) {
        return laser;
    }
    if (Has(n, "Slowdown")) {
        return slow;
    }
    if (Has(n, "Support")) {
        return support;
    }
    if (Has(n, "Resource")) {
        return resource;
    }
    if (Has(n, "Power Plant")) {
        return power;
    }
    if (Has(n, "Guidance")) {
        return guidance;
    }
    if (Has(n, "Factory")) {
        // The hall with a mark of the unit it makes, so factories of different units tell apart.
        static const auto with = [](std::vector<Part> mark) {
            // Works on a copy, so the shared hall stays unmarked for factories that match no unit.
            // The mark goes at the end of the list to be drawn over the hall.
            std::vector<Part> g = factory;
            g.insert(g.end(), mark.begin(), mark.end());
            return g;
        };
        static const std::vector<Part> scout = with({{"circle", -12, 16, 12, 12, kGold}});
        static const std::vector<Part> buggy = with({{"circle", -18, 14, 10, 10, kGold}, {"circle", -4, 14, 10, 10, kGold}});
        static const std::vector<Part> heavy = with({{"", -10, 15, 22, 12, kGold}});
        static const std::vector<Part> rocket = with({{"diamond", -10, 18, 10, 20, kGold}});
        static const std::vector<Part> tank = with({{"", -14, 13, 16, 10, kGold}, {"", -2, 16, 14, 4, kGold}});
        // Order counts here too: a name with both "Heavy" and "Tank" gets the heavy mark, because
        // "Heavy" is tested first.
        if (Has(n, "Scout")) {
            return scout;
        }
        if (Has(n, "Buggy")) {
            return buggy;
        }
        if (Has(n, "Heavy")) {
            return heavy;
        }
        if (Has(n, "Rocket")) {
            return rocket;
        }
        if (Has(n, "Tank")) {
            return tank;
        }
        return factory;
    }
    return base;
}

// Can be called again for a card that already has a glyph, as ReplaceBuildable does: the old parts
// are destroyed and a new set is built under the icon object. The name label is set here too, so
// picture and name change together.
void UIBuildButton::MakeGlyph(Widget& w, const std::string& unitName) {
    engine::GameObject* iconObj = w.obj->Find("imgMain");
    if (!iconObj) {
        return;
    }
    engine::World& world = gameObject().world();
    for (engine::Image* g : w.glyph) {
        world.Destroy(&g->gameObject());
    }
    // The pointers must go along with their objects, since LateUpdate walks this list to set the
    // alpha.
    w.glyph.clear();
    int k = 0;
    for (const GlyphPart& g : GlyphFor(unitName)) {
        // Outline first, then the part: flat shapes with a dark 2-unit edge.
        for (int layer = 0; layer < 2; ++layer) {
            engine::GameObject* go = world.CreateObject("glyph" + std::to_string(k++), iconObj);
            auto* rt = go->AddComponent<engine::RectTransform>();
            // The growth is spread about the centre, half to each side: a part of 8 x 34 gets an
            // outline of 12 x 38.
            const float grow = layer == 0 ? 4.f : 0.f;
            rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
            rt->anchoredPosition = {g.x, g.y};
            rt->sizeDelta = {g.w + grow, g.h + grow};
            auto* img = go->AddComponent<engine::Image>();
            img->sprite = g.shape;
            img->color = layer == 0 ? kOutline : g.color;
            // The glyph must not catch the pointer. Update compares the front hit with the card's
            // own object, so a hit on a glyph part would make it drop the press.
            img->raycastTarget = false;
            w.glyph.push_back(img);
        }
    }
    if (w.name) {
        w.name->text = text_localization::get_locale(unitName);
    }
}

// Cards added after the first build get their widgets here too.
void UIBuildButton::BuildWidgets() {
    // Called from every LateUpdate, and costs one comparison once each card has its widget.
    // Widgets are only ever added here, and index i means the same card in widgets_, buildButtons
    // and buildableList.
    if (widgets_.size() >= hand.buildButtons.size()) {
        return;
    }
    engine::GameObject* card0 = gameObject().Find("Button0");
    if (!card0) {
        if (widgets_.empty()) {
            engine::LogWarning("card panel: no card 0 under ", gameObject().name(), "; the cards are not drawn");
        }
        return;
    }
    engine::World& world = gameObject().world();
    for (size_t i = widgets_.size(); i < hand.buildButtons.size(); ++i) {
        // Card 0 of the scene serves as the first widget itself; only the later cards are clones
        // of it.
        engine::GameObject* o = i == 0 ? card0 : world.Instantiate(*card0, &gameObject());
        if (i > 0) {
            o->SetName("Button" + std::to_string(i));
        }
        Widget w;
        w.obj = o;
        w.rt = o->GetComponent<engine::RectTransform>();
        w.back = o->GetComponent<engine::Image>();
        w.face = Child<engine::Image>(o, "face");
        w.alt = Child<engine::Image>(o, "imgAlt");
        w.overlay = Child<engine::Image>(o, "cannot_buy");
        w.icon = Child<engine::Image>(o, "imgMain");
        w.borderWhite = o->Find("border_white");
        w.borderBlack = o->Find("border_black");
        w.cost = Child<engine::Text>(o, "lbMain");
        w.nameObj = o->Find("name");
        w.name = w.nameObj ? w.nameObj->GetComponent<engine::Text>() : nullptr;
        if (i > 0) {
            // A clone of card 0 carries card 0's glyph; it gets its own.
            if (engine::GameObject* iconObj = o->Find("imgMain")) {
                // Loops over a copy of the child list, so destroying a child cannot upset the
                // iteration.
                for (engine::GameObject* c : std::vector<engine::GameObject*>(iconObj->children())) {
                    world.Destroy(c);
                }
            }
        }
        MakeGlyph(w, hand.buildableList[i].unitName);
        widgets_.push_back(std::move(w));
    }
}

// Swaps the building behind a card while the card keeps its index, so whatever refers to the card
// by id still finds it. Does nothing without a panel instance, without a tower or with an index
// outside the list.
void UIBuildButton::ReplaceBuildable(int idx, UnitTower* tower) {
    UIBuildButton* b = instance.get();
    if (!b || !tower || idx < 0 || idx >= int(b->hand.buildableList.size())) {
        return;
    }
    CardProto& p = b->hand.buildableList[size_t(idx)];
    p.unitName = tower->unitName;
    p.is_enemy = tower->is_enemy();
    p.is_resource = tower->IsResource();
    p.prefabID = tower->prefabID;
    p.tower = tower;
    b->RefreshCosts();
    // The card may not have a widget yet. In that case BuildWidgets makes the glyph later from the
    // name stored above.
    if (size_t(idx) < b->widgets_.size()) {
        b->MakeGlyph(b->widgets_[size_t(idx)], p.unitName);
    }
}

// Appends a card to the end of the list, so existing ids do not shift. The prototype and its
// button are added together to keep both lists the same length; the widget follows at the next
// LateUpdate.
void UIBuildButton::NewBuildable(UnitTower* tower) {
    UIBuildButton* b = instance.get();
    if (!b || !tower) {
        return;
    }
    CardHand& h = b->hand;
    CardProto p;
    p.unitName = tower->unitName;
    p.is_enemy = tower->is_enemy();
    p.is_resource = tower->IsResource();
    p.prefabID = tower->prefabID;
    p.tower = tower;
    h.buildableList.push_back(std::move(p));
    h.buildButtons.emplace_back();
    b->RefreshCosts();
    const int id = int(h.buildableList.size()) - 1;
    if (id < CardHand::MAX_CARD_IDS) {
        tower->id = id;
    }
    // Once either id list has entries, the new card has to be joined to the deck separately. An id
    // at or past the limit is joined in any case, and its tower gets no id above. With both lists
    // empty and a lower id, nothing is joined here.
    if (!h.attack_cards_ids.empty() || !h.towers_cards_ids.empty() || id >= CardHand::MAX_CARD_IDS) {
        h.JoinDeck(id);
    }
}

// Copies the hand's model onto the widgets, one way only: position, width, face, dimming, cost and
// name are all taken from the card elements. A change made directly to these widget properties is
// overwritten on the next pass while the card is active.
void UIBuildButton::LateUpdate() {
    BuildWidgets();
    char buf[32];
    for (size_t i = 0; i < widgets_.size() && i < hand.buildButtons.size(); ++i) {
        Widget& w = widgets_[i];
        const CardElement& e = hand.buildButtons[i];
        if (w.obj->activeSelf() != e.active) {
            w.obj->SetActive(e.active);
        }
        if (!e.active || !w.rt) {
            continue;
        }
        w.rt->anchoredPosition = e.pos;
        // The model's width is in pulse units, so it is scaled: at kPulseRestWidth the widget is
        // exactly CARD_SIZE.x wide, and a lesson's one-unit pulse changes it in proportion.
        w.rt->sizeDelta.x = e.width * CardHand::CARD_SIZE.x / CardHand::kPulseRestWidth;
        // Turning a card over is done with alpha: the face, icon, glyph and cost take this value,
        // and the back takes the remainder, so exactly one side shows.
        const float up = e.faceUp ? 1.f : 0.f;
        for (engine::Image* g : w.glyph) {
            SetAlpha(g, up);
        }
        SetAlpha(w.icon, up);
        SetAlpha(w.face, up);
        SetAlpha(w.alt, 1 - up);
        if (w.alt) {
            w.alt->color = e.towerLook ? engine::Color{kBlueDark.r, kBlueDark.g, kBlueDark.b, 1 - up}
                                       : engine::Color{0.66f, 0.35f, 0.07f, 1 - up};
        }
        if (w.borderWhite) {
            w.borderWhite->SetActive(e.towerLook);
        }
        if (w.borderBlack) {
            w.borderBlack->SetActive(!e.towerLook);
        }
        if (w.overlay) {
            w.overlay->color = {0, 0, 0, e.cannotBuyAlpha};
        }
        if (w.cost) {
            std::snprintf(buf, sizeof buf, "%.0f", double(hand.buildableList[i].cost));
            // The text is compared with the last one written, so the label is assigned only when
            // the rounded cost changes.
            if (w.costText != buf) {
                w.costText = buf;
                w.cost->text = buf;
            }
            // Money gold on the dark face in both hands.
            w.cost->color = {kGold.r, kGold.g, kGold.b, up};
        }
        if (w.name) {
            // Shown by alpha, never by activity: the label keeps its layout, hovered or not, so the
            // scene is the same whether a pointer went over the card or not.
            const bool show = e.faceUp && (int(i) == hovered_ || int(i) == hand.last_dnd_card);
            w.name->color.a = show ? 1.f : 0.f;
        }
    }
}

// Returns the id of the card under a screen point, or -1. Only visible cards in a hand slot count,
// so cards in the piles cannot be hovered or pressed. Where two cards overlap, the lower id wins.
int UIBuildButton::CardAt(engine::Vec2 screen) const {
    for (size_t i = 0; i < widgets_.size(); ++i) {
        const Widget& w = widgets_[i];
        if (!w.rt || !w.obj->activeInHierarchy()) {
            continue;
        }
        const int id = int(i);
        if (!CardHand::is_hand_slot(Hand::Left, id) && !CardHand::is_hand_slot(Hand::Right, id)) {
            continue;
        }
        if (w.rt->screenRect().Contains(screen)) {
            return id;
        }
    }
    return -1;
}

// Carries out a press on a card and tells whether a drag began. The order matters: OnBuildButton
// may refuse the card before anything else is touched, and start_dnd comes last, so a drag tower
// that cannot be created leaves no drag running. By then the unit selection has already been
// cleared.
bool UIBuildButton::TakeUp(int card, bool withDragTower) {
    if (!hand.OnBuildButton(card)) {
        return false;
    }
    UnitTower* proto = hand.buildableList[size_t(card)].tower;
    if (!proto) {
        return false;
    }
    SelectControl::ClearUnit();
    if (withDragTower && !TowerManager::CreateDragNDropTower(proto)) {
        return false;
    }
    hand.start_dnd(card);
    return true;
}

// Handles the pointer once per frame: first it completes a take-up sent as a command in the frame
// before, then it finds the hovered card, and last it acts on a new press.
void UIBuildButton::Update() {
    engine::Engine* eng = engine::Engine::Current();
    if (!eng || widgets_.empty()) {
        return;
    }
    const engine::Input& in = eng->input();
    // The take-up sent last frame has been carried out: the tower that follows the pointer is the
    // window's own, so a replay, which has no pointer, goes without it.
    if (pendingTake_ >= 0) {
        // The tower is made only if the command really started a drag of this same card and no
        // drag tower exists yet.
        if (hand.is_dnd_in_progress && hand.last_dnd_card == pendingTake_ && !TowerManager::GetDragNDropTower()) {
            TowerManager::CreateDragNDropTower(hand.buildableList[size_t(pendingTake_)].tower);
        }
        // Cleared whatever the outcome, so a refused take-up is not tried again and cannot attach
        // a tower to a later drag.
        pendingTake_ = -1;
    }
    engine::Vec2 pointer = in.mousePosition();
    bool press = in.GetMouseButtonDown(0);
    // While a finger is down, the first touch replaces the mouse position, and its beginning
    // counts as a press.
    if (in.touchCount() > 0) {
        const engine::Touch& t = in.GetTouch(0);
        pointer = t.position;
        press = press || t.phase == engine::TouchPhase::Began;
    }
    hovered_ = CardAt(pointer);
    // A dialog drawn over the hands (the research screen, a menu) takes the press itself.
    if (press && hovered_ >= 0) {
        const std::vector<engine::GameObject*> hits = engine::RaycastUI(eng->world(), pointer);
        // With no hits at all the press stands; it is dropped only when something other than the
        // card lies in front.
        if (!hits.empty() && hits.front() != widgets_[size_t(hovered_)].obj) {
            press = false;
        }
    }
    TellPlaces();
    // The press goes out as a command when the window records; its money check and message are part of
    // the game.
    if (press && hovered_ >= 0 && hand.temp_card_id < 0 && !hand.is_animation_running && !hand.is_dnd_in_progress) {
        if (CardHooks::take_card) {
            CardHooks::take_card(hovered_);
            // Only remembered here, because the command has not been carried out yet; the next
            // Update looks at the result.
            pendingTake_ = hovered_;
        } else {
            TakeUp(hovered_, true);
        }
    }
}

} // namespace ZORV

namespace ZORV {

// Reports two kinds of rest to the log or the hook: the hands' card places after they stop moving,
// and the camera's standstill during a drag. Both count consecutive calls, so it has to run once
// per frame.
void UIBuildButton::TellPlaces() {
    const bool moving = hand.is_animation_running || !hand.is_card_inited || hand.is_dnd_in_progress;
    restFrames_ = moving ? 0 : restFrames_ + 1;
    // The widgets take the cards' places a frame after the model, and are laid out a frame later.
    if (restFrames_ == 3) {
        const float height = float(engine::Screen::height);
        for (ZORV::Hand side : {ZORV::Hand::Left, ZORV::Hand::Right}) {
            // Hand places start at code 2, so three available slots would mean codes 2, 3 and 4.
            for (int code = 2; code <= CardHand::available_player_hand_slots + 1; ++code) {
                const int id = hand.get_card_id_by_slot_index(side, code, false);
                if (id < 0 || size_t(id) >= widgets_.size() || !widgets_[size_t(id)].rt) {
                    continue;
                }
                const engine::Rect r = widgets_[size_t(id)].rt->screenRect();
                const CardProto& p = hand.buildableList[size_t(id)];
                // Logs the card's centre with y counted from the top of the window, while the
                // rectangle counts from the bottom: with height 720, y 20 and card height 100 the
                // centre is at 70, logged as 650.
                engine::LogInfo("card hand: at rest, card ", id, " (", p.unitName, ", ", p.cost, ") ",
                                side == ZORV::Hand::Left ? "left" : "right", " code ", code, " at window ",
                                int(r.x + r.width / 2), " ", int(height - (r.y + r.height / 2)));
            }
        }
    }
    engine::Camera* cam = engine::Camera::main();
    if (!hand.is_dnd_in_progress || !cam) {
        // Resetting outside a drag lets the next drag be reported again.
        dragTold_ = false;
        stillFrames_ = 0;
        return;
    }
    const engine::Vec3 pos = cam->transform().position();
    // The limit is on the squared distance, so a move of less than 0.0001 units counts as still.
    // The field of view must match exactly, since a zoom also shifts where things appear on
    // screen.
    const bool still = (pos - lastCamPos_).SqrLength() < 1e-8f && cam->fieldOfView == lastFov_;
    stillFrames_ = still ? stillFrames_ + 1 : 0;
    lastCamPos_ = pos;
    lastFov_ = cam->fieldOfView;
    // Ten still frames in a row are needed, so a brief halt of the camera does not count, and the
    // flag keeps the report to one per drag.
    if (!dragTold_ && stillFrames_ >= 10 && !hand.is_animation_running) {
        dragTold_ = true;
        if (CardHooks::drag_view_settled) {
            CardHooks::drag_view_settled(hand.last_dnd_card);
        }
    }
}

} // namespace ZORV
