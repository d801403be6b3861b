// Rectangle resolution of widget trees: canvas scaling, anchors and pivots, layout groups.
#include <algorithm>
#include <cmath>

#include "platform/ui/ui_kinds.h"
#include "platform/ui/ui_widgets.h"
#include "platform/engine/world.h"

namespace engine {

namespace {

// Enabled canvases of every world; far fewer than scene objects, so drawing and input need not walk the
// whole scene to find them.
std::vector<Canvas*>& LiveCanvases() {
    // A function-local static is built on first use, so the list exists whenever the first canvas
    // is enabled. The pointers are borrowed: OnEnable adds a canvas, and OnDisable and the
    // destructor take it out.
    static std::vector<Canvas*> list;
    return list;
}

// Does nothing for a canvas that is not in the list, which OnEnable and the destructor rely on.
void Forget(Canvas* c) {
    auto& list = LiveCanvases();
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

// Sibling indices from the root down: comparing two of them gives scene (depth-first) order.
std::vector<int> SceneOrderKey(const GameObject& obj) {
    // An object with sibling index 2 under the second root gets {1, 2}. The walk climbs from the
    // object, so the indices come out deepest first and are reversed at the end.
    std::vector<int> key;
    const GameObject* o = &obj;
    for (; o->parent(); o = o->parent()) {
        key.push_back(o->siblingIndex());
    }
    const auto& roots = o->world().roots();
    key.push_back(int(std::find(roots.begin(), roots.end(), o) - roots.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

} // namespace

// The scale of the last layout and the cached camera object are not copied, and the copy joins the
// live list only through its own OnEnable. A new setting must be added to this list by hand, or
// copies silently lose it.
Canvas::Canvas(const Canvas& o)
    : Component(o), renderMode(o.renderMode), camera(o.camera), sortOrder(o.sortOrder),
      scaleWithScreenSize(o.scaleWithScreenSize), referenceResolution(o.referenceResolution),
      matchWidthOrHeight(o.matchWidthOrHeight), scaleFactor(o.scaleFactor) {}

Canvas::~Canvas() {
    // Without this the list could keep a dangling pointer when a canvas dies without a prior
    // OnDisable.
    Forget(this);
}

void Canvas::OnEnable() {
    // Removing first keeps the list free of duplicates if OnEnable runs twice; a duplicate would
    // be laid out and drawn twice.
    Forget(this);
    LiveCanvases().push_back(this);
}

void Canvas::OnDisable() {
    Forget(this);
}

void Canvas::VisitFields(FieldVisitor& v) {
    v.Field("renderMode", renderMode);
    v.Field("camera", camera);
    v.Field("sortOrder", sortOrder);
    v.Field("scaleWithScreenSize", scaleWithScreenSize);
    v.Field("referenceResolution", referenceResolution);
    v.Field("matchWidthOrHeight", matchWidthOrHeight);
    v.Field("scaleFactor", scaleFactor);
}

// Pixels per canvas unit. Zero or negative settings and sizes fall back to 1, because
// ResolveCanvas divides by the result.
float Canvas::ScaleFor(Vec2 pixelSize) const {
    if (!scaleWithScreenSize) {
        return scaleFactor > 0 ? scaleFactor : 1;
    }
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || pixelSize.x <= 0 || pixelSize.y <= 0) {
        return 1;
    }
    // Blending in log space keeps the scale halfway between when width and height disagree.
    float lw = std::log2(pixelSize.x / referenceResolution.x);
    // With a 1000x1000 reference and 2000x500 pixels, the logs are 1 and -1; a match of 0.5 gives
    // 0, so the scale is 1, where a plain average of 2 and 0.5 would give 1.25. A match of 0
    // follows the width alone, 1 the height alone.
    float lh = std::log2(pixelSize.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

Camera* Canvas::renderCamera() const {
    if (renderMode != static_cast<int>(CanvasRenderMode::Camera)) {
        return nullptr;
    }
    if (camera.empty()) {
        // The scene keeps UI canvases under their UI camera's object.
        return gameObject().GetComponentInParent<Camera>();
    }
    GameObject* obj = cameraObj_.get();
    // The lookup by name is cached. It runs again when the reference no longer resolves, the
    // setting changed or the object was renamed; while no object has the name, each call searches
    // again.
    if (!obj || cameraName_ != camera || obj->name() != camera) {
        obj = gameObject().world().FindObject(camera);
        cameraObj_ = ObjectRef(obj);
        cameraName_ = camera;
    }
    return obj ? obj->GetComponent<Camera>() : nullptr;
}

engine::Rect Canvas::pixelRect() const {
    // A camera-mode canvas whose camera can't be found also ends up with the whole screen.
    if (Camera* cam = renderCamera()) {
        return cam->pixelRect();
    }
    return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

bool Canvas::isRoot() const {
    // SortedCanvases keeps only root canvases. A nested one is reached by the walk of the tree
    // above it and treated like any other widget there, so resolving it separately would lay it
    // out twice.
    for (GameObject* p = gameObject().parent(); p; p = p->parent()) {
        if (p->GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

void RectTransform::VisitFields(FieldVisitor& v) {
    // Only settings are visited. The local rectangle, the corners, the screen rectangle and the
    // last written position are results of the layout pass.
    v.Field("anchorMin", anchorMin);
    v.Field("anchorMax", anchorMax);
    v.Field("pivot", pivot);
    v.Field("anchoredPosition", anchoredPosition);
    v.Field("sizeDelta", sizeDelta);
    v.Field("ignoreLayout", ignoreLayout);
}

Vec3 RectTransform::GetWorldCorner(int corner) const {
    // Corners run from bottom-left through top-left and top-right to bottom-right, as SetCorners
    // stores them. An index outside 0 to 3 is clamped, and the values date from the last layout
    // pass.
    return corners_[std::clamp(corner, 0, 3)];
}

void RectTransform::SetSize(Vec2 size) {
    // The size is the anchor span plus sizeDelta, so changing sizeDelta by the difference is
    // enough. With a span of 200 and a sizeDelta of -20 the width is 180; asking for 150 adds -30,
    // and 200 - 50 gives 150.
    Vec2 stretched = size - Vec2{localRect_.width, localRect_.height};
    sizeDelta = sizeDelta + stretched;
    // Stored at once so that a second call before the next layout measures its difference from the
    // new size. The corners and the screen rectangle wait for that layout.
    localRect_.width = size.x;
    localRect_.height = size.y;
}

Vec2 RectTransform::offsetMin() const {
    // Distance from the lower-left anchor to the rectangle's lower-left corner; the anchor span
    // cancels out, so no parent size is needed.
    return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
    // Moves the lower-left corner and keeps the upper-right one. With pivot 0.5, sizeDelta 100 and
    // position 0, the offsets are -50 and 50; setting -30 makes d 20, sizeDelta 80 and the
    // position 10, so the offsets become -30 and 50.
    Vec2 d = v - offsetMin();
    sizeDelta = sizeDelta - d;
    anchoredPosition = anchoredPosition + Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMax(Vec2 v) {
    // The mirror case: growing by d moves the pivot by d times its fraction, which leaves the
    // lower-left corner where it was.
    Vec2 d = v - offsetMax();
    sizeDelta = sizeDelta + d;
    anchoredPosition = anchoredPosition + Vec2{d.x * pivot.x, d.y * pivot.y};
}

void LayoutGroup::VisitFields(FieldVisitor& v) {
    v.Field("paddingLeft", paddingLeft);
    v.Field("paddingRight", paddingRight);
    v.Field("paddingTop", paddingTop);
    v.Field("paddingBottom", paddingBottom);
    v.Field("spacing", spacing);
    v.Field("childAlignment", childAlignment);
    v.Field("controlChildWidth", controlChildWidth);
    v.Field("controlChildHeight", controlChildHeight);
}

// Rewrites the anchors, size and anchored position of the children but not their transforms;
// Resolve turns these into placements, so it must run on the children afterwards. Children that
// are inactive, destroyed or marked ignoreLayout take no slot.
void LayoutGroup::Arrange() {
    auto* own = gameObject().GetComponent<RectTransform>();
    if (!own) {
        return;
    }
    engine::Rect r = own->rect();
    Vec2 groupSize{r.width, r.height};
    float left = r.x + paddingLeft;
    float top = r.y + r.height - paddingTop;
    float innerW = r.width - paddingLeft - paddingRight;
    float innerH = r.height - paddingTop - paddingBottom;
    // The low two bits of childAlignment choose left, centre or right, the next two top, middle or
    // bottom. A value of 6 is binary 0110: the horizontal part 2 gives 1.0 (right), the vertical
    // part 1 gives 0.5 (middle).
    float hFrac = 0.5f * static_cast<float>(childAlignment & 3);
    float vFrac = 0.5f * static_cast<float>((childAlignment >> 2) & 3);

    struct Item {
        RectTransform* rt;
        Vec2 size;
    };
    std::vector<Item> items;
    for (GameObject* ch : gameObject().children()) {
        if (!ch->activeSelf() || ch->destroyed()) {
            continue;
        }
        auto* rt = FirstOfKind<RectTransform>(*ch, kUIRectTransform);
        if (!rt || rt->ignoreLayout) {
            continue;
        }
        // A stretched child starts from its real size. After the first pass its anchors coincide,
        // so the stretch is zero and sizeDelta alone carries the size, which keeps repeated passes
        // stable.
        Vec2 stretch = rt->anchorMax - rt->anchorMin;
        items.push_back({rt, Vec2{stretch.x * groupSize.x, stretch.y * groupSize.y} + rt->sizeDelta});
    }
    if (items.empty()) {
        return;
    }
    float n = static_cast<float>(items.size());
    bool vert = vertical();
    float mainFree = (vert ? innerH : innerW) - spacing * (n - 1);
    bool controlMain = vert ? controlChildHeight : controlChildWidth;
    bool controlCross = vert ? controlChildWidth : controlChildHeight;
    float total = spacing * (n - 1);
    for (Item& it : items) {
        float& mainLen = vert ? it.size.y : it.size.x;
        float& crossLen = vert ? it.size.x : it.size.y;
        if (controlMain) {
            // Controlled children share the free length equally: an inner height of 110 with
            // spacing 10 and three children gives (110 - 20) / 3 = 30 each. Spacing larger than
            // the group is cut off at zero length.
            mainLen = std::max(0.0f, mainFree / n);
        }
        if (controlCross) {
            crossLen = std::max(0.0f, vert ? innerW : innerH);
        }
        total += mainLen;
    }
    // Children are placed from the group's top-left corner: x grows right, y grows down.
    float cursor = vert ? (innerH - total) * vFrac : (innerW - total) * hFrac;
    for (Item& it : items) {
        float x, yDown;
        if (vert) {
            x = (innerW - it.size.x) * hFrac;
            yDown = cursor;
            cursor += it.size.y + spacing;
        } else {
            x = cursor;
            yDown = (innerH - it.size.y) * vFrac;
            cursor += it.size.x + spacing;
        }
        RectTransform* c = it.rt;
        float childLeft = left + x, childTop = top - yDown;
        // Both anchors go to the group's top-left corner, so the position below no longer depends
        // on the child's former anchors.
        c->anchorMin = c->anchorMax = {0, 1};
        c->sizeDelta = it.size;
        // Converts the child's edges into a pivot position relative to that corner. In a group at
        // {-100, -50, 200, 100} with left and top padding of 10, a first child of 40x20 with a
        // centred pivot lands at (30, -20) under top-left alignment.
        c->anchoredPosition = {childLeft - r.x + c->pivot.x * it.size.x,
                               childTop - (1 - c->pivot.y) * it.size.y - (r.y + r.height)};
    }
}

// The recursive walk behind UpdateUILayout: ResolveCanvas places a root, Visit updates one
// object's components and descends, and Resolve places each child in its parent's rectangle.
// Parents must come first, since a child's corners use the world placement of the transforms above
// it.
struct UILayoutPass {
    static void SetCorners(RectTransform* rt, const Transform& t, const engine::Rect& local) {
        Vec3 c[4] = {{local.x, local.y, 0},
                     {local.x, local.y + local.height, 0},
                     {local.x + local.width, local.y + local.height, 0},
                     {local.x + local.width, local.y, 0}};
        // The world placement once for the four corners (TransformPoint would fetch it for each); widgets
        // are seldom turned, and an unturned corner needs no rotation.
        const Vec3 pos = t.position();
        const Quat rot = t.rotation();
        const Vec3 scale = t.lossyScale();
        const bool turned = !(rot == Quat::Identity());
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (int i = 0; i < 4; ++i) {
            const Vec3 scaled = Scale(scale, c[i]);
            // Scale, then rotation, then translation. The screen rectangle is the upright box
            // around the four corners, so for a turned widget it is larger than the widget itself.
            rt->corners_[i] = pos + (turned ? rot * scaled : scaled);
            minX = std::min(minX, rt->corners_[i].x);
            maxX = std::max(maxX, rt->corners_[i].x);
            minY = std::min(minY, rt->corners_[i].y);
            maxY = std::max(maxY, rt->corners_[i].y);
        }
        rt->screenRect_ = {minX, minY, maxX - minX, maxY - minY};
    }

    // `parent` is the parent's rectangle in the parent's own local space, the same space as this
    // object's local position. An inactive subtree is skipped and keeps the results of its last
    // pass.
    static void Resolve(GameObject* obj, const engine::Rect& parent, bool interactable) {
        if (!obj->activeInHierarchy() || obj->destroyed()) {
            return;
        }
        Transform& t = obj->transform();
        engine::Rect local;
        auto* rt = FirstOfKind<RectTransform>(*obj, kUIRectTransform);
        if (rt) {
            Vec3 lp = t.localPosition();
            // Before the first pass nothing has been written, so the transform's initial position
            // is not taken for a move; the anchors decide it.
            if (rt->written_ && (lp.x != rt->writtenLocal_.x || lp.y != rt->writtenLocal_.y)) {
                // Game code moved the transform: the move becomes part of the anchored position.
                rt->anchoredPosition =
                    rt->anchoredPosition + Vec2{lp.x - rt->writtenLocal_.x, lp.y - rt->writtenLocal_.y};
            }
            Vec2 pmin{parent.x, parent.y};
            Vec2 psize{parent.width, parent.height};
            Vec2 amin = pmin + Vec2{rt->anchorMin.x * psize.x, rt->anchorMin.y * psize.y};
            Vec2 amax = pmin + Vec2{rt->anchorMax.x * psize.x, rt->anchorMax.y * psize.y};
            // With a parent from -100 to 100, full-width anchors, sizeDelta -20 and pivot 0.5, the
            // width is 180, the reference point 0 and the local rectangle starts at -90.
            Vec2 size = amax - amin + rt->sizeDelta;
            Vec2 ref = amin + Vec2{(amax.x - amin.x) * rt->pivot.x, (amax.y - amin.y) * rt->pivot.y};
            Vec2 pos = ref + rt->anchoredPosition;
            if (lp.x != pos.x || lp.y != pos.y) {
                t.SetLocalPosition({pos.x, pos.y, lp.z});
            }
            // Remembered even when the transform already matched, so the next pass can tell a move
            // by game code from its own placement. The depth is left as it was.
            rt->writtenLocal_ = {pos.x, pos.y, lp.z};
            rt->written_ = true;
            local = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
            rt->localRect_ = local;
            SetCorners(rt, t, local);
        } else {
            // A plain object inside a widget tree covers its parent's rectangle, offset by its position.
            Vec3 lp = t.localPosition();
            local = {parent.x - lp.x, parent.y - lp.y, parent.width, parent.height};
        }
        Visit(obj, local, interactable);
    }

    // `interactable`: no opacity group above switches the controls off. One walk over the components
    // serves every kind, since looking components up by type is the costly part of a pass.
    static void Visit(GameObject* obj, const engine::Rect& local, bool interactable) {
        // Components are gathered first and acted on after the loop, so a CanvasGroup counts even
        // if it sits behind the control in the component list. Past four controls or four layout
        // groups on one object, further ones are ignored.
        LayoutGroup* groups[4];
        int groupCount = 0;
        Selectable* controls[4];
        int controlCount = 0;
        uint32_t controlKinds[4];
        for (auto& comp : obj->components()) {
            Component* c = comp.get();
            if (c->destroyed()) {
                continue;
            }
            const uint32_t kind = UIKindOf(*c);
            if (kind & kUICanvasGroup) {
                auto* cg = static_cast<CanvasGroup*>(c);
                // Can only switch off, never back on, and is passed on to the children. A disabled
                // group has no say.
                interactable = interactable && (!cg->enabled() || cg->interactable);
            } else if ((kind & kUISelectable) && controlCount < 4) {
                controlKinds[controlCount] = kind;
                controls[controlCount++] = static_cast<Selectable*>(c);
            } else if ((kind & kUILayoutGroup) && groupCount < 4) {
                groups[groupCount++] = static_cast<LayoutGroup*>(c);
            }
        }
        // Controls run before the children are resolved, so any change they make to widgets below
        // takes effect in the same pass.
        for (int i = 0; i < controlCount; ++i) {
            Selectable* sel = controls[i];
            if (controlKinds[i] & kUISlider) {
                static_cast<Slider*>(sel)->UpdateVisuals();
            } else if (controlKinds[i] & kUIInputField) {
                static_cast<InputField*>(sel)->UpdateLabel();
            }
            // Opacity groups may have changed interactivity since the last event.
            sel->ApplyStateFor(interactable && sel->interactable && sel->isActiveAndEnabled());
        }
        // Must come before the loop over the children, which reads the anchors and sizes that
        // Arrange writes.
        for (int i = 0; i < groupCount; ++i) {
            if (groups[i]->enabled()) {
                groups[i]->Arrange();
            }
        }
        for (GameObject* ch : obj->children()) {
            Resolve(ch, local, interactable);
        }
    }

    static void ResolveCanvas(Canvas* c) {
        GameObject& obj = c->gameObject();
        engine::Rect px = c->pixelRect();
        if (const float inset = float(Screen::safeInset);
            inset > 0 && c->isRoot() && px.x <= 0.5f && px.width >= float(Screen::width) - 0.5f &&
            px.width > 4 * inset) {
            // Whole-screen widget trees keep out of the safe margin at the left and right edges.
            px.x += inset;
            // Trimming both sides keeps the centre: 1000 pixels with an inset of 50 become 50 to
            // 950. The scale below is then taken from the narrower width.
            px.width -= 2 * inset;
        }
        float s = c->ScaleFor({px.width, px.height});
        c->scale_ = s;
        Transform& t = obj.transform();
        Vec3 centre{px.x + px.width * 0.5f, px.y + px.height * 0.5f, 0};
        // The transform setters are called only on a real difference, so a canvas that stays put
        // causes no transform writes.
        if (t.position() != centre) {
            t.SetPosition(centre);
        }
        if (!(t.rotation() == Quat::Identity())) {
            t.SetRotation(Quat::Identity());
        }
        Vec3 parentScale = obj.parent() ? obj.parent()->transform().lossyScale() : Vec3::One();
        // The canvas needs world scale s whatever is above it: under a parent scale of 2, s = 3
        // needs a local scale of 1.5. A parent scale of zero is treated as 1 to avoid dividing by
        // it.
        auto safe = [](float v) { return std::abs(v) > 1e-12f ? v : 1.0f; };
        Vec3 want{s / safe(parentScale.x), s / safe(parentScale.y), 1 / safe(parentScale.z)};
        if (t.localScale() != want) {
            t.SetLocalScale(want);
        }
        // The canvas area in its own units, centred on the transform: 1920 pixels at scale 2 run
        // from -480 to 480.
        engine::Rect local{-px.width * 0.5f / s, -px.height * 0.5f / s, px.width / s, px.height / s};
        if (auto* rt = obj.GetComponent<RectTransform>()) {
            // A root canvas drives its own rectangle, so its anchors and sizeDelta are not read.
            // Recording the position keeps Resolve from mistaking it for a move by game code if
            // the canvas later gets nested.
            rt->localRect_ = local;
            rt->writtenLocal_ = t.localPosition();
            rt->written_ = true;
            SetCorners(rt, t, local);
        }
        // A canvas inside another widget tree is laid out by that tree; groups above a root canvas count.
        bool interactable = true;
        for (const GameObject* o = obj.parent(); o; o = o->parent()) {
            for (auto* g : o->GetComponents<CanvasGroup>()) {
                interactable = interactable && (!g->enabled() || g->interactable);
            }
        }
        Visit(&obj, local, interactable);
    }
};

// Back to front: a higher sortOrder comes later and so on top, with scene order breaking ties.
// Keys are built once per canvas, as building them inside the comparison would repeat the climb to
// the root.
std::vector<Canvas*> SortedCanvases(World& world) {
    std::vector<std::pair<Canvas*, std::vector<int>>> found;
    for (Canvas* c : LiveCanvases()) {
        if (&c->gameObject().world() == &world && c->isActiveAndEnabled() && c->isRoot()) {
            found.emplace_back(c, SceneOrderKey(c->gameObject()));
        }
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first->sortOrder != b.first->sortOrder) {
            return a.first->sortOrder < b.first->sortOrder;
        }
        return a.second < b.second;
    });
    std::vector<Canvas*> out;
    out.reserve(found.size());
    for (auto& f : found) {
        out.push_back(f.first);
    }
    return out;
}

void UpdateUILayout(World& world) {
    for (Canvas* c : SortedCanvases(world)) {
        UILayoutPass::ResolveCanvas(c);
    }
}

} // namespace engine
