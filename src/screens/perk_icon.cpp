/*
 * Turns a perk type into a small picture by setting up widgets that already exist under the icon.
 * RecipeFor picks the disc colour, up to three shapes and a default glyph, GlyphFor may replace
 * that glyph, and DrawPerkIcon copies the result onto the children. Nothing is kept between calls,
 * and a missing child or component is skipped, so one icon can be redrawn for another type.
 */
#include "screens/perk_icon.h"

#include <string>

#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "progression/perk.h"

namespace ZORV {

namespace {

// Takes the bytes of 0xRRGGBB apart and scales each to 0..1; alpha is passed separately.
// Rgb(0x2f7cf6) has the bytes 47, 124 and 246, giving about 0.18, 0.49 and 0.96.
constexpr engine::Color Rgb(unsigned hex, float a = 1) {
    return {float((hex >> 16) & 0xff) / 255.f, float((hex >> 8) & 0xff) / 255.f, float(hex & 0xff) / 255.f, a};
}

struct Shape {
    const char* sprite = ""; // "" a plain rectangle; nullptr hides the part
    engine::Color color{1, 1, 1, 1};
    engine::Vec2 pos, size;
};

struct Recipe {
    engine::Color back;
    Shape a, b, c;
    const char* glyph = "";
};

constexpr engine::Color kInk = Rgb(0xffffff, 0.92f);
// Fills an unused slot of a recipe: the null sprite makes Apply switch that part off.
constexpr Shape kNone{nullptr, {}, {}, {}};

// A tower on its foot; also the base of the upgrade marks.
constexpr Shape kTowerBody{"rounded", kInk, {0, -3}, {12, 20}};
// With centred pivots the body spans y -13 to 7 and the head 1 to 17, so they overlap and read as
// one figure.
constexpr Shape kTowerHead{"circle", kInk, {0, 9}, {16, 16}};
constexpr Shape kHeartBody{"diamond", Rgb(0xffffff), {0, -3}, {22, 22}};
constexpr Shape kHeartLobeL{"circle", Rgb(0xffffff), {-5, 3}, {13, 13}};
constexpr Shape kHeartLobeR{"circle", Rgb(0xffffff), {5, 3}, {13, 13}};
constexpr Shape kCoin{"circle", Rgb(0xffe08a), {0, 0}, {24, 24}};
constexpr Shape kCoinInner{"circle", Rgb(0xb8860b, 0.8f), {0, 0}, {13, 13}};
constexpr Shape kFlake{"diamond", kInk, {0, 0}, {24, 24}};
constexpr Shape kFlakeCore{"circle", Rgb(0x2aa7c9), {0, 0}, {9, 9}};
constexpr Shape kArrowHead{"diamond", kInk, {0, 5}, {22, 18}};
constexpr Shape kArrowShaft{"", kInk, {0, -6}, {8, 14}};
constexpr Shape kFlask{"circle", kInk, {0, -4}, {20, 20}};
constexpr Shape kFlaskNeck{"", kInk, {0, 8}, {7, 10}};

// Perks of one family share a case and thus a picture; GlyphFor tells most of them apart. A type
// without a case still gets a picture, the flask on grey.
Recipe RecipeFor(_PerkType type) {
    const engine::Color tower = Rgb(0x2f7cf6), stats = Rgb(0xe2772b), frost = Rgb(0x2aa7c9),
                        life = Rgb(0xd9434a), money = Rgb(0xc9962a), upgrade = Rgb(0x7b56d6),
                        other = Rgb(0x5a6578);
    switch (type) {
    case _PerkType::NewTower:
        return {tower, kTowerBody, kTowerHead, kNone, ""};
    case _PerkType::ModifyTower:
        return {stats, kTowerBody, kTowerHead, kNone, "+"};
    case _PerkType::ModifyEffect:
        return {frost, kFlake, kFlakeCore, kNone, ""};
    case _PerkType::GainLife:
    case _PerkType::LifeCap:
    case _PerkType::LifeRegen:
    case _PerkType::LifeGainWaveCleared:
        return {life, kHeartBody, kHeartLobeL, kHeartLobeR, ""};
    case _PerkType::GainRsc:
    case _PerkType::RscRegen:
    case _PerkType::RscGain:
    case _PerkType::RscGainCreepDestroyed:
    case _PerkType::RscGainWaveCleared:
    case _PerkType::RscGainResourceTower:
        return {money, kCoin, kCoinInner, kNone, ""};
    case _PerkType::UnlockTowerUpgrade:
        return {upgrade, kArrowHead, kArrowShaft, kNone, ""};
    default:
        return {other, kFlask, kFlaskNeck, kNone, ""};
    }
}

// What differs within a colour family, so that two perks of one family still look apart.
const char* GlyphFor(_PerkType type) {
    // Null leaves the recipe's glyph in place, which is how ModifyTower keeps its "+"; GainLife
    // and GainRsc end up with no glyph.
    switch (type) {
    case _PerkType::LifeCap: return "^";
    case _PerkType::LifeRegen: return "~";
    case _PerkType::LifeGainWaveCleared: return "W";
    case _PerkType::RscRegen: return "~";
    case _PerkType::RscGainCreepDestroyed: return "x";
    case _PerkType::RscGainWaveCleared: return "W";
    case _PerkType::RscGainResourceTower: return "T";
    case _PerkType::RscGain: return "+";
    default: return nullptr;
    }
}

void Apply(engine::GameObject* part, const Shape& s) {
    if (!part) {
        return;
    }
    // Set in both directions, so a part hidden by an earlier two-shape recipe comes back when the
    // next one uses it. A null sprite stops after this and leaves the old image and rectangle
    // untouched.
    part->SetActive(s.sprite != nullptr);
    if (!s.sprite) {
        return;
    }
    if (engine::Image* img = part->GetComponent<engine::Image>()) {
        img->sprite = s.sprite;
        img->color = s.color;
    }
    if (engine::RectTransform* r = part->GetComponent<engine::RectTransform>()) {
        r->anchoredPosition = s.pos;
        r->sizeDelta = s.size;
    }
}

} // namespace

void DrawPerkIcon(engine::GameObject& icon, _PerkType type) {
    const Recipe r = RecipeFor(type);
    if (engine::GameObject* back = icon.Find("Back")) {
        if (engine::Image* img = back->GetComponent<engine::Image>()) {
            img->sprite = "circle";
            img->color = r.back;
        }
    }
    Apply(icon.Find("A"), r.a);
    Apply(icon.Find("B"), r.b);
    Apply(icon.Find("C"), r.c);
    if (engine::GameObject* g = icon.Find("Glyph")) {
        const char* extra = GlyphFor(type);
        const std::string text = extra ? extra : r.glyph;
        // An empty text switches the label off, as for NewTower, where neither the recipe nor
        // GlyphFor gives a glyph.
        g->SetActive(!text.empty());
        if (engine::Text* t = g->GetComponent<engine::Text>()) {
            t->text = text;
        }
    }
}

} // namespace ZORV
