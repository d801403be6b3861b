#pragma once
// The level's counters until the full HUD exists: the player's money, lives and wave with the countdown,
// and a status line at the end of the level. Each label is rewritten only when its value changes.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace engine {
class Text;
}

namespace ZORV {

class LevelHud : public engine::Component {
    ZORV_COMPONENT(LevelHud)
public:
    // Found by child name under the component's object when unset.
    engine::Ref<engine::Text> moneyTxt;  // "PlayerMoney"
    engine::Ref<engine::Text> lifeTxt;   // "PlayerLife"
    engine::Ref<engine::Text> waveTxt;   // "PlayerWave"
    engine::Ref<engine::Text> statusTxt; // "Status"

    void VisitFields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    // The texts for given values, in the current language.
    static std::string MoneyText(int money);
    static std::string LifeText(int life, int cap, bool capped);
    static std::string WaveText(int wave, float countdown);
    static std::string StatusText(bool over, bool won);

private:
    struct Shown {
        int money = -1, life = -1, cap = -1, wave = -2, countdown = -2, status = -1;
        int language = -1;
    } shown_;
};

} // namespace ZORV
