#pragma once
// The menu scene: a button per level reached so far, its description and preview on hover, continue at
// the stored level, the language switch and quit. Every button is a named action, so a recorded session
// that starts in the menu replays.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "ui/ui_object.h"

namespace engine {
class Text;
class Image;
} // namespace engine

namespace ZORV {

struct LvlInfo {
    std::string lvlName; // scene to open
    std::string lvlDesp; // bilingual description
    int level = 0;       // the level number the scene plays; 0 for a scene of its own
};

class Demo_Menu : public engine::Component {
    ZORV_COMPONENT(Demo_Menu)
public:
    std::vector<UIButton> buttonList;
    engine::Ref<engine::Text> lbTooltip;  // "Tooltip"
    engine::Ref<engine::Image> imgPreview; // "Preview"
    engine::Ref<engine::Text> lbPreview;   // "Preview/Text"
    std::vector<LvlInfo> levelInfoList;
    // Levels offered by the game; the menu lists those reached.
    static constexpr int kLevelCount = 12;

    void Start() override;
    void OnDestroy() override;

    // The level a player opens with continue: the stored one, else 1.
    static int ContinueLevel();
    // What the menu says about a level, in both languages.
    static std::string LevelDescription(int level);

    void OnHover(int i);
    void OnLeave();
    void OnPress(int i);

private:
    void Open(int level);
    void ShowLanguage();
    int reached_ = 1;
};

} // namespace ZORV
