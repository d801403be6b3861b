// The draw list and the pointer raycast of widget trees.
#include <algorithm>

#include "platform/ui/ui_kinds.h"
#include "platform/ui/ui_widgets.h"
#include "platform/engine/world.h"

namespace engine {

namespace {

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The rectangle a widget occupies: its own, or the nearest one above for a plain object.
engine::Rect ScreenRectOf(const GameObject* obj) {
    // The rectangle comes from the last layout pass. With no widget up to the root the result is
    // empty, and RaycastUI skips empty rectangles.
    for (const GameObject* o = obj; o; o = o->parent()) {
        if (auto* rt = FirstOfKind<RectTransform>(*o, kUIRectTransform)) {
            return rt->screenRect();
        }
    }
    return {0, 0, 0, 0};
}

float PixelScaleOf(const GameObject& obj) {
    // Turns font sizes in canvas units into pixels: size 20 under a world scale of 2 is drawn at
    // 40. The absolute value keeps a mirrored widget's text size positive.
    return std::abs(obj.transform().lossyScale().y);
}

// Settings shared by the items of one canvas; `out` is borrowed from the caller.
struct DrawContext {
    std::vector<UIDrawItem>* out;
    std::string camera;
    int sortOrder = 0;
};

UIDrawItem BaseItem(const DrawContext& ctx, UIDrawItem::Kind kind, engine::Rect r, Color c) {
    UIDrawItem it;
    it.kind = kind;
    it.screenRect = r;
    it.color = c;
    it.camera = ctx.camera;
    it.sortOrder = ctx.sortOrder;
    return it;
}

void EmitText(const DrawContext& ctx, const Text& t, float alpha) {
    engine::Rect r = ScreenRectOf(&t.gameObject());
    float scale = PixelScaleOf(t.gameObject());
    // The box is given in pixels, so the returned run positions are pixels too, while the styles
    // keep their unscaled size and need the scale again below.
    const TextLayout& layout = t.LayoutFor({r.width, r.height}, scale);
    Color tint = t.stateTint;
    tint.a *= alpha;
    for (const PlacedRun& run : layout.runs) {
        Color c = Mul(run.style.color, tint);
        if (c.a <= 0) {
            continue;
        }
        // Layout counts y down from the top of the box, the screen counts up from the bottom. In a
        // box from 100 to 150, a run at 0 with height 24 gets its lower edge at 126.
        engine::Rect ir{r.x + run.x, r.y + r.height - run.y - run.height, run.width, run.height};
        UIDrawItem it = BaseItem(ctx, UIDrawItem::Kind::Text, ir, c);
        it.text = run.text;
        it.fontSize = run.style.size * scale;
        it.bold = run.style.bold;
        it.align = t.alignment;
        ctx.out->push_back(std::move(it));
    }
}

void EmitCaret(const DrawContext& ctx, const InputField& f, float alpha) {
    Text* t = f.textComponent.get();
    if (!t || !t->isActiveAndEnabled()) {
        return;
    }
    engine::Rect r = ScreenRectOf(&t->gameObject());
    float size = t->fontSize * PixelScaleOf(t->gameObject());
    const TextMeasurer& m = CurrentTextMeasurer();
    // The caret counts code points, but the string is cut by bytes. Each step takes one byte plus
    // the continuation bytes after it, so a caret of 1 in front of a two-byte letter gives 2; a
    // caret past the end stops at the end.
    size_t bytes = 0;
    for (int k = 0; k < f.caretPosition() && bytes < f.text.size(); ++k) {
        ++bytes;
        while (bytes < f.text.size() && (static_cast<unsigned char>(f.text[bytes]) & 0xC0) == 0x80) {
            ++bytes;
        }
    }
    // The full width finds where the aligned text starts, the part before the caret how far in it
    // stands. Centred text of 80 in a box of 200 starts at 60, so with 30 before it the caret is
    // at 90.
    Vec2 full = m.Measure(f.text, size, t->bold);
    float before = m.Measure(std::string_view(f.text).substr(0, bytes), size, t->bold).x;
    int h = t->alignment & 3;
    float x = r.x + (h == 0 ? 0 : (r.width - full.x) * (h == 1 ? 0.5f : 1.0f)) + before;
    float y = r.y + (r.height - full.y) * 0.5f;
    Color c = f.caretColor;
    c.a *= alpha;
    ctx.out->push_back(
        BaseItem(ctx, UIDrawItem::Kind::Rect, {x, y, std::max(1.0f, size * 0.08f), full.y}, c));
}

// Appends back to front: the object's own graphics, then its children, then its caret.
// CollectTargets walks in the same order, so what is drawn on top is also hit first; change both
// together.
void Draw(const DrawContext& ctx, const GameObject* obj, float alpha) {
    if (!obj->activeInHierarchy() || obj->destroyed()) {
        return;
    }
    // One look at the components' kinds serves the groups, the graphics and the input field.
    uint32_t seen = 0;
    // The groups need a full walk before any graphic is drawn, because a group may come after the
    // graphic in the component list. Alphas multiply downwards, so 0.5 inside 0.5 shows at 0.25.
    for (const auto& comp : obj->components()) {
        if (comp->destroyed()) {
            continue;
        }
        const uint32_t kind = UIKindOf(*comp);
        seen |= kind;
        if ((kind & kUICanvasGroup) && comp->enabled()) {
            alpha *= std::clamp(static_cast<const CanvasGroup*>(comp.get())->alpha, 0.0f, 1.0f);
        }
    }
    // Panels wait faded out most of the time; nothing below a transparent group can show.
    if (alpha <= 0) {
        return;
    }
    for (const auto& comp : obj->components()) {
        // `seen` spares objects without a graphic the second kind lookup.
        const uint32_t kind = (seen & kUIGraphic) && !comp->destroyed() ? UIKindOf(*comp) : 0;
        if (!(kind & kUIGraphic) || !comp->enabled()) {
            continue;
        }
        if (kind & kUIImage) {
            auto* img = static_cast<const Image*>(comp.get());
            Color c = Mul(img->color, img->stateTint);
            c.a *= alpha;
            if (c.a <= 0) {
                continue;
            }
            UIDrawItem it = BaseItem(ctx, UIDrawItem::Kind::Image, ScreenRectOf(obj), c);
            it.sprite = img->sprite;
            it.fillMethod = img->fillMethod;
            it.fillAmount = std::clamp(img->fillAmount, 0.0f, 1.0f);
            it.fillOrigin = img->fillOrigin;
            it.fillClockwise = img->fillClockwise;
            ctx.out->push_back(std::move(it));
        } else if (kind & kUIText) {
            EmitText(ctx, *static_cast<const Text*>(comp.get()), alpha);
        } else if (kind & kUIRawImage) {
            auto* raw = static_cast<const RawImage*>(comp.get());
            Color c = Mul(raw->color, raw->stateTint);
            c.a *= alpha;
            if (c.a > 0) {
                UIDrawItem it = BaseItem(ctx, UIDrawItem::Kind::Image, ScreenRectOf(obj), c);
                it.sprite = raw->texture;
                ctx.out->push_back(std::move(it));
            }
        }
    }
    for (const GameObject* ch : obj->children()) {
        Draw(ctx, ch, alpha);
    }
    // Comes after the children so that a label or background below the field can't cover the
    // caret.
    if (seen & kUIInputField) {
        if (auto* f = FirstOfKind<InputField>(*obj, kUIInputField); f && f->isFocused()) {
            EmitCaret(ctx, *f, alpha);
        }
    }
}

// Once a group turns blocking off, it stays off for everything below. Alpha plays no part here: a
// faded panel still takes the pointer while its blocksRaycasts is on.
void CollectTargets(const GameObject* obj, bool blocks,
                    std::vector<std::pair<GameObject*, engine::Rect>>& out) {
    if (!obj->activeInHierarchy() || obj->destroyed()) {
        return;
    }
    bool target = false;
    for (const auto& comp : obj->components()) {
        if (comp->destroyed() || !comp->enabled()) {
            continue;
        }
        const uint32_t kind = UIKindOf(*comp);
        if ((kind & kUICanvasGroup) && !static_cast<const CanvasGroup*>(comp.get())->blocksRaycasts) {
            blocks = false;
        } else if ((kind & kUIGraphic) && static_cast<const Graphic*>(comp.get())->raycastTarget) {
            target = true;
        }
    }
    // Added once however many graphics the object has, and before its children, which are drawn
    // over it.
    if (blocks && target) {
        out.push_back({const_cast<GameObject*>(obj), ScreenRectOf(obj)});
    }
    for (const GameObject* ch : obj->children()) {
        CollectTargets(ch, blocks, out);
    }
}

} // namespace

// Replaces the contents of `out`. Layout must run first, since the items copy the screen
// rectangles it leaves behind.
void CollectUIDrawList(World& world, std::vector<UIDrawItem>& out) {
    out.clear();
    UpdateUILayout(world);
    for (Canvas* c : SortedCanvases(world)) {
        Camera* cam = c->renderCamera();
        DrawContext ctx{&out, cam ? cam->gameObject().name() : std::string(), c->sortOrder};
        Draw(ctx, &c->gameObject(), 1.0f);
    }
}

// Does no layout itself, so it tests the rectangles of the last pass. These are upright boxes, so
// a turned widget is also hit in the corners around it.
std::vector<GameObject*> RaycastUI(World& world, Vec2 p) {
    std::vector<std::pair<GameObject*, engine::Rect>> targets;
    for (Canvas* c : SortedCanvases(world)) {
        CollectTargets(&c->gameObject(), true, targets);
    }
    std::vector<GameObject*> hits;
    // Targets were gathered back to front; walking them in reverse puts the top-most first.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (it->second.width > 0 && it->second.height > 0 && it->second.Contains(p)) {
            hits.push_back(it->first);
        }
    }
    return hits;
}

} // namespace engine
