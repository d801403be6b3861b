// Widget wrappers find their parts among the direct children by exact name, and relay pointer events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/ui.h"
#include "ui/ui_object.h"
#include "ui_fixture.h"

namespace {

using ZORV::UI;
using ZORV::UIButton;
using ZORV::UIObject;

// Builds small canvas hierarchies, wraps their root in a UIObject or UIButton, and compares the
// wrapper's references with the components found on the objects themselves. Objects have to be
// complete before they are wrapped, because the tests read the parts straight after construction.
// The relay test then drives Move and Click across a button and reads the order of the logged
// callbacks. The later tests cover cloning and the static UI helpers for list index, screen scale
// and corners.
class UIObjectTest : public ui_test::UiTest {
protected:
    // Returns the object rather than its Text, so that it has the same return type as Picture; the
    // conditional expression in the first test needs that.
    engine::GameObject* Label(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* o = Widget(name, {0, 0, 10, 10}, parent);
        o->AddComponent<engine::Text>();
        return o;
    }
    engine::GameObject* Picture(const std::string& name, engine::GameObject* parent) {
        return Box(name, {0, 0, 10, 10}, parent);
    }
};

TEST_F(UIObjectTest, FindsEachPartByItsDirectChildsExactName) {
    engine::GameObject* card = Box("Card", {0, 0, 100, 150});
    // Button and CanvasGroup sit on the root, not on a child: the wrapper takes these two and the
    // RectTransform from the wrapped object itself.
    card->AddComponent<engine::Button>();
    card->AddComponent<engine::CanvasGroup>();
    struct Part {
        const char* child;
        bool label;
    };
    // The flag chooses between a Text child and an Image child, so each name gets the component
    // type its wrapper field holds.
    const std::vector<Part> parts = {{"Image", false},        {"play", true},         {"pause", true},
                                     {"Text", true},          {"cannot_buy", false},  {"ImageAlt", false},
                                     {"Hovered", false},      {"Disabled", false},    {"Highlight", false},
                                     {"border_white", false}, {"border_black", false}};
    for (const Part& p : parts) {
        p.label ? Label(p.child, card) : Picture(p.child, card);
    }
    UIButton b(card);
    // The result of Find is used unchecked, so a name passed to img or txt has to be in the table
    // above, or the test dereferences null.
    auto img = [&](const char* n) { return card->Find(n)->GetComponent<engine::Image>(); };
    auto txt = [&](const char* n) { return card->Find(n)->GetComponent<engine::Text>(); };
    EXPECT_EQ(b.imgMain.get(), img("Image"));
    EXPECT_EQ(b.play.get(), txt("play"));
    EXPECT_EQ(b.pause.get(), txt("pause"));
    EXPECT_EQ(b.lbMain.get(), txt("Text"));
    EXPECT_EQ(b.price.get(), txt("Text")) << "the price is the main label";
    EXPECT_EQ(b.cannot_buy.get(), img("cannot_buy"));
    EXPECT_EQ(b.imgAlt.get(), img("ImageAlt"));
    EXPECT_EQ(b.imgHovered.get(), img("Hovered"));
    EXPECT_EQ(b.imgDisabled.get(), img("Disabled"));
    EXPECT_EQ(b.imgHighlight.get(), img("Highlight"));
    EXPECT_EQ(b.border_white.get(), img("border_white"));
    EXPECT_EQ(b.border_black.get(), img("border_black"));
    EXPECT_EQ(b.button.get(), card->GetComponent<engine::Button>());
    EXPECT_EQ(b.canvasG.get(), card->GetComponent<engine::CanvasGroup>());
    EXPECT_EQ(b.rectT.get(), card->GetComponent<engine::RectTransform>());
    EXPECT_EQ(b.rootT(), &card->transform());
}

TEST_F(UIObjectTest, IgnoresGrandchildrenOtherNamesAndLeavesMissingPartsEmpty) {
    engine::GameObject* root = Box("Row", {0, 0, 100, 20});
    engine::GameObject* holder = Widget("holder", {0, 0, 10, 10}, root);
    Label("Text", holder);  // one level too deep
    Picture("image", root); // not the exact name
    // Differs from the searched name just by the trailing blank, so a lookup that trims names
    // would bind lbMain and fail the test.
    Label("Text ", root);
    // Added before wrapping, so canvasG is empty because of the wrapper's type and not because the
    // component is absent.
    root->AddComponent<engine::CanvasGroup>();
    UIObject o(root);
    EXPECT_FALSE(o.lbMain);
    EXPECT_FALSE(o.imgMain);
    EXPECT_FALSE(o.canvasG) << "only a button takes the opacity group";
    EXPECT_TRUE(o.rectT);
}

TEST_F(UIObjectTest, WrapperOfNothingStaysEmpty) {
    UIButton b(nullptr);
    EXPECT_FALSE(b.rootObj);
    EXPECT_FALSE(b.button);
    EXPECT_EQ(b.rootT(), nullptr);
    b.SetActive(false); // no element: nothing to do
    b.SetCallback({}, {}, {}, {});
    EXPECT_FALSE(b.itemCallback);
}

TEST_F(UIObjectTest, RelayForwardsPointerEventsWithThePointerIdAndReplacesAllFour) {
    // Covers x 100 to 180 and y 100 to 160, so (120, 120) is inside the button and (500, 500) is
    // outside.
    engine::GameObject* btn = Box("Btn", {100, 100, 80, 60});
    UIButton b(btn);
    std::vector<std::string> log;
    // The inner lambda copies the text pointer, since the parameter is gone once note returns, but
    // refers to the log, which outlives the callbacks' use here.
    auto note = [&](const char* what) {
        return [&log, what](engine::GameObject* o) { log.push_back(std::string(what) + " " + o->name()); };
    };
    auto noteId = [&](const char* what) {
        return [&log, what](engine::GameObject* o, int id) {
            log.push_back(std::string(what) + " " + o->name() + " " + std::to_string(id));
        };
    };
    b.SetCallback(note("enter"), note("exit"), noteId("down"), noteId("up"));
    ASSERT_TRUE(b.itemCallback);
    Move({120, 120});
    Click({120, 120});
    Move({500, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"enter Btn", "down Btn -1", "up Btn -1", "exit Btn"}));

    log.clear();
    // Empty functions overwrite the earlier ones. The same three gestures therefore log one line,
    // "down2 Btn -1", where they logged four before.
    b.SetCallback({}, {}, noteId("down2"), {});
    EXPECT_EQ(btn->GetComponents<ZORV::UIItemCallback>().size(), 1u) << "the relay is reused";
    Move({120, 120});
    Click({120, 120});
    Move({500, 500});
    EXPECT_EQ(log, (std::vector<std::string>{"down2 Btn -1"}));
}

TEST_F(UIObjectTest, CloneSitsBesideTheSourceAtAnOffsetWithoutItsCallbacks) {
    engine::GameObject* src = Box("Slot", {10, 20, 50, 50});
    Label("Text", src);
    // A scale other than 1 shows two things at once: the clone takes over the scale, and the
    // offset of 100 is added to the local position as it stands, not doubled to 200.
    src->transform().SetLocalScale({2, 2, 1});
    UIButton a(src);
    int calls = 0;
    // Set before cloning, so the source's relay holds an enter callback that the clone could
    // wrongly inherit.
    a.SetCallback([&](engine::GameObject*) { ++calls; }, {}, {}, {});
    UIButton c = UIButton::Clone(src, "", {100, 0, 0});
    ASSERT_TRUE(c.rootObj);
    EXPECT_NE(c.rootObj.get(), src);
    EXPECT_EQ(c.rootObj->name(), "Slot");
    EXPECT_EQ(c.rootObj->parent(), canvasObj);
    EXPECT_EQ(c.rootObj->transform().localPosition(),
              src->transform().localPosition() + (engine::Vec3{100, 0, 0}));
    EXPECT_EQ(c.rootObj->transform().localScale(), (engine::Vec3{2, 2, 1}));
    ASSERT_TRUE(c.lbMain);
    EXPECT_NE(c.lbMain.get(), a.lbMain.get()) << "the clone's parts are its own";
    EXPECT_EQ(UI::Clone(src, "Named")->name(), "Named");
    // The clone's relay starts empty.
    auto* relay = c.rootObj->GetComponent<ZORV::UIItemCallback>();
    // SetCallback was not called on the clone, yet it has a relay, because the source had one when
    // it was cloned.
    ASSERT_NE(relay, nullptr);
    EXPECT_FALSE(relay->enterCB);
    // A reference copied unchanged would still name the source object.
    EXPECT_EQ(relay->thisObj.get(), c.rootObj.get());
}

// The result 0 has two meanings, the first entry or no match, so a caller cannot tell a stranger
// or null from the first item by the index alone.
TEST_F(UIObjectTest, ItemIndexIsTheFirstMatchAndZeroForAStranger) {
    std::vector<UIButton> list;
    for (int i = 0; i < 3; ++i) {
        list.emplace_back(Box("B" + std::to_string(i), {0, 0, 10, 10}));
    }
    // Converts the buttons to plain wrappers that still refer to the same root objects, which lets
    // the helper be checked with both element types.
    std::vector<UIObject> objs(list.begin(), list.end());
    engine::GameObject* stranger = Box("X", {0, 0, 10, 10});
    EXPECT_EQ(UI::GetItemIndex(list[2].rootObj.get(), list), 2);
    EXPECT_EQ(UI::GetItemIndex(list[1].rootObj.get(), objs), 1);
    EXPECT_EQ(UI::GetItemIndex(stranger, list), 0);
    EXPECT_EQ(UI::GetItemIndex(nullptr, objs), 0);
}

TEST_F(UIObjectTest, ScaleFactorTurnsPixelsIntoReferenceUnits) {
    // Both expected values fit 1366 divided by the screen width: 1366 / 2732 = 0.5 and 1366 / 683
    // = 2.
    engine::Screen::width = 2732;
    EXPECT_FLOAT_EQ(UI::GetScaleFactor(), 0.5f);
    engine::Screen::width = 683;
    EXPECT_FLOAT_EQ(UI::GetScaleFactor(), 2.0f);
}

TEST_F(UIObjectTest, CornersFollowTheRectangle) {
    engine::GameObject* w = Widget("W", {100, 50, 40, 20});
    Frame();
    auto* rt = w->GetComponent<engine::RectTransform>();
    // Corners run from bottom left (0) over top left (1) and top right (2) to bottom right (3).
    // Just differences are compared, 40 wide and 20 high, so the test does not depend on where the
    // canvas has its origin.
    const engine::Vec3 bl = UI::GetCorner(rt, 0), tr = UI::GetCorner(rt, 2);
    EXPECT_FLOAT_EQ(tr.x - bl.x, 40);
    EXPECT_FLOAT_EQ(tr.y - bl.y, 20);
    EXPECT_FLOAT_EQ(UI::GetCorner(rt, 1).y, tr.y);
    EXPECT_FLOAT_EQ(UI::GetCorner(rt, 3).x, tr.x);
}

} // namespace
