#pragma once
// The level's card panel: one card per buildable prototype of the tower manager, dealt into the two hands
// once the player's base tower stands. It steps the card animation for the tower manager, refreshes the
// dimming for the money manager (and so drives the enemy's purchases), and grows the hands when the base
// finishes an upgrade. The card widgets are drawn from its card records.
#include <string>
#include <vector>

#include "cards/card_hand.h"
#include "core/event.h"
#include "platform/engine/component.h"
#include "platform/engine/singleton.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace ZORV {

class UIBuildButton : public engine::Component {
    ZORV_COMPONENT(UIBuildButton)
public:
    int parent_y = 150;

    CardHand hand;
    static inline engine::Singleton<UIBuildButton> instance;

    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    // Presses, hovers and releases on cards (mouse and touch).
    void Update() override;
    // Copies the card records onto the card widgets.
    void LateUpdate() override;

    // Reads the tower manager's buildable list into the card records (once per scene).
    void BuildCards();
    void OnNewTower(UnitTower* tower);
    // Each card takes presses exactly while its prototype's tower limit allows another tower.
    void UpdateBuildableStatus();
    // The prototypes' current money costs into the card records (perks may change them).
    void RefreshCosts();

    // A prototype added to the buildable list after the cards were made: a new card, on its own hand's
    // deck once the hands exist (enemy and withheld cards stay out).
    static void NewBuildable(UnitTower* tower);
    // Card `idx` builds `tower` from now on.
    static void ReplaceBuildable(int idx, UnitTower* tower);

    // The panel fades in and out as the game's other panels do. Show fades in over 0.25 s (`instant` is
    // not used, as for the build menu); Hide hides at once unless `instant` is false.
    static void Show(bool instant = false);
    static void Hide(bool instant = true);

    // The scene's card hand; null without a card panel.
    static CardHand* Hand();

    // One flat glyph per kind of building, in a 60 x 60 box (x right, y up from the centre).
    struct GlyphPart {
        const char* shape; // "" box, "circle", "rounded", "diamond"
        float x, y, w, h;
        engine::Color color;
    };
    static const std::vector<GlyphPart>& GlyphFor(const std::string& unitName);

    // A press on the card: the checks of a press, then the drag start (and the tower that follows the
    // pointer, `withDragTower`). False when the press starts nothing (a refused press says why).
    bool TakeUp(int card, bool withDragTower);

    // The card under a screen point (pixels, origin bottom-left), in a hand slot; -1 when none.
    int CardAt(engine::Vec2 screen) const;
    int hoveredCard() const { return hovered_; }

private:
    struct Widget {
        engine::GameObject* obj = nullptr;
        engine::RectTransform* rt = nullptr;
        engine::Image* back = nullptr;
        engine::Image* face = nullptr;
        engine::Image* alt = nullptr;
        engine::Image* overlay = nullptr;
        engine::GameObject* borderWhite = nullptr;
        engine::GameObject* borderBlack = nullptr;
        engine::Text* cost = nullptr;
        engine::Text* name = nullptr;
        engine::GameObject* nameObj = nullptr;
        std::vector<engine::Image*> glyph;
        engine::Image* icon = nullptr;
        std::string costText;
    };
    void BuildWidgets();
    void MakeGlyph(Widget& w, const std::string& unitName);
    // Log lines for tools that drive the window: the cards' places once the hands rest, and the drop
    // cells once the view rests during a drag.
    void TellPlaces();
    int restFrames_ = 0;
    int stillFrames_ = 0;
    bool dragTold_ = false;
    engine::Vec3 lastCamPos_;
    float lastFov_ = 0;
    Subscription<UnitTower*> newTowerSub_;
    std::vector<Widget> widgets_;
    int hovered_ = -1;
    int pendingTake_ = -1; // take-up sent as a command, not yet seen carried out
};

} // namespace ZORV
