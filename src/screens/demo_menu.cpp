/*
 * Builds the level menu from the stored progress and turns its buttons into named actions. Start
 * clones one template button per reached level, and clicks only press an action name; the
 * registered handler does the work. Hovering bypasses the actions and changes just the tooltip and
 * the preview. Level presses and continue meet in Open, which sets the level number and loads the
 * scene. levelInfoList and buttonList are filled together, so one zero-based index serves both.
 */
#include "screens/demo_menu.h"

#include <algorithm>

#include "core/game_control.h"
#include "core/language.h"
#include "core/system_language.h"
#include "core/tdsave.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "screens/game_over_rules.h"
#include "screens/screen_parts.h"
#include "ui/ui.h"
#include "ui/ui_actions.h"

namespace ZORV {

namespace {

constexpr const char* kContinue = "menu.continue";
constexpr const char* kLanguage = "menu.language";
constexpr const char* kQuit = "menu.quit";

// Takes a zero-based index and gives a one-based name: 0 becomes "menu.level1" and 11 becomes
// "menu.level12".
std::string LevelAction(int i) { return "menu.level" + std::to_string(i + 1); }

} // namespace

int Demo_Menu::ContinueLevel() {
    const int stored = TDSave::LoadTargetLevel();
    // The result stays within 1 and kLevelCount: a stored 0 gives 1, and a stored 15 gives 12.
    return std::clamp(stored < 1 ? 1 : stored, 1, kLevelCount);
}

std::string Demo_Menu::LevelDescription(int level) {
    const std::string n = std::to_string(level);
    if (level == 1) {
        return "[ru]Уровень 1: защитите базу. Башни строятся на поле, колонны меняют путь.[/ru]"
               "[en]Level 1: defend your base. Towers go on the field; columns walk around them.[/en]";
    }
    std::string ru = "Уровень " + n + ": противник строит и атакует. Стройте заводы на его карте.";
    std::string en = "Level " + n + ": the enemy builds and attacks. Build factories on its map.";
    // Research is looked up by the level won, so level 5 names what winning level 4 unlocked.
    // Level 11 asks for entry 10, gets an empty name and leaves the line out.
    if (const std::string r = ResearchRu(level - 1); !r.empty()) {
        ru += "\nОткрыто: " + r + ".";
        en += "\nUnlocked: " + ResearchEn(level - 1) + ".";
    }
    return "[ru]" + ru + "[/ru][en]" + en + "[/en]";
}

void Demo_Menu::Start() {
    engine::GameObject& root = gameObject();
    lbTooltip = FindLabel(root, "Panel/Tooltip");
    if (engine::GameObject* p = root.Find("Preview")) {
        imgPreview = p->GetComponent<engine::Image>();
        lbPreview = FindLabel(*p, "Text");
    }
    // Read once here; the number of level buttons, the continue label and the continue action all
    // use this same value.
    reached_ = ContinueLevel();
    engine::GameObject* templ = root.Find("Panel/Levels/Level");
    levelInfoList.clear();
    buttonList.clear();
    for (int i = 0; i < reached_ && templ; ++i) {
        const int level = i + 1;
        // The template itself becomes the first button, so it must stay in the scene; the others
        // are copies of it.
        engine::GameObject* o = i == 0 ? templ : UI::Clone(templ, "Level" + std::to_string(level));
        if (i == 0) {
            o->SetName("Level1");
        }
        // Four buttons a row, rows downwards.
        if (engine::RectTransform* r = o->GetComponent<engine::RectTransform>()) {
            // The first button gets a zero offset, so the template's position stays a valid
            // reference for later passes. For i = 5 the column is 1 and the row is 1: 136 to the
            // right and 64 down.
            const engine::Vec2 first = templ->GetComponent<engine::RectTransform>()->anchoredPosition;
            r->anchoredPosition = {first.x + float(i % 4) * 136, first.y - float(i / 4) * 64};
        }
        levelInfoList.push_back({"Level", LevelDescription(level), level});
        UIButton b(o);
        if (engine::Text* t = b.lbMain.get()) {
            t->text = std::to_string(level);
        }
        const std::string action = LevelAction(i);
        if (engine::Button* w = b.button.get()) {
            // Cleared first so that a click sends this button's action alone, whatever handlers
            // the object came with.
            w->onClick.Clear();
            w->onClick.Add([action] { UIActions::Press(action); });
        }
        b.SetCallback([this, i](engine::GameObject*) { OnHover(i); }, [this](engine::GameObject*) { OnLeave(); },
                      nullptr, nullptr);
        UIActions::Register(action, [this, i] { OnPress(i); });
        buttonList.push_back(b);
    }
    UIButton cont = BindButton(root, "Panel/Continue", kContinue);
    SetText(cont.lbMain, "[ru]Продолжить: уровень " + std::to_string(reached_) + "[/ru][en]Continue: level " +
                             std::to_string(reached_) + "[/en]");
    BindButton(root, "Panel/Language", kLanguage);
    BindButton(root, "Panel/Quit", kQuit);
    UIActions::Register(kContinue, [this] { Open(reached_); });
    UIActions::Register(kLanguage, [this] {
        TDSave::ToggleLanguage();
        ShowLanguage();
    });
    UIActions::Register(kQuit, [] {
        if (engine::Engine* eng = engine::Engine::Current()) {
            // Quitting is queued as an input event, so the action itself returns normally.
            engine::InputEvent quit;
            quit.type = engine::InputEventType::Quit;
            eng->QueueInput(quit);
        }
    });
    ShowLanguage();
    OnLeave();
}

// The handlers registered in Start capture this object, so their names must go when it does. The
// loop covers kLevelCount names, including those above reached_ that Start did not register.
void Demo_Menu::OnDestroy() {
    for (int i = 0; i < kLevelCount; ++i) {
        UIActions::Unregister(LevelAction(i));
    }
    for (const char* a : {kContinue, kLanguage, kQuit}) {
        UIActions::Unregister(a);
    }
}

// Called at the end of Start and after each language switch, since the labels hold text already
// chosen for one language. A missing button is skipped.
void Demo_Menu::ShowLanguage() {
    if (engine::GameObject* o = gameObject().Find("Panel/Language")) {
        UIButton b(o);
        SetText(b.lbMain, "[ru]Язык: русский[/ru][en]Language: English[/en]");
    }
    if (engine::GameObject* o = gameObject().Find("Panel/Continue")) {
        UIButton b(o);
        SetText(b.lbMain, "[ru]Продолжить: уровень " + std::to_string(reached_) + "[/ru][en]Continue: level " +
                              std::to_string(reached_) + "[/en]");
    }
}

void Demo_Menu::OnHover(int i) {
    if (i < 0 || i >= int(levelInfoList.size())) {
        return;
    }
    SetText(lbTooltip, levelInfoList[size_t(i)].lvlDesp);
    if (engine::Image* img = imgPreview.get()) {
        img->gameObject().SetActive(true);
    }
    SetText(lbPreview, "[ru]УРОВЕНЬ " + std::to_string(levelInfoList[size_t(i)].level) + "[/ru][en]LEVEL " +
                          std::to_string(levelInfoList[size_t(i)].level) + "[/en]");
}

void Demo_Menu::OnLeave() {
    SetText(lbTooltip, "[ru]Наведите на уровень, чтобы узнать о нём.[/ru][en]Point at a level to read about it.[/en]");
    if (engine::Image* img = imgPreview.get()) {
        img->gameObject().SetActive(false);
    }
}

void Demo_Menu::OnPress(int i) {
    // A button not in the list counts as the first.
    const LvlInfo& info = levelInfoList.empty() ? LvlInfo{"Level", "", 1}
                          : levelInfoList[size_t(i >= 0 && i < int(levelInfoList.size()) ? i : 0)];
    // The choice between a temporary and a list element makes info a copy, which lives until the
    // function ends. With an empty list it opens level 1.
    Open(info.level);
}

void Demo_Menu::Open(int level) {
    engine::LogInfo("menu: opening level ", level);
    // Every level loads the same scene, so the number travels in this override and has to be set
    // before the load.
    GameControl::SetStartLevelOverride(level);
    if (engine::Engine* eng = engine::Engine::Current()) {
        eng->LoadScene("Level");
    }
}

} // namespace ZORV
