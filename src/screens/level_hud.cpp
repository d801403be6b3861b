#include "screens/level_hud.h"

#include <cmath>

#include "core/game_control.h"
#include "core/language.h"
#include "core/text_localization.h"
#include "economy/rsc_manager.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/ui/ui_widgets.h"
#include "waves/spawn_manager.h"

namespace ZORV {

namespace {

engine::Text* Child(engine::GameObject& root, const char* name) {
    engine::GameObject* o = root.Find(name);
    return o ? o->GetComponent<engine::Text>() : nullptr;
}

void Write(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) {
        t->text = std::move(text);
    }
}

} // namespace

void LevelHud::VisitFields(engine::FieldVisitor& v) {
    v.Field("moneyTxt", moneyTxt);
    v.Field("lifeTxt", lifeTxt);
    v.Field("waveTxt", waveTxt);
    v.Field("statusTxt", statusTxt);
}

void LevelHud::Start() {
    engine::GameObject& root = gameObject();
    if (!moneyTxt) {
        moneyTxt = Child(root, "PlayerMoney");
    }
    if (!lifeTxt) {
        lifeTxt = Child(root, "PlayerLife");
    }
    if (!waveTxt) {
        waveTxt = Child(root, "PlayerWave");
    }
    if (!statusTxt) {
        statusTxt = Child(root, "Status");
    }
}

std::string LevelHud::MoneyText(int money) {
    return text_localization::get_locale("[en]Money: [/en][ru]Деньги: [/ru]") + std::to_string(money);
}

std::string LevelHud::LifeText(int life, int cap, bool capped) {
    std::string s = text_localization::get_locale("[en]Lives: [/en][ru]Жизни: [/ru]") + std::to_string(life);
    return capped ? s + "/" + std::to_string(cap) : s;
}

std::string LevelHud::WaveText(int wave, float countdown) {
    std::string s = text_localization::get_locale("[en]Wave [/en][ru]Волна [/ru]") + std::to_string(wave);
    if (countdown > 0) {
        s += text_localization::get_locale("[en] · next in [/en][ru] · следующая через [/ru]") +
             std::to_string(int(std::ceil(countdown))) +
             text_localization::get_locale("[en] s[/en][ru] с[/ru]");
    }
    return s;
}

std::string LevelHud::StatusText(bool over, bool won) {
    if (!over) {
        return "";
    }
    return text_localization::get_locale(
        won ? "[en]Victory! The enemy base has fallen.[/en][ru]Победа! Вражеская "
              "база пала.[/ru]"
            : "[en]Defeat. Our base has fallen.[/en][ru]Поражение. Наша база "
              "пала.[/ru]");
}

void LevelHud::Update() {
    const int language = int(CurrentLanguage());
    const bool relabel = language != shown_.language;
    shown_.language = language;

    const std::vector<int>* rsc = RscManager::GetResourceList();
    const int money = rsc && !rsc->empty() ? (*rsc)[0] : 0;
    if (relabel || money != shown_.money) {
        shown_.money = money;
        Write(moneyTxt, MoneyText(money));
    }
    const int life = GameControl::GetCurrentLife();
    const int cap = GameControl::GetLifeCap();
    if (relabel || life != shown_.life || cap != shown_.cap) {
        shown_.life = life;
        shown_.cap = cap;
        Write(lifeTxt, LifeText(life, cap, GameControl::CapLife()));
    }
    const int wave = SpawnManager::GetCurrentWaveIndex() + 1;
    const float t = SpawnManager::GetTimeToNextWave();
    const int countdown = t > 0 ? int(std::ceil(t)) : -1;
    if (relabel || wave != shown_.wave || countdown != shown_.countdown) {
        shown_.wave = wave;
        shown_.countdown = countdown;
        Write(waveTxt, WaveText(wave, t));
    }
    const int status = GameControl::IsGameOver() ? (GameControl::HasPlayerWon() ? 2 : 1) : 0;
    if (relabel || status != shown_.status) {
        shown_.status = status;
        Write(statusTxt, StatusText(status != 0, status == 2));
    }
}

} // namespace ZORV
