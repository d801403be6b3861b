// Widget rectangles: anchors and pivots at two screen sizes, canvas scaling, layout groups, the draw list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/ui_widgets.h"

using namespace engine;

namespace {

// Builds small widget trees in a real engine world, runs the layout or draw-list pass and compares
// the results with rectangles worked out by hand. UiLayoutTest owns the engine, one canvas and a
// helper that creates widgets; UiDrawTest adds images and a list of drawn names on top. A test
// changes widgets, canvases or the screen size, then has to run UpdateUILayout or
// CollectUIDrawList again before it reads screen rectangles. The screen size is static state
// shared by the whole process, so the fixture saves it before each test and puts it back
// afterwards. Screen rectangles are in pixels with y growing upward from the bottom-left corner.
class UiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before SetScreen overwrites the statics, or TearDown would restore the test size
        // instead of the earlier one.
        saved_ = {Screen::width, Screen::height};
        // At 1366 x 768 the canvas scale comes out as 1, so canvas units and pixels are the same
        // number unless a test changes the screen, the viewport or the scaling.
        SetScreen(1366, 768);
        canvasObj = engine.world().CreateObject("Canvas");
        canvas = canvasObj->AddComponent<Canvas>();
        canvasObj->AddComponent<RectTransform>();
    }
    void TearDown() override { SetScreen(saved_.first, saved_.second); }
    static void SetScreen(int w, int h) {
        Screen::width = w;
        Screen::height = h;
    }
    // A null parent puts the widget directly under the fixture's canvas. The size that results is
    // the span between the anchors plus sizeDelta, and the pivot point lands at the anchor point
    // plus anchoredPosition. With both anchors equal the span is zero, so size is then the plain
    // width and height.
    RectTransform* Widget(const std::string& name, GameObject* parent, Vec2 aMin, Vec2 aMax, Vec2 pivot,
                          Vec2 pos, Vec2 size) {
        GameObject* o = engine.world().CreateObject(name, parent ? parent : canvasObj);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = aMin;
        rt->anchorMax = aMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    Engine engine;
    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;

private:
    std::pair<int, int> saved_;
};

void ExpectRect(const engine::Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

// Top-right: the right edge is 1366 - 5 and the width 50, so x = 1311; likewise y = 768 - 5 - 40 =
// 723. Stretched: the size is 1366 - 20 by 768 - 40, centred, which leaves margins of 10 and 20.
// Top strip: the pivot is on the top edge at 768 - 10, so y = 758 - 60 = 698.
TEST_F(UiLayoutTest, ResolvesAnchorsAndPivotsAtTwoScreenSizes) {
    struct Case {
        const char* name;
        Vec2 aMin, aMax, pivot, pos, size;
        engine::Rect at1x; // on 1366 x 768; at 2732 x 1536 every number doubles
    };
    const Case cases[] = {
        {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 40}, {1311, 723, 50, 40}},
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {633, 334, 100, 100}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1346, 728}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {0, 698, 1366, 60}},
        {"top-left pivot at centre", {0, 1}, {0, 1}, {0.5f, 0.5f}, {35, -72}, {70, 144}, {0, 624, 70, 144}},
    };
    std::vector<RectTransform*> rts;
    for (const Case& c : cases) {
        rts.push_back(Widget(c.name, nullptr, c.aMin, c.aMax, c.pivot, c.pos, c.size));
    }
    // The same widgets are laid out twice without being touched in between, so the second round
    // shows that a pass follows the new screen size and keeps nothing from the old one. The k = 2
    // round doubles width and height alike, which gives a canvas scale of 2.
    for (float k : {1.0f, 2.0f}) {
        SetScreen(int(1366 * k), int(768 * k));
        UpdateUILayout(engine.world());
        for (size_t i = 0; i < rts.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " x" + std::to_string(k));
            const engine::Rect& e = cases[i].at1x;
            ExpectRect(rts[i]->screenRect(), e.x * k, e.y * k, e.width * k, e.height * k);
            // The local rectangle stays in canvas units whatever the screen.
            EXPECT_NEAR(rts[i]->size().x, e.width, 1e-3f);
        }
    }
}

// The panel's top-right corner is at (300, 200), so the icon's pivot sits at (280, 180) and its 20
// x 20 box starts at (270, 170). Doubling the scale keeps that pivot in place: the 40 x 40 box
// runs from (260, 160) to (300, 200).
TEST_F(UiLayoutTest, NestedRectsResolveFromTheParentAndTransformScaleWorksAboutThePivot) {
    auto* panel = Widget("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
    auto* icon = Widget("Icon", &panel->gameObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {20, 20});
    UpdateUILayout(engine.world());
    ExpectRect(icon->screenRect(), 270, 170, 20, 20);
    // Scaling the icon's transform grows it about its pivot, as the heart animation does.
    icon->transform().SetLocalScale({2, 2, 1});
    UpdateUILayout(engine.world());
    ExpectRect(icon->screenRect(), 260, 160, 40, 40);
    // Corner 1 is the top-left one: the left edge is 260 and the top edge 160 + 40 = 200.
    Vec3 tl = icon->GetWorldCorner(1);
    EXPECT_NEAR(tl.x, 260, 1e-3f);
    EXPECT_NEAR(tl.y, 200, 1e-3f);
}

// Position flows both ways between transform and rectangle. A transform moved by code is turned
// back into anchoredPosition by the next layout pass, instead of being overwritten with the old
// place: (10, 10) moved by (5, 7) gives (15, 17).
TEST_F(UiLayoutTest, MovingTheTransformMovesTheWidget) {
    auto* rt = Widget("W", nullptr, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50});
    // The widget is laid out before its transform is read, so the step added below counts from its
    // placed position.
    UpdateUILayout(engine.world());
    Vec3 p = rt->transform().localPosition();
    rt->transform().SetLocalPosition(p + Vec3{5, 7, 0});
    UpdateUILayout(engine.world());
    EXPECT_EQ(rt->anchoredPosition, Vec2(15, 17));
    ExpectRect(rt->screenRect(), 15, 17, 50, 50);
    // World position of a widget is its pivot in screen pixels.
    rt->transform().SetPosition({100, 200, 0});
    UpdateUILayout(engine.world());
    ExpectRect(rt->screenRect(), 100, 200, 50, 50);
}

// Width is measured against 1366 and height against 768, and match blends the two ratios. For 2732
// x 768 these are 2 and 1: match 0 takes 2, match 1 takes 1, and 0.5 gives their geometric mean,
// sqrt(2 * 1). A width of 683 gives 0.5 whatever the height, because match is 0 there.
TEST_F(UiLayoutTest, CanvasScalesWithTheScreen) {
    struct Case {
        int w, h;
        float match;
        bool scaleWithScreen;
        float expected;
    };
    const Case cases[] = {
        {1366, 768, 0, true, 1},    {2732, 768, 0, true, 2},
        {2732, 768, 1, true, 1},    {2732, 768, 0.5f, true, std::sqrt(2.0f)},
        {683, 1536, 0, true, 0.5f}, {1920, 1080, 0, false, 1.5f},
    };
    // Set for every case but expected only in the last, where scaling with the screen is off. The
    // other cases thus also show that a fixed factor is ignored while scaling is on.
    canvas->scaleFactor = 1.5f;
    auto* full = Widget("Full", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
        SetScreen(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        canvas->scaleWithScreenSize = c.scaleWithScreen;
        UpdateUILayout(engine.world());
        EXPECT_NEAR(canvas->scale(), c.expected, 1e-4f);
        // A stretched child always covers the screen; its size in canvas units is pixels / scale.
        ExpectRect(full->screenRect(), 0, 0, float(c.w), float(c.h));
        // For example 2732 pixels at scale 2 are 1366 units, and 1920 at 1.5 are 1280. The
        // tolerance is wider than for pixels because the error of the float scale grows with sizes
        // in the thousands.
        EXPECT_NEAR(full->size().x, c.w / c.expected, 1e-2f);
    }
}

// The camera covers the right half of the screen, 683 x 768 pixels from x = 683, so a widget at
// the canvas origin starts there.
TEST_F(UiLayoutTest, CameraCanvasCoversTheCameraViewport) {
    GameObject* camObj = engine.world().CreateObject("UICamera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->rect = {0.5f, 0, 0.5f, 1};
    canvas->renderMode = int(CanvasRenderMode::Camera);
    canvas->camera = "UICamera";
    // Matching by height gives 768 / 768 = 1 and keeps the widget at 10 x 10 pixels. Matching by
    // width would give 683 / 1366 = 0.5.
    canvas->matchWidthOrHeight = 1;
    auto* rt = Widget("W", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    UpdateUILayout(engine.world());
    ExpectRect(rt->screenRect(), 683, 0, 10, 10);
}

TEST_F(UiLayoutTest, CanvasUnderACameraObjectDrawsThroughThatCamera) {
    // The scene keeps UI canvases under their UI camera, which may sit anywhere in the world.
    GameObject* camObj = engine.world().CreateObject("UICamera_Screen");
    // The position, scale and rotation are deliberately uneven: if any of them leaked into the
    // widgets below the camera, the plain rectangle expected further down would not come out.
    camObj->transform().SetPosition({3, 40, -7});
    camObj->transform().SetLocalScale({2, 2, 2});
    camObj->transform().SetRotation(Quat::Euler(30, 45, 0));
    camObj->AddComponent<Camera>()->rect = {0, 0.5f, 1, 0.5f};
    GameObject* hud = engine.world().CreateObject("Canvas_HUD", camObj);
    // No camera name is set yet, so the canvas has to find its camera by looking at the objects
    // above it.
    auto* c = hud->AddComponent<Canvas>();
    c->renderMode = int(CanvasRenderMode::Camera);
    hud->AddComponent<RectTransform>();
    auto* rt = Widget("Item", hud, {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50});
    rt->gameObject().AddComponent<Image>()->sprite = "item";
    std::vector<UIDrawItem> items;
    // Collecting the draw list also brings the rectangles up to date, so screenRect can be read
    // without a separate UpdateUILayout call.
    CollectUIDrawList(engine.world(), items);
    // The viewport is the top half: 1366 x 384 at y 384; the canvas follows the width, scale 1.
    ExpectRect(rt->screenRect(), 10, 768 - 10 - 50, 100, 50);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].camera, "UICamera_Screen");
    // A named camera wins over the one above; an unknown name falls back to the whole screen.
    c->camera = "Nowhere";
    CollectUIDrawList(engine.world(), items);
    EXPECT_EQ(items[0].camera, "");
    // The rectangle is the same as before because the whole screen and its top half share the same
    // width and top edge: the scale stays 1 and the top-left anchor stays at y = 768.
    ExpectRect(rt->screenRect(), 10, 768 - 10 - 50, 100, 50);
    // The viewport becomes the lower-left quarter, 683 x 384 pixels. Its top edge is at y = 384,
    // and with the scale of 0.5 the offsets of 10 become 5 and the 100 x 50 size becomes 50 x 25.
    camObj->GetComponent<Camera>()->rect = {0, 0, 0.5f, 0.5f};
    c->camera = "UICamera_Screen";
    c->matchWidthOrHeight = 1; // 384 / 768 high
    CollectUIDrawList(engine.world(), items);
    ExpectRect(rt->screenRect(), 5, 384 - 5 - 25, 50, 25);
}

// offsetMin is the lower-left corner measured from the lower-left anchor, and offsetMax the
// upper-right corner measured from the upper-right anchor. The bar spans x 10 to 1356 and y 10 to
// 40 with its anchors along the bottom edge, which gives (10, 10) and (1356 - 1366, 40) = (-10,
// 40).
TEST_F(UiLayoutTest, OffsetsMoveOneEdgeAndKeepTheOther) {
    auto* rt = Widget("Bar", nullptr, {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 30});
    UpdateUILayout(engine.world());
    ExpectRect(rt->screenRect(), 10, 10, 1346, 30);
    EXPECT_EQ(rt->offsetMin(), Vec2(10, 10));
    EXPECT_EQ(rt->offsetMax(), Vec2(-10, 40));
    // The right edge stays at 1356 and the top at 40, so the width becomes 1356 - 100 = 1256 and
    // the height grows from 30 to 40.
    rt->SetOffsetMin({100, 0});
    UpdateUILayout(engine.world());
    ExpectRect(rt->screenRect(), 100, 0, 1256, 40);
    // Now the lower-left corner stays at (100, 0) while the right edge moves to 1366 - 6 = 1360
    // and the top to 50.
    rt->SetOffsetMax({-6, 50});
    UpdateUILayout(engine.world());
    ExpectRect(rt->screenRect(), 100, 0, 1260, 50);
}

// Padding leaves an area from x = 10 to 200 and from y = 0 to 80. Own sizes: the first child tops
// out at 80, so y = 60, and the next one in the row starts at 10 + 30 + 5 = 45. Shared width: (190
// - 5) / 2 = 92.5 each. Centred: the children take 65 of 190, so the row starts at 10 + 125 / 2 =
// 72.5. Lower right: the last child rests on y = 0 and the first sits 20 + 5 above it.
TEST_F(UiLayoutTest, LayoutGroupsPlaceActiveChildrenInOrder) {
    struct Case {
        const char* name;
        bool vertical;
        bool controlW, controlH;
        UITextAlign align;
        std::vector<engine::Rect> expected; // for children a, c (b is inactive)
    };
    // Group: 200 x 100 at (0, 0), padding 10 left, 20 top, spacing 5; children 30 x 20.
    const Case cases[] = {
        {"row, own sizes", false, false, false, UITextAlign::UpperLeft, {{10, 60, 30, 20}, {45, 60, 30, 20}}},
        {"row, shared width, full height",
         false,
         true,
         true,
         UITextAlign::UpperLeft,
         {{10, 0, 92.5f, 80}, {107.5f, 0, 92.5f, 80}}},
        {"row, centred",
         false,
         false,
         false,
         UITextAlign::MiddleCenter,
         {{72.5f, 30, 30, 20}, {107.5f, 30, 30, 20}}},
        {"column, own sizes",
         true,
         false,
         false,
         UITextAlign::UpperLeft,
         {{10, 60, 30, 20}, {10, 35, 30, 20}}},
        {"column, lower right",
         true,
         false,
         false,
         UITextAlign::LowerRight,
         {{170, 25, 30, 20}, {170, 0, 30, 20}}},
        {"column, shared height",
         true,
         false,
         true,
         UITextAlign::UpperLeft,
         {{10, 42.5f, 30, 37.5f}, {10, 0, 30, 37.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* group = Widget(c.name, nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100});
        // The cast gives the conditional expression one type, since pointers to the two group
        // classes do not convert to each other.
        LayoutGroup* g =
            c.vertical ? static_cast<LayoutGroup*>(group->gameObject().AddComponent<VerticalLayoutGroup>())
                       : group->gameObject().AddComponent<HorizontalLayoutGroup>();
        g->paddingLeft = 10;
        g->paddingTop = 20;
        g->spacing = 5;
        g->childAlignment = int(c.align);
        g->controlChildWidth = c.controlW;
        g->controlChildHeight = c.controlH;
        // This child and "c" get different anchors, pivots and positions on purpose. The group
        // must place both by its own rules, so none of these values may show in the result.
        auto* a =
            Widget("a", &group->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {7, 7}, {30, 20});
        auto* b = Widget("b", &group->gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {30, 20});
        auto* cc = Widget("c", &group->gameObject(), {0, 0}, {0, 0}, {1, 0}, {0, 0}, {30, 20});
        // An inactive child takes neither room nor a spacing gap. If it counted, "c" in the first
        // case would start at 80 instead of 45.
        b->gameObject().SetActive(false);
        UpdateUILayout(engine.world());
        ExpectRect(a->screenRect(), c.expected[0].x, c.expected[0].y, c.expected[0].width,
                   c.expected[0].height);
        ExpectRect(cc->screenRect(), c.expected[1].x, c.expected[1].y, c.expected[1].width,
                   c.expected[1].height);
        // All groups hang under the same canvas for the whole loop, so a finished one is switched
        // off before the next is laid out.
        group->gameObject().SetActive(false);
    }
}

// Only an enabled group takes over its children. With the component switched off, the child keeps
// the place given by its own anchors and position.
TEST_F(UiLayoutTest, DisabledLayoutGroupLeavesChildrenAlone) {
    auto* group = Widget("Row", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100});
    auto* g = group->gameObject().AddComponent<HorizontalLayoutGroup>();
    g->SetEnabled(false);
    auto* a = Widget("a", &group->gameObject(), {0, 0}, {0, 0}, {0, 0}, {50, 50}, {30, 20});
    UpdateUILayout(engine.world());
    ExpectRect(a->screenRect(), 50, 50, 30, 20);
}

class UiDrawTest : public UiLayoutTest {
protected:
    // The rectangle is in canvas units from the parent's lower-left corner, since anchors and
    // pivot are all zero. The object's name doubles as the sprite, which lets Order report images
    // by name.
    Image* Img(const std::string& name, GameObject* parent, engine::Rect r, Color c = {1, 1, 1, 1}) {
        auto* rt = Widget(name, parent, {0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.width, r.height});
        auto* img = rt->gameObject().AddComponent<Image>();
        img->sprite = name;
        img->color = c;
        return img;
    }
    // Collects a fresh draw list and reduces it to one string per item, with "T:" in front of text
    // so that it can't be mistaken for a sprite. The full items stay in the member for closer
    // checks, and the next call replaces them, so references into the list must not be kept across
    // calls.
    std::vector<std::string> Order() {
        CollectUIDrawList(engine.world(), items);
        std::vector<std::string> out;
        for (auto& it : items) {
            out.push_back(it.kind == UIDrawItem::Kind::Text ? "T:" + it.text : it.sprite);
        }
        return out;
    }
    std::vector<UIDrawItem> items;
};

// Within a canvas the walk goes depth first: "b1" follows its parent "b" and comes before "b"'s
// sibling "c". Later items are drawn over earlier ones, so this order decides what covers what.
TEST_F(UiDrawTest, DrawsCanvasesBySortOrderThenParentsBeforeChildrenInSiblingOrder) {
    GameObject* top = engine.world().CreateObject("Top");
    top->AddComponent<Canvas>()->sortOrder = 5; // made first, drawn last
    Img("overlay", top, {0, 0, 10, 10});
    Image* panel = Img("panel", nullptr, {0, 0, 100, 100});
    Img("a", &panel->gameObject(), {0, 0, 10, 10});
    Image* b = Img("b", &panel->gameObject(), {0, 0, 10, 10});
    Img("b1", &b->gameObject(), {0, 0, 10, 10});
    Img("c", &panel->gameObject(), {0, 0, 10, 10});
    EXPECT_EQ(Order(), (std::vector<std::string>{"panel", "a", "b", "b1", "c", "overlay"}));
    EXPECT_EQ(items.back().sortOrder, 5);
    // Moving "b" to the end takes its child along, and hiding it below removes both.
    b->gameObject().SetAsLastSibling();
    EXPECT_EQ(Order(), (std::vector<std::string>{"panel", "a", "c", "b", "b1", "overlay"}));
    b->gameObject().SetActive(false);
    EXPECT_EQ(Order(), (std::vector<std::string>{"panel", "a", "c", "overlay"}));
}

// The fixture's canvas has no graphics here, so only the second canvas and its copy can add names
// to the list.
TEST_F(UiDrawTest, CanvasesComeAndGoWithTheirObjects) {
    GameObject* second = engine.world().CreateObject("Second");
    second->AddComponent<Canvas>();
    Img("x", second, {0, 0, 10, 10});
    GameObject* copy = engine.world().Instantiate(*second);
    // A lower sort order puts the copy in front of its original in the list, and the renamed
    // sprite tells the two apart.
    copy->GetComponent<Canvas>()->sortOrder = -1;
    copy->GetComponentInChildren<Image>()->sprite = "copy";
    EXPECT_EQ(Order(), (std::vector<std::string>{"copy", "x"}));
    second->SetActive(false);
    EXPECT_EQ(Order(), (std::vector<std::string>{"copy"}));
    second->SetActive(true);
    // The copy has to vanish from the draw list at once, while FlushDestroyed is called only after
    // the check.
    engine.world().Destroy(copy);
    EXPECT_EQ(Order(), (std::vector<std::string>{"x"}));
    engine.world().FlushDestroyed();
    // This switches off the canvas components while their objects stay active, which must hide the
    // widgets just as well.
    canvas->SetEnabled(false);
    second->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Order(), std::vector<std::string>{});
}

// The alpha of an item is its own alpha times that of each group from the widget up: 0.8 * 0.5 =
// 0.4 for the outer image and 1 * 0.5 * 0.5 = 0.25 for the inner one. Red, green and blue are not
// touched.
TEST_F(UiDrawTest, OpacityGroupsMultiplyDownTheTree) {
    Image* outer = Img("outer", nullptr, {0, 0, 100, 100}, {1, 0.5f, 0.25f, 0.8f});
    outer->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* inner = Img("inner", &outer->gameObject(), {0, 0, 10, 10});
    inner->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    inner->fillMethod = int(UIFillMethod::Radial360);
    // Out of range on purpose: the draw list holds the fill amount limited to 1, though the widget
    // was given 1.7.
    inner->fillAmount = 1.7f;
    Order();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].color, (Color{1, 0.5f, 0.25f, 0.4f}));
    EXPECT_FLOAT_EQ(items[1].color.a, 0.25f);
    EXPECT_EQ(items[1].fillMethod, int(UIFillMethod::Radial360));
    EXPECT_FLOAT_EQ(items[1].fillAmount, 1.0f);
    ExpectRect(items[1].screenRect, 0, 0, 10, 10);

    // A fully transparent group or colour leaves nothing to draw; a raw image draws its texture.
    inner->color.a = 0;
    auto* view = Widget("view", &outer->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    view->gameObject().AddComponent<RawImage>()->texture = "camera:RenderCam2";
    Order();
    // The two items are now "outer" and the raw image; "inner" dropped out with its zero alpha.
    // The raw image lies under the outer group only, hence alpha 0.5, and its stretched anchors
    // give it the parent's full 100 x 100.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].sprite, "camera:RenderCam2");
    EXPECT_FLOAT_EQ(items[1].color.a, 0.5f);
    ExpectRect(items[1].screenRect, 0, 0, 100, 100);
    outer->gameObject().GetComponent<CanvasGroup>()->alpha = 0;
    EXPECT_EQ(Order(), std::vector<std::string>{});
}

// The doubled screen gives a canvas scale of 2, so the font size of 10 becomes 20 pixels and the
// 40-unit label is 80 pixels high. Each change of style starts a new item.
TEST_F(UiDrawTest, TextBecomesPlacedRunsScaledToPixels) {
    SetScreen(2732, 1536);
    auto* rt = Widget("Label", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 40});
    auto* t = rt->gameObject().AddComponent<Text>();
    t->text = "Жизни <color=#ff0000ff><b>3</b></color>";
    t->fontSize = 10;
    t->color = {0, 0, 1, 0.5f};
    EXPECT_EQ(Order(), (std::vector<std::string>{"T:Жизни ", "T:3"}));
    EXPECT_FLOAT_EQ(items[0].fontSize, 20);
    EXPECT_EQ(items[0].color, (Color{0, 0, 1, 0.5f}));
    // The colour tag replaces the label's colour together with its alpha, so this run is opaque
    // while the first stays at 0.5.
    EXPECT_EQ(items[1].color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(items[1].bold);
    // Upper-left text starts at the top-left corner of the label, 6 code points of 10 pixels on.
    EXPECT_NEAR(items[1].screenRect.x, 60, 1e-3f);
    EXPECT_NEAR(items[1].screenRect.y + items[1].screenRect.height, 80, 1e-3f);
    // Labels keep their layout between frames; a new text or a narrower box lays them out again.
    t->text = "aa bb";
    EXPECT_EQ(Order(), (std::vector<std::string>{"T:aa bb"}));
    rt->sizeDelta = {20, 40}; // 40 pixels: "aa " and "bb" are 30 and 20 wide
    // At 20 pixels a code point is 10 wide, so "aa bb" needs 50 pixels and breaks at the space,
    // which is dropped from the end of the first line.
    EXPECT_EQ(Order(), (std::vector<std::string>{"T:aa", "T:bb"}));
    // Screen y grows upward, so the second line has the smaller y.
    EXPECT_LT(items[1].screenRect.y, items[0].screenRect.y);
}

TEST_F(UiDrawTest, ScenesAuthorWidgetsInJson) {
    // The button names its target by path, and that label stands later in the text than the button
    // itself. The reference still has to lead to it once the scene is loaded.
    ASSERT_TRUE(engine.loader().LoadSceneText(R"({"objects": [
      {"name": "HUD", "components": [{"type": "Canvas", "sortOrder": 2}, {"type": "RectTransform"}],
       "children": [
        {"name": "Play", "components": [
          {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
           "anchoredPosition": [-10, 10], "sizeDelta": [80, 30]},
          {"type": "Image", "sprite": "button", "color": [0.2, 0.4, 0.6, 1]},
          {"type": "Button", "targetGraphic": "HUD/Play/Label"}],
         "children": [{"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "Играть", "fontSize": 12, "alignment": 5}]}]}]}]})",
                                              "widgets"));
    CollectUIDrawList(engine.world(), items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].sprite, "button");
    // Anchored to the lower-right corner with its pivot there: 1366 - 10 - 80 = 1276.
    ExpectRect(items[0].screenRect, 1276, 10, 80, 30);
    EXPECT_EQ(items[1].text, "Играть");
    EXPECT_EQ(items[1].sortOrder, 2);
    auto* button = engine.world().FindPath("HUD/Play")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // The named graphic wins over the image on the button's own object, and the path to an object
    // yields the Text component on it.
    EXPECT_EQ(button->graphic(), engine.world().FindPath("HUD/Play/Label")->GetComponent<Text>());
}

TEST_F(UiDrawTest, EveryControlLoadsFromSceneFilesWithItsReferences) {
    ASSERT_TRUE(engine.loader().LoadSceneText(R"({"objects": [
      {"name": "Dialog", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
        {"type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false},
        {"type": "VerticalLayoutGroup", "spacing": 4, "controlChildWidth": true}],
       "children": [
        {"name": "Volume", "components": [{"type": "RectTransform", "sizeDelta": [200, 20]}, {"type": "Image"},
          {"type": "Slider", "maxValue": 5, "value": 2, "wholeNumbers": true, "fillRect": "Dialog/Volume/Fill"}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
        {"name": "Input", "components": [{"type": "RectTransform", "sizeDelta": [200, 30]}, {"type": "Image"},
          {"type": "InputField", "characterLimit": 40, "textComponent": "Dialog/Input/Text"}],
         "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
        {"name": "Row", "components": [{"type": "RectTransform"}, {"type": "HorizontalLayoutGroup"}]}]}]})",
                                              "controls"));
    // A successful load is not enough: the loader counts problems separately, and this scene must
    // cause none.
    EXPECT_EQ(engine.loader().problems(), 0);
    GameObject* dialog = engine.world().FindObject("Dialog");
    auto* group = dialog->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    ASSERT_NE(dialog->GetComponent<VerticalLayoutGroup>(), nullptr);
    EXPECT_TRUE(dialog->GetComponent<VerticalLayoutGroup>()->controlChildWidth);
    auto* slider = engine.world().FindPath("Dialog/Volume")->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value, 2);
    // The scene names objects by path, while the fields point at components: the RectTransform
    // here, the Text of the input field below.
    EXPECT_EQ(slider->fillRect.get(),
              engine.world().FindPath("Dialog/Volume/Fill")->GetComponent<RectTransform>());
    auto* input = engine.world().FindPath("Dialog/Input")->GetComponent<InputField>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->characterLimit, 40);
    EXPECT_EQ(input->textComponent.get(), engine.world().FindPath("Dialog/Input/Text")->GetComponent<Text>());
    EXPECT_NE(engine.world().FindPath("Dialog/Row")->GetComponent<HorizontalLayoutGroup>(), nullptr);
    // The vertical group gives its children the dialog's whole width.
    UpdateUILayout(engine.world());
    // Volume asks for a width of 200, but the group controls the width and there is no padding, so
    // it gets the full 1366 units of the canvas.
    EXPECT_NEAR(engine.world().FindPath("Dialog/Volume")->GetComponent<RectTransform>()->size().x, 1366,
                1e-3f);
}

} // namespace
