// Pointer events, "pointer over UI", and the controls driven by them (button, slider, input field), fed
// through the engine's input snapshot one frame at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/ui_widgets.h"

using namespace engine;

namespace {

// Shared by the recorders of a test, so the order of entries is the order in which events arrived
// across objects. SetUp clears it and TakeLog empties it.
std::vector<std::string> gLog;

// Writes every pointer event it gets as "<object> <event> <pointer id>".
class Recorder : public Component,
                 public PointerEnterHandler,
                 public PointerExitHandler,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler {
    ZORV_COMPONENT(Recorder)
public:
    void Log(const char* what, const PointerEventData& e) {
        // Gives lines such as "Card enter -1". In these tests the mouse reports id -1 and the
        // first finger id 0.
        gLog.push_back(name() + " " + what + " " + std::to_string(e.pointerId));
    }
    void OnPointerEnter(const PointerEventData& e) override { Log("enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Log("exit", e); }
    void OnPointerDown(const PointerEventData& e) override { Log("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Log("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Log("click", e); }
    void OnBeginDrag(const PointerEventData& e) override { Log("begindrag", e); }
    void OnDrag(const PointerEventData& e) override { Log("drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Log("enddrag", e); }
};

// Game code reading the flag in its own Update, as the map input does.
class OverUiProbe : public Component {
    ZORV_COMPONENT(OverUiProbe)
public:
    // Runs inside engine.Frame(), so seen keeps what game code read during the latest frame, not
    // the state after it.
    void Update() override { seen = Engine::Current()->input().pointerOverUI(); }
    bool seen = false;
};

// Googletest builds a new fixture for each test, so each test starts with its own engine and one
// empty canvas. The helpers queue input and run frames; handlers have run by the time Move, Down,
// Up or Click returns, so tests can assert straight after them.
class UiEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is static state that outlives the engine, so the old values are kept for
        // TearDown. The fixed size comes before the canvas is made, because the tests use absolute
        // pixel positions.
        saved_ = {Screen::width, Screen::height};
        Screen::width = 1366;
        Screen::height = 768;
        gLog.clear();
        canvasObj = engine.world().CreateObject("Canvas");
        canvasObj->AddComponent<Canvas>();
        canvasObj->AddComponent<RectTransform>();
    }
    void TearDown() override {
        Screen::width = saved_.first;
        Screen::height = saved_.second;
    }

    // A widget at a pixel rectangle of the parent's lower-left corner (the canvas scale is 1 here).
    RectTransform* Rect(const std::string& name, engine::Rect r, GameObject* parent = nullptr) {
        // Without a parent the widget goes directly under the canvas. Such widgets are siblings in
        // creation order, which decides which one lies on top where they overlap.
        GameObject* o = engine.world().CreateObject(name, parent ? parent : canvasObj);
        auto* rt = o->AddComponent<RectTransform>();
        // With anchors and pivot all at zero, the position is the offset between the two
        // lower-left corners and sizeDelta is the plain size. A {10, 10, 50, 50} child of a parent
        // at {200, 0} covers 210..260 x 10..60.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return rt;
    }
    GameObject* Box(const std::string& name, engine::Rect r, GameObject* parent = nullptr) {
        RectTransform* rt = Rect(name, r, parent);
        // The Image is what makes the rectangle catch the pointer and appear in the draw list; a
        // bare Rect has no graphic.
        rt->gameObject().AddComponent<Image>();
        return &rt->gameObject();
    }
    GameObject* Recorded(const std::string& name, engine::Rect r, GameObject* parent = nullptr) {
        GameObject* o = Box(name, r, parent);
        o->AddComponent<Recorder>();
        return o;
    }

    // Only queues the event. A test can call it several times before one engine.Frame() to put
    // several events into the same frame.
    void Send(InputEventType type, Vec2 pos, int finger = 0) {
        InputEvent e;
        e.type = type;
        e.pos = pos;
        e.finger = finger;
        engine.QueueInput(e);
    }
    void Move(Vec2 p) {
        Send(InputEventType::PointerMove, p);
        engine.Frame();
    }
    void Down(Vec2 p) {
        Send(InputEventType::PointerDown, p);
        engine.Frame();
    }
    void Up(Vec2 p) {
        Send(InputEventType::PointerUp, p);
        engine.Frame();
    }
    // Press and release fall into two separate frames, so the pressed state exists for a whole
    // frame before the click.
    void Click(Vec2 p) {
        Down(p);
        Up(p);
    }
    // The parameter type needs the engine:: prefix because this method's own name hides the short
    // one; Rect has the same clash.
    void Key(engine::Key k) {
        InputEvent e;
        e.type = InputEventType::KeyDown;
        e.key = k;
        engine.QueueInput(e);
        e.type = InputEventType::KeyUp;
        engine.Frame();
        // The release is queued after the frame has run, so it waits for the next engine.Frame(),
        // where it arrives together with whatever the test queues next.
        engine.QueueInput(e);
    }
    // The whole string travels as one Text event, so a field may have to take just part of it, as
    // the character limit check shows.
    void Type(const std::string& utf8) {
        InputEvent e;
        e.type = InputEventType::Text;
        e.text = utf8;
        engine.QueueInput(e);
        engine.Frame();
    }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> out;
        // Swapping with an empty vector both returns and clears the log, so each check sees just
        // the events since the previous call. A call with an ignored result discards setup events.
        out.swap(gLog);
        return out;
    }
    Color DrawnColor(const std::string& sprite) {
        std::vector<UIDrawItem> items;
        // Builds the list straight from the world without running a frame, so it shows the widgets
        // as they stand right now.
        CollectUIDrawList(engine.world(), items);
        for (auto& it : items) {
            if (it.kind == UIDrawItem::Kind::Image && it.sprite == sprite) {
                return it.color;
            }
        }
        // ADD_FAILURE does not stop the test, so the caller still gets a default colour and may
        // report further mismatches after this one.
        ADD_FAILURE() << "no image " << sprite;
        return {};
    }

    // The member shares its name with the namespace. engine::Rect still compiles because a name
    // before :: is looked up only among namespaces, types and templates.
    Engine engine;
    GameObject* canvasObj = nullptr;

private:
    std::pair<int, int> saved_;
};

using Log = std::vector<std::string>;

TEST_F(UiEventsTest, MouseEntersPressesClicksAndLeavesNestedElements) {
    GameObject* panel = Recorded("Panel", {100, 100, 300, 200});
    Recorded("Card", {50, 50, 70, 100}, panel); // at 150..220 x 150..250 on screen
    Move({10, 10});
    EXPECT_EQ(TakeLog(), Log{});
    // The point lies in both rectangles, so a single move enters the child and then its parent.
    // The press further down is reported by the card alone.
    Move({160, 160});
    EXPECT_EQ(TakeLog(), (Log{"Card enter -1", "Panel enter -1"}));
    Move({170, 170}); // moving inside sends nothing
    EXPECT_EQ(TakeLog(), Log{});
    Down({170, 170});
    EXPECT_EQ(TakeLog(), Log{"Card down -1"});
    // A shift of two pixels right and one up stays a click: the pointer is on the same element and
    // has not started a drag.
    Up({172, 171});
    EXPECT_EQ(TakeLog(), (Log{"Card up -1", "Card click -1"}));
    // x = 350 is outside the card's 150..220 but inside the panel's 100..400. The panel was
    // entered already, so it gets no second enter.
    Move({350, 120}); // still on the panel
    EXPECT_EQ(TakeLog(), Log{"Card exit -1"});
    Move({600, 600});
    EXPECT_EQ(TakeLog(), Log{"Panel exit -1"});
}

TEST_F(UiEventsTest, DragPastTheThresholdReplacesTheClickAndUpGoesToThePressedElement) {
    Recorded("Card", {100, 100, 70, 100});
    // The pointer was not on the card before, so this frame logs an enter as well as the down.
    // Both are dropped here.
    Down({110, 110});
    TakeLog();
    Move({115, 110}); // under the threshold: still a possible click
    EXPECT_EQ(TakeLog(), Log{});
    // Now 20 pixels from the press instead of 5. Crossing the threshold sends the begin and the
    // first drag in the same frame.
    Move({130, 110});
    EXPECT_EQ(TakeLog(), (Log{"Card begindrag -1", "Card drag -1"}));
    Move({300, 400}); // leaves the card while dragging
    EXPECT_EQ(TakeLog(), (Log{"Card exit -1", "Card drag -1"}));
    Up({300, 400});
    EXPECT_EQ(TakeLog(), (Log{"Card up -1", "Card enddrag -1"}));

    // A press released far away on another element: the jump is a drag, the up goes to the pressed
    // element, and neither gets a click.
    Recorded("Other", {500, 100, 50, 50});
    // The pointer was left at 300, 400, so the press first enters the card again. The release then
    // brings its own new position, and one frame has to produce the hover change, the whole drag
    // and the up, in that order.
    Down({110, 110});
    Up({510, 110});
    EXPECT_EQ(TakeLog(), (Log{"Card enter -1", "Card down -1", "Card exit -1", "Other enter -1",
                              "Card begindrag -1", "Card drag -1", "Card up -1", "Card enddrag -1"}));
}

TEST_F(UiEventsTest, FirstFingerIsPointerZeroAndStandsInForTheMouse) {
    Recorded("Card", {100, 100, 70, 100});
    auto* probe = engine.world().CreateObject("Probe")->AddComponent<OverUiProbe>();
    // No move comes before a touch, so the enter and the down share a frame.
    Send(InputEventType::TouchDown, {110, 110});
    engine.Frame();
    EXPECT_EQ(TakeLog(), (Log{"Card enter 0", "Card down 0"}));
    EXPECT_TRUE(probe->seen);
    auto* events = UIEventSystem::Current();
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->IsPointerOverUI(0));
    EXPECT_FALSE(events->IsPointerOverUI(-1));

    Send(InputEventType::TouchDown, {600, 600}, 1); // a second finger is not a UI pointer
    Send(InputEventType::TouchMove, {140, 110});
    engine.Frame();
    EXPECT_EQ(TakeLog(), (Log{"Card begindrag 0", "Card drag 0"}));
    // The card gets its up but no exit in this frame, although the finger has lifted. The exit is
    // logged in the next frame, once the second finger is up too.
    Send(InputEventType::TouchUp, {140, 110});
    engine.Frame();
    EXPECT_EQ(TakeLog(), (Log{"Card up 0", "Card enddrag 0"}));
    Send(InputEventType::TouchUp, {600, 600}, 1);
    engine.Frame(); // no finger left: the pointer is gone
    EXPECT_EQ(TakeLog(), Log{"Card exit 0"});
    EXPECT_FALSE(probe->seen);

    // After the exit a new touch starts from nothing and enters the card again. One pixel of
    // travel still counts as a click, and the release frame again holds no exit.
    Send(InputEventType::TouchDown, {120, 120});
    engine.Frame();
    Send(InputEventType::TouchUp, {121, 120});
    engine.Frame();
    EXPECT_EQ(TakeLog(), (Log{"Card enter 0", "Card down 0", "Card up 0", "Card click 0"}));
}

TEST_F(UiEventsTest, PointerOverUiFollowsRaycastTargetsAndOpacityGroups) {
    // The widgets stand in a row 100 pixels apart, so each test point touches one setup and the
    // result cannot come from a neighbour.
    Box("Image", {0, 0, 100, 100});
    Rect("Label", {100, 0, 100, 100})->gameObject().AddComponent<Text>()->text = "label";
    GameObject* passThrough = Box("PassThrough", {200, 0, 100, 100});
    // The setting also covers children: the case at 230, 30 hits the Child image at 210..260 x
    // 10..60 as well, and still counts as not over UI.
    passThrough->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Box("Child", {10, 10, 50, 50}, passThrough);
    GameObject* locked = Box("Locked", {300, 0, 100, 100});
    // Interactable and blocksRaycasts are separate: a locked group ignores use but still keeps the
    // pointer from reaching the game behind it.
    locked->AddComponent<CanvasGroup>()->interactable = false;
    Box("Hidden", {400, 0, 100, 100})->SetActive(false);
    Box("Disabled", {500, 0, 100, 100})->GetComponent<Image>()->SetEnabled(false);
    Box("NoTarget", {600, 0, 100, 100})->GetComponent<Image>()->raycastTarget = false;
    GameObject* faded = Box("Faded", {700, 0, 100, 100});
    faded->AddComponent<CanvasGroup>()->alpha = 0; // invisible but still in the way
    auto* probe = engine.world().CreateObject("Probe")->AddComponent<OverUiProbe>();

    struct Case {
        const char* name;
        Vec2 point;
        bool over;
    };
    const Case cases[] = {
        {"image", {50, 50}, true},
        {"label without raycast", {150, 50}, false},
        {"group not blocking, child too", {230, 30}, false},
        {"group not interactable still blocks", {350, 50}, true},
        {"inactive object", {450, 50}, false},
        {"disabled image", {550, 50}, false},
        {"image not a raycast target", {650, 50}, false},
        {"transparent group", {750, 50}, true},
        {"empty screen", {1000, 500}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Move(c.point);
        // The same answer is checked in three places: as read during Update, in the input state
        // after the frame, and by pointer id in the event system. A late update of the flag would
        // fail the first check.
        EXPECT_EQ(probe->seen, c.over) << "as seen by game code in the same frame";
        EXPECT_EQ(engine.input().pointerOverUI(), c.over);
        EXPECT_EQ(UIEventSystem::Current()->IsPointerOverUI(-1), c.over);
    }
}

TEST_F(UiEventsTest, AnInnerEnginesEventSystemHandsBackWhenItGoes) {
    Box("Image", {0, 0, 100, 100});
    // Leaves the outer engine's pointer over the image, so its event system answers true and can
    // be told apart from the inner one's.
    Move({50, 50});
    {
        // While this engine lives, its event system is the current one, and with no widgets in its
        // world it reports false. The block ends its lifetime before the checks below.
        Engine inner; // a tool or test that runs a second engine for a while
        inner.Frame();
        ASSERT_NE(UIEventSystem::Current(), nullptr);
        EXPECT_FALSE(UIEventSystem::Current()->IsPointerOverUI(-1));
    }
    ASSERT_NE(UIEventSystem::Current(), nullptr);
    // No outer frame has run since, so a true here means the earlier event system is back with its
    // hover state intact.
    EXPECT_TRUE(UIEventSystem::Current()->IsPointerOverUI(-1));
}

TEST_F(UiEventsTest, TopMostElementTakesThePressAndSiblingOrderDecides) {
    GameObject* a = Recorded("A", {100, 100, 100, 100});
    Recorded("B", {150, 150, 100, 100});
    // The point lies in the 150..200 overlap of both squares. The later sibling is on top and
    // takes all the events; the one beneath does not even get an enter.
    Down({175, 175});
    Up({175, 175});
    EXPECT_EQ(TakeLog(), (Log{"B enter -1", "B down -1", "B up -1", "B click -1"}));
    a->SetAsLastSibling();
    Move({176, 176});
    Click({176, 176});
    EXPECT_EQ(TakeLog(), (Log{"B exit -1", "A enter -1", "A down -1", "A up -1", "A click -1"}));
    // A second canvas with a higher sort order lies above the first.
    GameObject* top = engine.world().CreateObject("Top");
    top->AddComponent<Canvas>()->sortOrder = 1;
    top->AddComponent<RectTransform>();
    Recorded("Popup", {0, 0, 400, 400}, top);
    Click({176, 176});
    EXPECT_EQ(TakeLog(),
              (Log{"A exit -1", "Popup enter -1", "Popup down -1", "Popup up -1", "Popup click -1"}));
}

TEST_F(UiEventsTest, ButtonColourStatesAndClicks) {
    GameObject* obj = Box("Play", {100, 100, 100, 40});
    auto* img = obj->GetComponent<Image>();
    img->sprite = "play";
    // The half-transparent image shows that the state colour multiplies the image colour instead
    // of replacing it: the disabled state's alpha becomes 0.5 * 0.5 = 0.25.
    img->color = {1, 1, 1, 0.5f};
    auto* button = obj->AddComponent<Button>();
    button->normalColor = {1, 1, 1, 1};
    button->highlightedColor = {0, 1, 0, 1};
    button->pressedColor = {0, 0, 1, 1};
    button->disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    // Sits on the canvas, an ancestor of the button, so the last steps can lock the button without
    // touching its own interactable flag.
    auto* group = canvasObj->AddComponent<CanvasGroup>();

    using S = Selectable::State;
    // Steps build on each other: the pointer position, the flags and the click total carry over,
    // so a step moved or removed changes what the later ones expect.
    struct Step {
        const char* name;
        std::function<void()> act;
        S state;
        Color drawn; // image colour times state colour
        int clicks;
    };
    const Step steps[] = {
        {"away",
         [&] {
             Move({10, 10});
         },
         S::Normal,
         {1, 1, 1, 0.5f},
         0},
        {"hover",
         [&] {
             Move({150, 120});
         },
         S::Highlighted,
         {0, 1, 0, 0.5f},
         0},
        {"press",
         [&] {
             Down({150, 120});
         },
         S::Pressed,
         {0, 0, 1, 0.5f},
         0},
        {"release",
         [&] {
             Up({150, 120});
         },
         S::Highlighted,
         {0, 1, 0, 0.5f},
         1},
        {"press and leave",
         [&] {
             // Leaving with the button held keeps the pressed look. The next step releases
             // outside, which returns it to normal and leaves the click total at 1.
             Down({150, 120}), Move({10, 10});
         },
         S::Pressed,
         {0, 0, 1, 0.5f},
         1},
        {"release outside",
         [&] {
             Up({10, 10});
         },
         S::Normal,
         {1, 1, 1, 0.5f},
         1},
        {"not interactable",
         [&] {
             button->interactable = false;
             Move({150, 120});
             Click({150, 120});
         },
         S::Disabled,
         {0.5f, 0.5f, 0.5f, 0.25f},
         1},
        {"interactable again",
         [&] {
             button->interactable = true, Click({150, 120});
         },
         S::Highlighted,
         {0, 1, 0, 0.5f},
         2},
        {"group not interactable",
         [&] {
             group->interactable = false;
             Click({150, 120});
         },
         S::Disabled,
         {0.5f, 0.5f, 0.5f, 0.25f},
         2},
        {"group interactable again",
         [&] {
             group->interactable = true, Click({150, 120});
         },
         S::Highlighted,
         {0, 1, 0, 0.5f},
         3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(button->state(), s.state);
        Color c = DrawnColor("play");
        EXPECT_NEAR(c.r, s.drawn.r, 1e-5f);
        EXPECT_NEAR(c.g, s.drawn.g, 1e-5f);
        EXPECT_NEAR(c.b, s.drawn.b, 1e-5f);
        EXPECT_NEAR(c.a, s.drawn.a, 1e-5f);
        EXPECT_EQ(clicks, s.clicks);
    }
}

TEST_F(UiEventsTest, SliderTakesTheValueFromPressAndDrag) {
    GameObject* obj = Box("Slider", {100, 100, 200, 20});
    auto* slider = obj->AddComponent<Slider>();
    RectTransform* fill = Rect("Fill", {0, 0, 0, 0}, obj);
    fill->gameObject().AddComponent<Image>()->sprite = "fill";
    // The anchors span the bar's full height and no width. With a zero size the fill is as wide as
    // its anchor span, which the slider sets from the value: 0.5 of a 200 pixel bar gives 100.
    fill->anchorMax = {0, 1};
    slider->fillRect = fill;
    std::vector<float> changes;
    slider->onValueChanged.Add([&](float v) { changes.push_back(v); });

    // The value comes from the position along the bar: (150 - 100) / 200 = 0.25. The press alone
    // sets it, before any drag.
    Down({150, 110});
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
    Move({155, 110}); // under the drag threshold
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
    Move({250, 130}); // a drag may leave the bar vertically
    EXPECT_FLOAT_EQ(slider->value, 0.75f);
    // Far beyond the right end at 300, so the value stops at the maximum.
    Move({900, 110});
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    Up({900, 110});
    // Three notifications for five inputs: the move under the threshold and the release leave the
    // value alone and report nothing.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    // The fill follows the value on the next layout.
    std::vector<UIDrawItem> items;
    slider->SetValue(0.5f);
    CollectUIDrawList(engine.world(), items);
    // The bar's own image comes first and its child, the fill, second, so parents are drawn
    // beneath their children.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].sprite, "fill");
    EXPECT_NEAR(items[1].screenRect.width, 100, 1e-3f);
    EXPECT_NEAR(items[1].screenRect.x, 100, 1e-3f);

    slider->maxValue = 10;
    slider->wholeNumbers = true;
    // Drops the earlier notifications so that the check below sees just those made with the new
    // range.
    changes.clear();
    Click({163, 110}); // 31.5 % of 10
    EXPECT_FLOAT_EQ(slider->value, 3);
    // Below the minimum, so it is raised to 0. The list still holds just the 3 from the click, as
    // this setter does not call the listeners.
    slider->SetValueWithoutNotify(-4);
    EXPECT_FLOAT_EQ(slider->value, 0);
    EXPECT_EQ(changes, std::vector<float>{3});

    slider->interactable = false;
    Click({290, 110});
    EXPECT_FLOAT_EQ(slider->value, 0);
}

TEST_F(UiEventsTest, InputFieldTakesFocusTypedTextAndSubmits) {
    GameObject* obj = Box("Input", {100, 100, 300, 40});
    auto* field = obj->AddComponent<InputField>();
    auto* label = Rect("Text", {0, 0, 300, 40}, obj)->gameObject().AddComponent<Text>();
    auto* hint = Rect("Placeholder", {0, 0, 300, 40}, obj)->gameObject().AddComponent<Text>();
    hint->text = "Your review";
    field->textComponent = label;
    field->placeholder = hint;
    // The limit counts code points, not bytes: the six Cyrillic letters typed below take twelve
    // bytes in UTF-8 and still fit.
    field->characterLimit = 6;
    std::vector<std::string> submitted, ended;
    field->onSubmit.Add([&](const std::string& t) { submitted.push_back(t); });
    field->onEndEdit.Add([&](const std::string& t) { ended.push_back(t); });
    Box("Elsewhere", {600, 100, 50, 50});

    Type("lost");
    EXPECT_EQ(field->text, "") << "typing without focus goes nowhere";
    Click({150, 120});
    ASSERT_TRUE(field->isFocused());
    Type("При");
    Type("вет");
    EXPECT_EQ(field->text, "Привет");
    // Removes a whole code point, here two bytes, so the text stays valid UTF-8.
    Key(engine::Key::Backspace);
    EXPECT_EQ(field->text, "Приве");
    Type("xyz"); // one code point of room left
    EXPECT_EQ(field->text, "Привеx");
    // The label and the placeholder are checked after one more frame, whereas the field's own text
    // was already current above.
    engine.Frame();
    EXPECT_EQ(label->text, "Привеx");
    EXPECT_FALSE(hint->enabled()) << "the placeholder hides once there is text";
    // A focused field draws a caret.
    std::vector<UIDrawItem> items;
    CollectUIDrawList(engine.world(), items);
    EXPECT_EQ(
        std::count_if(items.begin(), items.end(), [](auto& it) { return it.kind == UIDrawItem::Kind::Rect; }),
        1);
    // Enter fires both callbacks, submit and end of editing, and gives up the focus, so the "!"
    // typed next is ignored.
    Key(engine::Key::Enter);
    EXPECT_EQ(submitted, std::vector<std::string>{"Привеx"});
    EXPECT_EQ(ended, std::vector<std::string>{"Привеx"});
    EXPECT_FALSE(field->isFocused());
    Type("!");
    EXPECT_EQ(field->text, "Привеx");

    // A press elsewhere ends the editing without a submit.
    Click({150, 120});
    // Setting the text from code does not take the focus away, so the typing that follows still
    // reaches the field.
    field->SetText("");
    Type("ok");
    Click({620, 120});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.back(), "ok");
    // The single entry is from the Enter above; this time only the end-edit callback has run.
    EXPECT_EQ(submitted.size(), 1u);
    engine.Frame();

    // The group is on the canvas, so the lock reaches the field from an ancestor.
    canvasObj->AddComponent<CanvasGroup>()->interactable = false;
    Click({150, 120});
    EXPECT_FALSE(field->isFocused()) << "a locked panel's field cannot be edited";
}

TEST_F(UiEventsTest, CopiedWidgetsKeepTheirSettingsButNotTheirCallbacks) {
    GameObject* obj = Box("Card", {100, 100, 70, 100});
    auto* button = obj->AddComponent<Button>();
    button->pressedColor = {1, 0, 0, 1};
    int originalClicks = 0;
    button->onClick.Add([&] { ++originalClicks; });
    GameObject* copy = engine.world().Instantiate(*obj, canvasObj);
    auto* copied = copy->GetComponent<Button>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->pressedColor, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(copied->onClick.empty());
    // The copy starts with the original's position. Moving it to 300..370 separates the two, so
    // each click below can hit only one button.
    copy->GetComponent<RectTransform>()->anchoredPosition = {300, 100};
    int copyClicks = 0;
    copied->onClick.Add([&] { ++copyClicks; });
    // Had the original's callback been copied along, this click would also raise originalClicks,
    // which would end at 2 instead of 1.
    Click({310, 110});
    Click({110, 110});
    EXPECT_EQ(copyClicks, 1);
    EXPECT_EQ(originalClicks, 1);
}

} // namespace
