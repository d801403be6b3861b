#pragma once
// The tower panel and the drag label on a placement scene: the widget tree the level scene holds, a
// player's gun tower (two levels, upgrade 40, sells for 25) and the confirm dialog's hook recorded.
#include <optional>

#include "economy/placement_fixture.h"
#include "platform/ui/ui_widgets.h"
#include "ui/apply_command.h"
#include "ui/ui_dnd_status_overlay.h"
#include "ui/ui_hooks.h"
#include "ui/ui_tower_select.h"

namespace panel_test {

using engine::Vec3;
using ZORV::TowerManager;
using ZORV::UnitTower;

struct PanelTest : placement_test::PlacementTest {
    engine::GameObject* canvas = nullptr;
    ZORV::UITowerSelect* panel = nullptr;
    std::vector<ZORV::ConfirmQuestion> questions;

    PanelTest() {
        ZORV::UIHooks::ask_confirm = [this](const ZORV::ConfirmQuestion& q) { questions.push_back(q); };
        canvas = eng.world().CreateObject("Canvas");
        // As the level scene's panel canvas: half width, half height.
        canvas->AddComponent<engine::Canvas>()->matchWidthOrHeight = 0.5f;
        canvas->AddComponent<engine::RectTransform>();
    }
    ~PanelTest() override {
        ZORV::UIHooks::ask_confirm = {};
        ZORV::UIHooks::show_tower_panel = {};
        ZORV::UIHooks::hide_tower_panel = {};
        engine::Time::SetTimeScale(1);
    }

    engine::GameObject* Node(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* o = eng.world().CreateObject(name, parent);
        o->AddComponent<engine::RectTransform>();
        return o;
    }
    engine::Text* Label(const std::string& name, engine::GameObject* parent, float size = 16) {
        auto* t = Node(name, parent)->AddComponent<engine::Text>();
        t->fontSize = size;
        return t;
    }
    // Stretched over its parent, as the labels inside buttons are.
    static void Fill(engine::GameObject& o) {
        auto* r = o.GetComponent<engine::RectTransform>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
    }
    engine::GameObject* ButtonWidget(const std::string& name, engine::GameObject* parent) {
        engine::GameObject* b = Node(name, parent);
        b->AddComponent<engine::Image>();
        b->AddComponent<engine::Button>();
        Fill(Label("Text", b)->gameObject());
        return b;
    }

    // The panel as the level scene lays it out, under the canvas.
    ZORV::UITowerSelect* Panel() {
        engine::GameObject* root = Node("UITowerSelect", canvas);
        root->SetActive(false);
        auto* rt = root->GetComponent<engine::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        engine::GameObject* body = Node("Panel", root);
        auto* br = body->GetComponent<engine::RectTransform>();
        br->anchorMin = br->anchorMax = br->pivot = {1, 1};
        br->anchoredPosition = {-8, -76};
        body->AddComponent<engine::Image>();
        Label("TextTowerName", body, 22);
        Label("TextTowerDesp", body);
        Label("TextTowerDesp2", body);
        Node("Line", body)->AddComponent<engine::Image>();
        Label("Hint", body, 14);
        Label("hint_upgrade", body, 14);
        Label("TextTgtPriority", body);
        engine::GameObject* up = ButtonWidget("BuildButton", body);
        Node("Image", up)->AddComponent<engine::Image>();
        Node("ImageAlt", up)->AddComponent<engine::Image>();
        ButtonWidget("ButtonTargetMode", Node("TargetMode", body));
        Fill(Label("Caption", ButtonWidget("ButtonSell", body))->gameObject());
        Label("Hint2", root, 14);
        Label("tutor_txt", root, 14)->gameObject().SetActive(false);
        Node("hider", root)->AddComponent<engine::Image>();
        panel = root->AddComponent<ZORV::UITowerSelect>();
        root->SetActive(true);
        Settle();
        return panel;
    }

    // Money `money`; a 5x5 platform; a gun tower (50; a second level for 40; sells for 25), a mine and
    // an enemy gun; the player's gun built on the centre cell and finished.
    UnitTower* gun = nullptr;
    void GunScene(int money = 200) {
        Manager({money, 0});
        Catalogue({{"Gun Tower", 1}, {"Mine", 2, ZORV::_TowerType::Mine, 30},
                   {"Enemy Gun Tower", 4, ZORV::_TowerType::Turret, 10}});
        ZORV::Stats next = protos[0]->statsList[0];
        next.cost = {40, 0};
        next.damageMin = next.damageMax = 7;
        protos[0]->statsList[0].sellValue = {25, 0};
        protos[0]->statsList.push_back(next);
        platform = Platform("Platform", Vec3{0, 0, 0}, 5, 5);
        Towers();
        Settle();
        gun = TowerManager::BuildTower(protos[0], platform, 12, true).tower;
        ASSERT_TRUE(gun);
        Frames(100);
        ASSERT_FALSE(gun->InConstruction());
        Panel();
    }

    int Money() { return ZORV::RscManager::GetMoney(); }
    engine::GameObject* UpgradeButton(size_t i) { return panel->upgradeButtons.at(i).rootObj.get(); }
    bool Active(const engine::ObjectRef& o) { return o && o->activeInHierarchy(); }

    // Real-time frames of 1/60 s for `seconds`.
    void HoldFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
            eng.Frame(1.0 / 60);
        }
    }
};

} // namespace panel_test
